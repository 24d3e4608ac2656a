// sortrows of an n-by-3 double matrix with many ties ([B, I]) and issortedrows
// of the result, as the host calls them. Column 1 holds 100 values, column 2
// ten, column 3 random normals, so most keys are decided by a later column.
#include <benchmark/benchmark.h>

#include <random>

#include "builtin_bench.hpp"

using namespace zenvol;

namespace {


// [B, I] = sortrows(A): ns per row.
void BM_sortrows_double_n3(benchmark::State& s)
{
    const long n = s.range(0);
    zvbench::lib();
    const zvbench::team_of team(s, 1);
    zvbench::run(s, "sortrows", {zvbench::tied_rows(n)}, n, 2);
}

// issortedrows(B) on the sorted rows: ns per row.
void BM_issortedrows_double_n3(benchmark::State& s)
{
    const long n = s.range(0);
    zvbench::lib();
    Outs sorted = zv::call("sortrows", {zvbench::tied_rows(n)}, 1);
    const zvbench::team_of team(s, 1);
    zvbench::run(s, "issortedrows", {sorted[0]}, n, 1);
}

} // namespace

BENCHMARK(BM_sortrows_double_n3)->Apply(zvbench::team_decades);
BENCHMARK(BM_issortedrows_double_n3)->Apply(zvbench::team_decades);
BENCHMARK_MAIN();
