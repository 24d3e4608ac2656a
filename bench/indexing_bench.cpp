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
    const zvbench::faults_per_call faults;
    for (auto _ : state) {
        Outs out{std::make_shared<zo_obj>()};
        block(in, out);
        benchmark::DoNotOptimize(out[0]->payload.get());
    }
    faults.report(state);
    per_element(state, elements);
}

// B = A(idx), idx a random vector as long as A; range(1): 1 for one thread, 0 for the default team.
void BM_read_random_index(benchmark::State& s)
{
    lib();
    const long n = s.range(0);
    zvbench::team_of team(s, 1);
    read(s, {counting(n, 1), random_index(n, n)}, n);
}

// B = A(mask), about half the mask true; range(1) as for A(idx).
void BM_read_mask(benchmark::State& s)
{
    lib();
    const long n = s.range(0);
    zvbench::team_of team(s, 1);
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
    zvbench::team_of team(s, 1);
    builtin_fn block = lookup_builtin_function("block");
    const zvbench::faults_per_call faults;
    for (auto _ : s) {
        Outs none;
        block(in, none);
        benchmark::DoNotOptimize(a->payload.get());
    }
    faults.report(s);
    per_element(s, n);
}

// C{i} on a 1e6-element cell, i running over every element.
void BM_brace_read(benchmark::State& s)
{
    lib();
    const long n = s.range(0);
    auto c = std::make_shared<cell_array>(dim_vec{1, n});
    for (long k = 0; k < n; ++k)
        (*c)[k] = std::make_shared<zo_obj>(double(k));
    W cell = std::make_shared<zo_obj>(tc_cell, c);
    std::vector<W> subs;
    for (long k = 0; k < n; ++k)
        subs.push_back(std::make_shared<zo_obj>(double(k + 1)));
    builtin_fn brace_get = lookup_builtin_function("brace_get");
    for (auto _ : s) {
        for (long k = 0; k < n; ++k) {
            Ins in{cell, subs[static_cast<std::size_t>(k)]};
            Outs out{std::make_shared<zo_obj>()};
            brace_get(in, out);
            benchmark::DoNotOptimize(out[0]->payload.get());
        }
    }
    per_element(s, n);
}

// s(k) = t on a 1e5-element struct array, k running over every element.
void BM_struct_assign(benchmark::State& s)
{
    lib();
    const long n = s.range(0);
    auto st = std::make_shared<structure>(1, n);
    for (const char* f : {"a", "b"}) {
        auto& t = st->create_field_table(f);
        for (long k = 0; k < n; ++k)
            t[k] = std::make_shared<zo_obj>(double(k));
    }
    W target = std::make_shared<zo_obj>(tc_struct, st);
    auto one = std::make_shared<structure>(1, 1);
    one->create_field_table("b")[0] = std::make_shared<zo_obj>(2.0);
    one->create_field_table("a")[0] = std::make_shared<zo_obj>(1.0);
    W value = std::make_shared<zo_obj>(tc_struct, one);
    std::vector<W> subs;
    for (long k = 0; k < n; ++k)
        subs.push_back(std::make_shared<zo_obj>(double(k + 1)));
    builtin_fn block = lookup_builtin_function("block");
    for (auto _ : s) {
        for (long k = 0; k < n; ++k) {
            Ins in{target, subs[static_cast<std::size_t>(k)], value};
            Outs none;
            block(in, none);
        }
        benchmark::DoNotOptimize(target->payload.get());
    }
    per_element(s, n);
}

// A 1e6-by-1e6 sparse matrix with 1e6 stored values at random places.
W sparse_square()
{
    static W a = [] {
        const long n = 1000000;
        std::mt19937_64 gen(9);
        std::uniform_int_distribution<long> d(0, n - 1);
        std::vector<triplet<double>> t;
        t.reserve(static_cast<std::size_t>(n));
        for (long k = 0; k < n; ++k)
            t.push_back({d(gen), d(gen), double(k + 1)});
        return std::make_shared<zo_obj>(tc_sparse_double, std::make_shared<sparse_matrix<double>>(t, n, n));
    }();
    return a;
}

// A(idx) with 1e6 random linear positions: per subscript element.
void BM_sparse_read_linear(benchmark::State& s)
{
    lib();
    const long n = s.range(0);
    read(s, {sparse_square(), random_index(n, 1000000L * 1000000L)}, n);
}

// A(:,cols), cols random columns (repeats kept): per selected column
// (bench/scipy_ref.py read times scipy on the same job); range(1) as for A(idx).
void BM_sparse_read_columns(benchmark::State& s)
{
    lib();
    const long n = s.range(0);
    zvbench::team_of team(s, 1);
    read(s, {sparse_square(), std::make_shared<zo_obj>(":", tc_char), random_index(n, 1000000)}, n);
}

// A(r,c), n_r given (below and above 128), 1e5 random columns: per (row, column) pair.
void BM_sparse_read_block(benchmark::State& s)
{
    lib();
    const long nr = s.range(0), nc = 100000;
    read(s, {sparse_square(), random_index(nr, 1000000), random_index(nc, 1000000)}, nr * nc);
}

} // namespace

BENCHMARK(BM_brace_read)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_struct_assign)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_sparse_read_linear)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_sparse_read_columns)->Apply(zvbench::team_decades);
BENCHMARK(BM_sparse_read_block)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_read_random_index)->Apply(zvbench::team_decades);
BENCHMARK(BM_read_mask)->Apply(zvbench::team_decades);
BENCHMARK(BM_read_columns)->Arg(100000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_assign_random_index)->Apply(zvbench::team_decades);

BENCHMARK_MAIN();
