// [C, ia, ib] = intersect(A, B) as the host calls it, on operands with many
// duplicates (np.intersect1d with return_indices=True in bench/numpy_ref.py
// does the same jobs). ns_per_element counts the elements of A.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "builtin_bench.hpp"
#include "library.hpp"

using namespace zenvol;

namespace {

// The function-local static is constructed on the first call, and later calls return the same
// object.
zv::library& lib()
{
    static zv::library l;
    return l;
}

// The operands arrive already built, so making them is not timed. elements only scales the
// reported rates and is not checked against in.
void run(benchmark::State& state, Ins in, long elements)
{
    lib();
    const zvbench::team_of team(state, 1);
    builtin_fn fn = lookup_builtin_function("intersect");
    const zvbench::faults_per_call faults;
    for (auto _ : state) {
        // Copies the operand handles, not the arrays behind them, in each timed iteration.
        Ins args = in;
        Outs out{std::make_shared<zo_obj>(), std::make_shared<zo_obj>(), std::make_shared<zo_obj>()};
        fn(args, out);
        benchmark::DoNotOptimize(out[2]->payload.get());
    }
    faults.report(state);
    state.SetItemsProcessed(state.iterations() * elements);
    // The rate is elements times iterations over time, and kInvert turns it into seconds per
    // element: 1000000 elements, 100 iterations and 1 s give 1e-8, or 10 ns.
    state.counters["ns_per_element"] = benchmark::Counter(
        static_cast<double>(elements), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// n values of class T drawn from 0..n/10 - 1 (seeded apart for A and B).
template <class T> V duplicates(long n, unsigned seed)
{
    std::mt19937_64 g(seed);
    auto m = std::make_shared<matrix<T>>(n, 1);
    // With n = 100000 the values are 0..9999, each about ten times. n must be at least 10, or the
    // modulus is zero.
    for (T& x : *m)
        x = static_cast<T>(g() % static_cast<std::uint64_t>(n / 10));
    return std::make_shared<zo_obj>(class_code_v<T>, m);
}

V string_duplicates(long n, unsigned seed)
{
    std::mt19937_64 g(seed);
    auto m = std::make_shared<matrix<std::string>>(dim_vec{n, 1});
    // The numbers are not zero-padded, so text order differs from numeric order: "item10" sorts
    // before "item2".
    for (std::string& s : *m)
        s = "item" + std::to_string(g() % static_cast<std::uint64_t>(n / 10));
    return std::make_shared<zo_obj>(tc_string, m);
}

void intersect_double(benchmark::State& state)
{
    run(state, {duplicates<double>(state.range(0), 1), duplicates<double>(state.range(0), 2)}, state.range(0));
}
void intersect_int32(benchmark::State& state)
{
    run(state, {duplicates<int32>(state.range(0), 1), duplicates<int32>(state.range(0), 2)}, state.range(0));
}
void intersect_string(benchmark::State& state)
{
    run(state, {string_duplicates(state.range(0), 1), string_duplicates(state.range(0), 2)}, state.range(0));
}

// A 1000-row sparse matrix of n elements, 1% stored, values from 1..999.
V sparse_1pc(long n, unsigned seed)
{
    // n must be at least 1000, or cols is 0 and the modulus below fails. n = 1000000 gives 1000
    // columns and 10000 triplets.
    const long rows = 1000, cols = n / rows;
    std::mt19937_64 g(seed);
    std::vector<triplet<double>> t;
    // Positions are drawn independently and can repeat. Adding 1.0 keeps each drawn value nonzero.
    for (long k = 0; k < n / 100; ++k)
        t.push_back({static_cast<long>(g() % rows), static_cast<long>(g() % cols), 1.0 + double(g() % 999)});
    return std::make_shared<zo_obj>(tc_sparse_double, std::make_shared<sparse_matrix<double>>(t, rows, cols));
}

void intersect_sparse(benchmark::State& state)
{
    // The count passed includes the implicit zeros, so the time is not per stored entry.
    run(state, {sparse_1pc(state.range(0), 3), sparse_1pc(state.range(0), 4)}, state.range(0));
}

} // namespace

BENCHMARK(intersect_double)->Apply(zvbench::team_decades);
BENCHMARK(intersect_int32)->Apply(zvbench::team_decades);
BENCHMARK(intersect_string)->Apply(zvbench::team_decades);
BENCHMARK(intersect_sparse)->Apply(zvbench::team_decades);
BENCHMARK_MAIN();
