#pragma once
// Plain references for the unique kernel tests: ordered maps of positions
// for the element kernels and a lexicographic row sort for the dense rows,
// the random data they run on, and calling unique as a direct caller does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <list>
#include <map>
#include <random>

#include "frame/frame.hpp"
#include "sets/sets.hpp"
#include "reference_orders.hpp"

namespace unique_reference {

using namespace zenvol;

using set_reference::ref_less;
using set_reference::ref_nan;

struct ref_result {
    std::vector<std::int64_t> c_pos; // the position whose element C holds (element kernels), or row
    std::vector<double> ia, ic;
};

// The element kernels as ordered maps: C keeps the key met first. In stable
// order every complex element then takes the last entry of C equal to it part
// by part (-0 equal to +0); one equal to none keeps the entry that recorded it.
template <class T> ref_result ref_elements(const std::vector<T>& x, bool sorted, bool first)
{
    std::map<T, std::vector<std::int64_t>, ref_less<T>> map;
    std::map<T, std::int64_t, ref_less<T>> key_pos;
    std::vector<std::int64_t> nans;
    for (std::int64_t j = 0; j < std::int64_t(x.size()); ++j) {
        if (ref_nan(x[std::size_t(j)])) {
            nans.push_back(j);
            continue;
        }
        map[x[std::size_t(j)]].push_back(j);
        key_pos.emplace(x[std::size_t(j)], j);
    }
    std::vector<std::pair<std::int64_t, std::vector<std::int64_t>>> groups; // (C's position, members)
    for (auto& [k, list] : map)
        groups.push_back({key_pos[k], list});
    for (std::int64_t p : nans)
        groups.push_back({p, {p}});
    if (!sorted)
        std::stable_sort(groups.begin(), groups.end(),
                         [](const auto& a, const auto& b) { return a.second.front() < b.second.front(); });
    ref_result r;
    r.ic.resize(x.size());
    for (std::size_t k = 0; k < groups.size(); ++k) {
        r.c_pos.push_back(groups[k].first);
        r.ia.push_back(double((first || !sorted ? groups[k].second.front() : groups[k].second.back()) + 1));
        for (std::int64_t p : groups[k].second)
            r.ic[std::size_t(p)] = double(k + 1);
    }
    if constexpr (is_complex_v<T>)
        if (!sorted)
            for (std::size_t k = 0; k < groups.size(); ++k) {
                const T& key = x[std::size_t(groups[k].first)];
                for (std::size_t j = 0; j < x.size(); ++j)
                    if (x[j].real() == key.real() && x[j].imag() == key.imag())
                        r.ic[j] = double(k + 1);
            }
    return r;
}

// ---- calling unique ----------------------------------------------------------------------------

template <class T> W dense(const dim_vec& d, const std::vector<T>& x)
{
    auto* m = new matrix<T>(d);
    std::copy(x.begin(), x.end(), m->begin());
    return std::make_shared<zo_obj>(class_code_v<T>, m);
}

// The three settings a kernel sees: sorted with first (mode 0) or last
// (mode 1) occurrence, and stable (mode 2); 'rows' in front when asked.
inline std::vector<const char*> mode_words(int mode, bool rows)
{
    std::vector<const char*> words;
    if (rows)
        words.push_back("rows");
    if (mode == 1)
        words.push_back("last");
    if (mode == 2)
        words.push_back("stable");
    return words;
}

inline Outs run_unique(const W& a, std::vector<const char*> words, std::size_t slots = 3)
{
    Ins in{a};
    for (const char* w : words)
        in.push_back(std::make_shared<zo_obj>(w, tc_char));
    Outs out = frame::fresh_slots(slots);
    builtin_unique(in, out);
    return out;
}

inline std::vector<double> doubles(const W& v)
{
    const auto& m = v->get<matrix<double>>();
    return {m.begin(), m.end()};
}

template <class T> bool same_bits(const T& a, const T& b)
{
    if constexpr (std::is_same_v<T, std::string>)
        return a == b;
    else
        return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// ---- random data -------------------------------------------------------------------------------

template <class T> T draw(std::mt19937_64& g);
template <class F> F draw_real(std::mt19937_64& g)
{
    static const F pool[] = {F(NAN), F(0), -F(0), F(INFINITY), -F(INFINITY), F(1), F(-1), F(2), F(0.5)};
    const unsigned r = unsigned(g() % 14);
    return r < std::size(pool) ? pool[r] : F(int(g() % 9) - 4);
}
template <> inline double draw<double>(std::mt19937_64& g) { return draw_real<double>(g); }
template <> inline single draw<single>(std::mt19937_64& g) { return draw_real<single>(g); }
template <class F> std::complex<F> draw_complex(std::mt19937_64& g)
{
    // Values that share magnitude and angle with others: 1i and 1e-20+1i, Inf with any finite part.
    static const std::complex<F> pool[] = {{0, 1}, {F(1e-20), 1}, {F(INFINITY), 0}, {F(INFINITY), 1}, {0, 0},
                                           {-F(0), 0}, {1, 0}, {-1, 0}, {-1, -F(0)}, {0, -F(0)}, {0, -1}, {F(NAN), 1}, {3, 4}, {-5, 0}};
    const unsigned r = unsigned(g() % 18);
    return r < std::size(pool) ? pool[r] : std::complex<F>(F(int(g() % 3)), F(int(g() % 3) - 1));
}
template <> inline complex_double draw<complex_double>(std::mt19937_64& g) { return draw_complex<double>(g); }
template <> inline complex_single draw<complex_single>(std::mt19937_64& g) { return draw_complex<float>(g); }
template <> inline int8 draw<int8>(std::mt19937_64& g) { return int8(int(g() % 7) - 3 + (g() % 5 == 0 ? -125 : 0)); }
template <> inline int32 draw<int32>(std::mt19937_64& g) { return int32(g() % 4 == 0 ? std::int64_t(g() % 200000) - 100000 : std::int64_t(g() % 9)); }
template <> inline uint64 draw<uint64>(std::mt19937_64& g) { return g() % 3 == 0 ? ~uint64(g() % 4) : uint64(g() % 9); }
template <> inline char draw<char>(std::mt19937_64& g) { return static_cast<char>(g() % 6 * 50); }
template <> inline logical draw<logical>(std::mt19937_64& g) { return (g() & 1) != 0; }
template <> inline std::string draw<std::string>(std::mt19937_64& g)
{
    static const char* pool[] = {"", "a", "ab", "B", "\xc3\xa9", "b", "abc"};
    return pool[g() % std::size(pool)];
}


using element_classes =
    ::testing::Types<double, single, complex_double, complex_single, int8, int32, uint64, char, logical, std::string>;

// ---- rows ----------------------------------------------------------------------------------------

// Element order of the row sort: NaN after numbers (two NaNs go by row),
// complex values of equal magnitude and angle by real then imaginary part.
template <class T> int ref_row_sign(const T& a, const T& b, bool& stop)
{
    const bool na = ref_nan(a), nb = ref_nan(b);
    if (na || nb) {
        stop = na && nb;
        return na == nb ? 0 : (na ? 1 : -1);
    }
    if constexpr (is_complex_v<T>) {
        // Equal parts are one key; signed zero parts count as +0 in the order.
        if (a == b)
            return 0;
        using F = typename T::value_type;
        auto plus = [](const T& z) { return T(z.real() == 0 ? F(0) : z.real(), z.imag() == 0 ? F(0) : z.imag()); };
        if (ref_less<T>{}(plus(a), plus(b)))
            return -1;
        if (ref_less<T>{}(plus(b), plus(a)))
            return 1;
        if (a.real() != b.real())
            return a.real() < b.real() ? -1 : 1;
        if (a.imag() != b.imag())
            return a.imag() < b.imag() ? -1 : 1;
        return 0;
    }
    if (ref_less<T>{}(a, b))
        return -1;
    if (ref_less<T>{}(b, a))
        return 1;
    return 0;
}

template <class T> ref_result ref_rows(const std::vector<T>& x, long m, long n, bool sorted, bool first)
{
    std::vector<std::int64_t> rows(static_cast<std::size_t>(m));
    for (long r = 0; r < m; ++r)
        rows[std::size_t(r)] = r;
    auto sign = [&](std::int64_t a, std::int64_t b) {
        for (long j = 0; j < n; ++j) {
            bool stop = false;
            const int s = ref_row_sign(x[std::size_t(j * m + a)], x[std::size_t(j * m + b)], stop);
            if (s != 0 || stop)
                return s;
        }
        return 0;
    };
    auto equal = [&](std::int64_t a, std::int64_t b) {
        for (long j = 0; j < n; ++j) {
            const T& u = x[std::size_t(j * m + a)];
            const T& v = x[std::size_t(j * m + b)];
            if (ref_nan(u) || !(u == v))
                return false;
        }
        return true;
    };
    std::stable_sort(rows.begin(), rows.end(), [&](std::int64_t a, std::int64_t b) { return sign(a, b) < 0; });
    std::vector<std::vector<std::int64_t>> groups;
    for (std::int64_t r : rows)
        if (!groups.empty() && equal(groups.back().front(), r))
            groups.back().push_back(r);
        else
            groups.push_back({r});
    if (!sorted)
        std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.front() < b.front(); });
    ref_result out;
    out.ic.resize(std::size_t(m));
    for (std::size_t k = 0; k < groups.size(); ++k) {
        const std::int64_t pick = first || !sorted ? groups[k].front() : groups[k].back();
        out.c_pos.push_back(pick);
        out.ia.push_back(double(pick + 1));
        for (std::int64_t r : groups[k])
            out.ic[std::size_t(r)] = double(k + 1);
    }
    return out;
}


// ---- sparse operands ----------------------------------------------------------------------------

template <class T> W sparse_of(long r, long c, const std::vector<T>& x)
{
    std::vector<triplet<T>> t;
    for (long j = 0; j < c; ++j)
        for (long i = 0; i < r; ++i)
            t.push_back({i, j, x[std::size_t(j * r + i)]});
    return std::make_shared<zo_obj>(sparse_code<T>::value, new sparse_matrix<T>(t, r, c));
}

template <class T> std::vector<T> full_of(const W& v)
{
    const auto& s = v->get<sparse_matrix<T>>();
    std::vector<T> x(static_cast<std::size_t>(s.numel()), T{});
    for (long j = 0; j < s.cols(); ++j)
        for (long k = s.jc()[j]; k < s.jc()[j + 1]; ++k)
            x[std::size_t(j * s.rows() + s.ir()[k])] = s.pr()[k];
    return x;
}

} // namespace unique_reference
