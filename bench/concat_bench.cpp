// Concatenation on large arrays, called by name as the host calls it, beside
// a memcpy of the bytes each result holds.
#include <benchmark/benchmark.h>

#include "builtin_bench.hpp"

using namespace zenvol;

namespace {

using zvbench::run;

// Initialised at namespace scope so the allocator settings are in place before main runs the first
// job; no job here builds a team_of, which would otherwise apply them.
const bool heap_reuse = zvbench::keep_large_blocks_on_heap();

// Values cycle 1, 2, ..., 99, 0, so they fit int8 as well as double and the mixed-class job joins
// equal data.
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
    // Integer division: entries beyond a multiple of n are dropped, and nnz below n gives an empty
    // matrix. 1000000 over 1000000 columns gives one entry each.
    const long per = nnz / n;
    for (long c = 0; c < n; ++c)
        counts[static_cast<std::size_t>(c)] = per;
    s->reserve(counts);
    for (long c = 0; c < n; ++c)
        for (long k = 0; k < per; ++k) {
            // A reference, so ++p moves the column's stored position itself and the next entry
            // lands one slot further on.
            long& p = s->jce()[c];
            s->ir()[p] = (c * 7 + k * 13) % n;
            s->pr()[p] = 1.0 + static_cast<double>(k);
            ++p;
        }
    s->compress(false);
    return std::make_shared<zo_obj>(tc_sparse_double, s);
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
// The result is 2-by-1e7 in column-major order, so elements of the two operands alternate in
// memory, unlike horzcat of the same rows, where each stays one contiguous run.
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
// 1000 operands of 100 elements make 100000, so the work per operand weighs far more here than in
// the two-operand jobs.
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
    // One stored entry per column, so the figure is per stored entry: 1000000 from each use of sp.
    const W sp = sparse_square(1000000, 1000000);
    run(s, "horzcat", {sp, sp}, 2000000);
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
// 20000000 doubles match the 2 * n7 elements of the large dense results.
BENCHMARK(zvbench::memcpy_floor)->Arg(20000000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
