// Table reads t(rows,:) and t(names,:), assignments t(idx,k) = v and t(:,k) = v,
// and deletions t(rows,:) = [] through block, as the host calls them.
#include <benchmark/benchmark.h>

#include <random>

#include "builtin_bench.hpp"

using namespace zenvol;

namespace {

using zvbench::lib;
using zvbench::per_element;

template <class T> W column(long n, std::mt19937_64& gen)
{
    auto m = std::make_shared<matrix<T>>(dim_vec{n, 1});
    for (T& x : *m)
        x = static_cast<T>(gen() % 1000000);
    return std::make_shared<zo_obj>(class_code_v<T>, m);
}

W string_column(long n, std::mt19937_64& gen)
{
    auto m = std::make_shared<matrix<std::string>>(dim_vec{n, 1});
    for (std::string& s : *m)
        s = "s" + std::to_string(gen() % 100000000);
    return std::make_shared<zo_obj>(tc_string, m);
}

// About one row in ten stored.
W sparse_column(long n, std::mt19937_64& gen)
{
    std::vector<triplet<double>> t;
    for (long r = 0; r < n; ++r)
        if (gen() % 10 == 0)
            t.push_back({r, 0, 1.0 + static_cast<double>(gen() % 1000)});
    return std::make_shared<zo_obj>(tc_sparse_double, std::make_shared<sparse_matrix<double>>(t, n, 1));
}

W make_table(const std::vector<W>& vars)
{
    auto t = std::make_shared<table>(std::vector<V>(vars.begin(), vars.end()));
    return std::make_shared<zo_obj>(tc_table, t);
}

// n subscripts drawn uniformly from 1..bound.
W random_index(long n, long bound)
{
    auto idx = std::make_shared<matrix<double>>(dim_vec{1, n});
    std::mt19937_64 gen(7);
    std::uniform_int_distribution<long> d(1, bound);
    for (double& x : *idx)
        x = static_cast<double>(d(gen));
    return std::make_shared<zo_obj>(tc_double, idx);
}

void read(benchmark::State& state, Ins in, long rows)
{
    builtin_fn block = lookup_builtin_function("block");
    for (auto _ : state) {
        Outs out{std::make_shared<zo_obj>()};
        block(in, out);
        benchmark::DoNotOptimize(out[0]->payload.get());
    }
    state.counters["ns_per_row"] = benchmark::Counter(
        static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Which variables the table holds, one bit each.
enum variable_bits { with_double = 1, with_int32 = 2, with_string = 4, with_sparse = 8, all_four = 15 };

// t(idx,:) with idx a random vector as long as the table: a double, an int32,
// a string and a sparse double variable, or one of them alone.
void BM_table_rows(benchmark::State& s)
{
    lib();
    const long kind = s.range(0);
    const long n = s.range(1);
    std::mt19937_64 gen(1);
    std::vector<W> vars;
    if (kind & with_double)
        vars.push_back(column<double>(n, gen));
    if (kind & with_int32)
        vars.push_back(column<int32>(n, gen));
    if (kind & with_string)
        vars.push_back(string_column(n, gen));
    if (kind & with_sparse)
        vars.push_back(sparse_column(n, gen));
    read(s, {make_table(vars), random_index(n, n), std::make_shared<zo_obj>(":", tc_char)}, n);
}

// t(names,:): 1e4 given names among 1e5 row names.
void BM_table_names(benchmark::State& s)
{
    lib();
    const long n = 100000, given = 10000;
    std::mt19937_64 gen(2);
    W t = make_table({column<double>(n, gen)});
    auto& names = t->get<table>().row_names();
    for (long k = 0; k < n; ++k)
        names.push_back("row" + std::to_string(k));
    auto sub = std::make_shared<cell_array>(dim_vec{given, 1});
    for (W& c : *sub)
        c = std::make_shared<zo_obj>(("row" + std::to_string(gen() % n)).c_str(), tc_char);
    read(s, {t, std::make_shared<zo_obj>(tc_cell, sub), std::make_shared<zo_obj>(":", tc_char)}, given);
}

// ---- assignment and deletion ----------------------------------------------------------

enum assigned_variable { double_variable = 0, int8_variable = 1, sparse_variable = 2 };

W assigned_table(long kind, long n, std::mt19937_64& gen)
{
    W other = column<double>(n, gen);
    if (kind == int8_variable)
        return make_table({other, column<int8>(n, gen)});
    if (kind == sparse_variable)
        return make_table({other, sparse_column(n, gen)});
    return make_table({other, column<double>(n, gen)});
}

// An assignment writes into the table itself, its only owner, again and
// again; a deletion starts each time from a new value sharing the table's
// payload (the deleted rows would otherwise be gone after the first time).
void write(benchmark::State& state, const W& t, Ins rest, long written, bool deletion = false)
{
    builtin_fn block = lookup_builtin_function("block");
    for (auto _ : state) {
        W target = deletion ? std::make_shared<zo_obj>(*t) : t;
        Ins in{target};
        in.insert(in.end(), rest.begin(), rest.end());
        Outs none;
        block(in, none);
        benchmark::DoNotOptimize(target->payload.get());
    }
    state.counters["ns_per_element"] = benchmark::Counter(
        static_cast<double>(written), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// t(idx,2) = v: n/10 random rows, doubles given (int8 variables convert them).
void BM_table_assign_rows(benchmark::State& s)
{
    lib();
    const long kind = s.range(0), n = s.range(1), m = n / 10;
    std::mt19937_64 gen(3);
    W t = assigned_table(kind, n, gen);
    W value = make_table({column<double>(m, gen)});
    auto idx = random_index(m, n);
    idx->copy_on_write();
    auto& positions = idx->get<matrix<double>>();
    positions.reshape(dim_vec{m, 1});
    write(s, t, {idx, std::make_shared<zo_obj>(2.0), value}, m);
}

// t(:,2) = v: the whole variable.
void BM_table_assign_column(benchmark::State& s)
{
    lib();
    const long kind = s.range(0), n = s.range(1);
    std::mt19937_64 gen(4);
    W t = assigned_table(kind, n, gen);
    W value = make_table({column<double>(n, gen)});
    write(s, t, {std::make_shared<zo_obj>(":", tc_char), std::make_shared<zo_obj>(2.0), value}, n);
}

// t(rows,:) = []: every tenth row goes.
void BM_table_delete_rows(benchmark::State& s)
{
    lib();
    const long kind = s.range(0), n = s.range(1), m = n / 10;
    std::mt19937_64 gen(5);
    W t = assigned_table(kind, n, gen);
    auto rows = std::make_shared<matrix<double>>(dim_vec{m, 1});
    for (long k = 0; k < m; ++k)
        (*rows)[k] = static_cast<double>(10 * k + 1);
    write(s, t, {std::make_shared<zo_obj>(tc_double, rows), std::make_shared<zo_obj>(":", tc_char),
                 std::make_shared<zo_obj>(tc_double, new matrix<double>(0, 0))},
          n, true);
}

void assign_sizes(benchmark::internal::Benchmark* b)
{
    for (int kind : {double_variable, int8_variable, sparse_variable})
        for (long n : {100000L, 1000000L, 10000000L})
            b->Args({kind, n});
}

void table_sizes(benchmark::internal::Benchmark* b)
{
    for (int kind : {all_four, with_double, with_int32, with_string, with_sparse})
        for (long n : {100000L, 1000000L, 10000000L})
            b->Args({kind, n});
}

} // namespace

BENCHMARK(BM_table_rows)->Apply(table_sizes)->ArgNames({"vars", "rows"})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_table_names)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_table_assign_rows)->Apply(assign_sizes)->ArgNames({"var", "rows"})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_table_assign_column)->Apply(assign_sizes)->ArgNames({"var", "rows"})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_table_delete_rows)->Apply(assign_sizes)->ArgNames({"var", "rows"})->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
