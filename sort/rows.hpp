#pragma once
// The row engine of sortrows. Only row indices move: the whole index vector
// is sorted on the first key column, and each run of rows that tie on a key is
// sorted again on the next key. The comparators of the last key break ties by
// row position, so the result is that of a stable lexicographic sort.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "frame/frame.hpp"
#include "frame/scratch.hpp"
#include "sort/key_sort.hpp"
#include "sort/orders.hpp"
#include "sort/rows_api.hpp"
#include "sort/time_display.hpp"

namespace zenvol::sorting {

// ---- column orders -----------------------------------------------------------
// compare<Desc, MissingFirst>(a, b) < 0 when a goes before b in the final
// order of the key; same(a, b) is the equality that ends a run of ties;
// position_tie(a, b) tells that two keys the order leaves equal are still
// placed by row position on every key, not only on the last.

// The three-way answer of a plain order, reversed for a descending key.
template <bool Desc, class T> constexpr int plain_compare(const T& a, const T& b)
{
    if (a < b)
        return Desc ? 1 : -1;
    if (b < a)
        return Desc ? -1 : 1;
    return 0;
}

// A missing value before or after every number, whatever the direction;
// two missing values tie.
template <bool MissingFirst> constexpr int missing_compare(bool na, bool nb)
{
    if (na && nb)
        return 0;
    return na == MissingFirst ? -1 : 1;
}

template <class T, method M> struct row_order;

// double, single and the time classes: NaN is missing; under "abs" the
// magnitude, then the sign (+x before -x, +0 before -0).
template <class F, method M>
    requires is_floating_v<F>
struct row_order<F, M> {
    static constexpr bool has_missing = true;
    template <bool Desc, bool MissingFirst> static int compare(F a, F b)
    {
        const bool na = a != a, nb = b != b;
        if (na || nb)
            return missing_compare<MissingFirst>(na, nb);
        if constexpr (M == method::magnitude) {
            const int c = plain_compare<Desc>(std::fabs(a), std::fabs(b));
            return c != 0 ? c : plain_compare<Desc>(std::signbit(a), std::signbit(b));
        } else {
            return plain_compare<Desc>(a, b);
        }
    }
    static bool same(F a, F b)
    {
        if (a != a || b != b)
            return a != a && b != b;
        if constexpr (M == method::magnitude)
            return std::fabs(a) == std::fabs(b) && std::signbit(a) == std::signbit(b);
        else
            return a == b;
    }
    static bool position_tie(F, F) { return false; }
};

// Signed integers and char (a signed byte): the value, or under "abs" the
// magnitude as an unsigned value of the width, then non-negative first.
template <class T, method M>
    requires(is_signed_int_v<T> || std::is_same_v<T, char>)
struct row_order<T, M> {
    static constexpr bool has_missing = false;
    using S = std::conditional_t<std::is_same_v<T, char>, int8, T>;
    template <bool Desc, bool> static int compare(T a, T b)
    {
        const S x = static_cast<S>(a), y = static_cast<S>(b);
        if constexpr (M == method::magnitude) {
            const int c = plain_compare<Desc>(magnitude_of(x), magnitude_of(y));
            return c != 0 ? c : plain_compare<Desc>(x < 0, y < 0);
        } else {
            return plain_compare<Desc>(x, y);
        }
    }
    static bool same(T a, T b) { return a == b; }
    static bool position_tie(T, T) { return false; }
};

// Unsigned integers, logical (false first) and strings (bytes unsigned, a
// proper prefix first): one order for every method.
template <class T, method M>
    requires(is_unsigned_int_v<T> || std::is_same_v<T, bool> || std::is_same_v<T, std::string>)
struct row_order<T, M> {
    static constexpr bool has_missing = false;
    template <bool Desc, bool> static int compare(const T& a, const T& b)
    {
        if constexpr (std::is_same_v<T, std::string>) {
            const int c = a.compare(b);
            return c == 0 ? 0 : ((c < 0) != Desc ? -1 : 1);
        } else {
            return plain_compare<Desc>(a, b);
        }
    }
    static bool same(const T& a, const T& b) { return a == b; }
    static bool position_tie(const T&, const T&) { return false; }
};

// One part of a complex key: NaN placed as a missing value.
template <bool Desc, bool MissingFirst, class F> int part_compare(F a, F b)
{
    const bool na = a != a, nb = b != b;
    if (na || nb)
        return missing_compare<MissingFirst>(na, nb);
    return plain_compare<Desc>(a, b);
}

// Complex under "real": the real parts, then the imaginary parts, each with
// its NaN placed as a missing value.
template <class F> struct row_order<std::complex<F>, method::real> {
    static constexpr bool has_missing = true;
    using C = std::complex<F>;
    template <bool Desc, bool MissingFirst> static int compare(const C& a, const C& b)
    {
        const int c = part_compare<Desc, MissingFirst>(a.real(), b.real());
        return c != 0 ? c : part_compare<Desc, MissingFirst>(a.imag(), b.imag());
    }
    static bool same(const C& a, const C& b)
    {
        auto eq = [](F x, F y) { return x == y || (x != x && y != y); };
        return eq(a.real(), b.real()) && eq(a.imag(), b.imag());
    }
    static bool position_tie(const C&, const C&) { return false; }
};

// Complex under "auto" and "abs": the modulus, then the signed angle. A key
// with a NaN part is missing and placed as NaN is for double; such keys order
// among themselves by real, then imaginary part (NaN after numbers), then by
// row position on every key, and never form a run of ties.
template <class F> struct row_order<std::complex<F>, method::magnitude> {
    static constexpr bool has_missing = true;
    using C = std::complex<F>;
    static bool missing(const C& a) { return a.real() != a.real() || a.imag() != a.imag(); }
    template <bool Desc, bool MissingFirst> static int compare(const C& a, const C& b)
    {
        const bool na = missing(a), nb = missing(b);
        if (na || nb) {
            if (!(na && nb))
                return missing_compare<MissingFirst>(na, nb);
            const int c = part_compare<false, false>(a.real(), b.real());
            return c != 0 ? c : part_compare<false, false>(a.imag(), b.imag());
        }
        const int c = plain_compare<Desc>(std::hypot(a.real(), a.imag()), std::hypot(b.real(), b.imag()));
        return c != 0 ? c
                      : plain_compare<Desc>(std::atan2(a.imag(), a.real()), std::atan2(b.imag(), b.real()));
    }
    static bool same(const C& a, const C& b)
    {
        return !missing(a) && !missing(b) && std::hypot(a.real(), a.imag()) == std::hypot(b.real(), b.imag()) &&
               std::atan2(a.imag(), a.real()) == std::atan2(b.imag(), b.real());
    }
    static bool position_tie(const C& a, const C& b) { return missing(a) && missing(b); }
};

// The method instance a class uses: "auto" is "real" for real classes and
// "abs" for complex ones; classes that "abs" does not change use "real".
template <class T> constexpr method row_method(int code)
{
    if constexpr (is_complex_v<T>)
        return code == 1 ? method::real : method::magnitude;
    else if constexpr (is_floating_v<T> || is_signed_int_v<T> || std::is_same_v<T, char>)
        return code == 2 ? method::magnitude : method::real;
    else
        return method::real;
}

// ---- the engine --------------------------------------------------------------

template <class T> struct sortrows_key_context {
    const T* data;
    std::int64_t rows;
    const key_list* keys;
    int missing;
};

template <class O, class T, bool Desc, bool MissingFirst, bool Last> struct row_less {
    const T* column;
    bool operator()(std::int64_t i, std::int64_t j) const
    {
        const int c = O::template compare<Desc, MissingFirst>(column[i], column[j]);
        if (c != 0)
            return c < 0;
        if constexpr (Last)
            return i < j;
        else
            return O::position_tie(column[i], column[j]) && i < j;
    }
};

// Sorts positions first..last-1 of the row indices on one key column with one
// of eight comparators: direction, missing side (missing code 0 puts missing
// values last ascending, first descending) and the last key's tie-break.
template <class T, method M>
void sortrows_key_sort(const sortrows_key_context<T>& ctx, const T* column, std::int64_t* index, std::int64_t first,
                       std::int64_t last, int direction, bool last_key)
{
    using O = row_order<T, M>;
    const bool descending = direction <= 0;
    const bool missing_first = O::has_missing && (descending ? ctx.missing != 2 : ctx.missing == 1);
    auto run = [&]<bool D, bool F, bool L>() {
        std::sort(index + first, index + last, row_less<O, T, D, F, L>{column});
    };
    auto by_last = [&]<bool D, bool F>() {
        if (last_key)
            run.template operator()<D, F, true>();
        else
            run.template operator()<D, F, false>();
    };
    auto by_missing = [&]<bool D>() {
        if constexpr (O::has_missing) {
            if (missing_first)
                return by_last.template operator()<D, true>();
        }
        by_last.template operator()<D, false>();
    };
    if (descending)
        by_missing.template operator()<true>();
    else
        by_missing.template operator()<false>();
}

// ---- keys for the real classes ----------------------------------------------
// An unsigned key whose order is the column order of a real class: the row
// sorter then sorts (key, row) pairs with the vector sort, reading no key
// column through the row index, and two rows tie exactly when their keys are
// equal. Complex, string and int64 magnitudes (2^63 does not fit beside the
// sign) use the comparators.
template <class T, method M>
inline constexpr bool has_row_key = is_floating_v<T> || is_unsigned_int_v<T> || std::is_same_v<T, bool> ||
                                    ((is_signed_int_v<T> || std::is_same_v<T, char>) &&
                                     !(std::is_same_v<T, int64> && M == method::magnitude));

// Ascending key of a value that is not missing; never 0 nor all ones for a
// floating value, which leaves those two for NaN.
template <class T, method M> std::uint64_t ascending_key(T x)
{
    if constexpr (is_floating_v<T>) {
        if constexpr (M == method::magnitude) {
            const std::uint64_t magnitude = std::bit_cast<key_of_float<T>>(std::fabs(x));
            return ((magnitude << 1) | std::uint64_t(std::signbit(x))) + 1;
        } else {
            return ordered_bits(x);
        }
    } else if constexpr (is_signed_int_v<T> || std::is_same_v<T, char>) {
        using S = std::conditional_t<std::is_same_v<T, char>, int8, T>;
        const S v = static_cast<S>(x);
        if constexpr (M == method::magnitude)
            return (std::uint64_t(magnitude_of(v)) << 1) | std::uint64_t(v < 0);
        else
            return static_cast<std::uint64_t>(static_cast<std::int64_t>(v)) ^ (std::uint64_t(1) << 63);
    } else {
        return static_cast<std::uint64_t>(x);
    }
}

template <class T, method M> struct row_key {
    bool descending, missing_first;
    std::uint64_t operator()(T x) const
    {
        if constexpr (is_floating_v<T>) {
            if (x != x)
                return missing_first ? 0 : ~std::uint64_t(0);
        }
        const std::uint64_t k = ascending_key<T, M>(x);
        return descending ? ~k : k;
    }
};

// Sorts positions first..last-1 by (key, row): the row order breaks ties on
// every key, which the last key needs and the others do not mind. The keys
// stay in the buffer for finding the runs of ties.
template <class T, method M>
void sortrows_key_sort_wide(const sortrows_key_context<T>& ctx, const T* column, std::int64_t* index,
                            std::int64_t first, std::int64_t last, int direction, wide_key* keys,
                            const key_sorter& sorter)
{
    const bool descending = direction <= 0;
    const row_key<T, M> key{descending, descending ? ctx.missing != 2 : ctx.missing == 1};
    const auto n = std::size_t(last - first);
    for (std::size_t p = 0; p < n; ++p) {
        const std::int64_t row = index[std::size_t(first) + p];
        keys[p].lo = std::uint64_t(row);
        keys[p].hi = key(column[row]);
    }
    if (n <= 64)
        std::sort(keys, keys + n,
                  [](const wide_key& a, const wide_key& b) { return a.hi < b.hi || (a.hi == b.hi && a.lo < b.lo); });
    else
        sorter(keys, n);
    for (std::size_t p = 0; p < n; ++p)
        index[std::size_t(first) + p] = std::int64_t(keys[p].lo);
}

// The permutation of the rows: index j names the row of A that becomes row j.
template <class T, method M> void sortrows_rows(const sortrows_key_context<T>& ctx, std::vector<std::int64_t>& index)
{
    using O = row_order<T, M>;
    index.resize(static_cast<std::size_t>(ctx.rows));
    std::iota(index.begin(), index.end(), std::int64_t(0));
    const key_list& keys = *ctx.keys;
    if (keys.empty() || ctx.rows < 2)
        return;
    const auto last_position = static_cast<std::int64_t>(keys.size()) - 1;
    std::deque<sortrows_tie_range> work{{0, ctx.rows, 0}};
    // The keys of the range being sorted, written before they are read:
    // taken once from the scratch pool, never cleared.
    [[maybe_unused]] frame::scratch<wide_key> buffer;
    [[maybe_unused]] std::unique_ptr<key_sorter> sorter;
    while (!work.empty()) {
        const sortrows_tie_range r = work.front();
        work.pop_front();
        const std::int64_t key = keys[static_cast<std::size_t>(r.key)];
        const std::int64_t col = (key > 0 ? key : -key) - 1;
        const T* column = ctx.data + col * ctx.rows;
        const bool last_key = r.key == last_position;
        auto tie = [&](std::int64_t j) { return O::same(column[index[std::size_t(j - 1)]], column[index[std::size_t(j)]]); };
        if constexpr (has_row_key<T, M>) {
            if (!sorter) {
                sorter = std::make_unique<key_sorter>();
                buffer.resize(std::size_t(ctx.rows));
            }
            sortrows_key_sort_wide<T, M>(ctx, column, index.data(), r.first, r.last, key > 0 ? 1 : -1, buffer.data(),
                                         *sorter);
        } else {
            sortrows_key_sort<T, M>(ctx, column, index.data(), r.first, r.last, key > 0 ? 1 : -1, last_key);
        }
        if (last_key)
            continue;
        std::int64_t s = r.first;
        for (std::int64_t j = r.first + 1; j <= r.last; ++j) {
            bool same;
            if constexpr (has_row_key<T, M>)
                same = j < r.last && buffer[std::size_t(j - r.first - 1)].hi == buffer[std::size_t(j - r.first)].hi;
            else
                same = j < r.last && tie(j);
            if (same)
                continue;
            if (j - s >= 2)
                work.push_back({s, j, r.key + 1});
            s = j;
        }
    }
}

template <class T>
void sortrows_permutation(const T* data, std::int64_t rows, const key_list& keys, int method_code, int missing,
                          std::vector<std::int64_t>& index)
{
    if (method_code < 0 || method_code > 2)
        frame::user_error(rows_msg::bad_method);
    const sortrows_key_context<T> ctx{data, rows, &keys, missing};
    switch (row_method<T>(method_code)) {
    case method::magnitude:
        if constexpr (is_complex_v<T> || is_floating_v<T> || is_signed_int_v<T> || std::is_same_v<T, char>)
            return sortrows_rows<T, method::magnitude>(ctx, index);
        [[fallthrough]];
    default: return sortrows_rows<T, method::real>(ctx, index);
    }
}

// B(j, c) = A(index j, c) for every column.
template <class T>
void gather_rows(const T* a, T* b, std::int64_t rows, std::int64_t cols, const std::vector<std::int64_t>& index)
{
    // No rows: nothing to move, however many columns.
    if (rows == 0)
        return;
    for (std::int64_t c = 0; c < cols; ++c) {
        const T* from = a + c * rows;
        T* to = b + c * rows;
        for (std::int64_t j = 0; j < rows; ++j)
            to[j] = from[index[std::size_t(j)]];
    }
}

template <class C> struct row_storage {
    using element = C;
    static const matrix<C>& of(const zo_obj& a) { return a.get<matrix<C>>(); }
};
template <class C>
    requires(std::is_same_v<C, datetime> || std::is_same_v<C, duration>)
struct row_storage<C> {
    using element = double;
    static const matrix<double>& of(const zo_obj& a) { return a.get<C>().data(); }
};

template <class C> void sortrows_typed(const zo_obj& a, const key_list& keys, int method_code, int missing, Outs& out)
{
    using T = typename row_storage<C>::element;
    if (a.base()->dims().size() > 2)
        frame::user_error(rows_msg::not_2d);
    const matrix<T>& data = row_storage<C>::of(a);
    const std::int64_t rows = data.dims()[0], cols = data.dims()[1];
    std::vector<std::int64_t> index;
    sortrows_permutation<T>(data.data(), rows, keys, method_code, missing, index);
    if constexpr (std::is_same_v<C, T>) {
        std::shared_ptr<matrix<T>> b;
        if constexpr (std::is_trivially_copyable_v<T>)
            b = std::make_shared<matrix<T>>(dim_vec{rows, cols}, uninitialized);
        else
            b = std::make_shared<matrix<T>>(dim_vec{rows, cols});
        gather_rows(data.data(), b->data(), rows, cols, index);
        *out[0] = zo_obj(a.type, std::move(b));
    } else {
        const C& from = a.get<C>();
        auto b = std::make_shared<C>(dim_vec{rows, cols});
        carry_display(from, *b);
        gather_rows(data.data(), b->data().data(), rows, cols, index);
        *out[0] = zo_obj(a.type, std::move(b));
    }
    if (out.size() > 1) {
        auto i = std::make_shared<matrix<double>>(dim_vec{rows, 1}, uninitialized);
        for (std::int64_t j = 0; j < rows; ++j)
            (*i)[j] = double(index[std::size_t(j)] + 1);
        *out[1] = zo_obj(tc_double, std::move(i));
    }
}

// ---- ties of a table key -----------------------------------------------------

// Two elements of a key variable tie for the next key of a table sort.
template <class T> bool table_tie(const T& x, const T& y, int method_code)
{
    if constexpr (is_complex_v<T>) {
        using F = typename T::value_type;
        auto eq_or_nan = [](F u, F v) { return u == v || (u != u && v != v); };
        if (method_code == 0)
            return eq_or_nan(x.real(), y.real()) && eq_or_nan(x.imag(), y.imag());
        if (method_code == 1)
            return x.real() == y.real() && x.imag() == y.imag();
        return std::hypot(x.real(), x.imag()) == std::hypot(y.real(), y.imag()) &&
               std::atan2(x.imag(), x.real()) == std::atan2(y.imag(), y.real());
    } else if constexpr (is_floating_v<T>) {
        if (x != x || y != y)
            return x != x && y != y;
        if (method_code == 2)
            return std::fabs(x) == std::fabs(y) && std::signbit(x) == std::signbit(y);
        return x == y;
    } else {
        return x == y;
    }
}

template <class C>
void sortrows_refine_ties(const zo_obj& block, const matrix<double>& order, std::deque<sortrows_tie_range>& work,
                          const sortrows_tie_range& range, int method_code)
{
    using T = typename row_storage<C>::element;
    const matrix<T>& data = row_storage<C>::of(block);
    const std::int64_t n = data.dims()[0], k = data.numel() == 0 || n == 0 ? 0 : data.numel() / n;
    auto row = [&](std::int64_t j) { return static_cast<std::int64_t>(order[j]) - 1; };
    std::int64_t s = 0;
    for (std::int64_t j = 0; j < n; ++j) {
        bool tie = j + 1 < n;
        for (std::int64_t c = 0; tie && c < k; ++c)
            tie = table_tie(data[row(j) + c * n], data[row(j + 1) + c * n], method_code);
        if (tie)
            continue;
        if (j > s)
            work.push_back({range.first + s, range.first + j + 1, range.key + 1});
        s = j + 1;
    }
}

} // namespace zenvol::sorting

// Every class with a row sorter.
#define ZV_SORTROWS_CLASSES(X)                                                                                     \
    X(int8) X(int16) X(int32) X(int64) X(uint8) X(uint16) X(uint32) X(uint64) X(double) X(single)                  \
    X(complex_double) X(complex_single) X(char) X(logical) X(std::string) X(datetime) X(duration)

#define ZV_SORTROWS_INSTANTIATE(C)                                                                                 \
    template void sortrows_typed<C>(const zo_obj&, const key_list&, int, int, Outs&);                              \
    template void sortrows_refine_ties<C>(const zo_obj&, const matrix<double>&, std::deque<sortrows_tie_range>&,   \
                                          const sortrows_tie_range&, int);
