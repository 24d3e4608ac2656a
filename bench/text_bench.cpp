// Text conversions of large arrays: string of doubles, str2double of string
// arrays, char of a cell of char rows; the text functions contains,
// replace, strtrim, upper and strcat on string arrays of 20-character texts;
// strjoin and pad of the survey's number texts, pad and replace of them in
// a cell. Compare with bench/numpy_ref.py text, text_functions and text_rows.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>

#include "builtin_bench.hpp"
#include "zenvol/text_values.hpp"

using namespace zenvol;

namespace {

std::vector<double> random_doubles(long n)
{
    std::vector<double> v(static_cast<std::size_t>(n));
    std::mt19937_64 gen(1);
    std::uniform_real_distribution<double> d(-1e6, 1e6);
    for (double& x : v)
        x = d(gen);
    return v;
}

V doubles(long n)
{
    auto m = std::make_shared<matrix<double>>(dim_vec{n, 1});
    const std::vector<double> v = random_doubles(n);
    std::copy(v.begin(), v.end(), m->data());
    return std::make_shared<zo_obj>(tc_double, m);
}

// Full-precision number texts, as a file of measurements holds them.
V number_strings(long n)
{
    auto m = std::make_shared<matrix<std::string>>(dim_vec{n, 1});
    const std::vector<double> v = random_doubles(n);
    char buf[40];
    for (long k = 0; k < n; ++k) {
        std::snprintf(buf, sizeof buf, "%.15g", v[static_cast<std::size_t>(k)]);
        (*m)[k] = buf;
    }
    return std::make_shared<zo_obj>(tc_string, m);
}

// Rows of 1 to 16 letters, made once for each size.
V cell_of_rows(long n)
{
    static std::map<long, V> made;
    V& c = made[n];
    if (c)
        return c;
    auto cells = std::make_shared<cell_array>(dim_vec{n, 1});
    std::mt19937 gen(2);
    std::string row;
    for (long k = 0; k < n; ++k) {
        row.assign(1 + gen() % 16, ' ');
        for (char& ch : row)
            ch = static_cast<char>('a' + gen() % 26);
        (*cells)[k] = make_char_row(row);
    }
    c = std::make_shared<zo_obj>(tc_cell, cells);
    return c;
}

// string(x) of the survey's numbers, made once for each size: the peer's
// texts are made before its clock starts too.
V survey_strings(long n)
{
    static std::map<long, V> made;
    V& s = made[n];
    if (!s) {
        zvbench::lib();
        Ins in{zvbench::survey_row(n)};
        Outs out{std::make_shared<zo_obj>()};
        lookup_builtin_function("string")(in, out);
        s = out[0];
    }
    return s;
}

// n texts of 20 lower-case letters; blanks: two blanks at each end instead.
V twenty_letter_strings(long n, bool blanks = false)
{
    auto m = std::make_shared<matrix<std::string>>(dim_vec{1, n});
    std::mt19937 gen(4);
    for (long k = 0; k < n; ++k) {
        std::string t(20, ' ');
        for (std::size_t i = blanks ? 2 : 0; i < (blanks ? 18u : 20u); ++i)
            t[i] = static_cast<char>('a' + gen() % 26);
        (*m)[k] = std::move(t);
    }
    return std::make_shared<zo_obj>(tc_string, m);
}

V char_row(const char* text) { return std::make_shared<zo_obj>(text, tc_char); }

// One builtin on several inputs, ns per element of range(0).
void run_with(benchmark::State& state, const char* name, Ins in)
{
    zvbench::lib();
    builtin_fn fn = lookup_builtin_function(name);
    const zvbench::faults_per_call faults;
    for (auto _ : state) {
        Outs out{std::make_shared<zo_obj>()};
        fn(in, out);
        benchmark::DoNotOptimize(out[0]->payload.get());
    }
    faults.report(state);
    state.counters["ns_per_element"] = benchmark::Counter(
        static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_contains(benchmark::State& s) { run_with(s, "contains", {twenty_letter_strings(s.range(0)), char_row("xyz")}); }
void BM_replace(benchmark::State& s)
{
    run_with(s, "replace", {twenty_letter_strings(s.range(0)), char_row("ab"), char_row("XY")});
}
void BM_strtrim(benchmark::State& s) { run_with(s, "strtrim", {twenty_letter_strings(s.range(0), true)}); }
void BM_upper(benchmark::State& s) { run_with(s, "upper", {twenty_letter_strings(s.range(0))}); }
void BM_strcat(benchmark::State& s) { run_with(s, "strcat", {twenty_letter_strings(s.range(0)), char_row("_x")}); }

void BM_string_of_double(benchmark::State& s) { zvbench::run(s, "string", doubles(s.range(0))); }
void BM_str2double_of_strings(benchmark::State& s) { zvbench::run(s, "str2double", number_strings(s.range(0))); }
void BM_char_of_cell(benchmark::State& s) { zvbench::run(s, "char", cell_of_rows(s.range(0))); }
void BM_strjoin_survey(benchmark::State& s)
{
    const V strings = survey_strings(s.range(0));
    const zvbench::team_of team(s, 1);
    zvbench::run(s, "strjoin", {strings, char_row(",")}, s.range(0));
}
void BM_pad_survey(benchmark::State& s)
{
    const V strings = survey_strings(s.range(0));
    const zvbench::team_of team(s, 1);
    zvbench::run(s, "pad", {strings, std::make_shared<zo_obj>(12.0)}, s.range(0));
}
// Padded to 20, every text is longer than a string holds in itself: each
// takes a block of the heap, which only the caller takes.
void BM_pad_long_survey(benchmark::State& s)
{
    const V strings = survey_strings(s.range(0));
    const zvbench::team_of team(s, 1);
    zvbench::run(s, "pad", {strings, std::make_shared<zo_obj>(20.0)}, s.range(0));
}

// cellstr(string(x)) of the survey's numbers, made once for each size.
V survey_cell(long n)
{
    static std::map<long, V> made;
    V& c = made[n];
    if (!c) {
        Ins in{survey_strings(n)};
        Outs out{std::make_shared<zo_obj>()};
        lookup_builtin_function("cellstr")(in, out);
        c = out[0];
    }
    return c;
}
// Cells of char rows, released by the caller after each call: the rows are
// made on the calling thread, whose lists the released ones went back to.
void BM_pad_cell_survey(benchmark::State& s)
{
    const V cells = survey_cell(s.range(0));
    const zvbench::team_of team(s, 1);
    zvbench::run(s, "pad", {cells, std::make_shared<zo_obj>(12.0)}, s.range(0));
}
void BM_replace_cell_survey(benchmark::State& s)
{
    const V cells = survey_cell(s.range(0));
    const zvbench::team_of team(s, 1);
    zvbench::run(s, "replace", {cells, char_row("1"), char_row("one")}, s.range(0));
}

} // namespace

BENCHMARK(BM_string_of_double)->Arg(1000)->Arg(20000)->Arg(1000000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_str2double_of_strings)->Arg(1000)->Arg(4096)->Arg(1000000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_char_of_cell)->Apply(zvbench::decades);
BENCHMARK(BM_strjoin_survey)->Apply(zvbench::team_decades);
BENCHMARK(BM_pad_survey)->Apply(zvbench::team_decades);
BENCHMARK(BM_pad_long_survey)->Apply(zvbench::team_decades);
BENCHMARK(BM_pad_cell_survey)->Apply(zvbench::team_decades);
BENCHMARK(BM_replace_cell_survey)->Apply(zvbench::team_decades);

BENCHMARK(BM_contains)->Arg(1000000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_replace)->Arg(100000)->Arg(1000000)->Arg(10000000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_strtrim)->Arg(1000000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_upper)->Arg(1000000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_strcat)->Arg(1000000)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
