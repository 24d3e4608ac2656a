// ismember, setdiff and ismembertol as the host calls them, two outputs:
// A of n elements, B a tenth of A, values drawn from n whole numbers, so
// about a tenth of A is found (bench/numpy_ref.py times np.isin and
// np.setdiff1d on the same data; ismembertol has no numpy counterpart).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "library.hpp"

using namespace zenvol;

namespace {

zv::library& membership_lib()
{
    static zv::library l;
    return l;
}

void run_two_outputs(benchmark::State& state, const char* name, Ins in, long elements)
{
    membership_lib();
    builtin_fn fn = lookup_builtin_function(name);
    for (auto _ : state) {
        Outs out{std::make_shared<zo_obj>(), std::make_shared<zo_obj>()};
        fn(in, out);
        benchmark::DoNotOptimize(out[1]->payload.get());
    }
    state.SetItemsProcessed(state.iterations() * elements);
    state.counters["ns_per_element"] = benchmark::Counter(
        static_cast<double>(elements), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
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
// Whole numbers with tolerance 1e-12 of the largest: about the same matches as ismember.
void ismembertol_double(benchmark::State& state)
{
    const long n = state.range(0);
    run_two_outputs(state, "ismembertol", {draws<double>(n, n, 1), draws<double>(n / 10, n, 2)}, n);
}

} // namespace

BENCHMARK(ismember_double)->RangeMultiplier(10)->Range(100000, 10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(ismember_int32)->RangeMultiplier(10)->Range(100000, 10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(setdiff_int32)->RangeMultiplier(10)->Range(100000, 10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(ismembertol_double)->RangeMultiplier(10)->Range(100000, 10000000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
