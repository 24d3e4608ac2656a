// The rearranging builtins on large double arrays, called by name as the host
// calls them, beside a memcpy of the bytes each result holds.
#include <benchmark/benchmark.h>

#include "builtin_bench.hpp"

using namespace zenvol;

namespace {

using zvbench::run;

// Large results are served from the heap and reused between iterations, as
// numpy's come from huge pages: otherwise every iteration pays the kernel's
// first touch of tens of megabytes of fresh pages, the same for every job.
const bool heap_reuse = zvbench::keep_large_blocks_on_heap();

W counting(const dim_vec& d)
{
    auto m = std::make_shared<matrix<double>>(d);
    double k = 0;
    for (double& x : *m)
        x = ++k;
    return std::make_shared<zo_obj>(tc_double, m);
}

W row(std::initializer_list<double> v)
{
    auto m = std::make_shared<matrix<double>>(dim_vec{1, static_cast<long>(v.size())});
    std::copy(v.begin(), v.end(), m->begin());
    return std::make_shared<zo_obj>(tc_double, m);
}

W num(double x) { return std::make_shared<zo_obj>(x); }

void BM_permute_312(benchmark::State& s) { run(s, "permute", {counting({1000, 1000, 10}), row({3, 1, 2})}, 10000000); }
void BM_rot90(benchmark::State& s) { run(s, "rot90", {counting({4000, 4000})}, 16000000); }
void BM_repmat_4x4(benchmark::State& s) { run(s, "repmat", {counting({1000, 1000}), row({4, 4})}, 16000000); }
void BM_circshift_row(benchmark::State& s) { run(s, "circshift", {counting({1, 10000000}), num(3)}, 10000000); }
void BM_circshift_matrix(benchmark::State& s) { run(s, "circshift", {counting({1000, 10000}), row({3, 7})}, 10000000); }
void BM_reshape(benchmark::State& s) { run(s, "reshape", {counting({1, 10000000}), row({10000, 1000})}, 10000000); }
void BM_repelem_3(benchmark::State& s) { run(s, "repelem", {counting({1, 1000000}), num(3)}, 3000000); }

} // namespace

BENCHMARK(BM_permute_312)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_rot90)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_repmat_4x4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_circshift_row)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_circshift_matrix)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_reshape)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_repelem_3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(zvbench::memcpy_floor)->Arg(3000000)->Arg(10000000)->Arg(16000000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
