// issorted on sorted data (every element is read), as the host calls it.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "builtin_bench.hpp"

using namespace zenvol;

namespace {

using zvbench::lib;
using zvbench::per_element;

void run(benchmark::State& state, Ins in, long elements)
{
    lib();
    const zvbench::team_of team(state, 1);
    builtin_fn issorted = lookup_builtin_function("issorted");
    for (auto _ : state) {
        Outs out{std::make_shared<zo_obj>()};
        issorted(in, out);
        if (!out[0]->get<matrix<logical>>()[0])
            state.SkipWithError("not sorted");
        benchmark::DoNotOptimize(out[0]->payload.get());
    }
    per_element(state, elements);
}

// 0, 1, 2, ... in storage order: every column, and every row, ascends.
template <class T> W counting(long rows, long cols)
{
    auto m = std::make_shared<matrix<T>>(rows, cols);
    long k = 0;
    for (T& x : *m)
        x = static_cast<T>(k++);
    return std::make_shared<zo_obj>(class_code_v<T>, m);
}

// issorted(x), x a sorted column.
void BM_double_column(benchmark::State& s) { run(s, {counting<double>(s.range(0), 1)}, s.range(0)); }

// issorted(k), k = (1:n)*7919: a sorted row.
void BM_survey_row(benchmark::State& s) { run(s, {zvbench::survey_row(s.range(0), false)}, s.range(0)); }

// issorted(x, 2), x a 1000-row matrix: strided vectors.
void BM_double_rows(benchmark::State& s)
{
    run(s, {counting<double>(1000, s.range(0) / 1000), std::make_shared<zo_obj>(2.0)}, s.range(0));
}

// issorted(z) on a complex column of growing magnitude, ComparisonMethod 'auto'.
void BM_complex_column(benchmark::State& s)
{
    const long n = s.range(0);
    auto m = std::make_shared<matrix<complex_double>>(n, 1);
    for (long k = 0; k < n; ++k)
        (*m)[k] = complex_double(static_cast<double>(k), 0.5 * static_cast<double>(k));
    run(s, {std::make_shared<zo_obj>(tc_complex_double, m)}, n);
}

// issorted(s) on a sorted string column of zero-padded numbers.
void BM_string_column(benchmark::State& s)
{
    const long n = s.range(0);
    auto m = std::make_shared<matrix<std::string>>(n, 1);
    for (long k = 0; k < n; ++k) {
        std::string t = std::to_string(k);
        (*m)[k] = "item" + std::string(8 - t.size(), '0') + t;
    }
    run(s, {std::make_shared<zo_obj>(tc_string, m)}, n);
}

// A sparse column of 2n rows, ascending: n implicit zeros on top, then n
// stored entries of growing magnitude.
template <class T> W sparse_column(long n, T step)
{
    std::vector<triplet<T>> t;
    t.reserve(static_cast<std::size_t>(n));
    for (long k = 0; k < n; ++k)
        t.push_back({n + k, 0, static_cast<double>(k + 1) * step});
    return std::make_shared<zo_obj>(sparse_code<T>::value, std::make_shared<sparse_matrix<T>>(t, 2 * n, 1));
}

// A wide sparse matrix of 10 rows, every entry stored, each row ascending.
template <class T> W sparse_wide(long n, T step)
{
    const long rows = 10, cols = n / rows;
    std::vector<triplet<T>> t;
    t.reserve(static_cast<std::size_t>(n));
    for (long c = 0; c < cols; ++c)
        for (long r = 0; r < rows; ++r)
            t.push_back({r, c, static_cast<double>(c + 1) * step});
    return std::make_shared<zo_obj>(sparse_code<T>::value, std::make_shared<sparse_matrix<T>>(t, rows, cols));
}

const W dim2 = std::make_shared<zo_obj>(2.0);

// issorted(S): one sparse column; ns per stored entry.
void BM_sparse_column(benchmark::State& s) { run(s, {sparse_column<double>(s.range(0), 1.0)}, s.range(0)); }
void BM_sparse_complex_column(benchmark::State& s)
{
    run(s, {sparse_column<complex_double>(s.range(0), complex_double(1, 0.5))}, s.range(0));
}
// issorted(S, 2): the rows of a wide matrix, through one transpose.
void BM_sparse_rows(benchmark::State& s) { run(s, {sparse_wide<double>(s.range(0), 1.0), dim2}, s.range(0)); }
void BM_sparse_complex_rows(benchmark::State& s)
{
    run(s, {sparse_wide<complex_double>(s.range(0), complex_double(1, 0.5)), dim2}, s.range(0));
}

} // namespace

BENCHMARK(BM_double_column)->ArgsProduct({{100000, 1000000, 10000000}, {1, 0}})->ArgNames({"", "one"})->Unit(benchmark::kMicrosecond)->Apply(zvbench::steady);
BENCHMARK(BM_survey_row)->ArgsProduct({{100000, 1000000, 10000000}, {1, 0}})->ArgNames({"", "one"})->Unit(benchmark::kMicrosecond)->Apply(zvbench::steady);
BENCHMARK(BM_double_rows)->ArgsProduct({{100000, 1000000, 10000000}, {1, 0}})->ArgNames({"", "one"})->Unit(benchmark::kMicrosecond)->Apply(zvbench::steady);
BENCHMARK(BM_complex_column)->ArgsProduct({{100000, 1000000, 10000000}, {1, 0}})->ArgNames({"", "one"})->Unit(benchmark::kMicrosecond)->Apply(zvbench::steady);
BENCHMARK(BM_string_column)->ArgsProduct({{100000, 1000000}, {1, 0}})->ArgNames({"", "one"})->Unit(benchmark::kMicrosecond)->Apply(zvbench::steady);

BENCHMARK(BM_sparse_column)->ArgsProduct({{100000, 1000000, 10000000}, {1, 0}})->ArgNames({"", "one"})->Unit(benchmark::kMicrosecond)->Apply(zvbench::steady);
BENCHMARK(BM_sparse_complex_column)->ArgsProduct({{100000, 1000000, 10000000}, {1, 0}})->ArgNames({"", "one"})->Unit(benchmark::kMicrosecond)->Apply(zvbench::steady);
BENCHMARK(BM_sparse_rows)->ArgsProduct({{100000, 1000000, 10000000}, {1, 0}})->ArgNames({"", "one"})->Unit(benchmark::kMicrosecond)->Apply(zvbench::steady);
BENCHMARK(BM_sparse_complex_rows)->ArgsProduct({{100000, 1000000, 10000000}, {1, 0}})->ArgNames({"", "one"})->Unit(benchmark::kMicrosecond)->Apply(zvbench::steady);

BENCHMARK_MAIN();
