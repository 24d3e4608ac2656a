// ismember, setdiff and ismembertol as the host calls them, two outputs:
// A of n elements, B a tenth of A, values drawn from n whole numbers, so
// about a tenth of A is found (bench/numpy_ref.py times np.isin and
// np.setdiff1d on the same data; ismembertol has no numpy counterpart).
// ismissing with an indicator, one output, on data of the same kind (np.isin
// again); ismembertol with ByRows on rows of whole numbers.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "builtin_bench.hpp"
#include "library.hpp"

using namespace zenvol;

namespace {

zv::library& membership_lib()
{
    static zv::library l;
    return l;
}

void run_outputs(benchmark::State& state, const char* name, Ins in, long elements, std::size_t outputs)
{
    membership_lib();
    const zvbench::team_of team(state, 1);
    builtin_fn fn = lookup_builtin_function(name);
    const zvbench::faults_per_call faults;
    for (auto _ : state) {
        Outs out;
        for (std::size_t k = 0; k < outputs; ++k)
            out.push_back(std::make_shared<zo_obj>());
        fn(in, out);
        benchmark::DoNotOptimize(out.back()->payload.get());
    }
    faults.report(state);
    state.SetItemsProcessed(state.iterations() * elements);
    state.counters["ns_per_element"] = benchmark::Counter(
        static_cast<double>(elements), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void run_two_outputs(benchmark::State& state, const char* name, Ins in, long elements)
{
    run_outputs(state, name, std::move(in), elements, 2);
}

// n values of T drawn from 0..range-1.
template <class T> V draws(long n, long range, unsigned seed)
{
    std::mt19937_64 g(seed);
    auto m = std::make_shared<matrix<T>>(1, n);
    for (T& x : *m)
        x = static_cast<T>(g() % static_cast<std::uint64_t>(range));
    return std::make_shared<zo_obj>(class_code_v<T>, m);
}

void ismember_double(benchmark::State& state)
{
    const long n = state.range(0);
    run_two_outputs(state, "ismember", {draws<double>(n, n, 1), draws<double>(n / 10, n, 2)}, n);
}
void ismember_int32(benchmark::State& state)
{
    const long n = state.range(0);
    run_two_outputs(state, "ismember", {draws<int32>(n, n, 1), draws<int32>(n / 10, n, 2)}, n);
}
void setdiff_int32(benchmark::State& state)
{
    const long n = state.range(0);
    run_two_outputs(state, "setdiff", {draws<int32>(n, n, 1), draws<int32>(n / 10, n, 2)}, n);
}
// C alone (np.setdiff1d).
void setdiff_int32_c(benchmark::State& state)
{
    const long n = state.range(0);
    run_outputs(state, "setdiff", {draws<int32>(n, n, 1), draws<int32>(n / 10, n, 2)}, n, 1);
}
// Whole numbers with tolerance 1e-12 of the largest: about the same matches as ismember.
void ismembertol_double(benchmark::State& state)
{
    const long n = state.range(0);
    run_two_outputs(state, "ismembertol", {draws<double>(n, n, 1), draws<double>(n / 10, n, 2)}, n);
}

// A(n-by-2) against B(n-by-2), whole numbers from 0..n-1, every other row of
// A a row of B: half of A is found. Per row of A.
void ismembertol_rows(benchmark::State& state)
{
    const long n = state.range(0);
    std::mt19937_64 g(3);
    auto b = std::make_shared<matrix<double>>(n, 2);
    auto a = std::make_shared<matrix<double>>(n, 2);
    for (double& x : *b)
        x = static_cast<double>(g() % static_cast<std::uint64_t>(n));
    for (long i = 0; i < n; ++i) {
        const long q = static_cast<long>(g() % static_cast<std::uint64_t>(n));
        for (long c = 0; c < 2; ++c)
            (*a)[i + c * n] = i % 2 ? (*b)[q + c * n] : static_cast<double>(g() % static_cast<std::uint64_t>(n));
    }
    run_two_outputs(state, "ismembertol",
                    {std::make_shared<zo_obj>(tc_double, a), std::make_shared<zo_obj>(tc_double, b),
                     std::make_shared<zo_obj>("ByRows", tc_char), std::make_shared<zo_obj>(true)},
                    n);
}

// ismissing(X, indicators): X of n values, range(1) indicators, both drawn
// from 0..n-1; range(2) the team.
template <class T> void ismissing_indicators(benchmark::State& state)
{
    const long n = state.range(0);
    const Ins in{draws<T>(n, n, 1), draws<T>(state.range(1), n, 2)};
    membership_lib();
    const zvbench::team_of team(state, 2);
    builtin_fn fn = lookup_builtin_function("ismissing");
    const zvbench::faults_per_call faults;
    for (auto _ : state) {
        Outs out{std::make_shared<zo_obj>()};
        Ins args = in;
        fn(args, out);
        benchmark::DoNotOptimize(out[0]->payload.get());
    }
    faults.report(state);
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["ns_per_element"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(ismember_double)->Apply(zvbench::team_decades);
BENCHMARK(ismember_int32)->Apply(zvbench::team_decades);
BENCHMARK(setdiff_int32)->Apply(zvbench::team_decades);
BENCHMARK(setdiff_int32_c)->Apply(zvbench::team_decades);
BENCHMARK(ismembertol_double)->Apply(zvbench::team_decades);
BENCHMARK(ismembertol_rows)->Apply(zvbench::team_decades);
// A tenth of n as indicators, as ismember's B; and as many indicators as elements.
void indicator_sizes(benchmark::internal::Benchmark* b)
{
    for (int one : {1, 0})
        b->Args({100000, 10000, one})->Args({1000000, 100000, one})->Args({10000000, 1000000, one})
            ->Args({100000, 100000, one});
    b->ArgNames({"", "m", "one"})->Unit(benchmark::kMillisecond);
    zvbench::steady(b);
}
BENCHMARK_TEMPLATE(ismissing_indicators, double)->Apply(indicator_sizes);
BENCHMARK_TEMPLATE(ismissing_indicators, int32)->Apply(indicator_sizes);
BENCHMARK_MAIN();
