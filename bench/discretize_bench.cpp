// discretize of numbers by 100 given edges and by a count of 10 bins
// (numpy's np.searchsorted and np.histogram_bin_edges with searchsorted in
// bench/numpy_ref.py do the same jobs), and of datetimes by calendar month.
#include "builtin_bench.hpp"

using namespace zenvol;

namespace {

template <class T> V uniform_values(long n, unsigned seed)
{
    std::mt19937_64 g(seed);
    auto m = std::make_shared<matrix<T>>(dim_vec{n, 1});
    for (T& x : *m)
        x = static_cast<T>(static_cast<double>(g() % 1000000) / 1000.0);
    return std::make_shared<zo_obj>(class_code_v<T>, m);
}

V hundred_edges()
{
    auto m = std::make_shared<matrix<double>>(dim_vec{1, 100});
    for (long i = 0; i < 100; ++i)
        (*m)[i] = static_cast<double>(i) * 10.0;
    return std::make_shared<zo_obj>(tc_double, m);
}

template <class T> void by_edges(benchmark::State& state)
{
    zvbench::run(state, "discretize", Ins{uniform_values<T>(state.range(0), 1), hundred_edges()}, state.range(0));
}
template <class T> void by_count(benchmark::State& state)
{
    zvbench::run(state, "discretize", Ins{uniform_values<T>(state.range(0), 2), std::make_shared<zo_obj>(10.0)},
                 state.range(0));
}

// Datetimes spread over ten years in a zone with daylight-saving changes.
void by_month(benchmark::State& state)
{
    std::mt19937_64 g(3);
    auto* t = new datetime(state.range(0), 1);
    for (double& ms : t->data())
        ms = 1.5e12 + static_cast<double>(g() % 315360000000ULL);
    t->set_timezone("Europe/Paris");
    zvbench::run(state, "discretize", Ins{std::make_shared<zo_obj>(tc_datetime, t), std::make_shared<zo_obj>("month", tc_char)},
                 state.range(0));
}

} // namespace

BENCHMARK(by_edges<double>)->Arg(100000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(by_edges<int32>)->Arg(100000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(by_count<double>)->Arg(100000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(by_count<int32>)->Arg(100000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);

BENCHMARK(by_month)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
