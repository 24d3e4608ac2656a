// The builtins that make cells of many small values, called by name as the
// host calls them: each element is a value of its own, so these measure the
// value model's small blocks as much as the builtins.
#include <benchmark/benchmark.h>

#include "builtin_bench.hpp"

using namespace zenvol;

namespace {

using zvbench::run;

W counting_row(long n)
{
    auto m = std::make_shared<matrix<double>>(dim_vec{1, n});
    double k = 0;
    for (double& x : *m)
        x = ++k;
    return std::make_shared<zo_obj>(tc_double, m);
}

// n rows of "ab  ": each row trimmed to its own 1x2 text.
W text_rows(long n)
{
    auto m = std::make_shared<matrix<char>>(dim_vec{n, 4}, ' ');
    for (long i = 0; i < n; ++i) {
        (*m)[i] = 'a';
        (*m)[i + n] = 'b';
    }
    return std::make_shared<zo_obj>(tc_char, m);
}

W text(const char* t) { return std::make_shared<zo_obj>(t, tc_char); }

void BM_num2cell(benchmark::State& s) { run(s, "num2cell", counting_row(s.range(0))); }
void BM_cellstr(benchmark::State& s) { run(s, "cellstr", text_rows(s.range(0))); }
void BM_mat2cell_rows(benchmark::State& s)
{
    const long n = s.range(0);
    auto ones = std::make_shared<matrix<double>>(dim_vec{1, n}, 1.0);
    run(s, "mat2cell", {counting_row(n), std::make_shared<zo_obj>(1.0), std::make_shared<zo_obj>(tc_double, ones)}, n);
}
void BM_arrayfun_cells(benchmark::State& s)
{
    W handle = std::make_shared<zo_obj>(tc_function_handle, new function_handle("numel", 1));
    run(s, "arrayfun", {handle, counting_row(s.range(0)), text("UniformOutput"), std::make_shared<zo_obj>(false)},
        s.range(0));
}

} // namespace

BENCHMARK(BM_num2cell)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_cellstr)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_mat2cell_rows)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_arrayfun_cells)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
