// Text conversions of large arrays: string of doubles, str2double of string
// arrays, char of a cell of char rows. Compare with bench/numpy_ref.py text.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>

#include "builtin_bench.hpp"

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

// Rows of 1 to 16 letters.
V cell_of_rows(long n)
{
    auto c = std::make_shared<cell_array>(dim_vec{n, 1});
    std::mt19937 gen(2);
    for (long k = 0; k < n; ++k) {
        const long len = 1 + static_cast<long>(gen() % 16);
        auto row = std::make_shared<matrix<char>>(dim_vec{1, len});
        for (char& ch : *row)
            ch = static_cast<char>('a' + gen() % 26);
        (*c)[k] = std::make_shared<zo_obj>(tc_char, row);
    }
    return std::make_shared<zo_obj>(tc_cell, c);
}

void BM_string_of_double(benchmark::State& s) { zvbench::run(s, "string", doubles(s.range(0))); }
void BM_str2double_of_strings(benchmark::State& s) { zvbench::run(s, "str2double", number_strings(s.range(0))); }
void BM_char_of_cell(benchmark::State& s) { zvbench::run(s, "char", cell_of_rows(s.range(0))); }

} // namespace

BENCHMARK(BM_string_of_double)->Arg(1000)->Arg(20000)->Arg(1000000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_str2double_of_strings)->Arg(1000)->Arg(4096)->Arg(1000000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_char_of_cell)->Arg(1000)->Arg(100000)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
