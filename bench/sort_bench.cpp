// sort of large arrays as the host calls it: B alone and [B, I], vectors and
// the columns of a 1000-row matrix, on one thread and on the default team.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "builtin_bench.hpp"

using namespace zenvol;

namespace {

using zvbench::lib;
using zvbench::per_element;

template <class T> W dense(long rows, long cols)
{
    return std::make_shared<zo_obj>(class_code_v<T>, std::make_shared<matrix<T>>(dim_vec{rows, cols}));
}

W normal_doubles(long rows, long cols)
{
    W a = dense<double>(rows, cols);
    std::mt19937_64 g(42);
    std::normal_distribution<double> d;
    for (double& x : a->get<matrix<double>>())
        x = d(g);
    return a;
}

// Integers over their whole range: int64 keys go to the radix sort of
// 8-byte keys (B) and of wide keys ([B, I]).
template <class I> W random_integers(long n)
{
    W a = dense<I>(n, 1);
    std::mt19937_64 g(43);
    for (I& x : a->get<matrix<I>>())
        x = static_cast<I>(g());
    return a;
}
W random_int32(long n) { return random_integers<int32>(n); }
W random_int64(long n) { return random_integers<int64>(n); }

W normal_complex(long n)
{
    W a = dense<complex_double>(n, 1);
    std::mt19937_64 g(44);
    std::normal_distribution<double> d;
    for (complex_double& x : a->get<matrix<complex_double>>())
        x = {d(g), d(g)};
    return a;
}

W random_strings(long n)
{
    W a = dense<std::string>(n, 1);
    std::mt19937_64 g(45);
    char buf[16];
    for (std::string& s : a->get<matrix<std::string>>()) {
        std::snprintf(buf, sizeof buf, "item%08ld", static_cast<long>(g() % 100000000));
        s = buf;
    }
    return a;
}

// A rows x cols sparse double matrix holding about 1% of its elements.
W sparse_percent(long rows, long cols)
{
    std::vector<triplet<double>> t;
    std::mt19937_64 g(46);
    std::normal_distribution<double> d;
    const long stored = rows * cols / 100;
    for (long k = 0; k < stored; ++k)
        t.push_back({static_cast<long>(g() % rows), static_cast<long>(g() % cols), d(g)});
    return std::make_shared<zo_obj>(tc_sparse_double, std::make_shared<sparse_matrix<double>>(t, rows, cols));
}

// state.range(1): 1 for one thread, 0 for the default team (zvbench::team_of).
void run(benchmark::State& state, Ins in, std::size_t outputs, long elements)
{
    lib();
    builtin_fn sort = lookup_builtin_function("sort");
    const zvbench::team_of team(state, 1);
    const zvbench::faults_per_call faults;
    for (auto _ : state) {
        Outs out;
        for (std::size_t k = 0; k < outputs; ++k)
            out.push_back(std::make_shared<zo_obj>());
        sort(in, out);
        benchmark::DoNotOptimize(out[0]->payload.get());
    }
    faults.report(state);
    per_element(state, elements);
}

// make(n) builds the operand of n elements; outputs: 1 for B, 2 for [B, I].
void BM_sort(benchmark::State& state, W (*make)(long), std::size_t outputs)
{
    const long n = state.range(0);
    run(state, {make(n)}, outputs, n);
}

W double_vector(long n) { return normal_doubles(n, 1); }
W double_columns(long n) { return normal_doubles(1000, n / 1000); }
// Per element of the whole matrix; about 1% of them are stored.
W sparse_columns(long n) { return sparse_percent(10000, n / 10000); }

// Every row is timed on calls that find their memory from the calls before,
// as a host's loop of sorts does: the first call of a 1e7 row faults in some
// 400 MB of fresh pages (outputs, keys, the team's spare), which on this
// virtualised machine costs over a second, far more than the sort. Without
// a warm-up that call can be the row's only timed iteration (the first
// repetition's count serves the later ones). Both forms get the same.
void steady(benchmark::internal::Benchmark* b)
{
    if (std::getenv("ZV_BENCH_QUICK"))
        b->MinTime(0.3)->MinWarmUpTime(0.2)->Unit(benchmark::kMillisecond)->UseRealTime();
    else
        b->MinTime(0.5)->MinWarmUpTime(0.3)->Unit(benchmark::kMillisecond)->UseRealTime();
}

void sizes(benchmark::internal::Benchmark* b)
{
    for (long n : {100000L, 1000000L, 10000000L})
        for (long threads : {1L, 0L})
            b->Args({n, threads});
    steady(b);
}

void large(benchmark::internal::Benchmark* b)
{
    for (long n : {1000000L, 10000000L})
        for (long threads : {1L, 0L})
            b->Args({n, threads});
    steady(b);
}

void text_sizes(benchmark::internal::Benchmark* b)
{
    for (long n : {100000L, 1000000L})
        for (long threads : {1L, 0L})
            b->Args({n, threads});
    steady(b);
}

void one_thread(benchmark::internal::Benchmark* b)
{
    b->Args({10000000L, 1});
    steady(b);
}

// sort(c), c = cellstr(string(x)) of the survey's residues, the cell made
// once outside the timing (Python: sorted(list) of the same texts).
void BM_sort_cellstr(benchmark::State& state)
{
    lib();
    const long n = state.range(0);
    const Outs texts = zv::call("string", {zvbench::survey_row(n, true)});
    const Outs cell = zv::call("cellstr", {texts[0]});
    const zvbench::team_of team(state, 1);
    zvbench::run(state, "sort", Ins{cell[0]}, n);
}

} // namespace

BENCHMARK_CAPTURE(BM_sort, double_vector, double_vector, 1)->Apply(sizes);
BENCHMARK_CAPTURE(BM_sort, double_vector_index, double_vector, 2)->Apply(sizes);
BENCHMARK_CAPTURE(BM_sort, double_columns, double_columns, 1)->Apply(sizes);
BENCHMARK_CAPTURE(BM_sort, double_columns_index, double_columns, 2)->Apply(sizes);
BENCHMARK_CAPTURE(BM_sort, int32_vector, random_int32, 1)->Apply(sizes);
BENCHMARK_CAPTURE(BM_sort, int32_vector_index, random_int32, 2)->Apply(sizes);
BENCHMARK_CAPTURE(BM_sort, int64_vector, random_int64, 1)->Apply(sizes);
BENCHMARK_CAPTURE(BM_sort, int64_vector_index, random_int64, 2)->Apply(sizes);
BENCHMARK_CAPTURE(BM_sort, complex_vector, normal_complex, 1)->Apply(large);
BENCHMARK_CAPTURE(BM_sort, complex_vector_index, normal_complex, 2)->Apply(large);
BENCHMARK_CAPTURE(BM_sort, string_vector, random_strings, 1)->Apply(text_sizes);
BENCHMARK_CAPTURE(BM_sort, string_vector_index, random_strings, 2)->Apply(text_sizes);
BENCHMARK_CAPTURE(BM_sort, sparse_columns, sparse_columns, 1)->Apply(one_thread);
BENCHMARK_CAPTURE(BM_sort, sparse_columns_index, sparse_columns, 2)->Apply(one_thread);

BENCHMARK(BM_sort_cellstr)->Apply(zvbench::team_decades);

BENCHMARK_MAIN();
