// A(s) and A(s) = V with one double subscript take a one-pass way; the same
// numbers as int32 or single take the general one. Both must give the same
// values, shapes, messages and written targets, on random data and with a bad
// element at the start, middle or end.
#include <random>

#include "indexing/block_values.hpp"
#include "indexing/random_subscripts.hpp"
#include "print.hpp"
#include "support/teams.hpp"

using namespace indexing_test;

namespace {

using DirectLinear = BlockCalls;

template <class T> W direct_array(const std::vector<double>& v, const dim_vec& dims)
{
    auto m = std::make_shared<matrix<T>>(dims);
    std::copy(v.begin(), v.end(), m->data());
    return std::make_shared<zo_obj>(class_code_v<T>, m);
}

std::string direct_outcome(const W& result) { return std::to_string(result->type) + " " + zv::print(*result); }

TEST_F(DirectLinear, ReadsAsTheGeneralWayOnRandomData)
{
    std::mt19937_64 gen(21);
    for (long n : {1L, 5L, 1000L, 200001L})
        for (const dim_vec& a_dims : {dim_vec{1, 37}, dim_vec{37, 1}, dim_vec{5, 9}})
            for (const dim_vec& s_dims : {dim_vec{1, n}, dim_vec{n, 1}}) {
                std::vector<double> data(static_cast<std::size_t>(dims_product(a_dims)));
                for (double& x : data)
                    x = static_cast<double>(gen() % 1000);
                const std::vector<double> s = random_subscripts(n, dims_product(a_dims), gen);
                for (const W& a : {direct_array<double>(data, a_dims), direct_array<int16>(data, a_dims)}) {
                    const W direct = read({a, direct_array<double>(s, s_dims)});
                    const W general = read({a, direct_array<int32>(s, s_dims)});
                    ASSERT_EQ(direct_outcome(direct), direct_outcome(general)) << n;
                }
            }
}

// A(mask) reads the mask in pieces that a team shares: against the same
// positions as an int32 subscript shaped as the mask reads (the general way),
// on either side of every team threshold, with pieces that hold no true, a
// true at either end, and masks longer than A.
TEST_F(DirectLinear, MaskReadsAsTheGeneralWay)
{
    std::mt19937_64 gen(24);
    std::vector<long> lengths = zvtest::team_threshold_lengths();
    lengths.insert(lengths.end(), {2L, 33L});
    auto compare = [&](auto t, const W& a, const std::vector<logical>& m, const dim_vec& m_dims) {
        using T = decltype(t);
        std::vector<double> at;
        for (std::size_t j = 0; j < m.size(); ++j)
            if (m[j])
                at.push_back(static_cast<double>(j + 1));
        const long k = static_cast<long>(at.size());
        const W direct = read({a, array<logical>(m_dims, m)});
        if (k == 0) {
            ASSERT_EQ(direct->base()->dims(), (dim_vec{0, 0}));
            ASSERT_EQ(direct->type, a->type);
            return;
        }
        const dim_vec at_dims = m_dims[0] == 1 ? dim_vec{1, k} : dim_vec{k, 1};
        const W general = read({a, direct_array<int32>(at, at_dims)});
        ASSERT_EQ(direct->type, general->type);
        ASSERT_EQ(direct->base()->dims(), general->base()->dims()) << m.size() << " " << k;
        ASSERT_EQ(elements<T>(*direct), elements<T>(*general)) << m.size() << " " << k;
    };
    zvtest::one_thread_then_team([&] {
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            const long n = lengths[i];
            // Half true; one in a thousand; runs of either; every one: each
            // kind on lengths beside every threshold.
            const std::size_t kind = i % 4;
            std::vector<logical> m(static_cast<std::size_t>(n));
            for (long j = 0; j < n; ++j)
                m[static_cast<std::size_t>(j)] = kind == 0 ? (gen() & 1) != 0
                                               : kind == 1 ? gen() % 1000 == 0
                                               : kind == 2 ? (j / 40000) % 3 == 1
                                                           : true;
            // Values that int8 holds: the int8 array is made by conversion.
            std::vector<double> data(static_cast<std::size_t>(n + 3));
            for (double& x : data)
                x = static_cast<double>(gen() % 100);
            const dim_vec column{n + 3, 1};
            switch (i % 3) {
            case 0:
                compare(double{}, direct_array<double>(data, column), m, {n, 1});
                compare(complex_double{}, direct_array<complex_double>(data, column), m, {1, n});
                break;
            case 1: {
                // A mask longer than A: its trues inside A are read.
                std::vector<logical> longer = m;
                longer.insert(longer.end(), 5, false);
                compare(int32{}, direct_array<int32>(data, {1, n + 3}), longer, {n + 5, 1});
                compare(int8{}, direct_array<int8>(data, {1, n + 3}), m, {1, n});
                break;
            }
            default: {
                const long cols = (n + 5) / 3;
                std::vector<double> wide = data;
                wide.resize(static_cast<std::size_t>(3 * cols), 2.0);
                compare(double{}, direct_array<double>(wide, {3, cols}), m, {i % 2 ? 1 : n, i % 2 ? n : 1});
                break;
            }
            }
        }
    });
}

// A true beyond A anywhere in a long mask is the general reading's message.
TEST_F(DirectLinear, MaskWithATrueBeyondAGivesTheGeneralMessage)
{
    const long n = 8 * frame::elements_per_thread + 11;
    const W a = direct_array<double>(std::vector<double>(static_cast<std::size_t>(n), 1.0), {n, 1});
    for (long at : {n, n + 1, 2 * n}) {
        std::vector<logical> m(static_cast<std::size_t>(at + 1), false);
        m[0] = m[static_cast<std::size_t>(at)] = true;
        zvtest::one_thread_then_team([&] {
            EXPECT_EQ(error_of({a, array<logical>({1, at + 1}, m)}, 1),
                      "逻辑索引包含一个超出数组范围 " + std::to_string(n) + " 的 true 值。")
                << at;
        });
    }
}

TEST_F(DirectLinear, FirstBadElementGivesTheGeneralMessage)
{
    std::mt19937_64 gen(22);
    const long n = 100000, bound = 500;
    const W a = direct_array<double>(std::vector<double>(bound, 1.0), {1, bound});
    const std::vector<double> good = random_subscripts(n, bound, gen);
    for (double x : std::vector<double>{std::nan(""), 0.0, -3.0, 2.5, 501.0, INFINITY, -1e300})
        for (long at : {0L, n / 2, n - 1}) {
            std::vector<double> s = good;
            s[static_cast<std::size_t>(at)] = x;
            const std::string want = error_of({a, direct_array<single>(s, {1, n})}, 1);
            EXPECT_NE(want, "(no error)");
            EXPECT_EQ(error_of({a, direct_array<double>(s, {1, n})}, 1), want) << x << " at " << at;
        }
}

TEST_F(DirectLinear, AssignsAsTheGeneralWay)
{
    std::mt19937_64 gen(23);
    auto compare = [&](auto t, long n) {
        using T = decltype(t);
        const long bound = n < 100 ? 10 : n;
        std::vector<double> data(static_cast<std::size_t>(bound));
        for (double& x : data)
            x = static_cast<double>(gen() % 100);
        // Repeated positions: the last value written stays.
        const std::vector<double> s = random_subscripts(n, bound, gen);
        std::vector<double> values(static_cast<std::size_t>(n));
        for (double& x : values)
            x = static_cast<double>(gen() % 100 + 100);
        for (bool scalar : {false, true}) {
            const W v = scalar ? direct_array<T>({42}, {1, 1}) : direct_array<T>(values, {n, 1});
            W direct = direct_array<T>(data, {1, bound}), general = direct_array<T>(data, {1, bound});
            assign({direct, direct_array<double>(s, {1, n}), v});
            assign({general, direct_array<int32>(s, {1, n}), v});
            ASSERT_EQ(direct->type, general->type);
            const auto &d = direct->get<matrix<T>>(), &g = general->get<matrix<T>>();
            ASSERT_EQ(d.dims(), g.dims());
            EXPECT_TRUE(std::equal(d.begin(), d.end(), g.begin())) << n;
        }
    };
    // Sizes on both sides of each way of storing: as they come, asking
    // ahead, a team whose threads each own a part of A and store eight
    // subscripts' values at a time (elements of 8 and 4 bytes from 512 KB,
    // a team of four or more), and one that stores them one at a time
    // (others, from 24 MB); by one thread and by a team of at least four.
    zvtest::one_thread_then_team([&] {
        for (long n : {1L, 7L, 60001L, 300001L, 700001L, 3200001L})
            compare(double{}, n);
        compare(int32{}, 1300001L);
        for (long n : {7L, 700001L, 12600001L})
            compare(int16{}, n);
    });
}

TEST_F(DirectLinear, AssignmentLeavesOtherVariablesAndFailuresToTheGeneralWay)
{
    W a = direct_array<double>({1, 2, 3}, {1, 3});
    W other = std::make_shared<zo_obj>(*a);
    assign({a, direct_array<double>({3, 1}, {1, 2}), direct_array<double>({7, 8}, {1, 2})});
    EXPECT_EQ(zv::print(*a), "[8 2 7]");
    EXPECT_EQ(zv::print(*other), "[1 2 3]");
    // A value that is A itself is read before any element is written.
    assign({a, direct_array<double>({3, 2, 1}, {1, 3}), a});
    EXPECT_EQ(zv::print(*a), "[7 2 8]");
    // Growth, a bad subscript and a count mismatch write nothing here and take the general way.
    assign({a, direct_array<double>({5}, {1, 1}), direct_array<double>({4}, {1, 1})});
    EXPECT_EQ(zv::print(*a), "[7 2 8 0 4]");
    EXPECT_EQ(error_of({a, direct_array<double>({1, 2.5}, {1, 2}), direct_array<double>({0, 0}, {1, 2})}, 0),
              error_of({a, direct_array<single>({1, 2.5}, {1, 2}), direct_array<double>({0, 0}, {1, 2})}, 0));
    EXPECT_EQ(error_of({a, direct_array<double>({1, 2}, {1, 2}), direct_array<double>({0, 0, 0}, {1, 3})}, 0),
              "无法执行赋值，因为左侧的索引与右侧的大小不兼容。");
    EXPECT_EQ(zv::print(*a), "[7 2 8 0 4]");
}

} // namespace
