// Reads by subscript against a plain loop on random data, gathered by one
// thread and by the default team on both sides of every team threshold.
#include <random>

#include "block_values.hpp"
#include "support/team_heap.hpp"
#include "support/teams.hpp"

namespace indexing_test {
namespace {

using GatherTeams = BlockCalls;
using zvtest::one_thread_then_team;
using zvtest::team_threshold_lengths;

template <class T> W random_array(long n, std::mt19937_64& gen)
{
    std::vector<T> v(static_cast<std::size_t>(n));
    for (T& x : v)
        x = static_cast<T>(gen() % 1000003);
    return array<T>({n, 1}, v);
}

W random_subscripts(long n, long bound, std::mt19937_64& gen)
{
    std::vector<double> v(static_cast<std::size_t>(n));
    for (double& x : v)
        x = static_cast<double>(1 + static_cast<long>(gen() % static_cast<unsigned long>(bound)));
    return array<double>({1, n}, v);
}

template <class T> void expect_gather(long n, std::mt19937_64& gen)
{
    const W a = random_array<T>(n + 5, gen);
    const W idx = random_subscripts(n, n + 5, gen);
    const auto& src = a->get<matrix<T>>();
    const auto& sub = idx->get<matrix<double>>();
    one_thread_then_team([&] {
        const W b = zv::call("block", {a, idx}, 1)[0];
        const auto& got = b->get<matrix<T>>();
        ASSERT_EQ(got.numel(), n);
        for (long k = 0; k < n; ++k)
            ASSERT_EQ(got[k], src[static_cast<long>(sub[k]) - 1]) << n << " element " << k;
    });
}

TEST_F(GatherTeams, GatherEqualsThePlainLoopOnEitherSideOfEveryThreshold)
{
    std::mt19937_64 gen(5);
    for (long n : team_threshold_lengths()) {
        expect_gather<double>(n, gen);
        expect_gather<int8>(n, gen);
        expect_gather<complex_double>(n, gen);
    }
}

// A(:, cols): whole columns copied by one thread and by a team, on either
// side of the quarter million elements where the team starts.
TEST_F(GatherTeams, ColumnsEqualThePlainCopy)
{
    std::mt19937_64 gen(7);
    const long rows = 1000, cols = 600;
    std::vector<double> data(static_cast<std::size_t>(rows * cols));
    for (double& x : data)
        x = static_cast<double>(gen() % 1000003);
    const W a = array<double>({rows, cols}, data);
    for (long picked : {1L, 261L, 262L, 263L, 900L}) {
        const W c = random_subscripts(picked, cols, gen);
        const auto& sub = c->get<matrix<double>>();
        one_thread_then_team([&] {
            const W b = zv::call("block", {a, std::make_shared<zo_obj>(":", tc_char), c}, 1)[0];
            const auto& got = b->get<matrix<double>>();
            ASSERT_EQ(got.dims(), (dim_vec{rows, picked}));
            for (long k = 0; k < picked; ++k)
                for (long r = 0; r < rows; ++r)
                    ASSERT_EQ(got[r + k * rows], data[static_cast<std::size_t>(r + (static_cast<long>(sub[k]) - 1) * rows)])
                        << picked << " column " << k;
        });
    }
}

// A(idx) = v with repeated subscripts: the last write of a position wins.
TEST_F(GatherTeams, ScatterKeepsTheLastOfRepeatedSubscripts)
{
    std::mt19937_64 gen(6);
    for (long n : team_threshold_lengths()) {
        const W idx = random_subscripts(n, std::max(1L, n / 3), gen);
        const W v = random_array<double>(n, gen);
        std::vector<double> want(static_cast<std::size_t>(std::max(1L, n / 3)), 7.0);
        for (long k = 0; k < n; ++k)
            want[static_cast<std::size_t>(idx->get<matrix<double>>()[k]) - 1] = v->get<matrix<double>>()[k];
        one_thread_then_team([&] {
            W a = array<double>({1, static_cast<long>(want.size())}, std::vector<double>(want.size(), 7.0));
            assign({a, idx, v});
            ASSERT_EQ(elements<double>(*a), want) << n;
        });
    }
}

// A(:, cols) of a string array copies its texts on the calling thread:
// copied by helpers, each text's buffer went back to a helper's arena when
// the caller released the result, and every call took more.
TEST_F(GatherTeams, StringColumnsLeaveNoHeapWithTheHelpers)
{
    const long n = 1000000;
    const W a = zvtest::long_text_array(1, n, 3);
    std::vector<double> backwards(static_cast<std::size_t>(n));
    for (long k = 0; k < n; ++k)
        backwards[static_cast<std::size_t>(k)] = static_cast<double>(n - k);
    const W cols = array<double>({1, n}, backwards);
    const auto& src = a->get<matrix<std::string>>();
    const std::size_t grown = zvtest::heap_growth_on_teams([&] {
        const W b = read({a, colon(), cols});
        const auto& got = b->get<matrix<std::string>>();
        ASSERT_EQ(got.numel(), n);
        for (long k = 0; k < n; k += 997)
            ASSERT_EQ(got[k], src[n - 1 - k]) << k;
    });
    EXPECT_LT(grown, zvtest::team_heap_slack);
}

} // namespace
} // namespace indexing_test
