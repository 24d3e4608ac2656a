/*
 * Checks sets::intersect_elements against a slow model made of std::map and std::set ordered by
 * ref_less. compare_with_reference draws two random lists, runs kernel and model on them with no,
 * one or two position lists, sorted and in order of appearance, then compares values bit by bit
 * and positions as numbers. Elements that the order holds equal may differ in their bits, so the
 * model also fixes which copy is returned.
 */
#pragma once
// intersect's element kernel and the ordered maps and sets that the element
// orders describe, as intersect's kernel tests compare them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <set>

#include "frame/frame.hpp"
#include "sets/intersect_kernels.hpp"
#include "sets/sets.hpp"
#include "reference_orders.hpp"
#include "set_values.hpp"

using namespace zenvol;
using set_reference::ref_less;
using set_reference::ref_nan;

namespace {

// Positions in a and b of each common element, counted from 1. With count 1 ib stays empty, with
// count 0 both do.
struct ref_result {
    std::vector<double> ia, ib;
};

// The element kernel as the maps and sets of the element order do it.
template <class T>
void ref_intersect(const std::vector<T>& a, const std::vector<T>& b, std::vector<T>& c, ref_result& r, bool sorted,
                   int count)
{
    using map = std::map<T, double, ref_less<T>>;
    using set = std::set<T, ref_less<T>>;
    if (count >= 1) {
        auto fill = [](const std::vector<T>& v, map& m) {
            // Walking backwards makes the last copy the key, since try_emplace leaves an existing
            // key alone, while the position is overwritten down to the first. If ref_less holds 0
            // and -0.0 equal, {0, -0.0} ends as key -0.0 with position 0.
            for (std::size_t p = v.size(); p-- > 0;)
                if (!ref_nan(v[p])) {
                    auto [it, fresh] = m.try_emplace(v[p], double(p));
                    if (!fresh)
                        it->second = double(p);
                }
        };
        map bm, am;
        fill(b, bm);
        auto emit = [&](const T& v, double pa, double pb) {
            c.push_back(v);
            r.ia.push_back(pa + 1);
            if (count >= 2)
                r.ib.push_back(pb + 1);
        };
        if (sorted) {
            // The map's order sorts the output, and c receives a's key, not b's.
            fill(a, am);
            for (const auto& [k, pa] : am)
                if (auto it = bm.find(k); it != bm.end())
                    emit(k, pa, it->second);
        } else {
            // Here c takes a's first copy, and seen drops later ones. For a = {3, 1, 3} and b =
            // {1, 3}, c is {3, 1}, ia {1, 2} and ib {2, 1}.
            set seen;
            for (std::size_t i = 0; i < a.size(); ++i)
                if (auto it = ref_nan(a[i]) ? bm.end() : bm.find(a[i]); it != bm.end() && seen.insert(a[i]).second)
                    emit(a[i], double(i), it->second);
        }
        return;
    }
    // A set keeps the first of equal elements, so sorted output without positions returns a's
    // first copy, where the map above returns its last.
    set bs, as, seen;
    for (const T& v : b)
        if (!ref_nan(v))
            bs.insert(v);
    if (sorted) {
        for (const T& v : a)
            if (!ref_nan(v))
                as.insert(v);
        for (const T& v : as)
            if (bs.count(v))
                c.push_back(v);
    } else {
        for (const T& v : a)
            if (!ref_nan(v) && bs.count(v) && seen.insert(v).second)
                c.push_back(v);
    }
}

// Values of few kinds, so that lists repeat, with the class's special values.
template <class T> T draw(std::mt19937& g)
{
    // Each special array below needs exactly 12 entries to match this range; the eight words are
    // reached by k % 8 instead.
    std::uniform_int_distribution<int> pick(0, 11);
    const int k = pick(g);
    if constexpr (std::is_same_v<T, std::string>) {
        static const char* words[] = {"", "a", "ab", "B", "b", "é", "abc", "z"};
        return words[k % 8];
    } else if constexpr (is_complex_v<T>) {
        using F = typename T::value_type;
        const F inf = std::numeric_limits<F>::infinity(), nan = std::numeric_limits<F>::quiet_NaN();
        // 3+4i, 5 and -4+3i share magnitude 5 and differ in angle only; -1 with imaginary part 0
        // or -0 has angle pi or -pi.
        const T special[] = {T(-1, F(0)), T(-1, -F(0)), T(1, -F(0)), T(F(0), F(0)), T(-F(0), F(0)), T(inf, 1),
                             T(inf, 2),   T(nan, 1),    T(0, 1),     T(3, 4),       T(5, 0),        T(-4, 3)};
        return special[k];
    } else if constexpr (std::is_floating_point_v<T>) {
        const T special[] = {T(0), -T(0), T(1), T(-1), std::numeric_limits<T>::quiet_NaN(),
                             std::numeric_limits<T>::infinity(), -std::numeric_limits<T>::infinity(), T(2.5),
                             T(7), T(-3), T(1e-30), T(4)};
        return special[k];
    } else if constexpr (std::is_same_v<T, char>) {
        const char special[] = {'a', 'b', char(0xE4), char(0xC3), char(0x80), char(0x7F), 0, 'z', 'A', 'b', 'a', ' '};
        return special[k];
    } else {
        const T special[] = {std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), T(0), T(1), T(2), T(3),
                             T(5), T(7), T(9), T(11), T(13), T(100)};
        return special[k];
    }
}

// Comparing bytes tells 0 from -0.0, which == would not, so returning the wrong copy fails. A
// string object holds more than its characters, hence == there.
template <class T> bool same_bits(const T& x, const T& y)
{
    if constexpr (std::is_same_v<T, std::string>)
        return x == y;
    else
        return std::memcmp(&x, &y, sizeof(T)) == 0;
}

template <class T> void compare_with_reference(unsigned seed)
{
    std::mt19937 g(seed);
    std::uniform_int_distribution<int> len(0, 40);
    for (int trial = 0; trial < 300; ++trial) {
        // Either length can be 0, so empty lists are drawn too.
        std::vector<T> a(std::size_t(len(g))), b(std::size_t(len(g)));
        for (T& v : a)
            v = draw<T>(g);
        for (T& v : b)
            v = draw<T>(g);
        for (int count = 0; count <= 2; ++count)
            for (bool sorted : {true, false}) {
                std::vector<T> c, rc;
                sets::index_lists idx(static_cast<std::size_t>(count));
                ref_result r;
                sets::intersect_elements<T>(a, b, c, idx, sorted, std::int64_t(count));
                ref_intersect(a, b, rc, r, sorted, count);
                // Stops the test on a length mismatch, before the loop could read past the end of
                // rc.
                ASSERT_EQ(c.size(), rc.size()) << "trial " << trial << " count " << count << " sorted " << sorted;
                for (std::size_t k = 0; k < c.size(); ++k)
                    EXPECT_TRUE(same_bits(c[k], rc[k])) << "trial " << trial << " entry " << k;
                if (count >= 1) {
                    EXPECT_EQ(std::vector<double>(idx[0].begin(), idx[0].end()), r.ia);
                }
                if (count >= 2) {
                    EXPECT_EQ(std::vector<double>(idx[1].begin(), idx[1].end()), r.ib);
                }
            }
    }
}

} // namespace
