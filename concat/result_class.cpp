// The class of a concatenation's result. The operands are walked left to
// right against a running class: each meets the running class through the
// compatibility rules, then takes over when its precedence is strictly
// higher (the first of equal precedence stays), except within the floating
// group, where the pair rule decides.
#include <vector>

#include "concat/concat.hpp"
#include "concat/messages.hpp"
#include "frame/classes.hpp"
#include "frame/frame.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

namespace {

// Precedence of each class that can be joined; -1 refuses it.
int concat_class_rank(int c)
{
    if (frame::is_integer_class(c))
        return 39;
    switch (c) {
    case tc_double: return 9;
    case tc_single: return 10;
    case tc_complex_double: return 11;
    case tc_complex_single: return 12;
    case tc_char: return 78;
    case tc_logical: return 0;
    case tc_struct: return 195;
    case tc_string: return 156;
    case tc_cell: return 117;
    case tc_sparse_double: return 26;
    case tc_sparse_single: return 27;
    case tc_sparse_complex_double: return 28;
    case tc_sparse_complex_single: return 29;
    case tc_sparse_logical: return 1;
    case tc_table: return 351;
    case tc_datetime: return 312;
    case tc_duration: return 234;
    case tc_calendar_duration: return 273;
    case tc_timetable: return 390;
    default: return -1;
    }
}

// The classes whose mutual result comes from the pair rule.
bool in_pair_group(int c)
{
    return frame::is_float_class(c) || c == tc_logical || frame::is_sparse_class(c) || c == tc_duration ||
           c == tc_calendar_duration;
}

bool is_logical_kind(int c) { return c == tc_logical || c == tc_sparse_logical; }

// The pair rule: time spans win, then sparse storage spreads, complex and
// single spread, and logical counts as double unless both are logical.
int concat_pair_class(int a, int b)
{
    if (a == tc_calendar_duration || b == tc_calendar_duration)
        return tc_calendar_duration;
    if (a == tc_duration || b == tc_duration)
        return tc_duration;
    const bool sparse = frame::is_sparse_class(a) || frame::is_sparse_class(b);
    if (is_logical_kind(a) && is_logical_kind(b))
        return sparse ? tc_sparse_logical : tc_logical;
    auto kind = [](int c) {
        const int k = frame::is_sparse_class(c) ? c - tc_sparse_double : c - tc_double;
        return k >= 4 ? 0 : k;
    };
    const int ka = kind(a), kb = kind(b);
    const bool complex = ka == 2 || ka == 3 || kb == 2 || kb == 3;
    const bool single = ka == 1 || ka == 3 || kb == 1 || kb == 3;
    return (sparse ? tc_sparse_double : tc_double) + (complex ? 2 : 0) + (single ? 1 : 0);
}

bool one_of(int c, std::initializer_list<int> list)
{
    for (int x : list)
        if (c == x)
            return true;
    return false;
}

// Dense, two-dimensional and without rows or columns: what may stand beside a struct.
bool empty_beside_struct(const V& v)
{
    if (!frame::is_dense_class(v->type))
        return false;
    const dim_vec& d = v->base()->dims();
    return d.size() == 2 && (d[0] == 0 || d[1] == 0);
}

// The rule that refuses the pair (running class r, operand class c), or null.
const char* pair_refusal(int r, int c)
{
    using namespace concat_msg;
    // A pair rule binds both ways: whichever of the two is the class in question.
    auto both_ways = [&](int cls, std::initializer_list<int> partners) {
        return (r == cls && !one_of(c, partners)) || (c == cls && !one_of(r, partners));
    };
    if (both_ways(tc_calendar_duration, {tc_double, tc_logical, tc_sparse_double, tc_sparse_logical, tc_duration,
                                         tc_calendar_duration}))
        return calendar_duration_only;
    if (both_ways(tc_duration, {tc_double, tc_char, tc_logical, tc_string, tc_cell, tc_sparse_double,
                                tc_sparse_logical, tc_duration, tc_calendar_duration}))
        return duration_only;
    if (both_ways(tc_datetime, {tc_char, tc_string, tc_cell, tc_datetime}))
        return datetime_only;
    if ((r == tc_timetable && c != tc_table && c != tc_timetable) || (c == tc_timetable && r != tc_timetable))
        return timetable_first;
    if (r != tc_timetable && ((r == tc_table) != (c == tc_table)))
        return tables_only;
    const std::initializer_list<int> sparse_partners_list = {
        tc_double, tc_single, tc_complex_double, tc_complex_single, tc_logical, tc_sparse_double,
        tc_sparse_single, tc_sparse_complex_double, tc_sparse_complex_single, tc_sparse_logical,
        tc_duration, tc_calendar_duration};
    if ((frame::is_sparse_class(r) && !one_of(c, sparse_partners_list)) ||
        (frame::is_sparse_class(c) && !one_of(r, sparse_partners_list)))
        return sparse_partners;
    if (!frame::is_sparse_class(c)) {
        if ((r == tc_char && c == tc_logical) || (r == tc_logical && c == tc_char))
            return logical_to_char;
        if ((r == tc_char && frame::is_complex_class(c)) || (frame::is_complex_class(r) && c == tc_char))
            return complex_to_char;
    }
    return nullptr;
}

std::string refused_class(int c) { return sprintf_to_string(frame::tr(concat_msg::unsupported_class), type_str(c)); }

} // namespace

int concat_result_class(Ins& operands, std::string& message)
{
    if (operands.empty())
        return 0;
    const std::size_t n = operands.size();
    std::vector<unsigned char> skipped(n, 0);
    int running = operands[0]->type;
    int rank = concat_class_rank(running);
    if (rank < 0) {
        message = refused_class(running);
        return 0;
    }
    for (std::size_t i = 1; i < n; ++i) {
        const int c = operands[i]->type;
        if (running == tc_struct && c != tc_struct) {
            if (!empty_beside_struct(operands[i])) {
                message = frame::tr(concat_msg::struct_only);
                return 0;
            }
            skipped[i] = 1;
            continue;
        }
        if (c == tc_struct && running != tc_struct) {
            for (std::size_t k = 0; k < i; ++k) {
                if (!empty_beside_struct(operands[k])) {
                    message = frame::tr(concat_msg::struct_only);
                    return 0;
                }
                skipped[k] = 1;
            }
        }
        if (const char* refusal = pair_refusal(running, c)) {
            message = frame::tr(refusal);
            return 0;
        }
        if (in_pair_group(running) && in_pair_group(c)) {
            running = concat_pair_class(c, running);
            rank = concat_class_rank(running);
            continue;
        }
        const int r = concat_class_rank(c);
        if (r < 0) {
            message = refused_class(c);
            return 0;
        }
        if (r > rank) {
            running = c;
            rank = r;
        }
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (!skipped[i])
            operands[kept++] = std::move(operands[i]);
    operands.resize(kept);
    return running;
}

} // namespace zenvol
