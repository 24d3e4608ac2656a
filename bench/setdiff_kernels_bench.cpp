// [C, ia] = setdiff(A, B) as the host calls it, for double/double,
// single/double, sparse double/double and double/sparse double: A of n
// whole values drawn from 0..n/2, B of n/10 whole values from the same
// range (np.setdiff1d in bench/numpy_ref.py does the dense jobs). Times are
// per element of A and include the driver's unique of A.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "builtin_bench.hpp"
#include "library.hpp"

using namespace zenvol;

namespace {

zv::library& setdiff_lib()
{
    static zv::library l;
    return l;
}

void run_setdiff(benchmark::State& state, Ins in, long elements)
{
    setdiff_lib();
    const zvbench::team_of team(state, 1);
    builtin_fn fn = lookup_builtin_function("setdiff");
    for (auto _ : state) {
        Outs out{std::make_shared<zo_obj>(), std::make_shared<zo_obj>()};
        fn(in, out);
        benchmark::DoNotOptimize(out[1]->payload.get());
    }
    state.SetItemsProcessed(state.iterations() * elements);
    state.counters["ns_per_element"] = benchmark::Counter(
        static_cast<double>(elements), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <class T> V whole_values(long n, long range, std::uint64_t seed)
{
    std::mt19937_64 g(seed);
    auto m = std::make_shared<matrix<T>>(n, 1);
    for (T& x : *m)
        x = static_cast<T>(g() % static_cast<std::uint64_t>(range));
    return std::make_shared<zo_obj>(class_code_v<T>, m);
}

// A column of n elements, one in ten stored, values from 1..range.
V sparse_column(long n, long range, std::uint64_t seed)
{
    std::mt19937_64 g(seed);
    std::vector<triplet<double>> t;
    for (long k = 0; k < n / 10; ++k)
        t.push_back({static_cast<long>(g() % static_cast<std::uint64_t>(n)), 0,
                     1.0 + double(g() % static_cast<std::uint64_t>(range))});
    return std::make_shared<zo_obj>(tc_sparse_double, std::make_shared<sparse_matrix<double>>(t, n, 1));
}

void setdiff_double_double(benchmark::State& state)
{
    const long n = state.range(0);
    run_setdiff(state, {whole_values<double>(n, n / 2, 1), whole_values<double>(n / 10, n / 2, 2)}, n);
}
void setdiff_single_double(benchmark::State& state)
{
    const long n = state.range(0);
    run_setdiff(state, {whole_values<float>(n, n / 2, 1), whole_values<double>(n / 10, n / 2, 2)}, n);
}
void setdiff_sparse_double(benchmark::State& state)
{
    const long n = state.range(0);
    run_setdiff(state, {sparse_column(n, n / 2, 3), whole_values<double>(n / 10, n / 2, 2)}, n);
}
void setdiff_double_sparse(benchmark::State& state)
{
    const long n = state.range(0);
    run_setdiff(state, {whole_values<double>(n, n / 2, 1), sparse_column(n / 10, n / 2, 4)}, n);
}

} // namespace

BENCHMARK(setdiff_double_double)->Apply(zvbench::team_decades);
BENCHMARK(setdiff_single_double)->Apply(zvbench::team_decades);
BENCHMARK(setdiff_sparse_double)->Apply(zvbench::team_decades);
BENCHMARK(setdiff_double_sparse)->Apply(zvbench::team_decades);

BENCHMARK_MAIN();
