// Concatenation on large arrays, called by name as the host calls it, beside
// a memcpy of the bytes each result holds.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstring>

#include "library.hpp"

using namespace zenvol;

namespace {

// Large results are served from the heap and reused between iterations (see
// bench/shape_bench.cpp): every job would otherwise pay the first touch of
// fresh pages.
const bool heap_reuse = [] {
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    return true;
}();

zv::library& lib()
{
    static zv::library l;
    return l;
}

template <class T> W counting(const dim_vec& d)
{
    auto m = std::make_shared<matrix<T>>(d);
    long k = 0;
    for (T& x : *m)
        x = static_cast<T>(++k % 100);
    return std::make_shared<zo_obj>(class_code_v<T>, m);
}

W num(double x) { return std::make_shared<zo_obj>(x); }

// n x n sparse double with nnz entries spread over the columns.
W sparse_square(long n, long nnz)
{
    auto s = std::make_shared<sparse_matrix<double>>(n, n, 0);
    dim_vec counts(static_cast<std::size_t>(n), 0);
    const long per = nnz / n;
    for (long c = 0; c < n; ++c)
        counts[static_cast<std::size_t>(c)] = per;
    s->reserve(counts);
    for (long c = 0; c < n; ++c)
        for (long k = 0; k < per; ++k) {
            long& p = s->jce()[c];
            s->ir()[p] = (c * 7 + k * 13) % n;
            s->pr()[p] = 1.0 + static_cast<double>(k);
            ++p;
        }
    s->compress(false);
    return std::make_shared<zo_obj>(tc_sparse_double, s);
}

void per_element(benchmark::State& state, long elements)
{
    state.SetItemsProcessed(state.iterations() * elements);
    state.counters["ns_per_element"] = benchmark::Counter(
        static_cast<double>(elements), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Result elements per call are the figure's denominator.
void run(benchmark::State& state, const char* name, Ins in, long elements)
{
    lib();
    builtin_fn fn = lookup_builtin_function(name);
    for (auto _ : state) {
        Ins args = in;
        Outs out{std::make_shared<zo_obj>()};
        fn(args, out);
        benchmark::DoNotOptimize(out[0]->payload.get());
    }
    per_element(state, elements);
}

constexpr long n7 = 10000000;

void BM_horzcat_rows(benchmark::State& s)
{
    run(s, "horzcat", {counting<double>({1, n7}), counting<double>({1, n7})}, 2 * n7);
}
void BM_horzcat_columns(benchmark::State& s)
{
    run(s, "horzcat", {counting<double>({1000, n7 / 1000}), counting<double>({1000, n7 / 1000})}, 2 * n7);
}
void BM_vertcat_rows(benchmark::State& s)
{
    run(s, "vertcat", {counting<double>({1, n7}), counting<double>({1, n7})}, 2 * n7);
}
void BM_vertcat_columns(benchmark::State& s)
{
    run(s, "vertcat", {counting<double>({n7 / 1000, 1000}), counting<double>({n7 / 1000, 1000})}, 2 * n7);
}
void BM_horzcat_int8_double(benchmark::State& s)
{
    run(s, "horzcat", {counting<int8>({1000, n7 / 1000}), counting<double>({1000, n7 / 1000})}, 2 * n7);
}
void BM_horzcat_1000_small(benchmark::State& s)
{
    Ins in;
    for (int k = 0; k < 1000; ++k)
        in.push_back(counting<double>({10, 10}));
    run(s, "horzcat", in, 100000);
}
void BM_cat3(benchmark::State& s)
{
    run(s, "cat", {num(3), counting<double>({1000, n7 / 1000}), counting<double>({1000, n7 / 1000})}, 2 * n7);
}
void BM_horzcat_sparse(benchmark::State& s)
{
    const W sp = sparse_square(1000000, 1000000);
    run(s, "horzcat", {sp, sp}, 2000000);
}

// A fresh allocation and a memcpy of n doubles, the floor of every job above.
void BM_memcpy(benchmark::State& state)
{
    const long n = state.range(0);
    std::vector<double> src(static_cast<std::size_t>(n), 1.0);
    for (auto _ : state) {
        std::unique_ptr<double[]> dst(new double[static_cast<std::size_t>(n)]);
        std::memcpy(dst.get(), src.data(), static_cast<std::size_t>(n) * sizeof(double));
        benchmark::DoNotOptimize(dst.get());
    }
    per_element(state, n);
}

} // namespace

BENCHMARK(BM_horzcat_rows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_horzcat_columns)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_vertcat_rows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_vertcat_columns)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_horzcat_int8_double)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_horzcat_1000_small)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_cat3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_horzcat_sparse)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_memcpy)->Arg(20000000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
