// issorted on sorted data (every element is read), as the host calls it.
#include <benchmark/benchmark.h>

#include <string>

#include "library.hpp"

using namespace zenvol;

namespace {

zv::library& lib()
{
    static zv::library l;
    return l;
}

void per_element(benchmark::State& state, long elements)
{
    state.SetItemsProcessed(state.iterations() * elements);
    state.counters["ns_per_element"] = benchmark::Counter(
        static_cast<double>(elements), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void run(benchmark::State& state, Ins in, long elements)
{
    lib();
    builtin_fn issorted = lookup_builtin_function("issorted");
    for (auto _ : state) {
        Outs out{std::make_shared<zo_obj>()};
        issorted(in, out);
        if (!out[0]->get<matrix<logical>>()[0])
            state.SkipWithError("not sorted");
        benchmark::DoNotOptimize(out[0]->payload.get());
    }
    per_element(state, elements);
}

// 0, 1, 2, ... in storage order: every column, and every row, ascends.
template <class T> W counting(long rows, long cols)
{
    auto m = std::make_shared<matrix<T>>(rows, cols);
    long k = 0;
    for (T& x : *m)
        x = static_cast<T>(k++);
    return std::make_shared<zo_obj>(class_code_v<T>, m);
}

// issorted(x), x a sorted column.
void BM_double_column(benchmark::State& s) { run(s, {counting<double>(s.range(0), 1)}, s.range(0)); }

// issorted(x, 2), x a 1000-row matrix: strided vectors.
void BM_double_rows(benchmark::State& s)
{
    run(s, {counting<double>(1000, s.range(0) / 1000), std::make_shared<zo_obj>(2.0)}, s.range(0));
}

// issorted(z) on a complex column of growing magnitude, ComparisonMethod 'auto'.
void BM_complex_column(benchmark::State& s)
{
    const long n = s.range(0);
    auto m = std::make_shared<matrix<complex_double>>(n, 1);
    for (long k = 0; k < n; ++k)
        (*m)[k] = complex_double(static_cast<double>(k), 0.5 * static_cast<double>(k));
    run(s, {std::make_shared<zo_obj>(tc_complex_double, m)}, n);
}

// issorted(s) on a sorted string column of zero-padded numbers.
void BM_string_column(benchmark::State& s)
{
    const long n = s.range(0);
    auto m = std::make_shared<matrix<std::string>>(n, 1);
    for (long k = 0; k < n; ++k) {
        std::string t = std::to_string(k);
        (*m)[k] = "item" + std::string(8 - t.size(), '0') + t;
    }
    run(s, {std::make_shared<zo_obj>(tc_string, m)}, n);
}

} // namespace

BENCHMARK(BM_double_column)->Arg(100000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_double_rows)->Arg(100000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_complex_column)->Arg(100000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_string_column)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();
