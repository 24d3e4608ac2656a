// categorical of numbers and texts, with and without VALUESET, and countcats
// on one thread and on the default team (numpy's np.unique with return_inverse and
// np.bincount in bench/numpy_ref.py do the nearest jobs).
//
// The c100 jobs, one thread and the default team (range(1) 1 and 0): c of
// 100 whole values, c(i) = mod(mod(7919 i, 1000003), 100) for i = 1..n, as
// a row; categorical(c), categorical(c, 0:999) and categorical of
// cellstr(string(c)), whose texts are made by those builtins as a user's
// are. pandas' pd.Categorical of the same data is their peer
// (bench/numpy_ref.py categorical).
#include "builtin_bench.hpp"

using namespace zenvol;

namespace {

// n values drawn from `distinct` whole values.
template <class T> V draws(long n, long distinct, unsigned seed)
{
    std::mt19937_64 g(seed);
    auto m = std::make_shared<matrix<T>>(dim_vec{n, 1});
    for (T& x : *m)
        x = static_cast<T>(g() % static_cast<std::uint64_t>(distinct));
    return std::make_shared<zo_obj>(class_code_v<T>, m);
}

template <class T> V first_values(long n)
{
    auto m = std::make_shared<matrix<T>>(dim_vec{1, n});
    for (long i = 0; i < n; ++i)
        (*m)[i] = static_cast<T>(i);
    return std::make_shared<zo_obj>(class_code_v<T>, m);
}

// A cell of n texts drawn from 100 names.
V texts(long n)
{
    std::mt19937_64 g(3);
    auto c = std::make_shared<cell_array>(dim_vec{n, 1});
    for (W& x : *c)
        x = std::make_shared<zo_obj>(("name" + std::to_string(g() % 100)).c_str(), tc_char);
    return std::make_shared<zo_obj>(tc_cell, c);
}

V call(const char* name, V x)
{
    Ins in{std::move(x)};
    Outs out{std::make_shared<zo_obj>()};
    lookup_builtin_function(name)(in, out);
    return out[0];
}

void run_team(benchmark::State& state, const Ins& in)
{
    zvbench::lib();
    const zvbench::team_of team(state, 1);
    zvbench::run(state, "categorical", in, state.range(0));
}

void categorical_c100(benchmark::State& state) { run_team(state, Ins{zvbench::c100(state.range(0))}); }
void categorical_c100_valueset(benchmark::State& state)
{
    run_team(state, Ins{zvbench::c100(state.range(0)), first_values<double>(1000)});
}
void categorical_c100_cellstr(benchmark::State& state)
{
    zvbench::lib();
    run_team(state, Ins{call("cellstr", call("string", zvbench::c100(state.range(0))))});
}

void categorical_int32(benchmark::State& state)
{
    zvbench::run(state, "categorical", draws<int32>(state.range(0), 100, 1));
}
void categorical_double(benchmark::State& state)
{
    zvbench::run(state, "categorical", draws<double>(state.range(0), 100, 2));
}
void categorical_double_valueset(benchmark::State& state)
{
    zvbench::run(state, "categorical", Ins{draws<double>(state.range(0), 2000, 4), first_values<double>(1000)},
                 state.range(0));
}
void categorical_cell(benchmark::State& state) { zvbench::run(state, "categorical", texts(state.range(0))); }

V categories_of(long n)
{
    zvbench::lib();
    Ins in{draws<int32>(n, 100, 5)};
    Outs out{std::make_shared<zo_obj>()};
    lookup_builtin_function("categorical")(in, out);
    return out[0];
}

// countcats on one thread and on the default team (range(1), zvbench::team_of).
void countcats(benchmark::State& state)
{
    const V c = categories_of(state.range(0));
    const zvbench::team_of team(state, 1);
    zvbench::run(state, "countcats", c);
}

} // namespace

BENCHMARK(categorical_c100)->Apply(zvbench::team_decades);
BENCHMARK(categorical_c100_valueset)->Apply(zvbench::team_decades);
BENCHMARK(categorical_c100_cellstr)->Apply(zvbench::team_decades);
BENCHMARK(categorical_int32)->Arg(100000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(categorical_double)->Arg(100000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(categorical_double_valueset)->Arg(100000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(categorical_cell)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(countcats)->Apply(zvbench::team_decades);

BENCHMARK_MAIN();
