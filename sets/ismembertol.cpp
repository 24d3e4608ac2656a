// ismembertol: its name-value options and tolerances, then membership within
// the tolerance by element or by row, positions in B's ascending order.
#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <unordered_map>

#include "frame/frame.hpp"
#include "frame/key_sort.hpp"
#include "frame/scratch.hpp"
#include "sets/membership.hpp"
#include "sets/messages.hpp"
#include "sets/orders.hpp"
#include "sets/sets.hpp"
#include "sort/sort.hpp"
#include "zenvol/helpers.hpp"
#include "zenvol/numeric_cast.hpp"

namespace zenvol {

ZV_REGISTER(ismembertol, R"(
ismembertol 容差范围内的集合成员。

    LIA = ismembertol(A,B)，返回 A 中处于 B 中元素容差范围内的元素。
    对单精度输入使用默认容差 1e-6，对双精度输入使用默认容差 1e-12。

    LIA = ismembertol(A,B,tol)，使用容差 tol 返回一个包含逻辑值的数组，
    其中 A 的元素处于 B 中元素的容差范围内。
    此时容差等于 tol*max(abs([A(:);B(:)]))。

    [LIA,LocB] = ismembertol(___)，使用上述语法中的任何输入参数。
    LocB 保存 A 中作为 B 成员的每个元素在 B 中的索引位置。

    [___] = ismembertol(___,Name,Value)，使用一个或多个[名称-值]对组指定的其他选项。
    可指定的名称如下：
    - 'DataScale'
       标量，如果要指定一个绝对容差，则指定一个值 DS。指定容差值为：
            abs(u-v) <= TOL*DS
       当与 ByRows 选项一起使用时，DataScale 值也可能是一个向量。在这种情况下，向量的每个元素指定 A 中对应列的 DS。
       如果 DataScale 向量中的一个值是 Inf，那么 uniquetol_ismembertol 忽略 A 中对应的列。
    - 'ByRows' - 默认值为 false
       指定为 true 时，返回 LIA,使得 A 的每一行都在 C 中的某一行的容差范围内。
       如果 all(abs(u-v)<=TOL*max(abs(A;B)))，则 u 和 v 两行都在容差范围内。
       要使两行都在容差范围内，则每一列都必须在容差范围内。
    - 'OutputAllIndices' - 默认值为 false
       指定为 true 时，返回一个元胞数组（而非向量 LocB）作为第二个输出，表示 B 中所有元素的索引都在 A 中元素的容差范围内。

示例：
    a = [1, 1.5, 2; 1.01, 1.51, 2.01; 4, 6, 8]
    b = [1, 2, 3; 4, 5, 6]

    lia = ismembertol(a,b)
    % 返回
    ia = [1, 0, 1; 0, 0, 0; 1, 1, 0]

    lia = ismembertol(a,b,0.1)
    % 返回
    ia = [1, 1, 1; 1, 1, 1; 1, 1, 0]

    [lia,locb] = ismembertol(a,b,0.1,'DataScale',10)
    % 返回
    lia = [1, 1, 1; 1, 1, 1; 1, 1, 0]
    locb = [1, 1, 1; 1, 1, 3; 5, 4, 0]
)");

namespace {

using tol_option_map = std::unordered_map<std::string, double>;

// A char row (or empty char) or a string scalar: the text of an option name.
bool is_option_name(const zo_obj& v)
{
    if (v.type == tc_char)
        return v.base()->numel() == 0 || (v.base()->dims().size() == 2 && v.base()->rows() == 1);
    return v.type == tc_string && v.base()->numel() == 1;
}

bool starts_keyword(const std::string& word, const char* keyword)
{
    return std::string(keyword).compare(0, word.size(), word) == 0 && word.size() <= std::string(keyword).size();
}

// ByRows or OutputAllIndices as a number: truth, the real value of a
// numeric or char scalar, a sparse scalar's one element (0 when none is stored).
double option_number(const zo_obj& v)
{
    if (v.type == tc_logical)
        return v.get<matrix<bool>>()[0] ? 1 : 0;
    if (v.type >= tc_int8 && v.type <= tc_char) {
        const int code = frame::is_complex_class(v.type) ? tc_complex_double : tc_double;
        const W d = internal::matrix_numeric_cast(std::make_shared<const zo_obj>(v), code);
        return code == tc_double ? d->get<matrix<double>>()[0] : d->get<matrix<complex_double>>()[0].real();
    }
    if (is_sparse_code(v.type)) {
        const W d = internal::matrix_numeric_cast(std::make_shared<const zo_obj>(v), frame::is_complex_storage(v.type)
                                                                                       ? tc_complex_double
                                                                                       : tc_double);
        if (d->type == tc_double)
            return d->get<matrix<double>>()[0];
        return d->get<matrix<complex_double>>()[0].real();
    }
    return 0;
}

tol_option_map ismembertol_options(const Ins& in)
{
    if (in[0]->type != tc_double && in[0]->type != tc_single)
        frame::user_error(sets_msg::tol_real_full);
    if (in[1]->type != tc_double && in[1]->type != tc_single)
        frame::user_error(sets_msg::tol_second_real_full);
    tol_option_map options;
    const std::size_t n = in.size();
    std::size_t p = n >= 3 && !is_option_name(*in[2]) ? 3 : 2;
    static const char* names[] = {"datascale", "byrows", "outputallindices"};
    static const char* shown[] = {"DataScale", "ByRows", "OutputAllIndices"};
    for (; p < n; p += 2) {
        if (!is_option_name(*in[p]))
            frame::user_error(sets_msg::unknown_option);
        std::string word = in[p]->as_string();
        for (char& c : word)
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        int which = 0;
        while (which < 3 && !starts_keyword(word, names[which]))
            ++which;
        if (which == 3)
            frame::user_error(sets_msg::ismembertol_unknown_names);
        if (which == 0) {
            if (p + 1 == n)
                frame::user_error(sets_msg::datascale_needs_value);
            if (in[p + 1]->type != tc_double && in[p + 1]->type != tc_single)
                frame::user_error(sets_msg::datascale_class);
            options.emplace("DataScale", double(p + 1));
            continue;
        }
        if (which == 1 && (in[0]->base()->ndims() > 2 || in[1]->base()->ndims() > 2))
            frame::user_error(sets_msg::byrows_needs_2d);
        if (p + 1 == n)
            frame::user_error(sets_msg::option_needs_value, shown[which]);
        bool scalar = true;
        try {
            for (long d : internal::getDimVec(*in[p + 1]))
                scalar = scalar && d == 1;
        } catch (const std::invalid_argument&) {
            scalar = false;
        }
        if (!scalar)
            frame::user_error(sets_msg::option_logical_scalar, shown[which]);
        options.emplace(shown[which], option_number(*in[p + 1]));
    }
    return options;
}

// One tolerance per column of A.
std::vector<double> ismembertol_tolerances(const Ins& in, tol_option_map& options, std::size_t at, bool was_single)
{
    double tol = was_single ? 1e-6 : 1e-12;
    if (in.size() > at) {
        const zo_obj& t = *in[at];
        if (t.type == tc_double || t.type == tc_single) {
            if (t.base()->numel() != 1)
                frame::user_error(sets_msg::tol_scalar);
            tol = internal::as_real_numbers(t).at(0);
        } else if (!is_option_name(t)) {
            frame::user_error(sets_msg::tol_scalar);
        }
    }
    const long c = in[0]->base()->cols();
    std::vector<double> tols(static_cast<std::size_t>(std::max(0L, c)));
    const auto ds = options.find("DataScale");
    if (ds == options.end()) {
        const double sa = data_scale_max_abs(in[0]), sb = data_scale_max_abs(in[1]);
        std::fill(tols.begin(), tols.end(), tol * (sb > sa ? sb : sa));
        return tols;
    }
    const std::vector<double> d = internal::as_real_numbers(*in[static_cast<std::size_t>(ds->second)]);
    const long k = static_cast<long>(d.size());
    if (options["ByRows"] != 0) {
        if (k != 1 && k != c)
            frame::user_error(sets_msg::datascale_byrows_shape);
    } else if (k != 1) {
        frame::user_error(sets_msg::datascale_scalar);
    }
    for (long j = 0; j < c; ++j) {
        const double dj = d[static_cast<std::size_t>(k == 1 ? 0 : j)];
        tols[static_cast<std::size_t>(j)] = std::isinf(dj) ? INFINITY : tol * dj;
    }
    return tols;
}

// The match lists of a kernel: for each item of A the 1-based positions of B
// found within the tolerance, in B's ascending order.
// Held flat: the list of item i is flat[start[i]] .. flat[start[i + 1] - 1].
struct tol_matches {
    std::vector<std::size_t> start{0};
    std::vector<double> flat;
    void close_item() { start.push_back(flat.size()); }
    long items() const { return static_cast<long>(start.size()) - 1; }
    bool empty(long i) const { return start[std::size_t(i)] == start[std::size_t(i) + 1]; }
};

// Slot 0 gets LIA; slot 1 LocB (the first match) or, with all_indices, the
// cell of sorted lists, each a row when a_is_row, else a column (0 when empty).
void deliver_matches(Outs& out, const dim_vec& dims, const tol_matches& m, bool all_indices, bool a_is_row)
{
    const long n = m.items();
    auto* lia = new matrix<bool>(dims);
    for (long i = 0; i < n; ++i)
        (*lia)[i] = !m.empty(i);
    out[0] = std::make_shared<zo_obj>(tc_logical, lia);
    if (out.size() < 2)
        return;
    if (!all_indices) {
        auto* locb = new matrix<double>(dims);
        for (long i = 0; i < n; ++i)
            (*locb)[i] = m.empty(i) ? 0 : m.flat[m.start[std::size_t(i)]];
        out[1] = std::make_shared<zo_obj>(tc_double, locb);
        return;
    }
    auto* cell = new cell_array(dims);
    for (long i = 0; i < n; ++i) {
        std::vector<double> l(m.flat.begin() + long(m.start[std::size_t(i)]),
                              m.flat.begin() + long(m.start[std::size_t(i) + 1]));
        std::sort(l.begin(), l.end());
        if (l.empty())
            l.push_back(0);
        const long k = static_cast<long>(l.size());
        auto* list = new matrix<double>(a_is_row ? dim_vec{1, k} : dim_vec{k, 1});
        std::copy(l.begin(), l.end(), list->data());
        (*cell)[i] = std::make_shared<zo_obj>(tc_double, list);
    }
    out[1] = std::make_shared<zo_obj>(tc_cell, cell);
}

// An empty A: a 0-by-0 LIA and an empty LocB. A non-empty A with an empty B:
// all false, and slot 1's own value reset to zeros of LIA's shape.
bool answer_empty_operands(Outs& out, const matrix<double>& a, const matrix<double>& b, const dim_vec& dims)
{
    if (a.numel() == 0) {
        out[0] = std::make_shared<zo_obj>(tc_logical, new matrix<bool>(0, 0));
        if (out.size() >= 2)
            out[1] = std::make_shared<zo_obj>(tc_double, new matrix<double>(0, 0));
        return true;
    }
    if (b.numel() == 0) {
        out[0] = std::make_shared<zo_obj>(tc_logical, new matrix<bool>(dims));
        if (out.size() >= 2) {
            out[1]->reset(tc_double, false);
            out[1]->copy_on_write(false);
            out[1]->base()->resize(dims);
        }
        return true;
    }
    return false;
}

// The first position p >= lo of v[0..n) where holds(v[p]) is false, holds
// being true on a prefix: steps that double from lo, then a bisection.
template <class Holds> long gallop(const double* v, long n, long lo, Holds holds)
{
    long hi = lo, step = 1;
    while (hi < n && holds(v[hi])) {
        lo = hi + 1;
        hi = lo + step;
        step *= 2;
    }
    hi = std::min(hi, n);
    return std::partition_point(v + lo, v + hi, holds) - v;
}

// Element mode. B's values in ascending order with their positions (equal
// values by position, NaN left out: it matches nothing); for each a the
// values b with t >= |a - b| lie below a in a run that ends at a, equal to
// a, and above a in a run that starts at a, since |a - b| only grows away
// from a on either side: three bisections by the test itself find them, in
// B's ascending order.
struct ascending_b {
    frame::scratch<double> values;
    frame::scratch<long> positions; // 0-based, of each value in B
    long count = 0;
};

// The ordered word of every NaN.
constexpr std::uint64_t nan_word = ~std::uint64_t(0);

// B's words of ordered bits (NaN above every number, -0 as +0) and
// positions in the vector sort: the order of a stable sort by value.
ascending_b ascending_values(const matrix<double>& b)
{
    const long nb = b.numel();
    frame::scratch<frame::wide_key> w(static_cast<std::size_t>(nb));
    for (long j = 0; j < nb; ++j)
        w[static_cast<std::size_t>(j)] = frame::wide_key{static_cast<std::uint64_t>(j), sets::ordered_bits(b[j])};
    frame::key_sorter()(w.data(), w.size());
    ascending_b s;
    while (s.count < nb && w[static_cast<std::size_t>(s.count)].hi != nan_word)
        ++s.count;
    s.values.resize(static_cast<std::size_t>(s.count));
    s.positions.resize(static_cast<std::size_t>(s.count));
    // The values from their words, not from B: a read of B per value, in
    // the sorted order, would miss the caches. Either zero compares as +0.
    for (long k = 0; k < s.count; ++k) {
        s.positions[static_cast<std::size_t>(k)] = static_cast<long>(w[static_cast<std::size_t>(k)].lo);
        s.values[static_cast<std::size_t>(k)] = sets::value_of_ordered_bits(w[static_cast<std::size_t>(k)].hi);
    }
    return s;
}

// The matches of one value x of A among B's ascending values: [from, eq_lo)
// below x, [eq_lo, eq_hi) equal to x when x is within the tolerance of
// itself (not so for an infinite x, or a NaN tolerance), [eq_hi, to) above.
struct tol_window {
    long from = 0, eq_lo = 0, eq_hi = 0, to = 0;
    bool equal_within = false;
    // The first match in B's ascending order, -1 for none.
    long first() const
    {
        if (from < eq_lo)
            return from;
        if (equal_within && eq_lo < eq_hi)
            return eq_lo;
        return eq_hi < to ? eq_hi : -1;
    }
};

// The first position p of v[0..hi) from which holds(v[p]) is false up to
// hi, holds being true on a prefix: steps that double back from hi, then a
// bisection.
template <class Holds> long gallop_back(const double* v, long hi, Holds holds)
{
    long lo = 0, step = 1;
    for (long p = hi - 1; p >= 0; p = hi - step, step *= 2) {
        if (holds(v[p])) {
            lo = p + 1;
            break;
        }
        hi = p;
    }
    return std::partition_point(v + lo, v + hi, holds) - v;
}

// The first position of v[0..n) whose value is not below x, by halvings
// that select rather than branch.
long first_not_below(const double* v, long n, double x)
{
    if (n == 0)
        return 0;
    const double* base = v;
    while (n > 1) {
        const long half = n / 2;
        base = base[half] < x ? base + half : base;
        n -= half;
    }
    return base - v + (*base < x);
}

// The window of x whose values equal to x start at eq_lo: the other bounds
// lie near it, searched outward from it.
tol_window window_at(const double* v, long n, double x, double t, long eq_lo)
{
    auto within = [&](double y) { return t >= std::fabs(x - y); };
    tol_window w;
    w.eq_lo = eq_lo;
    w.eq_hi = gallop(v, n, eq_lo, [&](double y) { return y <= x; });
    // Below x: the test fails, then holds up to eq_lo.
    w.from = gallop_back(v, eq_lo, [&](double y) { return !within(y); });
    // Above x: the test holds, then fails.
    w.to = gallop(v, n, w.eq_hi, within);
    w.equal_within = within(x);
    return w;
}

// The window of x searched afresh.
tol_window window_of(const double* v, long n, double x, double t)
{
    return window_at(v, n, x, t, first_not_below(v, n, x));
}

// Every match of each element of A, for OutputAllIndices.
tol_matches tol_elements(const matrix<double>& a, const ascending_b& s, double t)
{
    const double* v = s.values.data();
    tol_matches m;
    m.flat.reserve(static_cast<std::size_t>(a.numel()));
    for (long j = 0; j < a.numel(); ++j, m.close_item()) {
        const double x = a[j];
        if (std::isnan(x))
            continue;
        const tol_window w = window_of(v, s.count, x, t);
        auto take = [&](long from, long to) {
            for (long q = from; q < to; ++q)
                m.flat.push_back(double(s.positions[static_cast<std::size_t>(q)] + 1));
        };
        take(w.from, w.eq_lo);
        if (w.equal_within)
            take(w.eq_lo, w.eq_hi);
        take(w.eq_hi, w.to);
    }
    return m;
}

// From this many values of B on (the first level's cache of them), A is
// sorted so that its windows sweep B's values once, in step, instead of
// being searched afresh: 20 halvings of 1e6 values per element, most of them
// misses, took 600 to 800 ns per element of 1e7, the sort and the sweep 100
// (ns per element of 1e5, 1e6, 1e7 with B a tenth of A on one thread:
// searched 90, 120, 700; swept 65, 55, 90).
constexpr long tol_sweep_from = 4096;

// LIA and LocB, the first match in B's ascending order (0 for none).
void tol_first_matches(const matrix<double>& a, const ascending_b& s, double t, bool* lia, double* locb)
{
    const long na = a.numel();
    const double* v = s.values.data();
    auto answer = [&](long i, const tol_window& w) {
        const long f = w.first();
        lia[i] = f >= 0;
        locb[i] = f >= 0 ? double(s.positions[static_cast<std::size_t>(f)] + 1) : 0.0;
    };
    if (s.count < tol_sweep_from) {
        sets::share_items(na, [&](long from, long to) {
            for (long i = from; i < to; ++i) {
                if (std::isnan(a[i])) {
                    lia[i] = false;
                    locb[i] = 0;
                } else {
                    answer(i, window_of(v, s.count, a[i], t));
                }
            }
        });
        return;
    }
    // A's elements nearly by value: words of the top bits of each value's
    // ordered word over the element's place, sorted (a plain word sorts
    // several times faster than a word and a place). Values that share their
    // top bits (at least 24 of them, 40 for 1e7 elements) come in the order of
    // their places: the sweep may step back to them, which costs little
    // while steps stay short.
    const int place_bits = std::max(1, static_cast<int>(std::bit_width(static_cast<std::uint64_t>(na - 1))));
    const std::uint64_t place_mask = (std::uint64_t(1) << place_bits) - 1;
    frame::scratch<std::uint64_t> order(static_cast<std::size_t>(na));
    for (long i = 0; i < na; ++i)
        order[static_cast<std::size_t>(i)] = (sets::ordered_bits(a[i]) & ~place_mask) | static_cast<std::uint64_t>(i);
    frame::key_sorter()(order.data(), order.size());
    sets::share_items(na, [&](long from, long to) {
        // A's values are read, and LIA and LocB written, in this order: their
        // lines are fetched a few places ahead (a store that misses holds up
        // the stores after it).
        constexpr long ahead = 16;
        long eq_lo = 0;
        for (long k = from; k < to; ++k) {
            if (k + ahead < to) {
                const long p = static_cast<long>(order[static_cast<std::size_t>(k + ahead)] & place_mask);
                __builtin_prefetch(&a[p]);
                __builtin_prefetch(&lia[p], 1);
                __builtin_prefetch(&locb[p], 1);
            }
            const long i = static_cast<long>(order[static_cast<std::size_t>(k)] & place_mask);
            const double x = a[i];
            if (std::isnan(x)) {
                lia[i] = false;
                locb[i] = 0;
                continue;
            }
            // The values below x from where the last one's end: on if x is
            // above that value, else back.
            eq_lo = eq_lo < s.count && v[eq_lo] < x ? gallop(v, s.count, eq_lo, [&](double y) { return y < x; })
                                                    : gallop_back(v, eq_lo, [&](double y) { return y < x; });
            answer(i, window_at(v, s.count, x, t, eq_lo));
        }
    });
}

// Rows mode. A row of B matches a row of A when no column's difference
// exceeds its tolerance (a NaN difference passes, an infinite or NaN
// tolerance passes every difference); LocB is the match first in B's
// sortrows order, OutputAllIndices takes every match.
//
// Rather than test every pair, B's distinct rows (runs of equal rows in
// sortrows order, which match or fail together) are sorted by each tested
// column. For a value x of A the values y of a column with |x - y| within
// the tolerance lie in one run of that order, since |x - y| only grows away
// from x on either side; y NaN always passes. A row of A then tests only the
// rows in the shortest such run among its columns, each against every column.
// A's rows are taken in the order of their first tested column, so that the
// run moves forward through B's rows instead of being searched afresh. Only
// rows of B near a row of A in every column alone, yet not in all together,
// are tested in vain: with many of those the cost nears the n-by-m scan's.
class tol_rows_finder {
public:
    // sorted_b and order: B's rows in sortrows order and their 1-based rows in B.
    tol_rows_finder(const matrix<double>& a, const matrix<double>& sorted_b, const matrix<double>& order,
                    const std::vector<double>& tols)
        : a_(a), tols_(tols), ra_(a.rows()), rb_(sorted_b.rows()), cols_(a.cols())
    {
        for (long c = 0; c < cols_; ++c)
            // An infinite or NaN tolerance lets every difference pass: no filter.
            if (tols_[static_cast<std::size_t>(c)] < INFINITY)
                tested_.push_back(c);
        group_rows(sorted_b, order);
        columns_.resize(tested_.size());
        if (!tested_.empty())
            index_column(0);
    }

    // Every match of each row of A, a list per row (deliver_matches sorts them).
    tol_matches find_all()
    {
        prepare();
        // (row of A, group of B) for every match, then laid out by row.
        std::vector<std::pair<long, long>> found;
        sweep([&](long k, long i, const window& w) { match_row<true>(k, w, [&](long g) { found.emplace_back(i, g); }); },
              0, ra_);
        tol_matches m;
        m.start.assign(static_cast<std::size_t>(ra_) + 1, 0);
        for (const auto& [i, g] : found)
            m.start[static_cast<std::size_t>(i) + 1] += static_cast<std::size_t>(group_start_[g + 1] - group_start_[g]);
        for (std::size_t i = 0; i < static_cast<std::size_t>(ra_); ++i)
            m.start[i + 1] += m.start[i];
        m.flat.resize(m.start.back());
        std::vector<std::size_t> next(m.start.begin(), m.start.end() - 1);
        for (const auto& [i, g] : found)
            for (long l = group_start_[g]; l < group_start_[g + 1]; ++l)
                m.flat[next[static_cast<std::size_t>(i)]++] = double(members_[l] + 1);
        return m;
    }

    // The match first in B's sortrows order of each row of A: its 1-based
    // row of B, 0 for none.
    // Each row's answer is its own: pieces of A's order are swept on the team,
    // each from a fresh search.
    void find_first(double* locb)
    {
        prepare();
        sets::share_items(ra_, [&](long from, long to) {
            sweep(
                [&](long k, long i, const window& w) {
                    const long g = match_row<false>(k, w, [](long) {});
                    locb[i] = g < 0 ? 0.0 : double(members_[group_start_[g]] + 1);
                },
                from, to);
        });
    }

private:
    // A run this short is tested at once, without looking at other columns.
    static constexpr long narrow = 32;

    // Scratch from the payload storage, which keeps freed large blocks for
    // the next call, and is not cleared: every element is written first.
    template <class T> using scratch = payload_storage<T>;

    // B's distinct rows in one tested column, ascending (equal values by
    // group), and the groups whose value there is NaN.
    struct column_index {
        scratch<double> values;
        scratch<long> groups;
        long count = 0;
        std::vector<long> nan_groups;
        bool groups_ascending = true; // the groups of values, then of nan_groups, rise
    };

    // The candidates of one row of A in one tested column: positions
    // [from, to) of the column's order and its NaN groups, or every group.
    struct window {
        int column = -1; // -1: every group
        long from = 0, to = 0;
        long size = 0;
    };

    const matrix<double>& a_;
    const std::vector<double>& tols_;
    const long ra_, rb_, cols_;
    long groups_ = 0;
    scratch<long> group_start_; // rank of each group's first row, then rb
    scratch<long> members_;     // B's rows (0-based) in sortrows order
    scratch<double> values_;    // each group's row, row after row
    std::vector<long> tested_;  // the columns whose tolerance filters
    std::vector<column_index> columns_;
    scratch<long> a_order_;  // A's rows by their first tested column, NaN last
    scratch<double> a_rows_; // those rows, row after row

    double at_a(long k, long c) const { return a_rows_[k * cols_ + c]; }

    // Runs of rows equal in every column (NaN equal to NaN) in sortrows order.
    void group_rows(const matrix<double>& sorted_b, const matrix<double>& order)
    {
        members_ = allocate_payload<long>(rb_);
        group_start_ = allocate_payload<long>(rb_ + 1);
        values_ = allocate_payload<double>(rb_ * cols_);
        const double* y = sorted_b.data();
        for (long l = 0; l < rb_; ++l) {
            members_[l] = static_cast<long>(order[l]) - 1;
            bool same = l > 0;
            for (long c = 0; c < cols_ && same; ++c) {
                const double u = y[l - 1 + c * rb_], v = y[l + c * rb_];
                same = u == v || (u != u && v != v);
            }
            if (same)
                continue;
            group_start_[groups_] = l;
            for (long c = 0; c < cols_; ++c)
                values_[groups_ * cols_ + c] = y[l + c * rb_];
            ++groups_;
        }
        group_start_[groups_] = rb_;
    }

    void index_column(std::size_t k)
    {
        const long c = tested_[k];
        column_index& ix = columns_[k];
        scratch<std::pair<double, long>> v = allocate_payload<std::pair<double, long>>(groups_);
        long n = 0;
        for (long g = 0; g < groups_; ++g) {
            const double y = values_[g * cols_ + c];
            if (y != y)
                ix.nan_groups.push_back(g);
            else
                v[n++] = {y, g};
        }
        const auto by_value = [](const std::pair<double, long>& p, const std::pair<double, long>& q) {
            return p.first < q.first;
        };
        if (!std::is_sorted(v.get(), v.get() + n, by_value)) {
            std::sort(v.get(), v.get() + n);
            ix.groups_ascending = false;
        }
        if (n > 0 && !ix.nan_groups.empty() && ix.nan_groups.front() < v[n - 1].second)
            ix.groups_ascending = false;
        ix.count = n;
        ix.values = allocate_payload<double>(n);
        ix.groups = allocate_payload<long>(n);
        for (long j = 0; j < n; ++j) {
            ix.values[j] = v[j].first;
            ix.groups[j] = v[j].second;
        }
    }

    // A's rows in the order of their first tested column (by the sort
    // builtin), copied row after row so that the sweep reads them in turn;
    // then the other tested columns' orders if some run is long.
    void prepare()
    {
        a_order_ = allocate_payload<long>(ra_);
        if (tested_.empty()) {
            std::iota(a_order_.get(), a_order_.get() + ra_, 0L);
        } else {
            auto* column = new matrix<double>(dim_vec{ra_, 1}, uninitialized);
            std::copy_n(a_.data() + tested_.front() * ra_, ra_, column->data());
            Ins in{std::make_shared<zo_obj>(tc_double, column)};
            Outs out = frame::fresh_slots(2);
            builtin_sort(in, out);
            const double* positions = out[1]->get<matrix<double>>().data();
            for (long k = 0; k < ra_; ++k)
                a_order_[k] = static_cast<long>(positions[k]) - 1;
        }
        a_rows_ = allocate_payload<double>(ra_ * cols_);
        sets::share_items(ra_, [&](long from, long to) {
            for (long k = from; k < to; ++k)
                for (long c = 0; c < cols_; ++c)
                    a_rows_[k * cols_ + c] = a_[a_order_[k] + c * ra_];
        });
        if (tested_.size() < 2)
            return;
        bool wide = false;
        sweep([&](long, long, const window& w) { wide = wide || w.size > narrow; }, 0, ra_);
        if (wide)
            for (std::size_t k = 1; k < tested_.size(); ++k)
                index_column(k);
    }

    // The run of column tested_[k] within the tolerance of x, searched from
    // [from, to) on (a run of a value not above x); every group for a NaN x.
    window window_for(std::size_t k, double x, long from = 0, long to = 0) const
    {
        window w;
        if (k >= tested_.size() || x != x) {
            w.size = groups_;
            return w;
        }
        const double t = tols_[static_cast<std::size_t>(tested_[k])];
        const column_index& ix = columns_[k];
        const auto fails = [&](double y) { return std::fabs(x - y) > t; };
        w.column = static_cast<int>(k);
        w.from = gallop(ix.values.get(), ix.count, from, [&](double y) { return y < x && fails(y); });
        w.to = gallop(ix.values.get(), ix.count, std::max(to, w.from), [&](double y) { return y <= x || !fails(y); });
        w.size = w.to - w.from + static_cast<long>(ix.nan_groups.size());
        return w;
    }

    // body(k, i, window) for the k-th row i of A in the order of its first
    // tested column, k in [from, to): the run found for a row is where the
    // search for the next starts, so each call searches afresh only once.
    template <class Body> void sweep(Body body, long from, long to) const
    {
        window last;
        double last_x = 0;
        for (long k = from; k < to; ++k) {
            const double x = tested_.empty() ? 0.0 : at_a(k, tested_.front());
            // The run only moves forward while x rises.
            const bool onward = last.column >= 0 && x >= last_x;
            const window w = onward ? window_for(0, x, last.from, last.to) : window_for(0, x);
            body(k, a_order_[k], w);
            last = w;
            last_x = x;
        }
    }

    bool matches(long k, long g) const
    {
        const double* x = a_rows_.get() + k * cols_;
        const double* y = values_.get() + g * cols_;
        for (long c = 0; c < cols_; ++c) {
            const double t = tols_[static_cast<std::size_t>(c)];
            if (t < INFINITY && std::fabs(x[c] - y[c]) > t)
                return false;
        }
        return true;
    }

    // Tests the k-th row of A against the candidates of the shortest run
    // among its columns; each match goes to take(group). Returns the first
    // match in B's sortrows order (-1 for none); unless every match is
    // wanted, it stops at the first match when the run comes in that order.
    template <bool every_match, class Take> long match_row(long k, window w, Take take) const
    {
        if (w.size > narrow)
            for (std::size_t j = 1; j < tested_.size() && w.size > 0; ++j) {
                const window v = window_for(j, at_a(k, tested_[j]));
                if (v.size < w.size)
                    w = v;
            }
        const bool ascending = w.column < 0 || columns_[static_cast<std::size_t>(w.column)].groups_ascending;
        long best = -1;
        const auto visit = [&](long g) {
            if (!matches(k, g))
                return true;
            take(g);
            if (best < 0 || g < best)
                best = g;
            return every_match || !ascending;
        };
        if (w.column < 0) {
            for (long g = 0; g < groups_ && visit(g); ++g) {
            }
            return best;
        }
        const column_index& ix = columns_[static_cast<std::size_t>(w.column)];
        bool more = true;
        for (long j = w.from; j < w.to && more; ++j)
            more = visit(ix.groups[j]);
        for (std::size_t j = 0; j < ix.nan_groups.size() && more; ++j)
            more = visit(ix.nan_groups[j]);
        return best;
    }
};

// Rows mode into the output slots, as deliver_matches would from the lists.
void deliver_rows(Outs& out, const matrix<double>& a, const Outs& sorted_b, const std::vector<double>& tols,
                  bool all_indices)
{
    const dim_vec dims{a.rows(), 1};
    tol_rows_finder finder(a, sorted_b[0]->get<matrix<double>>(), sorted_b[1]->get<matrix<double>>(), tols);
    if (all_indices) {
        deliver_matches(out, dims, finder.find_all(), true, false);
        return;
    }
    auto* locb = new matrix<double>(dims, uninitialized);
    finder.find_first(locb->data());
    auto* lia = new matrix<bool>(dims, uninitialized);
    for (long i = 0; i < a.rows(); ++i)
        (*lia)[i] = (*locb)[i] != 0;
    W positions = std::make_shared<zo_obj>(tc_double, locb);
    out[0] = std::make_shared<zo_obj>(tc_logical, lia);
    if (out.size() >= 2)
        out[1] = positions;
}

} // namespace

void builtin_ismembertol(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 2, 9, 1, 2);
    Ins work = in;
    tol_option_map options = ismembertol_options(work);
    const dim_vec& a_dims = work[0]->base()->dims();
    const bool a_is_row = a_dims.size() == 2 && a_dims[0] == 1 && a_dims[1] >= 1;
    const bool by_rows = options["ByRows"] != 0;
    const bool all_indices = options["OutputAllIndices"] != 0;
    const bool was_single = work[0]->type == tc_single || work[1]->type == tc_single;
    if (was_single) {
        work[0] = internal::matrix_numeric_cast(work[0], tc_double);
        work[1] = internal::matrix_numeric_cast(work[1], tc_double);
    }
    const auto& a = work[0]->get<matrix<double>>();
    const auto& b = work[1]->get<matrix<double>>();
    Outs sorted = frame::fresh_slots(2);
    if (by_rows) {
        Ins args{work[1]};
        builtin_sortrows(args, sorted);
    }
    const std::vector<double> tols = ismembertol_tolerances(work, options, 2, was_single);
    if (by_rows) {
        if (a.cols() != b.cols())
            frame::user_error(sets_msg::ismembertol_columns);
        const dim_vec dims{a.rows(), 1};
        if (answer_empty_operands(out, a, b, dims))
            return;
        deliver_rows(out, a, sorted, tols, all_indices);
        return;
    }
    if (answer_empty_operands(out, a, b, a.dims()))
        return;
    const ascending_b s = ascending_values(b);
    if (all_indices) {
        deliver_matches(out, a.dims(), tol_elements(a, s, tols.front()), all_indices, a_is_row);
        return;
    }
    auto* locb = new matrix<double>(a.dims(), uninitialized);
    auto* lia = new matrix<bool>(a.dims(), uninitialized);
    W positions = std::make_shared<zo_obj>(tc_double, locb);
    out[0] = std::make_shared<zo_obj>(tc_logical, lia);
    tol_first_matches(a, s, tols.front(), lia->data(), locb->data());
    if (out.size() >= 2)
        out[1] = positions;
}

} // namespace zenvol
