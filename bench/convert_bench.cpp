// Conversions of large arrays, each on one thread and on the default team.
#include <benchmark/benchmark.h>

#include <random>

#include "builtin_bench.hpp"

using namespace zenvol;

namespace {

V random_doubles(long n) { return zvbench::uniform_doubles(n, -300.0, 300.0, 1); }

V random_int32(long n)
{
    auto m = std::make_shared<matrix<int32>>(dim_vec{n, 1});
    std::mt19937 gen(2);
    for (int32& x : *m)
        x = static_cast<int32>(gen());
    return std::make_shared<zo_obj>(tc_int32, m);
}

// builtin(make(range(0))); range(1): 1 for one thread, 0 for the default team.
void conversion(benchmark::State& s, const char* builtin, V (*make)(long))
{
    zvbench::team_of team(s, 1);
    zvbench::run(s, builtin, make(s.range(0)));
}

void BM_int32_of_double(benchmark::State& s) { conversion(s, "int32", random_doubles); }
void BM_uint8_of_double(benchmark::State& s) { conversion(s, "uint8", random_doubles); }
void BM_double_of_int32(benchmark::State& s) { conversion(s, "double", random_int32); }
void BM_logical_of_double(benchmark::State& s) { conversion(s, "logical", random_doubles); }
// isnan writes a logical array as logical does (numpy: np.isnan).
void BM_isnan_of_double(benchmark::State& s) { conversion(s, "isnan", random_doubles); }

// swapbytes of the survey's residues (numpy: x.byteswap()).
V residues(long n) { return zvbench::survey_row(n, true); }
void BM_swapbytes(benchmark::State& s)
{
    zvbench::lib();
    conversion(s, "swapbytes", residues);
}

} // namespace

BENCHMARK(BM_int32_of_double)->Apply(zvbench::team_decades);
BENCHMARK(BM_uint8_of_double)->Apply(zvbench::team_decades);
BENCHMARK(BM_double_of_int32)->Apply(zvbench::team_decades);
BENCHMARK(BM_logical_of_double)->Apply(zvbench::team_decades);
BENCHMARK(BM_isnan_of_double)->Apply(zvbench::team_decades);
BENCHMARK(BM_swapbytes)->Apply(zvbench::team_decades);

BENCHMARK_MAIN();
