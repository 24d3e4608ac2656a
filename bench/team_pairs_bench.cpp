// The default team against one thread on the same data, call by call: each
// iteration times the job once on one thread and once on the team, in turns
// (which goes first alternates), so that both forms meet the same other work,
// caches and pages. Counters: one_ms and team_ms per call, and team_per_one
// (the team's time over one thread's, summed over the iterations; above 1
// the team lost). The jobs are those of the other benchmarks' team rows
// whose two forms, run apart, differ less than the noise between rows:
//     taskset -c 2,3 build/bench/team_pairs_bench --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <string>

#include "builtin_bench.hpp"

using namespace zenvol;

namespace {

// n values of T drawn from 0..range-1, offset by `offset`.
template <class T> V draws(long n, long range, unsigned seed, long offset = 0)
{
    std::mt19937_64 g(seed);
    auto m = std::make_shared<matrix<T>>(n, 1);
    for (T& x : *m)
        x = static_cast<T>(offset + static_cast<long>(g() % static_cast<std::uint64_t>(std::max(range, 1L))));
    return std::make_shared<zo_obj>(class_code_v<T>, m);
}

V uniform(long n)
{
    std::mt19937_64 g(4);
    auto m = std::make_shared<matrix<double>>(n, 1);
    for (double& x : *m)
        x = std::uniform_real_distribution<double>(0, 1)(g);
    return std::make_shared<zo_obj>(tc_double, m);
}

V counting_row(long n)
{
    auto m = std::make_shared<matrix<double>>(1, n);
    for (long i = 0; i < n; ++i)
        (*m)[i] = double(i + 1);
    return std::make_shared<zo_obj>(tc_double, m);
}

// The row 0, 1, ..., n - 1 (categorical's value set 0:999).
V values_from_zero(long n)
{
    auto m = std::make_shared<matrix<double>>(1, n);
    for (long i = 0; i < n; ++i)
        (*m)[i] = double(i);
    return std::make_shared<zo_obj>(tc_double, m);
}

// One output of a builtin, for data made by the library itself.
V made_by(const char* name, Ins in) { return zv::call(name, std::move(in))[0]; }

struct job {
    const char* builtin;
    std::size_t outputs;
    Ins in;
};

// The jobs, as the benchmark files make them (their names in comments).
job make_job(int which, long n)
{
    auto word = [](const char* w) { return std::make_shared<zo_obj>(w, tc_char); };
    switch (which) {
    case 0: // indexing_bench BM_assign_random_index: A(idx) = v, in place
        return {"block", 0, {counting_row(n), draws<double>(n, n, 7, 1), counting_row(n)}};
    case 1: // setdiff_kernels_bench setdiff_double_double
        return {"setdiff", 2, {draws<double>(n, n / 2, 1), draws<double>(n / 10, n / 2, 2)}};
    case 2: // intersect_bench intersect_int32
        return {"intersect", 3, {draws<int32>(n, n / 10, 1), draws<int32>(n, n / 10, 2)}};
    case 3: // intersect_bench intersect_double
        return {"intersect", 3, {draws<double>(n, n / 10, 1), draws<double>(n, n / 10, 2)}};
    case 4: // union_setxor_bench union_int32_c_ia_ib
        return {"union", 3, {draws<int32>(n, n / 10, 1), draws<int32>(n, n / 10, 2, n / 20)}};
    case 5: // union_setxor_bench union_double_c
        return {"union", 1, {draws<double>(n, n / 10, 1), draws<double>(n, n / 10, 2, n / 20)}};
    case 6: // unique_bench unique_sorted
        return {"unique", 3, {draws<double>(n, n / 10, 1)}};
    case 7: // unique_bench unique_stable
        return {"unique", 3, {draws<double>(n, n / 10, 1), word("stable")}};
    case 8: // unique_bench uniquetol_vector
        return {"uniquetol", 3, {uniform(n)}};
    case 9: // sortrows_bench BM_sortrows_double_n3
        return {"sortrows", 2, {zvbench::tied_rows(n)}};
    case 10: // membership_bench ismember_int32
        return {"ismember", 2, {draws<int32>(n, n, 1), draws<int32>(n / 10, n, 2)}};
    case 11: // membership_bench setdiff_int32_c
        return {"setdiff", 1, {draws<int32>(n, n, 1), draws<int32>(n / 10, n, 2)}};
    case 12: // union_setxor_bench setxor_double_c
        return {"setxor", 1, {draws<double>(n, n / 10, 1), draws<double>(n, n / 10, 2, n / 20)}};
    case 13: // unique_bench unique_rows_int32: n/3 rows of three values from 0..99
    {
        std::mt19937_64 g(2);
        auto m = std::make_shared<matrix<int32>>(n / 3, 3);
        for (int32& x : *m)
            x = static_cast<int32>(g() % 100);
        return {"unique", 3, {std::make_shared<zo_obj>(tc_int32, m), word("rows")}};
    }
    case 14: // membership_bench ismembertol_double
        return {"ismembertol", 2, {draws<double>(n, n, 1), draws<double>(n / 10, n, 2)}};
    case 15: // sort_bench int32_vector
        return {"sort", 1, {draws<int32>(n, long(1) << 32, 3, -(long(1) << 31))}};
    case 16: // sort_bench int32_vector_index
        return {"sort", 2, {draws<int32>(n, long(1) << 32, 3, -(long(1) << 31))}};
    case 17: // sort_bench double_vector
        return {"sort", 1, {uniform(n)}};
    case 18: // sort_bench double_vector_index
        return {"sort", 2, {uniform(n)}};
    case 19: // sort_bench int64_vector_index
        return {"sort", 2, {draws<int64>(n, long(1) << 62, 3)}};
    case 20: // indexing_bench BM_read_random_index: A(idx)
        return {"block", 1, {counting_row(n), draws<double>(n, n, 7, 1)}};
    case 21: // convert_bench BM_int32_of_double
        return {"int32", 1, {uniform(n)}};
    case 22: // convert_bench BM_double_of_int32
        return {"double", 1, {draws<int32>(n, long(1) << 32, 3, -(long(1) << 31))}};
    case 23: // convert_bench BM_swapbytes
        return {"swapbytes", 1, {zvbench::survey_row(n, true)}};
    case 24: // generators_bench BM_logspace
        return {"logspace", 1, {std::make_shared<zo_obj>(0.0), std::make_shared<zo_obj>(1.0),
                                std::make_shared<zo_obj>(double(n))}};
    case 25: // categorical_bench categorical_c100
        return {"categorical", 1, {zvbench::c100(n)}};
    case 26: // categorical_bench categorical_c100_valueset
        return {"categorical", 1, {zvbench::c100(n), values_from_zero(1000)}};
    case 27: // categorical_bench categorical_c100_cellstr
        return {"categorical", 1, {made_by("cellstr", {made_by("string", {zvbench::c100(n)})})}};
    case 28: // text_bench BM_strjoin_survey
        return {"strjoin", 1, {made_by("string", {zvbench::survey_row(n)}), word(",")}};
    case 29: // text_bench BM_pad_survey
        return {"pad", 1, {made_by("string", {zvbench::survey_row(n)}), std::make_shared<zo_obj>(12.0)}};
    case 30: // number_text_bench BM_compose_d_survey
        return {"compose", 1, {word("%d"), zvbench::survey_row(n)}};
    case 31: // number_text_bench BM_compose_d_survey_string
        return {"compose", 1, {made_by("string", {word("%d")}), zvbench::survey_row(n)}};
    case 32: // sort_bench BM_sort_cellstr
        return {"sort", 1, {made_by("cellstr", {made_by("string", {zvbench::survey_row(n)})})}};
    default: // issorted_bench BM_survey_row
        return {"issorted", 1, {zvbench::survey_row(n, false)}};
    }
}

const char* const job_names[] = {"assign_random_index", "setdiff_double_double", "intersect_int32",
                                 "intersect_double",    "union_int32_c_ia_ib",   "union_double_c",
                                 "unique_sorted",       "unique_stable",         "uniquetol_vector",
                                 "sortrows_double_n3",  "ismember_int32",        "setdiff_int32_c",
                                 "setxor_double_c",     "unique_rows_int32",     "ismembertol_double",
                                 "sort_int32",          "sort_int32_index",      "sort_double",
                                 "sort_double_index",   "sort_int64_index",      "read_random_index",
                                 "int32_of_double",     "double_of_int32",       "swapbytes",
                                 "logspace",            "categorical_c100",      "categorical_c100_valueset",
                                 "categorical_c100_cellstr", "strjoin_survey",    "pad_survey",
                                 "compose_d_survey",    "compose_d_survey_string", "sort_cellstr",
                                 "issorted_survey"};
constexpr int job_count = sizeof job_names / sizeof job_names[0];

void pair(benchmark::State& state)
{
    zvbench::lib();
    static const bool on_heap = zvbench::keep_large_blocks_on_heap();
    (void)on_heap;
    const int which = static_cast<int>(state.range(0));
    const long n = state.range(1);
    job j = make_job(which, n);
    state.SetLabel(job_names[which]);
    builtin_fn fn = lookup_builtin_function(j.builtin);
    const int all = omp_get_max_threads();
    auto once = [&](bool team) {
        omp_set_num_threads(team ? all : 1);
        Ins args = j.in;
        Outs out;
        for (std::size_t k = 0; k < j.outputs; ++k)
            out.push_back(std::make_shared<zo_obj>());
        const auto t0 = std::chrono::steady_clock::now();
        fn(args, out);
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(out.empty() ? nullptr : out[0]->payload.get());
        return std::chrono::duration<double>(t1 - t0).count();
    };
    // Both forms once before the timing: scratch and results in place.
    once(false);
    once(true);
    double one = 0, team = 0;
    long turn = 0;
    for (auto _ : state) {
        const bool team_first = (turn++ & 1) != 0;
        const double a = once(team_first), b = once(!team_first);
        const double t = team_first ? a : b, o = team_first ? b : a;
        team += t;
        one += o;
        state.SetIterationTime(t + o);
    }
    omp_set_num_threads(all);
    state.counters["one_ms"] = benchmark::Counter(one * 1e3 / double(std::max<long>(turn, 1)));
    state.counters["team_ms"] = benchmark::Counter(team * 1e3 / double(std::max<long>(turn, 1)));
    state.counters["team_per_one"] = benchmark::Counter(one > 0 ? team / one : 0);
}

void jobs(benchmark::internal::Benchmark* b)
{
    for (int which = 0; which < job_count; ++which)
        for (long n : {100000L, 1000000L, 10000000L})
            b->Args({which, n});
    b->ArgNames({"job", ""})->UseManualTime()->Unit(benchmark::kMillisecond);
    const char* quick = std::getenv("ZV_BENCH_QUICK");
    b->MinTime(quick ? zvbench::quick_seconds(quick, 0.3) : 1.0);
}

} // namespace

BENCHMARK(pair)->Apply(jobs);

BENCHMARK_MAIN();
