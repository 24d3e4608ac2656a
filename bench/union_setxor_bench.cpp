// union and setxor as the host calls them, on two operands of n elements each
// drawn from n/10 whole values (many duplicates, half of the values shared).
// ns_per_element counts the elements of A and B together; bench/numpy_ref.py
// times numpy's jobs on the same data (np.union1d, np.setxor1d).
#include <cstdint>
#include <random>

#include "builtin_bench.hpp"

using namespace zenvol;

namespace {

// n values of T from 0..n/10-1, offset so that A and B share half their range.
template <class T> V many_duplicates(long n, unsigned seed, long offset)
{
    auto m = std::make_shared<matrix<T>>(n, 1);
    std::mt19937_64 g(seed);
    const auto range = static_cast<std::uint64_t>(n / 10);
    for (T& x : *m)
        x = static_cast<T>(offset + static_cast<long>(g() % range));
    return std::make_shared<zo_obj>(class_code_v<T>, m);
}

template <class T> void job(benchmark::State& state, const char* name, std::size_t outputs)
{
    const long n = state.range(0);
    Ins in{many_duplicates<T>(n, 1, 0), many_duplicates<T>(n, 2, n / 20)};
    zvbench::lib();
    const zvbench::team_of team(state, 1);
    zvbench::run(state, name, in, 2 * n, outputs);
}

// ---- union ---------------------------------------------------------------------------

void union_double_c(benchmark::State& state) { job<double>(state, "union", 1); }
void union_double_c_ia_ib(benchmark::State& state) { job<double>(state, "union", 3); }
void union_int32_c(benchmark::State& state) { job<int32>(state, "union", 1); }
void union_int32_c_ia_ib(benchmark::State& state) { job<int32>(state, "union", 3); }

// ---- setxor --------------------------------------------------------------------------

void setxor_double_c(benchmark::State& state) { job<double>(state, "setxor", 1); }
void setxor_double_c_ia_ib(benchmark::State& state) { job<double>(state, "setxor", 3); }
void setxor_int32_c(benchmark::State& state) { job<int32>(state, "setxor", 1); }
void setxor_int32_c_ia_ib(benchmark::State& state) { job<int32>(state, "setxor", 3); }

} // namespace

#define ZV_UNION_SETXOR_SIZES ->Apply(zvbench::team_decades)
BENCHMARK(union_double_c) ZV_UNION_SETXOR_SIZES;
BENCHMARK(union_double_c_ia_ib) ZV_UNION_SETXOR_SIZES;
BENCHMARK(union_int32_c) ZV_UNION_SETXOR_SIZES;
BENCHMARK(union_int32_c_ia_ib) ZV_UNION_SETXOR_SIZES;
BENCHMARK(setxor_double_c) ZV_UNION_SETXOR_SIZES;
BENCHMARK(setxor_double_c_ia_ib) ZV_UNION_SETXOR_SIZES;
BENCHMARK(setxor_int32_c) ZV_UNION_SETXOR_SIZES;
BENCHMARK(setxor_int32_c_ia_ib) ZV_UNION_SETXOR_SIZES;
BENCHMARK_MAIN();
