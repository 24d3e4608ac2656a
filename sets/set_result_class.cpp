// The class in which union and setxor compute, from their operands' classes.
#include <algorithm>

#include "frame/classes.hpp"
#include "sets/sets.hpp"

namespace zenvol {

namespace {

// Classes that union and setxor compute in when both operands share them.
constexpr bool set_result_alone(int code)
{
    return frame::is_dense_class(code) || code == tc_string || code == tc_cell || frame::is_sparse_class(code);
}

constexpr bool set_result_single(int code)
{
    return code == tc_single || code == tc_complex_single || code == tc_sparse_single ||
           code == tc_sparse_complex_single;
}

// Two different floating classes: complex, single and sparse are each kept
// when either operand has them; double only when neither brings one.
constexpr int set_result_floating(int a, int b)
{
    const bool sparse = frame::is_sparse_class(a) || frame::is_sparse_class(b);
    const bool single = set_result_single(a) || set_result_single(b);
    const bool complex = frame::is_complex_storage(a) || frame::is_complex_storage(b);
    return (sparse ? tc_sparse_double : tc_double) + (single ? 1 : 0) + (complex ? 2 : 0);
}

constexpr bool set_result_any_float(int code)
{
    return frame::is_float_class(code) || frame::is_sparse_float_class(code);
}

constexpr int set_result_codes(int a, int b)
{
    if (a == b)
        return set_result_alone(a) ? a : 0;
    if (a == tc_string || b == tc_string)
        return tc_string;
    if (a == tc_cell || b == tc_cell)
        return tc_cell;
    if (frame::is_float_class(a) && frame::is_float_class(b))
        return set_result_floating(a, b);
    if (a == tc_double || b == tc_double) {
        const int other = a == tc_double ? b : a;
        if (frame::is_integer_class(other) || other == tc_char)
            return other;
        if (other == tc_logical)
            return tc_double;
    }
    if (a == tc_sparse_logical || b == tc_sparse_logical) {
        const int other = a == tc_sparse_logical ? b : a;
        if (other == tc_double || other == tc_sparse_double)
            return tc_sparse_double;
        return other == tc_logical ? tc_sparse_logical : 0;
    }
    if (!frame::is_sparse_float_class(a) && !frame::is_sparse_float_class(b))
        return 0;
    if (set_result_any_float(a) && set_result_any_float(b))
        return set_result_floating(a, b);
    // An integer, char or logical operand takes the sparse class; a class
    // above the sparse ones comes back as it is and the caller refuses it.
    return std::max(a, b);
}

// The rule is symmetric in its operands.
constexpr bool set_result_symmetric()
{
    for (int a = 0; a < 40; ++a)
        for (int b = 0; b < 40; ++b)
            if (set_result_codes(a, b) != set_result_codes(b, a))
                return false;
    return true;
}
static_assert(set_result_symmetric());

} // namespace

int set_result_class(const V& a, const V& b) { return set_result_codes(a->type, b->type); }

} // namespace zenvol
