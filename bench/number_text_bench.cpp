// Number-to-text formatting of large arrays: num2str (default precision and
// a format), mat2str, compose('%d'), dec2hex. Compare with the number_text
// job of bench/numpy_ref.py, and compose('%d') of the survey's numbers with
// its text_rows job.
#include <benchmark/benchmark.h>

#include <random>

#include "builtin_bench.hpp"

using namespace zenvol;

namespace {

V doubles(long n) { return zvbench::uniform_doubles(n, -1e6, 1e6, 1); }

// Whole numbers below 2^31, as counts and identifiers are.
V integers(long n)
{
    auto m = std::make_shared<matrix<double>>(dim_vec{n, 1});
    std::mt19937_64 gen(2);
    for (double& x : *m)
        x = static_cast<double>(gen() % 2147483648u);
    return std::make_shared<zo_obj>(tc_double, m);
}

V text(const char* s) { return std::make_shared<zo_obj>(s, tc_char); }

void BM_num2str_default(benchmark::State& s) { zvbench::run(s, "num2str", doubles(s.range(0))); }
void BM_num2str_format(benchmark::State& s) { zvbench::run(s, "num2str", {doubles(s.range(0)), text("%10.4f")}, s.range(0)); }
void BM_mat2str(benchmark::State& s) { zvbench::run(s, "mat2str", doubles(s.range(0))); }
void BM_compose_d(benchmark::State& s) { zvbench::run(s, "compose", {text("%d"), integers(s.range(0))}, s.range(0)); }
V string_text(const char* s) { return std::make_shared<zo_obj>(std::string(s)); }
void BM_compose_d_string(benchmark::State& s) { zvbench::run(s, "compose", {string_text("%d"), integers(s.range(0))}, s.range(0)); }
// A char format: a cell of char rows, which the calling thread makes
// whatever the team (the team's row shows that it costs nothing more).
void BM_compose_d_survey(benchmark::State& s)
{
    const V x = zvbench::survey_row(s.range(0));
    const zvbench::team_of team(s, 1);
    zvbench::run(s, "compose", {text("%d"), x}, s.range(0));
}
// A string format: a string array, made on a team.
void BM_compose_d_survey_string(benchmark::State& s)
{
    const V x = zvbench::survey_row(s.range(0));
    const zvbench::team_of team(s, 1);
    zvbench::run(s, "compose", {string_text("%d"), x}, s.range(0));
}
void BM_dec2hex(benchmark::State& s) { zvbench::run(s, "dec2hex", integers(s.range(0))); }

} // namespace

BENCHMARK(BM_num2str_default)->Arg(1000)->Arg(1000000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_num2str_format)->Arg(1000)->Arg(1000000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_mat2str)->Arg(1000)->Arg(1000000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_compose_d)->Arg(1000)->Arg(1000000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_compose_d_string)->Arg(1000)->Arg(1000000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_compose_d_survey)->Apply(zvbench::team_decades);
BENCHMARK(BM_compose_d_survey_string)->Apply(zvbench::team_decades);
BENCHMARK(BM_dec2hex)->Arg(1000)->Arg(1000000)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
