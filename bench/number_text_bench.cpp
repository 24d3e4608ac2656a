// Number-to-text formatting of large arrays: num2str (default precision and
// a format), mat2str, compose('%d'), dec2hex. Compare with the number_text
// job of bench/numpy_ref.py.
#include <benchmark/benchmark.h>

#include <random>

#include "builtin_bench.hpp"

using namespace zenvol;

namespace {

V doubles(long n)
{
    auto m = std::make_shared<matrix<double>>(dim_vec{n, 1});
    std::mt19937_64 gen(1);
    std::uniform_real_distribution<double> d(-1e6, 1e6);
    for (double& x : *m)
        x = d(gen);
    return std::make_shared<zo_obj>(tc_double, m);
}

// Whole numbers below 2^31, as counts and identifiers are.
V integers(long n)
{
    auto m = std::make_shared<matrix<double>>(dim_vec{n, 1});
    std::mt19937_64 gen(2);
    for (double& x : *m)
        x = static_cast<double>(gen() % 2147483648u);
    return std::make_shared<zo_obj>(tc_double, m);
}

V text(const char* s) { return std::make_shared<zo_obj>(s, tc_char); }

// Calls the builtin with these inputs once per iteration; ns per element of range(0).
void run_with(benchmark::State& state, const char* name, Ins in)
{
    zvbench::lib();
    builtin_fn fn = lookup_builtin_function(name);
    for (auto _ : state) {
        Outs out{std::make_shared<zo_obj>()};
        fn(in, out);
        benchmark::DoNotOptimize(out[0]->payload.get());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["ns_per_element"] = benchmark::Counter(
        static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_num2str_default(benchmark::State& s) { zvbench::run(s, "num2str", doubles(s.range(0))); }
void BM_num2str_format(benchmark::State& s) { run_with(s, "num2str", {doubles(s.range(0)), text("%10.4f")}); }
void BM_mat2str(benchmark::State& s) { zvbench::run(s, "mat2str", doubles(s.range(0))); }
void BM_compose_d(benchmark::State& s) { run_with(s, "compose", {text("%d"), integers(s.range(0))}); }
void BM_dec2hex(benchmark::State& s) { zvbench::run(s, "dec2hex", integers(s.range(0))); }

} // namespace

BENCHMARK(BM_num2str_default)->Arg(1000)->Arg(1000000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_num2str_format)->Arg(1000)->Arg(1000000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_mat2str)->Arg(1000)->Arg(1000000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_compose_d)->Arg(1000)->Arg(1000000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_dec2hex)->Arg(1000)->Arg(1000000)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
