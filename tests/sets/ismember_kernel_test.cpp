// ismember's hashed lookups and table by value against the plain scan and
// an ordered map: for every element (row) of A the first matching position
// of B, or the last one with 'legacy', on random data with duplicates, NaN,
// signed zeros and complex parts, large enough that the hash path runs and,
// for a long A, that the team shares the lookups. ismembertol's windows
// against plain bisections and the scan.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <limits>
#include <map>
#include <random>
#include <string>

#include "frame/frame.hpp"
#include "sets/membership.hpp"
#include "sets/sets.hpp"
#include "sets/set_values.hpp"

using namespace zenvol;

namespace zenvol {
void builtin_ismember(Ins& in, Outs& out);
void builtin_ismembertol(Ins& in, Outs& out);
}

namespace {

using testing_values::make_value;
using testing_values::pinned_team;

template <class T> T pick_value(std::mt19937& g)
{
    const int k = std::uniform_int_distribution<int>(0, 40)(g);
    if constexpr (std::is_same_v<T, std::string>) {
        return k % 7 == 0 ? std::string() : std::string(1 + k % 3, char('a' + k % 5));
    } else if constexpr (is_complex_v<T>) {
        using F = typename T::value_type;
        const F im = k % 3 == 0 ? F(0) : k % 3 == 1 ? F(-0.0) : F(1);
        return k == 40 ? T(std::numeric_limits<F>::quiet_NaN(), 0) : T(F(k % 13), im);
    } else if constexpr (std::is_floating_point_v<T>) {
        return k == 40 ? std::numeric_limits<T>::quiet_NaN() : k == 39 ? T(-0.0) : T(k % 17);
    } else {
        // 64-bit values spread wide, past the reach of a table by value.
        return T(T(k % 23 - 5) * T(sizeof(T) == 8 ? 1000000007 : 1));
    }
}

// LIA and LOCB as the plain scan finds them.
template <class T>
void reference(const matrix<T>& a, const matrix<T>& b, bool rows, bool legacy, std::vector<bool>& lia,
               std::vector<double>& locb)
{
    const long n = rows ? a.rows() : a.numel(), nb = rows ? b.rows() : b.numel(), width = rows ? a.cols() : 1;
    lia.assign(static_cast<std::size_t>(n), false);
    locb.assign(static_cast<std::size_t>(n), 0);
    for (long i = 0; i < n; ++i)
        for (long j = 0; j < nb; ++j) {
            bool equal = true;
            for (long k = 0; k < width; ++k)
                equal = equal && a[i + k * a.rows()] == b[j + k * b.rows()];
            if (equal) {
                lia[i] = true;
                locb[i] = double(j + 1);
                if (!legacy)
                    break;
            }
        }
}

void expect_same(const Outs& out, const std::vector<bool>& lia, const std::vector<double>& locb,
                 const std::string& where)
{
    SCOPED_TRACE(where);
    const auto& got = out[0]->get<matrix<bool>>();
    const auto& got_locb = out[1]->get<matrix<double>>();
    ASSERT_EQ(got.numel(), long(lia.size()));
    for (std::size_t k = 0; k < lia.size(); ++k) {
        ASSERT_EQ(got[long(k)], lia[k]) << "entry " << k;
        ASSERT_EQ(got_locb[long(k)], locb[k]) << "entry " << k;
    }
}

template <class T> void compare_with_scan(unsigned seed)
{
    std::mt19937 g(seed);
    for (long na : {3L, 200L, 3000L})
        for (long nb : {0L, 5L, 150L, 2000L})
            for (int mode = 0; mode < 4; ++mode) {
                const bool rows = mode >= 2, legacy = mode % 2 == 1;
                const long cols = rows ? 2 : 1;
                std::vector<T> va(static_cast<std::size_t>(na * cols)), vb(static_cast<std::size_t>(nb * cols));
                for (auto& x : va)
                    x = pick_value<T>(g);
                for (auto& x : vb)
                    x = pick_value<T>(g);
                const V a = make_value(va, na, cols), b = make_value(vb, nb, cols);
                std::vector<bool> lia;
                std::vector<double> locb;
                reference(a->get<matrix<T>>(), b->get<matrix<T>>(), rows, legacy, lia, locb);
                Ins in{a, b};
                if (rows)
                    in.push_back(std::make_shared<zo_obj>("rows", tc_char));
                if (legacy)
                    in.push_back(std::make_shared<zo_obj>("legacy", tc_char));
                Outs out = frame::fresh_slots(2);
                builtin_ismember(in, out);
                expect_same(out, lia, locb,
                            "seed " + std::to_string(seed) + " na " + std::to_string(na) + " nb " +
                                std::to_string(nb) + " mode " + std::to_string(mode));
            }
}

TEST(IsmemberKernel, HashedLookupsAgreeWithThePlainScan)
{
    compare_with_scan<double>(1);
    compare_with_scan<single>(2);
    compare_with_scan<int32>(3);
    compare_with_scan<uint8>(4);
    compare_with_scan<complex_double>(5);
    compare_with_scan<std::string>(6);
    compare_with_scan<int64>(7);
}

// A long B, whose hashes go through the filter before the table: an ordered
// map of B's first (last) positions as the reference (NaN in none, -0 one key
// with 0), most of A not found.
template <class T> T wide_value(std::mt19937& g)
{
    const long k = std::uniform_int_distribution<long>(0, 400000)(g);
    if constexpr (std::is_same_v<T, std::string>)
        return "v" + std::to_string(k);
    else if constexpr (std::is_floating_point_v<T>)
        return k == 0 ? std::numeric_limits<T>::quiet_NaN() : k == 1 ? T(-0.0) : k == 2 ? T(0) : T(k) / 8;
    else
        return T(k) * T(1000000007);
}

// LIA and LOCB of A's elements by an ordered map of B's first (last)
// positions (NaN in none, -0 one key with 0), against ismember with one
// slot and two, on the team.
template <class T>
void expect_map_results(const std::vector<T>& va, const std::vector<T>& vb, bool legacy, const std::string& where_from,
                        long& found)
{
    const long na = long(va.size()), nb = long(vb.size());
    std::map<T, long> where;
    for (long j = 0; j < nb; ++j) {
        const T& x = vb[static_cast<std::size_t>(j)];
        if constexpr (std::is_floating_point_v<T>)
            if (x != x)
                continue;
        if (legacy)
            where[x] = j + 1;
        else
            where.try_emplace(x, j + 1);
    }
    std::vector<bool> lia(static_cast<std::size_t>(na), false);
    std::vector<double> locb(static_cast<std::size_t>(na), 0.0);
    found = 0;
    for (long i = 0; i < na; ++i) {
        const T& x = va[static_cast<std::size_t>(i)];
        if constexpr (std::is_floating_point_v<T>)
            if (x != x)
                continue;
        if (auto at = where.find(x); at != where.end()) {
            lia[static_cast<std::size_t>(i)] = true;
            locb[static_cast<std::size_t>(i)] = double(at->second);
            ++found;
        }
    }
    const pinned_team team(4);
    if (omp_get_num_procs() > 1) {
        ASSERT_GT(sets::item_team(na), 1);
    }
    Ins in{make_value(va, 1, na), make_value(vb, nb, 1)};
    if (legacy)
        in.push_back(std::make_shared<zo_obj>("legacy", tc_char));
    Outs out = frame::fresh_slots(2);
    builtin_ismember(in, out);
    expect_same(out, lia, locb, where_from + (legacy ? " legacy" : ""));
    Outs alone = frame::fresh_slots(1);
    builtin_ismember(in, alone);
    const auto& got = alone[0]->get<matrix<bool>>();
    for (long i = 0; i < na; ++i)
        ASSERT_EQ(got[i], lia[static_cast<std::size_t>(i)]) << where_from << " LIA alone, entry " << i;
}

template <class T> void compare_with_map(unsigned seed)
{
    std::mt19937 g(seed);
    const long na = 140000, nb = 40000;
    std::vector<T> va(static_cast<std::size_t>(na)), vb(static_cast<std::size_t>(nb));
    for (auto& x : va)
        x = wide_value<T>(g);
    for (auto& x : vb)
        x = wide_value<T>(g);
    for (bool legacy : {false, true}) {
        long found = 0;
        expect_map_results(va, vb, legacy, "seed " + std::to_string(seed), found);
        // Most of A is turned away by the filter.
        EXPECT_GT(found, 0);
        EXPECT_LT(found, na / 2);
    }
}

TEST(IsmemberKernel, FilteredLookupsOfALongBAgreeWithAMap)
{
    compare_with_map<double>(21);
    compare_with_map<single>(22);
    compare_with_map<int64>(23);
    compare_with_map<std::string>(24);
}

// Integers of a short range go through the table of B's range by value: A
// reaches past both ends of B's range (and to the class's extremes), B has
// duplicates; a range at the bottom of int64 and uint16's whole range too.
template <class T> void compare_short_range(unsigned seed, T low, long span)
{
    std::mt19937 g(seed);
    const long na = 150001, nb = 20011;
    std::vector<T> va(static_cast<std::size_t>(na)), vb(static_cast<std::size_t>(nb));
    for (auto& x : vb)
        x = T(low + T(g() % std::uint64_t(span)));
    for (auto& x : va) {
        const unsigned k = g() % 100;
        x = k == 0 ? std::numeric_limits<T>::max() : k == 1 ? std::numeric_limits<T>::min()
            : T(low + T(g() % std::uint64_t(span + span / 4)) - (k < 10 && low > std::numeric_limits<T>::min() ? T(5) : T(0)));
    }
    for (bool legacy : {false, true}) {
        long found = 0;
        expect_map_results(va, vb, legacy, "short range, seed " + std::to_string(seed), found);
        EXPECT_GT(found, 0);
        EXPECT_LT(found, na);
    }
}

TEST(IsmemberKernel, TableOfAShortRangeAgreesWithAMap)
{
    compare_short_range<int32>(31, -60000, 200000);
    compare_short_range<uint16>(32, 0, 65000);
    compare_short_range<int64>(33, std::numeric_limits<int64>::min(), 100000);
    compare_short_range<uint8>(34, 3, 200);
}

// ismembertol's bisections against its scan of B in ascending order: every
// value within the tolerance by the test t >= |a - b|, first one in LocB.
TEST(IsmembertolKernel, WindowsAgreeWithTheScan)
{
    std::mt19937 g(17);
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> pool{0, -0.0, 1, 1, 2, 2.5, 3, -1, -2.25, 1e-13, 7, inf, -inf, nan, 1 + 1e-12};
    std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
    for (double t : {0.0, 1e-12, 0.5, 1.0, 2.5, -1.0, inf, nan})
        for (long nb : {1L, 9L, 300L}) {
            std::vector<double> va(200), vb(static_cast<std::size_t>(nb));
            for (double& x : va)
                x = pool[pick(g)] + (pick(g) % 3 == 0 ? 0.25 : 0.0);
            for (double& x : vb)
                x = pool[pick(g)];
            const V a = make_value(va, 1, 200), b = make_value(vb, nb, 1);
            std::vector<long> order(static_cast<std::size_t>(nb));
            std::iota(order.begin(), order.end(), 0L);
            std::stable_sort(order.begin(), order.end(), [&](long x, long y) {
                return std::isnan(vb[y]) ? !std::isnan(vb[x]) : vb[x] < vb[y];
            });
            Ins in{a, b, make_value<double>({t}, 1, 1), std::make_shared<zo_obj>("DataScale", tc_char),
                   make_value<double>({1}, 1, 1), std::make_shared<zo_obj>("OutputAllIndices", tc_char),
                   make_value<double>({1}, 1, 1)};
            Outs out = frame::fresh_slots(2);
            builtin_ismembertol(in, out);
            Ins first(in.begin(), in.begin() + 5);
            Outs locb = frame::fresh_slots(2);
            builtin_ismembertol(first, locb);
            const auto& cell = out[1]->get<cell_array>();
            for (std::size_t i = 0; i < va.size(); ++i) {
                std::vector<double> want;
                for (long l : order)
                    if (t >= std::fabs(va[i] - vb[static_cast<std::size_t>(l)]))
                        want.push_back(double(l + 1));
                SCOPED_TRACE("t " + std::to_string(t) + " a " + std::to_string(va[i]));
                ASSERT_EQ(out[0]->get<matrix<bool>>()[long(i)], !want.empty());
                ASSERT_EQ(locb[1]->get<matrix<double>>()[long(i)], want.empty() ? 0.0 : want.front());
                std::sort(want.begin(), want.end());
                if (want.empty())
                    want.push_back(0);
                const auto& list = cell[long(i)]->get<matrix<double>>();
                ASSERT_EQ(std::vector<double>(list.begin(), list.end()), want);
            }
        }
}

// LIA and LocB of a long A, shared by the team, against the bisections of
// each element alone in B's values sorted by position: a short B searched
// per element, and a long one that A's sorted values sweep.
TEST(IsmembertolKernel, SweptWindowsAgreeWithBisections)
{
    std::mt19937 g(19);
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    auto draw = [&](long range, double shift) {
        const unsigned k = g() % 200;
        return k == 0 ? nan : k == 1 ? inf : k == 2 ? -inf : k == 3 ? -0.0 : double(g() % range) * 0.5 + shift;
    };
    const long na = 140001;
    for (long nb : {300L, 20000L}) {
        std::vector<double> va(static_cast<std::size_t>(na)), vb(static_cast<std::size_t>(nb));
        for (double& x : vb)
            x = draw(nb / 4, 0);
        for (double& x : va)
            x = draw(nb / 4 + 20, g() % 3 == 0 ? -5.25 : -5);
        std::vector<long> order(static_cast<std::size_t>(nb));
        std::iota(order.begin(), order.end(), 0L);
        std::stable_sort(order.begin(), order.end(), [&](long x, long y) {
            return std::isnan(vb[y]) ? !std::isnan(vb[x]) : vb[x] < vb[y];
        });
        std::vector<double> v;
        for (long l : order)
            if (!std::isnan(vb[static_cast<std::size_t>(l)]))
                v.push_back(vb[static_cast<std::size_t>(l)]);
        for (double t : {0.0, 0.25, 2.5, 40.0, -1.0, inf, nan}) {
            const pinned_team team(4);
            Ins in{make_value(va, 1, na), make_value(vb, nb, 1), make_value<double>({t}, 1, 1),
                   std::make_shared<zo_obj>("DataScale", tc_char), make_value<double>({1}, 1, 1)};
            Outs out = frame::fresh_slots(2);
            builtin_ismembertol(in, out);
            const auto& lia = out[0]->get<matrix<bool>>();
            const auto& locb = out[1]->get<matrix<double>>();
            for (long i = 0; i < na; ++i) {
                const double x = va[static_cast<std::size_t>(i)];
                long first = -1;
                if (!std::isnan(x)) {
                    auto within = [&](double y) { return t >= std::fabs(x - y); };
                    const auto eq_lo = std::lower_bound(v.begin(), v.end(), x);
                    const auto eq_hi = std::upper_bound(eq_lo, v.end(), x);
                    const auto from = std::partition_point(v.begin(), eq_lo, [&](double y) { return !within(y); });
                    const auto to = std::partition_point(eq_hi, v.end(), within);
                    if (from < eq_lo)
                        first = from - v.begin();
                    else if (eq_lo < eq_hi && within(x))
                        first = eq_lo - v.begin();
                    else if (eq_hi < to)
                        first = eq_hi - v.begin();
                }
                SCOPED_TRACE("nb " + std::to_string(nb) + " t " + std::to_string(t) + " a " + std::to_string(x));
                ASSERT_EQ(lia[i], first >= 0) << "entry " << i;
                ASSERT_EQ(locb[i], first >= 0 ? double(order[static_cast<std::size_t>(first)] + 1) : 0.0)
                    << "entry " << i;
            }
        }
    }
}

} // namespace
