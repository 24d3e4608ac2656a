// Subscript parsing and the entry of the descriptor analyses.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>

#include "frame/dispatch.hpp"
#include "frame/frame.hpp"
#include "frame/loops.hpp"
#include "indexing/analysis.hpp"
#include "indexing/double_positions.hpp"
#include "indexing/messages.hpp"
#include "indexing/reconcile.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

namespace {

bool has_indexable_shape(int code)
{
    return is_dense_code(code) || code == tc_struct || code == tc_string || code == tc_handle ||
           code == tc_object || code == tc_cell || is_sparse_code(code) || code == tc_table ||
           code == tc_datetime || code == tc_duration || code == tc_calendar_duration ||
           code == tc_timetable || code == tc_categorical;
}

// The last true element of a mask, or -1; the mask is read once more only when it has one.
template <class List> long parse_mask(List& positions, const matrix<logical>& mask, bool check_bounds, long bound)
{
    const long n = mask.numel();
    const logical* m = mask.data();
    // The bound is tested on the last true element before the list grows, so a mask may be longer
    // than the bound if its extra elements are false. With bound 3, the mask 0 1 0 0 passes, while
    // 0 1 0 1 has last = 3 and is refused.
    long count = 0, last = -1;
    for (long j = 0; j < n; ++j) {
        count += m[j];
        last = m[j] ? j : last;
    }
    if (check_bounds && last >= bound)
        frame::user_error(msg::mask_beyond_bound, std::to_string(bound));
    // Written without a branch per element: a random mask would defeat prediction.
    const std::size_t from = positions.size();
    positions.resize(from + static_cast<std::size_t>(count));
    long* out = positions.data() + from;
    // Each j is written to out[w] but survives only if w then advances. For the mask 0 1 0 1 the
    // two slots end as 1 and 3. Stopping at w == count keeps a trailing false element from being
    // written one past the new space.
    long w = 0;
    for (long j = 0; j < n && w < count; ++j) {
        out[w] = j;
        w += m[j];
    }
    return last;
}

// ---- numeric subscripts ------------------------------------------------------
//
// A subscript element is read as a 64-bit integer: a char as its byte
// (0..255), an integer class as its value, a floating value when it is a whole
// number in [-2^63, 2^63). Anything else (a fraction, NaN, an infinity, a
// complex subscript) makes the whole subscript unreadable, before any element
// is checked against the bound or the sign.

template <class T> bool integer_value(T x, long& v)
{
    if constexpr (std::is_same_v<T, char>) {
        // The detour through unsigned char keeps bytes above 127 from turning negative where char
        // is signed.
        v = static_cast<unsigned char>(x);
    } else if constexpr (std::is_same_v<T, uint64>) {
        if (x > static_cast<uint64>(std::numeric_limits<long>::max()))
            return false;
        v = static_cast<long>(x);
    } else if constexpr (std::is_integral_v<T>) {
        v = x;
    } else {
        // NaN fails the comparison with its own truncation; an infinity passes it and is caught by
        // the range test. Both tests must precede the cast, which is undefined outside the range
        // of long. The upper limit is strict because 2^63 itself does not fit.
        const double d = x;
        if (!(d == std::trunc(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0))
            return false;
        v = static_cast<long>(d);
    }
    return true;
}

// The exact reading, element by element: the first offending element decides the message.
template <class T> void exact_positions(const T* c, long n, bool check_bounds, long bound, long* out)
{
    long v = 0;
    // Readability of the whole subscript is settled first: 0 followed by 1.5 reports the
    // unreadable element, not the zero.
    for (long k = 0; k < n; ++k)
        if (!integer_value(c[k], v))
            frame::user_error(msg::index_unreadable);
    for (long k = 0; k < n; ++k) {
        integer_value(c[k], v);
        if (check_bounds && v > bound)
            frame::user_error(msg::index_beyond_bound, std::to_string(bound));
        if (v < 1)
            frame::user_error(msg::index_not_positive);
        out[k] = v - 1;
    }
}

// One branch-free pass converting and checking every element at once (it
// vectorises); false when some element is not a position in [1, limit], and
// for floating classes below 2^52. top receives the largest element.
template <class T> bool quick_positions(const T* c, long n, long limit, long* out, long& top)
{
    using Big = std::conditional_t<std::is_floating_point_v<T>, double, long>;
    // Failures are gathered in a flag instead of raised, so out may hold meaningless values when
    // the result is false. parse_numbers then runs exact_positions over the same elements, which
    // rewrites them or raises the error. False is not yet an error: a whole double of 2^52 or more
    // can still pass the exact reading.
    int bad = 0;
    Big largest = 0;
    frame::split_among_team(n, [&](long from, long to) {
        int share_bad = 0;
        Big share_largest = 0;
        frame::run_widest([&]() __attribute__((always_inline)) {
            const T* src = c;
            long* dst = out;
            int b = 0;
            Big big = 0;
            if constexpr (std::is_floating_point_v<T>) {
                const double_positions reader(limit);
#pragma omp simd reduction(| : b) reduction(max : big)
                for (long k = from; k < to; ++k) {
                    const double x = src[k];
                    b |= !reader.accepts(x);
                    dst[k] = double_positions::position(x);
                    big = x > big ? x : big;
                }
            } else {
#pragma omp simd reduction(| : b) reduction(max : big)
                for (long k = from; k < to; ++k) {
                    long v = 0;
                    b |= !integer_value(src[k], v);
                    b |= !((v >= 1) & (v <= limit));
                    // Unsigned subtraction wraps for the most negative long, where signed
                    // subtraction would overflow. That element has already set the flag, so its
                    // stored value is not used.
                    dst[k] = static_cast<long>(static_cast<unsigned long>(v) - 1);
                    big = v > big ? v : big;
                }
            }
            share_bad = b;
            share_largest = big;
        });
#pragma omp critical(zv_subscript_shares)
        {
            // Shares merge once, after their loops, so the threads do not contend per element.
            bad |= share_bad;
            largest = std::max(largest, share_largest);
        }
    });
    // A floating largest may be far beyond a long when the check failed.
    if constexpr (std::is_floating_point_v<T>)
        top = bad ? -1 : static_cast<long>(largest) - 1;
    else
        top = largest - 1;
    return bad == 0;
}

// The largest position appended, or -1.
template <class List> long parse_numbers(List& positions, const zo_obj& sub, bool check_bounds, long bound)
{
    long top = -1;
    auto read = [&](auto t) {
        using T = typename decltype(t)::type;
        if constexpr (is_complex_v<T> || std::is_same_v<T, logical>) {
            frame::user_error(msg::index_unreadable);
        } else {
            const auto& m = sub.get<matrix<T>>();
            const long n = m.numel();
            const std::size_t from = positions.size();
            positions.resize(from + static_cast<std::size_t>(n));
            // Taken after the resize, which may move the storage.
            long* out = positions.data() + from;
            const long limit = check_bounds ? bound : std::numeric_limits<long>::max();
            // An empty subscript appends nothing and leaves top at -1. Otherwise top covers the
            // elements read here, not positions already in the list: 3 1 7 appends 2 0 6 and gives
            // 6.
            if (n > 0 && !quick_positions(m.data(), n, limit, out, top)) {
                exact_positions(m.data(), n, check_bounds, bound, out);
                top = *std::max_element(out, out + n);
            }
        }
    };
    if (!sub.payload)
        frame::user_error(msg::index_unreadable);
    frame::dispatch_dense(sub.type, read, [] { frame::user_error(msg::index_unreadable); });
    return top;
}

} // namespace

void subscript_dims(const zo_obj& v, long& rows, long& cols, long& ndims, dim_vec& dims)
{
    if (v.type == tc_void)
        return;
    if (!has_indexable_shape(v.type) || !v.payload)
        frame::user_error(msg::operand_not_indexable, type_str(v.type));
    dims = v.base()->dims();
    // cols is the plain second extent, not folded over later dimensions: a 2x3x4 operand gives
    // rows 2, cols 3, ndims 3.
    rows = dims[0];
    cols = dims[1];
    ndims = static_cast<long>(dims.size());
}

namespace {

template <class List> long parse_subscript_into(List& positions, const zo_obj& sub, std::int32_t& kind, bool check_bounds, long bound)
{
    // Tested first because ':' is also a char, which parse_numbers would read as its byte, 58. A
    // colon appends nothing and returns -1, just as an empty subscript does, so callers need kind
    // to tell them apart.
    if (internal::is_colon(sub)) {
        kind = mode_colon;
        return -1;
    }
    if (sub.type == tc_logical) {
        kind = mode_logical;
        return parse_mask(positions, sub.get<matrix<logical>>(), check_bounds, bound);
    }
    kind = mode_numeric;
    return parse_numbers(positions, sub, check_bounds, bound);
}

} // namespace

long parse_subscript(position_list& positions, const zo_obj& sub, std::int32_t& kind, bool check_bounds, long bound)
{
    return parse_subscript_into(positions, sub, kind, check_bounds, bound);
}

long parse_subscript(std::vector<long>& positions, const zo_obj& sub, std::int32_t& kind, bool check_bounds, long bound)
{
    return parse_subscript_into(positions, sub, kind, check_bounds, bound);
}

void analyze_subscripts(subscript_info& info, const Ins& in, int request)
{
    // Both ends pass the class gate before the request is looked at. The other_ fields start as
    // the extents of the last input, which in a read is the last subscript, not a value. The input
    // list must not be empty.
    subscript_dims(*in.front(), info.rows, info.cols, info.ndims, info.dims);
    subscript_dims(*in.back(), info.other_rows, info.other_cols, info.other_ndims, info.other_dims);
    // With a void target rows and cols stay at zero, as for a real 0x0 array; this flag records
    // the difference.
    info.target_exists = in.front()->type != tc_void;
    if (request == 1 || request == 2) {
        info.is_read = true;
        info.for_lhs = request == 2;
        analyze_read(info, in);
        return;
    }
    // An undefined value has no extents to fit the subscripts against.
    if (in.back()->type == tc_void)
        frame::user_error(msg::operand_not_indexable, type_str(tc_void));
    info.is_delete = is_deletion_value(*in.back());
    if (info.is_delete)
        analyze_delete(info, in);
    else
        analyze_assign(info, in);
}

// std::unique drops only adjacent repeats, hence the sort first: 4 1 4 becomes 1 4 4 and then 1 4.
void sort_unique_positions(std::vector<long>& positions)
{
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
}

// Unlike subscript_dims this raises no error for a class outside the gate or a null payload: the
// caller's rows and cols keep their values, so they must be initialised beforehand.
void object_rows_cols(const zo_obj& v, long& rows, long& cols)
{
    if (!has_indexable_shape(v.type) || !v.payload)
        return;
    rows = v.base()->rows();
    cols = v.base()->cols();
}

// The result counts from the start of a, not from lo. In 2 5 9 with lo 0, hi 3 and key 9, mid is 1
// and then 2, which is returned. An empty range gives -1; among equal keys the match need not be
// the first.
long binary_search_position(const long* a, long lo, long hi, long key)
{
    long last = hi - 1;
    while (lo <= last) {
        long mid = (lo + last) / 2;
        if (a[mid] == key)
            return mid;
        if (a[mid] > key)
            last = mid - 1;
        else
            lo = mid + 1;
    }
    return -1;
}

dim_vec cumulative_strides(const dim_vec& dims)
{
    dim_vec s;
    long p = 1;
    // Comparing k + 1 avoids size() - 1, which would wrap round for an empty list. Extents 2x3x4
    // give 2 and 6.
    for (std::size_t k = 0; k + 1 < dims.size(); ++k) {
        p *= dims[k];
        s.push_back(p);
    }
    return s;
}

// For extents 2x3x4, k = 1 gives 12 and k = 3 gives 1.
long folded_extent(const dim_vec& dims, long k)
{
    long p = 1;
    for (std::size_t j = static_cast<std::size_t>(k); j < dims.size(); ++j)
        p *= dims[j];
    return p;
}

void descriptor_misfit()
{
    frame::internal_error("indexing: the subscript descriptor does not fit the array");
}

void require_positions_below(const position_list& positions, long limit)
{
    // Tested apart, since a negative limit cast to unsigned would be huge and let ordinary
    // positions through.
    if (limit < 0)
        descriptor_misfit();
    const long* pos = positions.data();
    const long n = static_cast<long>(positions.size());
    int outside = 0;
    // A negative position is a huge unsigned one: one compare finds both.
    frame::run_widest([&]() __attribute__((always_inline)) {
        const long* p = pos;
        int any = 0;
#pragma omp simd reduction(| : any)
        for (long k = 0; k < n; ++k)
            any |= static_cast<unsigned long>(p[k]) >= static_cast<unsigned long>(limit);
        outside = any;
    });
    if (outside)
        descriptor_misfit();
}

namespace {

// Dimension d (the last one outermost) adds its choices to base.
void expand_dimension(const std::vector<std::vector<long>>& lists, const dim_vec& strides, position_list& out,
                      std::size_t d, long base)
{
    // A dimension with no entry in strides gets stride 0, so its choices do not move the position.
    // For extents 2x3x4 the strides are 2 and 6; the lists (0 1), (2), (1) give base 1*6 = 6, then
    // 6 + 2*2 = 10, and finally the positions 10 and 11.
    const long stride = d == 0 ? 1 : (d - 1 < strides.size() ? strides[d - 1] : 0);
    const std::vector<long>& list = lists[d];
    if (d == 0) {
        for (long p : list)
            out.push_back(base + p);
        return;
    }
    for (long p : list)
        expand_dimension(lists, strides, out, d - 1, base + p * stride);
}

} // namespace

void expand_nd_positions(const std::vector<std::vector<long>>& lists, const dim_vec& strides, position_list& out)
{
    // Without this return, lists.size() - 1 below would wrap round.
    if (lists.empty())
        return;
    std::size_t total = 1;
    for (const auto& l : lists) {
        if (l.empty())
            return;
        total *= l.size();
    }
    out.reserve(out.size() + total);
    expand_dimension(lists, strides, out, lists.size() - 1, 0);
}

} // namespace zenvol
