// Indexed assignment into sparse double arrays through block, as the host
// calls it: A is 1000 rows by nnz/100 columns with 100 stored entries per
// column (rows drawn at random), nnz = range(0). ns per stored entry of the
// result. bench/scipy_ref.py times the same jobs on scipy.sparse.csc_matrix.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "builtin_bench.hpp"

using namespace zenvol;

namespace {

using zvbench::lib;
using zvbench::per_element;

constexpr long a_rows = 1000;
constexpr long per_column = 100;

W sparse_target(long nnz)
{
    const long cols = nnz / per_column;
    auto m = std::make_shared<sparse_matrix<double>>(a_rows, cols, nnz);
    std::mt19937_64 gen(5);
    std::vector<long> rows(a_rows);
    for (long r = 0; r < a_rows; ++r)
        rows[static_cast<std::size_t>(r)] = r;
    long q = 0;
    for (long c = 0; c < cols; ++c) {
        // per_column distinct rows, ascending.
        for (long k = 0; k < per_column; ++k)
            std::swap(rows[static_cast<std::size_t>(k)],
                      rows[static_cast<std::size_t>(k + static_cast<long>(gen() % (a_rows - k)))]);
        std::sort(rows.begin(), rows.begin() + per_column);
        m->jc()[c] = q;
        for (long k = 0; k < per_column; ++k, ++q) {
            m->ir()[q] = rows[static_cast<std::size_t>(k)];
            m->pr()[q] = 1.0 + static_cast<double>(q % 97);
        }
        m->jce()[c] = q;
    }
    m->jc()[cols] = q;
    return std::make_shared<zo_obj>(tc_sparse_double, m);
}

W dense(long rows, long cols, double first)
{
    auto m = std::make_shared<matrix<double>>(dim_vec{rows, cols});
    double k = first;
    for (double& x : *m)
        x = k++;
    return std::make_shared<zo_obj>(tc_double, m);
}

// n subscripts drawn uniformly from 1..bound.
W random_index(long n, long bound, unsigned seed)
{
    auto m = std::make_shared<matrix<double>>(dim_vec{1, n});
    std::mt19937_64 gen(seed);
    std::uniform_int_distribution<long> d(1, bound);
    for (double& x : *m)
        x = static_cast<double>(d(gen));
    return std::make_shared<zo_obj>(tc_double, m);
}

// n distinct subscripts of 1..bound in random order.
W distinct_index(long n, long bound, unsigned seed)
{
    std::vector<long> all(static_cast<std::size_t>(bound));
    for (long k = 0; k < bound; ++k)
        all[static_cast<std::size_t>(k)] = k + 1;
    std::shuffle(all.begin(), all.end(), std::mt19937_64(seed));
    auto m = std::make_shared<matrix<double>>(dim_vec{1, n});
    for (long k = 0; k < n; ++k)
        (*m)[k] = static_cast<double>(all[static_cast<std::size_t>(k)]);
    return std::make_shared<zo_obj>(tc_double, m);
}

W colon() { return std::make_shared<zo_obj>(":", tc_char); }

// The assignment on A in place, once per iteration; A's size stays (it is
// the same statement every time), so every iteration rebuilds the same A.
void assign(benchmark::State& s, W a, Ins subs_and_value)
{
    builtin_fn block = lookup_builtin_function("block");
    Ins in{a};
    in.insert(in.end(), subs_and_value.begin(), subs_and_value.end());
    for (auto _ : s) {
        Ins args = in;
        Outs none;
        block(args, none);
        benchmark::DoNotOptimize(a->payload.get());
    }
    per_element(s, a->get<sparse_matrix<double>>().nnz());
}

// A(idx) = v: nnz/10 random positions (repeats kept), v dense.
void BM_sparse_assign_positions(benchmark::State& s)
{
    lib();
    const long nnz = s.range(0), n = nnz / 10;
    W a = sparse_target(nnz);
    assign(s, a, {random_index(n, a_rows * (nnz / per_column), 3), dense(1, n, 1)});
}

// A(:,cols) = B: a tenth of the columns, B dense 1000 rows.
void BM_sparse_assign_columns(benchmark::State& s)
{
    lib();
    const long nnz = s.range(0), cols = nnz / per_column, n = cols / 10;
    W a = sparse_target(nnz);
    assign(s, a, {colon(), distinct_index(n, cols, 4), dense(a_rows, n, 1)});
}

// A(:,cols) = B with B sparse, 100 stored entries per column like A.
void BM_sparse_assign_columns_sparse(benchmark::State& s)
{
    lib();
    const long nnz = s.range(0), cols = nnz / per_column, n = cols / 10;
    W a = sparse_target(nnz);
    W b = sparse_target(n * per_column);
    assign(s, a, {colon(), distinct_index(n, cols, 4), b});
}

// A(rows,:) = B: ten rows, B dense.
void BM_sparse_assign_rows(benchmark::State& s)
{
    lib();
    const long nnz = s.range(0), cols = nnz / per_column;
    W a = sparse_target(nnz);
    assign(s, a, {distinct_index(10, a_rows, 6), colon(), dense(10, cols, 1)});
}

// A(i,j) = s: one element, the whole of A rebuilt.
void BM_sparse_assign_element(benchmark::State& s)
{
    lib();
    const long nnz = s.range(0);
    W a = sparse_target(nnz);
    assign(s, a, {std::make_shared<zo_obj>(500.0), std::make_shared<zo_obj>(double(nnz / per_column / 2)),
                  std::make_shared<zo_obj>(7.0)});
}

// A(s...) = []: the deletion made on a fresh copy of A each time (the copy
// is not timed).
void delete_from_copies(benchmark::State& s, W a, const std::vector<W>& subs)
{
    builtin_fn block = lookup_builtin_function("block");
    W empty = std::make_shared<zo_obj>(tc_double, std::make_shared<matrix<double>>(dim_vec{0, 0}));
    long stored = 0;
    for (auto _ : s) {
        s.PauseTiming();
        W copy = std::make_shared<zo_obj>(tc_sparse_double,
                                          std::make_shared<sparse_matrix<double>>(a->get<sparse_matrix<double>>()));
        s.ResumeTiming();
        Ins args{copy};
        args.insert(args.end(), subs.begin(), subs.end());
        args.push_back(empty);
        Outs none;
        block(args, none);
        stored = copy->get<sparse_matrix<double>>().nnz();
        benchmark::DoNotOptimize(copy->payload.get());
    }
    per_element(s, stored);
}

// A(:,c) = []: one column.
void BM_sparse_delete_column(benchmark::State& s)
{
    lib();
    const long nnz = s.range(0);
    delete_from_copies(s, sparse_target(nnz), {colon(), std::make_shared<zo_obj>(double(nnz / per_column / 2))});
}

// A(r,:) = []: every other row (1:2:end).
void BM_sparse_delete_rows(benchmark::State& s)
{
    lib();
    auto r = std::make_shared<matrix<double>>(dim_vec{1, a_rows / 2});
    for (long k = 0; k < a_rows / 2; ++k)
        (*r)[k] = static_cast<double>(2 * k + 1);
    delete_from_copies(s, sparse_target(s.range(0)), {std::make_shared<zo_obj>(tc_double, r), colon()});
}

[[maybe_unused]] const bool large_blocks = zvbench::keep_large_blocks_on_heap();

} // namespace

#define ZV_SPARSE_SIZES ->Arg(100000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)->UseRealTime()
BENCHMARK(BM_sparse_assign_positions) ZV_SPARSE_SIZES;
BENCHMARK(BM_sparse_assign_columns) ZV_SPARSE_SIZES;
BENCHMARK(BM_sparse_assign_columns_sparse) ZV_SPARSE_SIZES;
BENCHMARK(BM_sparse_assign_rows) ZV_SPARSE_SIZES;
BENCHMARK(BM_sparse_assign_element) ZV_SPARSE_SIZES;
BENCHMARK(BM_sparse_delete_column) ZV_SPARSE_SIZES;
BENCHMARK(BM_sparse_delete_rows) ZV_SPARSE_SIZES;

BENCHMARK_MAIN();
