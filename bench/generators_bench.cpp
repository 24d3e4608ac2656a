// The array generators and the cell builtins, called by name as the host
// calls them: colon and linspace of 1e7 doubles, magic, meshgrid, the cost
// per call of cellfun's collector, num2cell and mat2cell of 1e6 elements.
#include <benchmark/benchmark.h>

#include "builtin_bench.hpp"

using namespace zenvol;

namespace {

using zvbench::lib;
using zvbench::per_element;
using zvbench::run;

const bool heap_reuse = zvbench::keep_large_blocks_on_heap();

W num(double x) { return std::make_shared<zo_obj>(x); }

void BM_colon_1e7(benchmark::State& state) { run(state, "colon", {num(0), num(0.5), num(5e6 - 0.5)}, 10000000); }
BENCHMARK(BM_colon_1e7)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void BM_colon_int32_1e7(benchmark::State& state)
{
    run(state, "colon", {std::make_shared<zo_obj>(int32(1)), std::make_shared<zo_obj>(int32(10000000))}, 10000000);
}
BENCHMARK(BM_colon_int32_1e7)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_linspace_1e7(benchmark::State& state) { run(state, "linspace", {num(0), num(1), num(1e7)}, 10000000); }
BENCHMARK(BM_linspace_1e7)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void BM_logspace_1e6(benchmark::State& state) { run(state, "logspace", {num(0), num(3), num(1e6)}, 1000000); }
BENCHMARK(BM_logspace_1e6)->Unit(benchmark::kMillisecond)->UseRealTime();

// logspace(0, 1, n) on one thread and on the default team (numpy: np.logspace(0, 1, n)).
void BM_logspace(benchmark::State& state)
{
    lib();
    const zvbench::team_of team(state, 1);
    run(state, "logspace", {num(0), num(1), num(static_cast<double>(state.range(0)))}, state.range(0));
}
BENCHMARK(BM_logspace)->Apply(zvbench::team_decades);

void BM_meshgrid_3000(benchmark::State& state)
{
    lib();
    Outs r = zv::call("colon", {num(1), num(3000)});
    run(state, "meshgrid", {r[0]}, 2 * 3000L * 3000L, 2);
}
BENCHMARK(BM_meshgrid_3000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_magic_1000(benchmark::State& state) { run(state, "magic", {num(1000)}, 1000000); }
BENCHMARK(BM_magic_1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The collector's cost per call: numel of each of 1e6 cells.
void BM_cellfun_numel_1e6(benchmark::State& state)
{
    lib();
    Outs c = zv::call("num2cell", {zv::call("colon", {num(1), num(1e6)})[0]});
    W f = std::make_shared<zo_obj>(tc_function_handle, new function_handle("numel", 1));
    run(state, "cellfun", {f, c[0]}, 1000000);
}
BENCHMARK(BM_cellfun_numel_1e6)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_num2cell_1e6(benchmark::State& state)
{
    lib();
    Outs x = zv::call("colon", {num(1), num(1e6)});
    run(state, "num2cell", {x[0]}, 1000000);
}
BENCHMARK(BM_num2cell_1e6)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

W filled(double x, long n)
{
    auto* m = new matrix<double>(1, n);
    std::fill(m->begin(), m->end(), x);
    return std::make_shared<zo_obj>(tc_double, m);
}

// A 1000-by-1000 double cut into 100-by-100 blocks of 10-by-10.
void BM_mat2cell_blocks_1e6(benchmark::State& state)
{
    lib();
    W a = std::make_shared<zo_obj>(tc_double, new matrix<double>(1000, 1000, 1.0));
    run(state, "mat2cell", {a, filled(10, 100), filled(10, 100)}, 1000000);
}
BENCHMARK(BM_mat2cell_blocks_1e6)->Unit(benchmark::kMillisecond)->UseRealTime();

// A column of 1e6 doubles cut into 1e6 scalars: the cost of one block.
void BM_mat2cell_scalars_1e6(benchmark::State& state)
{
    lib();
    W a = std::make_shared<zo_obj>(tc_double, new matrix<double>(1000000, 1, 1.0));
    run(state, "mat2cell", {a, filled(1, 1000000)}, 1000000);
}
BENCHMARK(BM_mat2cell_scalars_1e6)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

BENCHMARK_MAIN();
