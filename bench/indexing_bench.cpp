// Parenthesis indexing of large double arrays through block, as the host calls it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "builtin_bench.hpp"

using namespace zenvol;

namespace {

using zvbench::lib;
using zvbench::per_element;

template <class T> W array(const dim_vec& d)
{
    return std::make_shared<zo_obj>(class_code_v<T>, std::make_shared<matrix<T>>(d));
}

W counting(long rows, long cols)
{
    W a = array<double>({rows, cols});
    double k = 0;
    for (double& x : a->get<matrix<double>>())
        x = ++k;
    return a;
}

// n subscripts drawn uniformly from 1..bound.
W random_index(long n, long bound)
{
    W idx = array<double>({1, n});
    std::mt19937_64 gen(7);
    std::uniform_int_distribution<long> d(1, bound);
    for (double& x : idx->get<matrix<double>>())
        x = static_cast<double>(d(gen));
    return idx;
}

W random_mask(long n)
{
    W mask = array<logical>({n, 1});
    std::mt19937_64 gen(8);
    for (logical& b : mask->get<matrix<logical>>())
        b = (gen() & 1) != 0;
    return mask;
}

void read(benchmark::State& state, Ins in, long elements)
{
    builtin_fn block = lookup_builtin_function("block");
    for (auto _ : state) {
        Outs out{std::make_shared<zo_obj>()};
        block(in, out);
        benchmark::DoNotOptimize(out[0]->payload.get());
    }
    per_element(state, elements);
}

// B = A(idx), idx a random vector as long as A.
void BM_read_random_index(benchmark::State& s)
{
    lib();
    const long n = s.range(0);
    read(s, {counting(n, 1), random_index(n, n)}, n);
}

// B = A(mask), about half the mask true.
void BM_read_mask(benchmark::State& s)
{
    lib();
    const long n = s.range(0);
    W mask = random_mask(n);
    const long selected = std::count(mask->get<matrix<logical>>().begin(), mask->get<matrix<logical>>().end(), true);
    read(s, {counting(n, 1), mask}, selected);
}

// B = A(:,cols) on a 1000-row A, half its columns in random order.
void BM_read_columns(benchmark::State& s)
{
    lib();
    const long rows = 1000, cols = s.range(0) / rows;
    read(s, {counting(rows, cols), std::make_shared<zo_obj>(":", tc_char), random_index(cols / 2, cols)},
         rows * (cols / 2));
}

// A(idx) = v in place, idx a random vector as long as A.
void BM_assign_random_index(benchmark::State& s)
{
    lib();
    const long n = s.range(0);
    W a = counting(n, 1);
    Ins in{a, random_index(n, n), counting(1, n)};
    builtin_fn block = lookup_builtin_function("block");
    for (auto _ : s) {
        Outs none;
        block(in, none);
        benchmark::DoNotOptimize(a->payload.get());
    }
    per_element(s, n);
}

} // namespace

BENCHMARK(BM_read_random_index)->Arg(100000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_read_mask)->Arg(100000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_read_columns)->Arg(100000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_assign_random_index)->Arg(100000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
