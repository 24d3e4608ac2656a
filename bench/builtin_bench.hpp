#pragma once
// What every benchmark shares: the library loaded as the host loads it, the
// ns-per-element figure, a builtin timed by name, and the memcpy floor.
#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <malloc.h>
#include <sys/resource.h>
#include <omp.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "library.hpp"

namespace zvbench {

inline zv::library& lib()
{
    static zv::library l;
    return l;
}

// Reports ns per element, with `elements` handled per iteration.
inline void per_element(benchmark::State& state, long elements)
{
    state.SetItemsProcessed(state.iterations() * elements);
    state.counters["ns_per_element"] = benchmark::Counter(
        static_cast<double>(elements), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Large results served from the heap and reused between iterations, as
// numpy's come from its cached pages: otherwise every job pays the first
// touch of fresh pages. Call once, before the first job.
inline bool keep_large_blocks_on_heap()
{
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    return true;
}

// The team of a job while it runs: range(k) 1 for one thread, 0 for the
// default team. Both forms in one run weigh the same other work on the
// machine (--benchmark_enable_random_interleaving=true mixes them), e.g.
// beside scripts/busy. The library sizes its teams to the cores that the
// process may use (its CPU set: pin it with taskset) and that other work
// leaves free there. ZV_BENCH_FREE_CORES=n tells it n are free while the
// default team runs instead (the library is loaded first where it was not:
// interleaved, a team row may run before any other).
// Large results come from the heap (keep_large_blocks_on_heap): where the
// heap maps fresh pages or not would otherwise hang on the rows that ran
// before, which the interleaving draws at random (1e5 rows of a job without
// a team took one and two times a time in one sweep).
class team_of {
public:
    team_of(const benchmark::State& state, int k) : saved_(omp_get_max_threads())
    {
        static const bool on_heap = keep_large_blocks_on_heap();
        (void)on_heap;
        if (state.range(k) == 1)
            omp_set_num_threads(1);
        else if (const char* cores = std::getenv("ZV_BENCH_FREE_CORES"))
            pinned_ = pin(std::atoi(cores));
    }
    ~team_of()
    {
        if (pinned_)
            pin(0);
        omp_set_num_threads(saved_);
    }
    team_of(const team_of&) = delete;
    team_of& operator=(const team_of&) = delete;

private:
    // The loaded library's own count (a copy of the frame here would keep its
    // own): a lookup that fails stops the run rather than time another team.
    static bool pin(int cores)
    {
        static void (*const pin_free_cores)(int) = [] {
            lib();
            void* handle = dlopen(zv::library::default_path().c_str(), RTLD_NOW | RTLD_NOLOAD);
            void* f = handle ? dlsym(handle, "_ZN6zenvol5frame14pin_free_coresEi") : nullptr;
            if (!f) {
                std::fprintf(stderr, "ZV_BENCH_FREE_CORES: the loaded library has no frame::pin_free_cores\n");
                std::exit(2);
            }
            return reinterpret_cast<void (*)(int)>(f);
        }();
        pin_free_cores(cores);
        return true;
    }
    int saved_;
    bool pinned_ = false;
};

// The page faults of the process per iteration of the timed loop, as the
// counter "faults": construct before the loop, report after it. A job that
// keeps its scratch and results across calls faults in little after its
// first call; a buffer faulted in afresh per call shows here.
class faults_per_call {
public:
    faults_per_call() : start_(minor_faults()) {}
    void report(benchmark::State& state) const
    {
        state.counters["faults"] =
            benchmark::Counter(static_cast<double>(minor_faults() - start_), benchmark::Counter::kAvgIterations);
    }

private:
    static long minor_faults()
    {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return u.ru_minflt + u.ru_majflt;
    }
    long start_;
};

// Calls the builtin by name once per iteration, on a fresh copy of the
// argument list and `slots` fresh output slots; `elements` per call are the
// figure's denominator.
inline void run(benchmark::State& state, const char* name, const zenvol::Ins& in, long elements,
                std::size_t slots = 1)
{
    lib();
    zenvol::builtin_fn fn = zenvol::lookup_builtin_function(name);
    const faults_per_call faults;
    for (auto _ : state) {
        zenvol::Ins args = in;
        zenvol::Outs out;
        for (std::size_t k = 0; k < slots; ++k)
            out.push_back(std::make_shared<zenvol::zo_obj>());
        fn(args, out);
        benchmark::DoNotOptimize(out[0]->payload.get());
    }
    faults.report(state);
    per_element(state, elements);
}

// One input, range(0) elements.
inline void run(benchmark::State& state, const char* name, zenvol::V x)
{
    run(state, name, zenvol::Ins{std::move(x)}, state.range(0));
}

// An n-by-1 double array drawn uniformly from [low, high), the same for a seed.
inline zenvol::V uniform_doubles(long n, double low, double high, unsigned seed)
{
    auto m = std::make_shared<zenvol::matrix<double>>(zenvol::dim_vec{n, 1});
    std::mt19937_64 gen(seed);
    std::uniform_real_distribution<double> d(low, high);
    for (double& x : *m)
        x = d(gen);
    return std::make_shared<zenvol::zo_obj>(zenvol::tc_double, m);
}

// An n-by-3 double matrix whose rows tie often: column 1 holds 100 values,
// column 2 ten, column 3 random normals, so most keys are decided by a later
// column.
inline zenvol::V tied_rows(long n)
{
    std::mt19937_64 g(42);
    std::normal_distribution<double> normal;
    auto m = std::make_shared<zenvol::matrix<double>>(n, 3);
    for (long i = 0; i < n; ++i) {
        (*m)[i] = double(g() % 100);
        (*m)[n + i] = double(g() % 10);
        (*m)[2 * n + i] = normal(g);
    }
    return std::make_shared<zenvol::zo_obj>(zenvol::tc_double, m);
}

// The survey's data: k = (1:n)*7919 (a 1-by-n row, sorted) and its
// residues x = k - 1000003*double(int64(k/1000003 - 0.5)), which run through
// [0, 1000003) in a scattered order and repeat from about 1.26e6 on (int64
// rounds half away, as std::round does). As texts: one to seven digits.
inline zenvol::V survey_row(long n, bool residues = true)
{
    auto m = std::make_shared<zenvol::matrix<double>>(zenvol::dim_vec{1, n});
    for (long j = 0; j < n; ++j) {
        const double k = static_cast<double>(j + 1) * 7919;
        (*m)[j] = residues ? k - 1000003 * std::round(k / 1000003 - 0.5) : k;
    }
    return std::make_shared<zenvol::zo_obj>(zenvol::tc_double, m);
}

// The categorical jobs' data c: 100 values, (k mod 1000003) mod 100 of the survey's k.
inline zenvol::V c100(long n)
{
    auto m = std::make_shared<zenvol::matrix<double>>(zenvol::dim_vec{1, n});
    for (long i = 0; i < n; ++i)
        (*m)[i] = static_cast<double>((static_cast<std::int64_t>(i + 1) * 7919 % 1000003) % 100);
    return std::make_shared<zenvol::zo_obj>(zenvol::tc_double, m);
}

// The sizes of a job measured at 1e5, 1e6 and 1e7 elements, every form
// timed the same way: a warm-up of its own before the timed runs (a first
// call faults in the scratch and the results that later calls find kept) and
// enough runs that a 1e7 call is timed more than once or twice, on the
// clock (the processor time of the calling thread leaves out its team).
// ZV_BENCH_FIRST_CALL=1 times one call without a warm-up instead: run one
// job per process (--benchmark_filter) for the cost of a first call.
// ZV_BENCH_QUICK=1 shortens the warm-up and the timed runs, to sweep many
// rows (the team against one thread on a few pinned cores) in a few minutes;
// ZV_BENCH_QUICK=0.1 shortens both to a tenth of a second.
// ZV_BENCH_QUICK's seconds: a number below 1 sets both the warm-up and the
// timed runs ("0.1"), anything else leaves `otherwise`.
inline double quick_seconds(const char* quick, double otherwise)
{
    const double s = std::atof(quick);
    return s > 0 && s < 1 ? s : otherwise;
}
inline void steady(benchmark::internal::Benchmark* b)
{
    if (std::getenv("ZV_BENCH_FIRST_CALL"))
        b->Iterations(1)->UseRealTime();
    else if (const char* quick = std::getenv("ZV_BENCH_QUICK"))
        b->MinWarmUpTime(quick_seconds(quick, 0.2))->MinTime(quick_seconds(quick, 0.3))->UseRealTime();
    else
        b->MinWarmUpTime(1.0)->MinTime(2.0)->UseRealTime();
}
inline void decades(benchmark::internal::Benchmark* b)
{
    b->RangeMultiplier(10)->Range(100000, 10000000)->Unit(benchmark::kMillisecond);
    steady(b);
}
// decades() with range(1) the team (team_of): 1 one thread, 0 the default
// team, both in one run.
inline void team_decades(benchmark::internal::Benchmark* b)
{
    b->ArgsProduct({{100000, 1000000, 10000000}, {1, 0}})->ArgNames({"", "one"})->Unit(benchmark::kMillisecond);
    steady(b);
}

// A fresh allocation and a memcpy of range(0) doubles: the floor of every
// job that writes a result of that size.
inline void memcpy_floor(benchmark::State& state)
{
    const long n = state.range(0);
    std::vector<double> src(static_cast<std::size_t>(n), 1.0);
    for (auto _ : state) {
        std::unique_ptr<double[]> dst(new double[static_cast<std::size_t>(n)]);
        std::memcpy(dst.get(), src.data(), static_cast<std::size_t>(n) * sizeof(double));
        benchmark::DoNotOptimize(dst.get());
    }
    per_element(state, n);
}

} // namespace zvbench
