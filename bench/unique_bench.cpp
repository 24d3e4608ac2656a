// unique and uniquetol as the host calls them, three outputs, on data with
// many duplicates (numpy's np.unique with return_index and return_inverse in
// bench/numpy_ref.py does the same jobs).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "builtin_bench.hpp"
#include "library.hpp"

using namespace zenvol;

namespace {

zv::library& lib()
{
    static zv::library l;
    return l;
}

void run(benchmark::State& state, const char* name, Ins in, long elements)
{
    lib();
    const zvbench::team_of team(state, 1);
    builtin_fn fn = lookup_builtin_function(name);
    const zvbench::faults_per_call faults;
    for (auto _ : state) {
        Outs out{std::make_shared<zo_obj>(), std::make_shared<zo_obj>(), std::make_shared<zo_obj>()};
        fn(in, out);
        benchmark::DoNotOptimize(out[2]->payload.get());
    }
    faults.report(state);
    state.SetItemsProcessed(state.iterations() * elements);
    state.counters["ns_per_element"] = benchmark::Counter(
        static_cast<double>(elements), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

V word(const char* w) { return std::make_shared<zo_obj>(w, tc_char); }

// n doubles drawn from n/10 whole values.
V duplicates(long n)
{
    std::mt19937_64 g(1);
    auto m = std::make_shared<matrix<double>>(n, 1);
    for (double& x : *m)
        x = static_cast<double>(g() % static_cast<std::uint64_t>(n / 10));
    return std::make_shared<zo_obj>(tc_double, m);
}

void unique_sorted(benchmark::State& state) { run(state, "unique", {duplicates(state.range(0))}, state.range(0)); }
void unique_stable(benchmark::State& state)
{
    run(state, "unique", {duplicates(state.range(0)), word("stable")}, state.range(0));
}

// n/3 rows of three int32 values from 0..99.
void unique_rows_int32(benchmark::State& state)
{
    const long rows = state.range(0) / 3;
    std::mt19937_64 g(2);
    auto m = std::make_shared<matrix<int32>>(rows, 3);
    for (int32& x : *m)
        x = static_cast<int32>(g() % 100);
    run(state, "unique", {std::make_shared<zo_obj>(tc_int32, m), word("rows")}, rows * 3);
}

// A 1000-row sparse matrix of n elements, 1% stored, values from 0..999.
void unique_sparse(benchmark::State& state)
{
    const long n = state.range(0), rows = 1000, cols = n / rows;
    std::mt19937_64 g(3);
    std::vector<triplet<double>> t;
    for (long k = 0; k < n / 100; ++k)
        t.push_back({static_cast<long>(g() % rows), static_cast<long>(g() % cols), 1.0 + double(g() % 999)});
    auto s = std::make_shared<sparse_matrix<double>>(t, rows, cols);
    run(state, "unique", {std::make_shared<zo_obj>(tc_sparse_double, s)}, n);
}

// Uniform values in [0, 1): tolerance 1e-12 of the largest joins few of them.
void uniquetol_vector(benchmark::State& state)
{
    const long n = state.range(0);
    std::mt19937_64 g(4);
    auto m = std::make_shared<matrix<double>>(n, 1);
    for (double& x : *m)
        x = std::uniform_real_distribution<double>(0, 1)(g);
    run(state, "uniquetol", {std::make_shared<zo_obj>(tc_double, m)}, n);
}

} // namespace

BENCHMARK(unique_sorted)->Apply(zvbench::team_decades);
BENCHMARK(unique_stable)->Apply(zvbench::team_decades);
BENCHMARK(unique_rows_int32)->Apply(zvbench::team_decades);
BENCHMARK(unique_sparse)->Apply(zvbench::team_decades);
BENCHMARK(uniquetol_vector)->Apply(zvbench::team_decades);
BENCHMARK_MAIN();
