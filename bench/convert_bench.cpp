// Conversions of large arrays; compare OMP_NUM_THREADS=1 with the default team.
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

void BM_int32_of_double(benchmark::State& s) { zvbench::run(s, "int32", random_doubles(s.range(0))); }
void BM_uint8_of_double(benchmark::State& s) { zvbench::run(s, "uint8", random_doubles(s.range(0))); }
void BM_double_of_int32(benchmark::State& s) { zvbench::run(s, "double", random_int32(s.range(0))); }
void BM_logical_of_double(benchmark::State& s) { zvbench::run(s, "logical", random_doubles(s.range(0))); }

} // namespace

BENCHMARK(BM_int32_of_double)->Arg(1000)->Arg(100000)->Arg(1000000)->Arg(10000000)->UseRealTime();
BENCHMARK(BM_uint8_of_double)->Arg(1000)->Arg(100000)->Arg(1000000)->Arg(10000000)->UseRealTime();
BENCHMARK(BM_double_of_int32)->Arg(1000)->Arg(100000)->Arg(1000000)->Arg(10000000)->UseRealTime();
BENCHMARK(BM_logical_of_double)->Arg(1000)->Arg(100000)->Arg(1000000)->Arg(10000000)->UseRealTime();

BENCHMARK_MAIN();
