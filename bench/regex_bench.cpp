// Regular expressions over large texts: regexp 'match' and 'tokens' over a
// 10 MB text, regexprep over 1e5 cell elements, split of texts of 1e5 to 1e7
// fields; the first three again on texts with letters of two bytes, which
// PCRE2 matches in UTF mode.
// The same data and jobs on Python's re: bench/regex_ref.py.
#include <benchmark/benchmark.h>

#include <string>

#include "builtin_bench.hpp"
#include "zenvol/cell.hpp"

using namespace zenvol;

namespace {

using zvbench::run;

// "<word><i mod 1000>=<i*7919 mod 100000>; " repeated up to the size.
std::string record_text(std::size_t bytes, const char* word = "item")
{
    std::string s;
    s.reserve(bytes + 32);
    for (long i = 0; s.size() < bytes; ++i)
        s += word + std::to_string(i % 1000) + "=" + std::to_string(i * 7919 % 100000) + "; ";
    return s;
}

V char_row(const std::string& s)
{
    auto m = std::make_shared<matrix<char>>(dim_vec{1, static_cast<long>(s.size())});
    std::copy(s.begin(), s.end(), m->data());
    return std::make_shared<zo_obj>(tc_char, m);
}

V text(const char* s) { return std::make_shared<zo_obj>(s, tc_char); }

// "<word><i> value <i*31 mod 1000>".
V name_cells(long n, const char* word = "name")
{
    auto c = std::make_shared<cell_array>(dim_vec{n, 1});
    for (long i = 0; i < n; ++i)
        (*c)[i] = std::make_shared<zo_obj>(
            (word + std::to_string(i) + " value " + std::to_string(i * 31 % 1000)).c_str(), tc_char);
    return std::make_shared<zo_obj>(tc_cell, c);
}

// "f<i mod 10000>" joined by commas.
std::string field_text(long n)
{
    std::string s;
    for (long i = 0; i < n; ++i) {
        if (i)
            s += ',';
        s += "f" + std::to_string(i % 10000);
    }
    return s;
}

const std::string& ten_mb()
{
    static const std::string s = record_text(10'000'000);
    return s;
}

// The same records with a word of two-byte letters.
const std::string& ten_mb_utf8()
{
    static const std::string s = record_text(10'000'000, "\xC3\xAFt\xC3\xA9m");
    return s;
}

void BM_regexp_match_10MB(benchmark::State& s)
{
    run(s, "regexp", {char_row(ten_mb()), text("\\d+"), text("match")}, static_cast<long>(ten_mb().size()));
}
void BM_regexp_tokens_10MB(benchmark::State& s)
{
    run(s, "regexp", {char_row(ten_mb()), text("(\\w+)=(\\d+)"), text("tokens")}, static_cast<long>(ten_mb().size()));
}
void BM_regexprep_cells(benchmark::State& s)
{
    run(s, "regexprep", {name_cells(s.range(0)), text("\\d+"), text("#")}, s.range(0));
}
// The cells again, each call after one over the 10 MB text: the storage
// that call leaves is kept for the next results, and must cost the short
// texts nothing.
void BM_regexprep_cells_after_10MB(benchmark::State& s)
{
    zvbench::lib();
    zv::call("regexprep", {char_row(ten_mb()), text("\\d+"), text("#")});
    run(s, "regexprep", {name_cells(s.range(0)), text("\\d+"), text("#")}, s.range(0));
}
void BM_regexprep_preservecase_10MB(benchmark::State& s)
{
    run(s, "regexprep", {char_row(ten_mb()), text("ITEM"), text("thing"), text("preservecase")},
        static_cast<long>(ten_mb().size()));
}
void BM_regexp_match_utf8_10MB(benchmark::State& s)
{
    run(s, "regexp", {char_row(ten_mb_utf8()), text("\\d+"), text("match")}, static_cast<long>(ten_mb_utf8().size()));
}
void BM_regexp_tokens_utf8_10MB(benchmark::State& s)
{
    run(s, "regexp", {char_row(ten_mb_utf8()), text("(\\w+)=(\\d+)"), text("tokens")},
        static_cast<long>(ten_mb_utf8().size()));
}
void BM_regexprep_utf8_cells(benchmark::State& s)
{
    run(s, "regexprep", {name_cells(s.range(0), "n\xC3\xA4m\xC3\xA9"), text("\\d+"), text("#")}, s.range(0));
}
void BM_split_fields(benchmark::State& s)
{
    run(s, "split", {char_row(field_text(s.range(0))), text(",")}, s.range(0));
}

} // namespace

BENCHMARK(BM_regexp_match_10MB)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_regexp_tokens_10MB)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_regexprep_cells)->Arg(100000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_regexprep_cells_after_10MB)->Arg(100000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_regexprep_preservecase_10MB)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_regexp_match_utf8_10MB)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_regexp_tokens_utf8_10MB)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_regexprep_utf8_cells)->Arg(100000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_split_fields)->Arg(100000)->Arg(1000000)->Arg(10000000)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
