// The threaded countcats against the plain loops, and the hashed lookups of
// the constructor against plain searches, on random data.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "frame/team.hpp"
#include "categorical/categorical.hpp"
#include "categorical/category_rules.hpp"
#include "categorical/category_values.hpp"

using namespace zenvol;

namespace {

// Codes from 0 to k inclusive, one value more than the k places the output has for them; k = 0
// gives only zeros. The seed is fixed and the generator's sequence is set by the standard, so a
// failure repeats.
std::vector<int64> random_codes(long n, long k, unsigned seed)
{
    std::mt19937_64 g(seed);
    std::vector<int64> c(static_cast<std::size_t>(n));
    for (int64& x : c)
        x = static_cast<int64>(g() % static_cast<std::uint64_t>(k + 1));
    return c;
}

// Every layout path of the threads: many slabs, long rows, and few slabs
// of short rows; sizes on both sides of 1000 elements.
TEST(countcats, threads_match_plain_loops)
{
    // n is the extent that k replaces in the output: 7x3x20000 codes with k = 9 give 7x9x20000
    // counts.
    struct layout {
        long before, n, after, k;
    };
    // The layout with k = 0 makes both outputs empty, so there only the run itself is tested.
    const layout layouts[] = {{1, 1001, 1, 3},    {1, 999, 1, 3},    {1, 200000, 1, 7},  {3, 50000, 1, 5},
                              {1, 1000, 64, 4},   {5000, 40, 1, 6},  {5000, 40, 3, 2},   {2, 30000, 2, 0},
                              {7, 3, 20000, 9},   {1, 100000, 3, 1}, {4096, 300, 1, 3}};
    for (const layout& l : layouts)
        for (int threads : {2, 3, 8}) {
            const std::vector<int64> codes = random_codes(l.before * l.n * l.after, l.k, 17);
            const std::size_t size = static_cast<std::size_t>(l.before * l.k * l.after);
            std::vector<double> plain(size, 0.0), parallel(size, 0.0);
            countcats_plain(codes.data(), l.before, l.n, l.after, l.k, plain.data());
            countcats_parallel(codes.data(), l.before, l.n, l.after, l.k, parallel.data(), threads);
            // Counts are whole numbers, so the doubles can be compared exactly, whatever the
            // number of threads.
            EXPECT_EQ(plain, parallel) << l.before << "x" << l.n << "x" << l.after << " k=" << l.k << " threads "
                                       << threads;
        }
}

template <class T> T draw(std::mt19937_64& g)
{
    // Few distinct values with signed zeros and NaN among them.
    const int r = static_cast<int>(g() % 23);
    // Each part is drawn on its own as 0 to 4, NaN or -0.0, so numbers with NaN in just one part
    // occur, and zeros whose parts differ in sign.
    if constexpr (is_complex_v<T>) {
        using P = typename T::value_type;
        auto part = [&](int x) { return x == 21 ? P(NAN) : x == 22 ? P(-0.0) : P(x % 5); };
        return T(part(r), part(static_cast<int>(g() % 23)));
    } else if constexpr (std::is_floating_point_v<T>) {
        // r from 0 to 20 gives 0 to 10 in steps of a half, all exact in single and double. 0.0
        // comes from r = 0 and -0.0 from r = 22, so both zeros can meet in one list.
        return r == 21 ? T(NAN) : r == 22 ? T(-0.0) : T(r) / T(2);
    } else {
        return static_cast<T>(r);
    }
}

// set is drawn like the data and not deduplicated: up to 40 draws from a small range repeat often,
// so both searches must settle on the same one of equal entries. A short set also leaves data
// without a match.
template <class T> void hashed_codes_match_search()
{
    std::mt19937_64 g(5);
    for (int round = 0; round < 40; ++round) {
        std::vector<T> data(500), set;
        for (T& x : data)
            x = draw<T>(g);
        const std::size_t size = 1 + g() % 40;
        for (std::size_t k = 0; k < size; ++k)
            set.push_back(draw<T>(g));
        EXPECT_EQ(number_categories<T>::to_codes(data, set), number_categories<T>::to_codes_linear(data, set));
    }
}

TEST(categorical_codes, hashed_numbers_match_plain_search)
{
    hashed_codes_match_search<int8>();
    hashed_codes_match_search<uint64>();
    hashed_codes_match_search<double>();
    hashed_codes_match_search<single>();
    hashed_codes_match_search<complex_double>();
    hashed_codes_match_search<complex_single>();
}

TEST(categorical_codes, hashed_texts_match_plain_search)
{
    std::mt19937_64 g(9);
    // Holds texts that differ only in a blank or in case, such as "a", "a " and " a", or "b" and
    // "B". Up to 30 names are drawn from these 10 texts, so names repeat.
    const std::vector<std::string> pool{"", "a", "b", "ab", "a ", " a", "<undefined>", "\xc3\xa9", "B", "ba"};
    for (int round = 0; round < 40; ++round) {
        std::vector<std::string> texts(300), names(1 + g() % 30);
        for (auto& t : texts)
            t = pool[g() % pool.size()];
        for (auto& n : names)
            n = pool[g() % pool.size()];
        EXPECT_EQ(text_to_category_codes(texts, names), text_to_category_codes_linear(texts, names));
    }
}

// The hashed categories of real data against unique's sort: the same
// values (first occurrence of a zero, so the same names) and codes, on one
// thread and cut into pieces for a team.
template <class T> void hashed_categories_match_unique()
{
    std::mt19937_64 g(11);
    for (int round = 0; round < 12; ++round) {
        // Round 0 is the empty column, rounds 1 to 7 have 5000 to 5099 elements, rounds 8 to 11
        // have 70000 to 70099.
        const long n = round == 0 ? 0 : round < 8 ? 5000 + static_cast<long>(g() % 100) : 70000 + static_cast<long>(g() % 100);
        auto m = std::make_shared<matrix<T>>(dim_vec{n, 1});
        for (T& x : *m)
            x = draw<T>(g);
        const V data = std::make_shared<const zo_obj>(class_code_v<T>, m);
        std::vector<T> slow;
        std::vector<int64> slow_codes, first;
        slow = number_categories<T>::unique_values(data, first, slow_codes);
        // The reference gets its NaN categories removed before the comparison. The callback is
        // given a position in the data, so it looks the value up in m.
        drop_missing_categories(slow, slow_codes, first,
                                [&](std::size_t, int64 at) { return number_is_nan((*m)[static_cast<long>(at)]); });
        for (int threads : {1, 2, 5}) {
            std::vector<T> fast;
            std::vector<int64> fast_codes(static_cast<std::size_t>(n));
            // draw gives at most 23 distinct values, far below the limit of 256, so giving up is a
            // failure here; ASSERT stops because the codes would then mean nothing.
            ASSERT_TRUE(hashed_categories(*m, 256, fast, fast_codes.data(), threads));
            EXPECT_EQ(fast_codes, slow_codes) << n << " elements, " << threads << " threads";
            // Names rather than values are compared, because 0.0 == -0.0 would hide a difference
            // in which zero was kept.
            EXPECT_EQ(number_categories<T>::default_names(fast), number_categories<T>::default_names(slow));
        }
    }
}

TEST(categorical_codes, hashed_categories_match_unique)
{
    hashed_categories_match_unique<int8>();
    hashed_categories_match_unique<int32>();
    hashed_categories_match_unique<uint64>();
    hashed_categories_match_unique<double>();
    hashed_categories_match_unique<single>();
}

TEST(categorical_codes, hashed_categories_give_up_on_many_values)
{
    const long n = 40000;
    matrix<int32> m(dim_vec{n, 1});
    // All 40000 values differ and run down from 39999 to 0, so the first element is the largest
    // and the last the smallest.
    for (long i = 0; i < n; ++i)
        m[i] = static_cast<int32>(n - 1 - i);
    std::vector<int64> codes(static_cast<std::size_t>(n));
    for (int threads : {1, 3}) {
        std::vector<int32> values;
        // A limit one below the number of distinct values must fail and leave values empty; the
        // exact number must pass.
        EXPECT_FALSE(hashed_categories(m, n - 1, values, codes.data(), threads));
        EXPECT_TRUE(values.empty());
        ASSERT_TRUE(hashed_categories(m, n, values, codes.data(), threads));
        // Codes count from 1 in ascending order of value: 39999 stands first in the data but gets
        // code 40000.
        EXPECT_EQ(codes[0], n);
        EXPECT_EQ(codes[static_cast<std::size_t>(n - 1)], 1);
    }
}

// More distinct values than a piece of the team keeps (65535): one thread
// numbers them, in 32-bit numbers.
TEST(categorical_codes, hashed_categories_of_many_values_match_unique)
{
    std::mt19937_64 g(17);
    const long n = 300000;
    auto m = std::make_shared<matrix<double>>(dim_vec{1, n});
    // About 294000 draws are numbers spread over 90000 values, which leaves roughly 86500 of these
    // present: more than 80000 and fewer than 100000, the two limits tried below.
    for (double& x : *m)
        x = g() % 50 == 0 ? NAN : static_cast<double>(g() % 90000) - 45000.0;
    const V data = std::make_shared<const zo_obj>(tc_double, m);
    std::vector<double> slow;
    std::vector<int64> slow_codes, first;
    slow = number_categories<double>::unique_values(data, first, slow_codes);
    drop_missing_categories(slow, slow_codes, first,
                            [&](std::size_t, int64 at) { return std::isnan((*m)[static_cast<long>(at)]); });
    for (int threads : {1, 4}) {
        std::vector<double> fast;
        std::vector<int64> fast_codes(static_cast<std::size_t>(n));
        ASSERT_TRUE(hashed_categories(*m, 100000, fast, fast_codes.data(), threads));
        EXPECT_EQ(fast, slow);
        EXPECT_EQ(fast_codes, slow_codes) << threads << " threads";
        EXPECT_FALSE(hashed_categories(*m, 80000, fast, fast_codes.data(), threads));
    }
}

// A VALUESET lookup of long DATA, shared by a team, against the plain search.
TEST(categorical_codes, hashed_lookup_on_a_team_matches_plain_search)
{
    // Paired with the call with 0 at the end. The check between them is an EXPECT, which goes on
    // after a failure; a failing ASSERT would return before that call.
    frame::pin_free_cores(4);
    std::mt19937_64 g(13);
    std::vector<double> data(300000), set;
    for (double& x : data)
        x = draw<double>(g);
    for (int k = 0; k < 30; ++k)
        set.push_back(draw<double>(g));
    EXPECT_EQ(number_categories<double>::to_codes(data, set), number_categories<double>::to_codes_linear(data, set));
    frame::pin_free_cores(0);
}

// Texts of a cell of char rows or of a string array, hashed where they lie,
// against unique's sort of the trimmed texts: blanks around texts, empty and
// blank texts, non-ASCII and invalid UTF-8 bytes, zero bytes, ties; short
// lists and lists long enough to be cut into pieces for a team.
TEST(categorical_codes, hashed_texts_match_unique)
{
    using namespace std::string_literals;
    frame::pin_free_cores(4);
    std::mt19937_64 g(21);
    // "\x80" "a" is split because a hex escape would take the a as a further digit. The s suffix
    // keeps the full length of the texts with a zero byte, and those two differ only behind it.
    const std::vector<std::string> pool{"", " ", "a", "a ", " a", "\tb\n", "b", "ab", "B", "\xc3\xa9", "\xff",
                                        "\x80" "a", "\xe4\xb8\xad\xe6\x96\x87", "z", "a\0b"s, "a\0c"s};
    for (long n : {0L, 1L, 7L, 300L, 5000L, 140000L})
        for (bool strings : {false, true}) {
            V data;
            if (strings) {
                auto m = std::make_shared<matrix<std::string>>(dim_vec{1, n});
                for (std::string& t : *m)
                    t = pool[g() % pool.size()];
                data = std::make_shared<const zo_obj>(tc_string, m);
            } else {
                auto c = std::make_shared<cell_array>(dim_vec{n, 1});
                for (W& e : *c) {
                    const std::string& t = pool[g() % pool.size()];
                    auto row = std::make_shared<matrix<char>>(dim_vec{1, static_cast<long>(t.size())});
                    std::copy(t.begin(), t.end(), row->data());
                    e = std::make_shared<zo_obj>(tc_char, row);
                }
                data = std::make_shared<const zo_obj>(tc_cell, c);
            }
            std::vector<std::string> fast_names, slow_names;
            // hashed_text_categories writes through a plain pointer and needs its n places
            // beforehand; sorted_text_categories is handed the vector itself.
            std::vector<int64> fast_codes(static_cast<std::size_t>(n)), slow_codes;
            hashed_text_categories(data, fast_names, fast_codes.data());
            sorted_text_categories(data, slow_names, slow_codes);
            EXPECT_EQ(fast_names, slow_names) << n << (strings ? " strings" : " cells");
            EXPECT_EQ(fast_codes, slow_codes) << n << (strings ? " strings" : " cells");
        }
    frame::pin_free_cores(0);
}

// An element that is no char row, anywhere in a long cell, is refused.
TEST(categorical_codes, hashed_texts_refuse_other_elements)
{
    frame::pin_free_cores(4);
    // The first, a middle and the last element, so that the odd one is met at either end of the
    // cell as well as inside it.
    for (long at : {0L, 99999L, 199999L}) {
        auto c = std::make_shared<cell_array>(dim_vec{200000, 1});
        for (W& e : *c)
            e = std::make_shared<zo_obj>("t", tc_char);
        (*c)[at] = std::make_shared<zo_obj>(1.0);
        const V data = std::make_shared<const zo_obj>(tc_cell, c);
        std::vector<std::string> names;
        std::vector<int64> codes(200000);
        try {
            hashed_text_categories(data, names, codes.data());
            ADD_FAILURE() << "no error for the element at " << at;
        } catch (const std::invalid_argument& e) {
            // The text has to match byte for byte, and the exception has to reach the caller as
            // std::invalid_argument wherever the element lies.
            EXPECT_STREQ(e.what(), "元胞数组输入必须为字符向量元胞数组。");
        }
    }
    frame::pin_free_cores(0);
}

} // namespace
