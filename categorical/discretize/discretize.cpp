/*
 * Assigns each element of the data to a bin and writes the bin numbers, values picked by bin, or a
 * categorical array. The builtin dispatches on the class of the data; for real numeric data a
 * request is filled with edges first, then options, then checked names and values. The bin numbers
 * travel as a vector of doubles, 1-based, with NaN for an element in no bin, and every output
 * writer relies on that marking. Edges must be non-decreasing, because bins are found by binary
 * search. Several helpers take a path argument or a request, so that datetime and duration data
 * can share them.
 */
#include <cctype>
#include <cfloat>
#include <climits>
#include <cmath>
#include <string_view>

#include "frame/dispatch.hpp"
#include "frame/frame.hpp"
#include "categorical/category_rules.hpp"
#include "categorical/discretize/discretize.hpp"
#include "categorical/discretize/messages.hpp"
#include "convert/convert.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

ZV_REGISTER(discretize, R"(
discretize 将数据划分为 bin 或类别
    Y = discretize(X,edges) 返回 X 的每个元素所在 bin 的编号。edges 为单调递增的
        向量，第 k 个 bin 为 [edges(k), edges(k+1))，最后一个 bin 也包含右边界。
        不属于任何 bin 的元素（也包括 NaN）为 NaN。
    [Y,E] = discretize(X,N) 将 X 的取值范围均匀划分为 N 个宽度取整的 bin，E 为边界。
    [Y,E] = discretize(X,dur) 按时间单位或时长划分 datetime 或 duration 数据。
    [___] = discretize(___,values) 返回 values 中属于每个元素所在 bin 的值。
    [___] = discretize(___,'categorical') 返回分类数组，类别名称由 bin 的边界写成，
        如 [0, 2)。
    [___] = discretize(___,'categorical',displayFormat) 以该格式写 datetime 或
        duration 边界。
    [___] = discretize(___,'categorical',categoryNames) 以 categoryNames 命名类别。
    [___] = discretize(___,'IncludedEdge',side) 中 side 为 'left'（默认）或
        'right'：'right' 时每个 bin 包含其右边界，第一个 bin 也包含左边界。
    示例：
        [Y,E] = discretize([0 1 2 3 4 5 6 7 8 9 10], 3)   % Y = [1 1 1 1 2 2 2 2 3 3 3], E = [0 4 8 12]
)");

namespace {

// A char array counts as one word if it is empty, whatever its shape, or a single row; a string
// array must hold exactly one element.
bool is_text_word(const zo_obj& v)
{
    const dim_vec& d = v.base()->dims();
    if (v.type == tc_char)
        return v.base()->numel() == 0 || (d.size() == 2 && d[0] == 1);
    return v.type == tc_string && v.base()->numel() == 1;
}

// Every prefix of the keyword matches, the empty text included.
bool discretize_match_keyword(const Ins& in, std::size_t p, std::string_view keyword)
{
    if (p >= in.size() || !is_text_word(*in[p]))
        return false;
    std::string text = in[p]->as_string();
    // The cast to unsigned char is needed because tolower is undefined for negative char values,
    // which bytes of non-ASCII text can be.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // 'cat' matches "categorical", while a text longer than the keyword cannot match.
    return text.size() <= keyword.size() && keyword.starts_with(text);
}

// Checks a vector of edges and appends it to the list as doubles. Equal neighbours are accepted.
// The order is tested in T, before conversion, so that 64-bit integers too large for an exact
// double are still compared exactly.
template <class T> void discretize_edges(const zo_obj& arg, std::vector<double>& edges)
{
    static const std::string count_text = frame::tr(discretize_msg::count_positive);
    static const std::string monotonic_text = frame::tr(discretize_msg::edges_monotonic);
    const auto& m = arg.get<matrix<T>>();
    if (m.numel() == 0)
        frame::user_error(discretize_msg::edges_two);
    const dim_vec& d = m.dims();
    if (d.size() != 2 || (d[0] != 1 && d[1] != 1))
        throw std::invalid_argument(monotonic_text);
    if constexpr (std::is_floating_point_v<T>) {
        // A lone NaN is reported as a bad count of bins, a NaN leading a longer vector as a bad
        // order.
        if (std::isnan(m[0]))
            throw std::invalid_argument(m.numel() == 1 ? count_text : monotonic_text);
    }
    edges.reserve(static_cast<std::size_t>(m.numel()));
    for (long i = 0; i < m.numel(); ++i) {
        // NaN needs its own test: each comparison with it is false, so the order test below would
        // let it pass.
        if constexpr (std::is_floating_point_v<T>) {
            if (std::isnan(m[i]))
                throw std::invalid_argument(monotonic_text);
        }
        if (i > 0 && m[i] < m[i - 1])
            throw std::invalid_argument(monotonic_text);
        edges.push_back(static_cast<double>(m[i]));
    }
    // A single number that was not taken as a count, such as 0, ends here.
    if (edges.size() < 2)
        frame::user_error(discretize_msg::edges_two);
}

// Data is compared with the edges as double, whatever its class. The result is in storage order,
// one entry per element.
template <class T> std::vector<double> discretize_bins(const matrix<T>& x, const std::vector<double>& edges, bool left)
{
    std::vector<double> bins(static_cast<std::size_t>(x.numel()));
    for (long i = 0; i < x.numel(); ++i)
        bins[static_cast<std::size_t>(i)] = discretize_bin_of(static_cast<double>(x[i]), edges, left);
    return bins;
}

// Calls f with the element type of a dense real class and true. Complex, char and codes the
// dispatcher does not handle get a double tag and false, so f must not read the data as
// matrix<double> on the tag alone.
template <class F> decltype(auto) with_real_class(int code, F&& f)
{
    return frame::dispatch_dense(
        code,
        [&](auto tag) -> decltype(auto) {
            using T = typename decltype(tag)::type;
            if constexpr (is_complex_v<T> || std::is_same_v<T, char>)
                return f(frame::tag<double>{}, false);
            else
                return f(tag, true);
        },
        [&]() -> decltype(auto) { return f(frame::tag<double>{}, false); });
}

// Edges from the second argument: a count N, else a vector of edges.
void discretize_parse_bins(const Ins& in, const V& x, discretize_request& r)
{
    const V& arg = in[1];
    int64 count = 0;
    bool have_count = false;
    // An exception while reading a count is not an error yet: it means that the argument is to be
    // tried as edges. The sparse helper returns -1 for what is not a sparse scalar, and the
    // ordinary conversion then decides.
    try {
        count = discretize_sparse_count(arg);
        if (count == -1)
            count = arg->as_int();
        // Zero is not a count; it goes on to the edge path, where one element is too few.
        have_count = count != 0;
    } catch (const std::exception&) {
        have_count = false;
    }
    if (have_count && count < 0)
        frame::user_error(discretize_msg::count_positive);
    // The edge builder takes an int, so a larger count must not reach the cast below.
    if (have_count && count > INT_MAX)
        have_count = false;
    if (have_count) {
        try {
            double lo = 0, hi = 0;
            const bool any = with_real_class(x->type, [&](auto tag, bool ok) {
                using T = typename decltype(tag)::type;
                return ok && discretize_finite_range(x->get<matrix<T>>(), lo, hi);
            });
            // Without a finite range to divide, the edges are simply 0, 1, ..., N; a count of 3
            // gives 0 1 2 3.
            if (!any) {
                r.edges.resize(static_cast<std::size_t>(count) + 1);
                for (std::size_t i = 0; i < r.edges.size(); ++i)
                    r.edges[i] = static_cast<double>(i);
            } else {
                r.edges = discretize_uniform_edges(static_cast<int>(count), lo, hi, (hi - lo) / static_cast<double>(count));
            }
        } catch (const std::bad_alloc&) {
            // A count whose edges do not fit in memory is handled like an argument that is no
            // count. The list is cleared because the edge path appends to it.
            have_count = false;
            r.edges.clear();
        }
    }
    if (!have_count) {
        const int c = arg->type;
        if (is_sparse_code(c) && c != tc_sparse_complex_double && c != tc_sparse_complex_single) {
            const V dense = discretize_full(arg);
            with_real_class(dense->type, [&](auto tag, bool) { discretize_edges<typename decltype(tag)::type>(*dense, r.edges); });
        } else if ((c >= tc_int8 && c <= tc_single) || c == tc_logical) {
            with_real_class(c, [&](auto tag, bool) { discretize_edges<typename decltype(tag)::type>(*arg, r.edges); });
        } else {
            // Of the classes that cannot hold edges, a single element is reported as a bad count
            // and anything else as bad edges. The payload is tested before base() is called.
            const bool shaped = (c >= tc_complex_double && c <= tc_char) || c == tc_string || c == tc_handle ||
                                c == tc_sparse_complex_double || c == tc_sparse_complex_single ||
                                (c >= tc_datetime && c <= tc_calendar_duration) || c == tc_categorical;
            if (shaped && arg->payload && arg->base()->numel() == 1)
                frame::user_error(discretize_msg::count_positive);
            frame::user_error(discretize_msg::edges_monotonic);
        }
    }
    // Options come before the names are written, since the included edge decides the brackets, and
    // after the edges, since names and values are checked against the number of bins.
    if (in.size() >= 3)
        discretize_options(in, r);
    const long bins = static_cast<long>(r.edges.size()) - 1;
    if (r.categorical) {
        if (r.names_given)
            discretize_check_names(r.names, bins);
        else
            discretize_category_names(r.edges, r.names, r.left);
    }
    discretize_check_values(r.values, bins);
}

// The path of real numeric data: edges and options into a request, bins from the request, then the
// outputs. The request's edges are the ones used for binning and the ones returned as the second
// output.
void discretize_numeric(Ins& in, Outs& out)
{
    V x = in[0];
    // Sparse data is expanded, so its unstored zeros are binned like other elements. Replacing the
    // local x leaves the argument list unchanged.
    if (is_sparse_code(x->type))
        x = discretize_full(x);
    discretize_request r;
    discretize_parse_bins(in, x, r);
    const std::vector<double> bins = with_real_class(x->type, [&](auto tag, bool) {
        return discretize_bins(x->get<matrix<typename decltype(tag)::type>>(), r.edges, r.left);
    });
    const dim_vec dims = internal::getDimVec(x);
    discretize_first_output(discretize_path::numeric, r, bins, dims, out);
    // The edges are returned as a 1 x (bins + 1) row, even if they were given as a column.
    if (out.size() == 2) {
        auto* e = new matrix<double>(dim_vec{1, static_cast<long>(r.edges.size())}, uninitialized);
        std::copy(r.edges.begin(), r.edges.end(), e->data());
        frame::write_result(out, 1, zo_obj(tc_double, e));
    }
}

} // namespace

void builtin_discretize(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 2, frame::unbounded, 1, 2);
    // Tested before the dispatch, so that datetime values beside other data get this message and
    // not a later one about their class.
    if (in.size() >= 3 && in[2]->type == tc_datetime && in[0]->type != tc_datetime)
        frame::user_error(discretize_msg::first_not_datetime);
    const int c = in[0]->type;
    if ((c >= tc_int8 && c <= tc_single) || c == tc_logical || c == tc_sparse_double || c == tc_sparse_single ||
        c == tc_sparse_logical)
        return discretize_numeric(in, out);
    if (c == tc_datetime)
        return discretize_datetime(in, out);
    if (c == tc_duration)
        return discretize_duration(in, out);
    frame::user_error(discretize_msg::invalid_data);
}

// Reads the arguments from the third on; the caller must make sure there is one. A leading keyword
// is told from a values argument first, and the rest is parsed as name-value pairs.
void discretize_options(const Ins& in, discretize_request& r)
{
    std::size_t p = 2;
    bool edge_seen = false;
    if (discretize_match_keyword(in, p, "categorical")) {
        r.categorical = true;
        // An odd number of arguments from the keyword on means it stands alone and the rest forms
        // pairs. In (X, E, 'categorical', 'IncludedEdge', 'right') three remain, so it is skipped;
        // in (X, E, 'categorical', names) two remain, and the parser reads them as a pair.
        if ((in.size() - p) % 2 == 1)
            ++p;
    }
    if (discretize_match_keyword(in, p, "includededge"))
        edge_seen = true;
    // With neither keyword in this place, the argument is the list of values for the bins.
    if (!r.categorical && !edge_seen) {
        r.values = in[p];
        ++p;
    }
    // Nothing is left to parse, so the included edge keeps the default of the request.
    if (p >= in.size())
        return;
    internal::NameValueParser parser;
    parser.add_string_opt_option("IncludedEdge", {"left", "right"});
    parser.add_generic_object_option("categorical");
    parser.parse(in, static_cast<int>(p));
    r.left = parser.get_index("IncludedEdge") == 0;
    // Names given as a pair also switch the result to categorical. They must be a vector, either a
    // string array or a cell of char vectors.
    if (!parser.is_default_value("categorical")) {
        static const std::string names_text = frame::tr(discretize_msg::names_class);
        const V names = parser.get_object("categorical");
        const dim_vec& d = names->base()->dims();
        const bool vector = d.size() == 2 && (d[0] == 1 || d[1] == 1);
        if (!vector || !(names->type == tc_string || names->is_cell_of_char_vector()))
            throw std::invalid_argument(names_text);
        r.names.clear();
        internal::as_string_vector(r.names, names, true);
        r.names_given = true;
        r.categorical = true;
    }
}

// Values take precedence over a categorical result: both can be set when a values argument is
// followed by a 'categorical' pair.
void discretize_first_output(discretize_path path, const discretize_request& r, const std::vector<double>& bins,
                             const dim_vec& dims, Outs& out)
{
    if (r.values) {
        discretize_write_values(path, r.values, bins, dims, *out[0]);
    } else if (r.categorical) {
        discretize_categorical_result(*out[0], bins, r.names, dims);
    } else {
        auto* y = new matrix<double>(dims, uninitialized);
        frame::write_result(out, 0, zo_obj(tc_double, y));
        // The copy runs after the matrix has been handed over, so it relies on the output holding
        // this same matrix.
        std::copy(bins.begin(), bins.end(), y->data());
    }
}

// Reads the options for data whose edges are already in the request, because the length of the
// values is checked against them. Returns whether a categorical result was asked for, leaving the
// names to the caller.
bool discretize_time_options(const Ins& in, discretize_request& r)
{
    if (in.size() < 3)
        return false;
    discretize_options(in, r);
    discretize_check_values(r.values, static_cast<long>(r.edges.size()) - 1);
    return r.categorical;
}

// Values must form a row or column with one element per bin, and be neither char nor a function
// handle. Absent values pass.
void discretize_check_values(const V& values, long bins)
{
    if (!values)
        return;
    const dim_vec d = internal::getDimVec(values);
    const bool fits = d.size() == 2 && d[0] * d[1] == bins && (d[0] == 1 || d[1] == 1) && values->type != tc_char &&
                      values->type != tc_function_handle;
    if (!fits)
        frame::user_error(discretize_msg::values_length, static_cast<int>(std::min<long>(bins, INT_MAX)));
}

// Reads a one-element sparse argument as a count of bins, or returns -1 if it is not one. A
// complex or non-integer element throws with an empty text, since the parser catches the exception
// and discards it.
int64 discretize_sparse_count(const V& value)
{
    const int c = value->type;
    if (!is_sparse_code(c) || !value->payload || value->base()->numel() != 1)
        return -1;
    if (c == tc_sparse_complex_double || c == tc_sparse_complex_single)
        throw std::invalid_argument("");
    const V dense = discretize_full(value);
    const double x = with_real_class(dense->type, [&](auto tag, bool) {
        return static_cast<double>(dense->get<matrix<typename decltype(tag)::type>>()[0]);
    });
    // The upper bound is excluded because 2^63 itself does not fit in int64, while -2^63 does.
    // Infinities fail the range tests.
    if (std::isnan(x) || std::floor(x) != x || x < -9223372036854775808.0 || x >= 9223372036854775808.0)
        throw std::invalid_argument("");
    return static_cast<int64>(x);
}

// Runs the builtin full on a one-argument list; the output slot has to hold an object before the
// call.
V discretize_full(const V& value)
{
    Ins args{value};
    Outs slot{std::make_shared<zo_obj>()};
    builtin_full(args, slot);
    return slot[0];
}

// Finds the bin by binary search over sorted edges. Non-finite x belongs to no bin, even if an
// edge is infinite.
double discretize_bin_of(double x, const std::vector<double>& edges, bool left)
{
    const std::size_t n = edges.size();
    if (!std::isfinite(x) || n < 2)
        return NAN;
    if (left) {
        // upper_bound yields the number of edges not above x, which is the 1-based bin. With edges
        // 0 4 8 12, x = 4 gives 2. At x = 12 it gives 4 = n, which is brought back to the last
        // bin, 3.
        const std::size_t k = static_cast<std::size_t>(std::upper_bound(edges.begin(), edges.end(), x) - edges.begin());
        if (k == 0 || x > edges[n - 1])
            return NAN;
        return static_cast<double>(k == n ? n - 1 : k);
    }
    // lower_bound yields the number of edges below x, so with edges 0 4 8 12, x = 4 falls in bin
    // 1. The first edge has none below it and is put in bin 1 by the equality test.
    const std::size_t k = static_cast<std::size_t>(std::lower_bound(edges.begin(), edges.end(), x) - edges.begin());
    if (k == n)
        return NAN;
    if (k == 0)
        return x == edges[0] ? 1.0 : NAN;
    return static_cast<double>(k);
}

// Lays N bins of rounded width over lo..hi, or chooses their number itself if N is below 1; w is
// the width to start from. The branches cover an overflowing spread, an ordinary one, and one
// negligible beside the magnitude of the data.
std::vector<double> discretize_uniform_edges(int N, double lo, double hi, double w)
{
    constexpr double eps = 2.220446049250313e-16;
    constexpr double delta = 1.4901161193847656e-08;
    auto p10 = [](double v) { return std::pow(10.0, std::floor(std::log10(v))); };
    std::vector<double> edges;
    // Written as a negation so that a NaN end also returns an empty list.
    if (!(hi >= lo))
        return edges;
    const double M = std::max(std::fabs(lo), std::fabs(hi));
    const double R = hi - lo;
    double width = 0, lo2 = 0, hi2 = 0;
    long n = 0;
    if (!std::isfinite(R)) {
        // The spread itself is beyond the double range: no width can be
        // rounded from it, and the bins run from lo to hi.
        n = N >= 1 ? N : 1;
        lo2 = lo;
        hi2 = hi;
        width = INFINITY;
    } else if (R > std::max(DBL_MIN, M * delta)) {
        // The floor of M * eps keeps the width from vanishing beside values of size M. P is the
        // power of ten at or below W, so r lies between 1 and 10, apart from rounding.
        const double W = std::max(M * eps, w);
        const double P = p10(W);
        const double r = W / P;
        if (N < 1) {
            // The width is rounded to 1, 2, 3, 5 or 10 times P: W = 0.34 has r = 3.4 and gives
            // 0.3.
            width = r < 1.5 ? P : r < 2.5 ? 2 * P : r < 4 ? 3 * P : r < 7.5 ? 5 * P : 10 * P;
            // The first edge is a multiple of the width. The min with lo guards against rounding
            // in the division, the max against falling below the double range.
            lo2 = std::max(-DBL_MAX, std::min(lo, std::floor(lo / width) * width));
            const double c = std::ceil((hi - lo2) / width);
            n = c >= INT_MIN && c <= INT_MAX ? static_cast<long>(c) : INT_MIN;
            if (n < 2)
                n = 1;
        } else {
            width = P * std::floor(r);
            lo2 = std::max(-DBL_MAX, std::min(lo, std::floor(lo / width) * width));
            n = N;
            if (N >= 2) {
                // N bins wider than a overshoot hi, and bins wider than b would leave the last one
                // unneeded. Q is at most b - a, so rounding a up to a multiple of Q stays within
                // b. For 0..10 and N = 3, a = 3.33, b = 5 and Q = 1 give width 4 and edges 0 4 8
                // 12.
                const double a = (hi - lo2) / N, b = (hi - lo2) / (N - 1);
                const double Q = p10(b - a);
                width = std::ceil(a / Q) * Q;
            }
        }
        // hi - lo' may overflow although hi - lo did not, and the width with it.
        hi2 = std::isfinite(width) ? std::min(DBL_MAX, std::max(hi, lo2 + static_cast<double>(n) * width)) : hi;
    } else {
        n = N >= 2 ? N : 1;
        // Nearly constant data gets a margin of at least a quarter, rounded outward to halves. For
        // lo = hi = 5 and N = 3 the ends are 4.5 and 5.5, and each bin is a third wide.
        const double h = std::max(std::ceil(M * (eps * static_cast<double>(n))), 1.0) / 4;
        lo2 = std::floor(2 * (lo - h)) / 2;
        hi2 = std::ceil(2 * (hi + h)) / 2;
        width = (hi2 - lo2) / static_cast<double>(n);
    }
    edges.reserve(static_cast<std::size_t>(n) + 1);
    if (std::isfinite(std::fabs(width))) {
        for (long i = 0; i < n; ++i)
            edges.push_back(lo2 + static_cast<double>(i) * width);
        // The last edge is hi2 itself rather than a sum, so that rounding cannot leave the largest
        // element outside.
        edges.push_back(hi2);
    } else {
        // Interpolated between the ends: hi' - lo' may exceed the double range.
        for (long i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / static_cast<double>(n);
            // Weighting the two ends keeps each term finite. The max with the previous edge keeps
            // the list non-decreasing despite rounding.
            edges.push_back(std::max(edges.empty() ? lo2 : edges.back(), lo2 * (1 - t) + hi2 * t));
        }
        edges.push_back(hi2);
    }
    return edges;
}

// ---- the first output ---------------------------------------------------------------------
namespace {

// Picks values[bin - 1] for each element and none where the bin is NaN. The values must hold one
// element per bin, as no index is checked here.
template <class T> void dense_bin_values(const V& values, const std::vector<double>& bins, const dim_vec& dims,
                                         zo_obj& output, const T& none)
{
    const auto& v = values->get<matrix<T>>();
    auto* r = new matrix<T>(dims);
    for (std::size_t i = 0; i < bins.size(); ++i)
        (*r)[static_cast<long>(i)] = std::isnan(bins[i]) ? none : v[static_cast<long>(bins[i]) - 1];
    output = zo_obj(values->type, r);
}

// Stored values of a sparse result; logical ones kept unpacked.
template <class T> struct stored_value {
    // A std::vector<bool> packs its elements and offers no pointer to them; wrapping the element
    // keeps them contiguous.
    T value;
};

// Builds the result in compressed-column form, walking bins in column order. Picked values 0, 7 in
// the first column and 5, 0 in the second give ir = 1 0, pr = 7 5 and jc = 0 1 2.
template <class T> void sparse_bin_values(const V& values, const std::vector<double>& bins, const dim_vec& dims,
                                          zo_obj& output, const T& none)
{
    if (dims.size() != 2)
        frame::user_error(discretize_msg::sparse_nd);
    const V dense = discretize_full(values);
    const auto& v = dense->get<matrix<T>>();
    const long rows = dims[0], cols = dims[1];
    std::vector<long> ir, jc{0};
    std::vector<stored_value<T>> pr;
    for (long j = 0; j < cols; ++j) {
        for (long i = 0; i < rows; ++i) {
            const double b = bins[static_cast<std::size_t>(i + j * rows)];
            const T x = std::isnan(b) ? none : v[static_cast<long>(b) - 1];
            // Zeros picked from the values are not stored, while an element without a bin is
            // stored even if none equals zero.
            if (x != T(0) || std::isnan(b)) {
                ir.push_back(i);
                pr.push_back({x});
            }
        }
        jc.push_back(static_cast<long>(ir.size()));
    }
    static_assert(sizeof(stored_value<T>) == sizeof(T));
    output = zo_obj(values->type, new sparse_matrix<T>(rows, cols, static_cast<long>(ir.size()), ir.data(), jc.data(),
                                                       reinterpret_cast<const T*>(pr.data())));
}

} // namespace

// Appends one name per bin, so the list should be empty on entry. Edges 0 4 8 give "[0, 4)" and
// "[4, 8]" with the left edge included, "[0, 4]" and "(4, 8]" with the right: the outermost edges
// are closed either way.
void discretize_category_names(const std::vector<double>& edges, std::vector<std::string>& names, bool left)
{
    // The size is unsigned, so an empty list must not reach the subtraction.
    const std::size_t bins = edges.size() < 2 ? 0 : edges.size() - 1;
    for (std::size_t k = 0; k < bins; ++k) {
        const bool first = k == 0, last = k + 1 == bins;
        const bool open_left = left ? false : !first;
        const bool closed_right = left ? last : true;
        names.push_back(std::string(open_left ? "(" : "[") + general_number_text(edges[k], 5) + ", " +
                        general_number_text(edges[k + 1], 5) + (closed_right ? "]" : ")"));
    }
}

void discretize_check_names(const std::vector<std::string>& names, long bins)
{
    if (static_cast<long>(names.size()) != bins)
        frame::user_error(discretize_msg::names_count, static_cast<int>(std::min<long>(bins, INT_MAX)));
}

void discretize_categorical_result(zo_obj& output, const std::vector<double>& bins,
                                   const std::vector<std::string>& names, const dim_vec& dims)
{
    // Neighbouring bins whose edges read the same once written out would share a name. Just
    // neighbours are compared.
    for (std::size_t k = 1; k < names.size(); ++k)
        if (names[k] == names[k - 1])
            frame::user_error(discretize_msg::repeated_bins);
    std::vector<int64> codes(bins.size());
    // Code 0 marks an element in no bin; other codes are the 1-based positions in names.
    for (std::size_t i = 0; i < bins.size(); ++i)
        codes[i] = std::isnan(bins[i]) ? 0 : static_cast<int64>(bins[i]);
    output = make_categorical_value(dims, names, categorical::plain, codes, false);
}

// Writes the value of each element's bin in the class of the values. Each class brings its own
// mark for an element without a bin, and time classes also carry over their format.
void discretize_write_values(discretize_path path, const V& values, const std::vector<double>& bins,
                             const dim_vec& dims, zo_obj& output)
{
    const int c = values->type;
    // A logical has no missing value, so one element without a bin rejects the whole call.
    if (c == tc_logical || c == tc_sparse_logical)
        for (double b : bins)
            if (std::isnan(b))
                frame::user_error(discretize_msg::logical_values_all);
    // Datetime values need datetime data, duration values need datetime or duration data, and
    // calendar durations are refused for duration data alone.
    const bool accepted = c == tc_datetime    ? path == discretize_path::datetime
                          : c == tc_duration ? path != discretize_path::numeric
                          : c == tc_calendar_duration ? path != discretize_path::duration
                                                      : true;
    if (!accepted)
        frame::user_error(discretize_msg::values_class, type_str(c));
    switch (c) {
    case tc_string: return dense_bin_values<std::string>(values, bins, dims, output, std::string());
    case tc_calendar_duration: {
        const auto& v = values->get<calendar_duration>();
        auto* r = new calendar_duration(dims);
        zo_calendar_duration_elem none;
        // A NaN in the seconds marks the missing calendar duration.
        none.seconds = NAN;
        for (std::size_t i = 0; i < bins.size(); ++i)
            r->data()[static_cast<long>(i)] = std::isnan(bins[i]) ? none : v.data()[static_cast<long>(bins[i]) - 1];
        r->set_format(v.get_format());
        output = zo_obj(c, r);
        return;
    }
    case tc_datetime: {
        const auto& v = values->get<datetime>();
        auto* r = new datetime(dims);
        zo_obj result(c, r);
        for (std::size_t i = 0; i < bins.size(); ++i)
            r->data()[static_cast<long>(i)] = std::isnan(bins[i]) ? NAN : v.data()[static_cast<long>(bins[i]) - 1];
        r->set_timezone(discretize_zone_id(v.timezone()));
        r->set_format(v.format_utf8());
        // The output is assigned last, so a failure in copying the zone or format leaves it as it
        // was.
        output = std::move(result);
        return;
    }
    case tc_duration: {
        const auto& v = values->get<duration>();
        auto* r = new duration(dims);
        zo_obj result(c, r);
        for (std::size_t i = 0; i < bins.size(); ++i)
            r->data()[static_cast<long>(i)] = std::isnan(bins[i]) ? NAN : v.data()[static_cast<long>(bins[i]) - 1];
        r->set_format(v.get_format());
        output = std::move(result);
        return;
    }
    case tc_sparse_double: return sparse_bin_values<double>(values, bins, dims, output, NAN);
    case tc_sparse_single: return sparse_bin_values<single>(values, bins, dims, output, NAN);
    case tc_sparse_complex_double:
        return sparse_bin_values<complex_double>(values, bins, dims, output, complex_double(NAN, 0));
    case tc_sparse_complex_single:
        return sparse_bin_values<complex_single>(values, bins, dims, output, complex_single(NAN, 0));
    case tc_sparse_logical: return sparse_bin_values<logical>(values, bins, dims, output, false);
    default: break;
    }
    frame::dispatch_dense(
        c,
        [&](auto tag) {
            using T = typename decltype(tag)::type;
            if constexpr (is_complex_v<T> || std::is_same_v<T, char>) {
                frame::user_error(discretize_msg::values_class, type_str(c));
            } else if constexpr (std::is_floating_point_v<T>) {
                dense_bin_values<T>(values, bins, dims, output, T(NAN));
            } else {
                // Integers have no NaN, so 0 stands for an element without a bin and cannot be
                // told from a value of 0.
                dense_bin_values<T>(values, bins, dims, output, T(0));
            }
        },
        [&] { frame::user_error(discretize_msg::values_class, type_str(c)); });
}

} // namespace zenvol
