// The categories of string DATA and of cells of char rows given alone.
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <string_view>

#include <omp.h>

#include "frame/first_seen.hpp"
#include "categorical/categorical_flow.hpp"
#include "categorical/category_values.hpp"
#include "categorical/messages.hpp"

namespace zenvol {
namespace {

// The blanks that internal::strtrim_space removes, " \t\n\v\f\r", tested inline.
[[gnu::always_inline]] inline bool is_blank_byte(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

[[gnu::always_inline]] inline std::string_view without_blanks(const char* p, std::size_t n)
{
    std::size_t b = 0;
    while (b < n && is_blank_byte(p[b]))
        ++b;
    while (n > b && is_blank_byte(p[n - 1]))
        --n;
    return std::string_view(p + b, n - b);
}

// A hash of a text's bytes, inline for the short texts that most categories
// have (a call of the library's hash cost a tenth of the time); the table
// spreads it again.
[[gnu::always_inline]] inline std::uint64_t text_hash(std::string_view t)
{
    constexpr std::uint64_t k = 0x9E3779B97F4A7C15ull;
    const char* p = t.data();
    std::size_t n = t.size();
    std::uint64_t h = n * k;
    for (; n >= 8; n -= 8, p += 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * k;
        h ^= h >> 31;
    }
    std::uint64_t w = 0;
    for (std::size_t i = 0; i < n; ++i)
        w |= std::uint64_t(static_cast<unsigned char>(p[i])) << (8 * i);
    h = (h ^ w) * k;
    return h ^ (h >> 29);
}

[[gnu::always_inline]] inline bool same_bytes(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    if (a.size() > 16)
        return std::memcmp(a.data(), b.data(), a.size()) == 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// The trimmed text of a cell's element; is_row cleared for one that is no
// char row. The shape is read without the virtual call.
[[gnu::always_inline]] inline std::string_view cell_text(const W& element, bool& is_row)
{
    const zo_obj* e = element.get();
    if (!e || e->type != tc_char) {
        is_row = false;
        return std::string_view();
    }
    const auto& m = e->get<matrix<char>>();
    const dim_vec& d = m.matrix<char>::dims();
    if (d.size() != 2 || d[0] > 1) {
        is_row = false;
        return std::string_view();
    }
    return without_blanks(m.data(), static_cast<std::size_t>(m.numel()));
}

// The team that hashes n texts: a text costs about ten times what a number
// does (the cell's value, its payload and its bytes lie apart), so a helper
// pays for itself on a quarter of the elements that a loop over numbers
// gives it; the reads wait on memory, not on its bandwidth.
int text_team(long n)
{
    constexpr long texts_per_thread = frame::elements_per_thread / 4;
    const long wanted = n / texts_per_thread;
    if (wanted < 2)
        return 1;
    const int limit = std::max(frame::team_limit(omp_get_max_threads()), 1);
    return std::min(static_cast<int>(std::min<long>(wanted, limit)), frame::free_cores());
}

// The categories of n texts, text(i, is_row) the trimmed text of element i
// (is_row cleared for a cell element that is no char row), ahead(i) a
// prefetch for the elements after i: each text is hashed where it lies, with
// no copy, and the distinct ones are sorted.
template <class Text, class Ahead>
void number_texts(long n, Text&& text, Ahead&& ahead, std::vector<std::string>& names, int64* codes)
{
    struct key {
        std::uint64_t word;
        std::string_view text;
    };
    std::atomic<bool> not_rows{false};
    auto key_of = [&](long i, bool& usable) {
        ahead(i);
        bool row = true;
        const std::string_view t = text(i, row);
        if (!row)
            not_rows.store(true, std::memory_order_relaxed);
        usable = row && !t.empty();
        return key{usable ? text_hash(t) : 0, t};
    };
    auto same = [](const key& a, const key& b) { return same_bytes(a.text, b.text); };
    frame::first_seen_numbering numbering;
    // The limit is never reached: n texts hold at most n keys.
    numbering.number(n, static_cast<std::size_t>(std::min<long>(n, INT32_MAX)), false, text_team(n), key_of, same,
                     codes);
    if (not_rows.load())
        frame::user_error(categorical_msg::cell_not_char_rows);
    const std::vector<long>& first = numbering.first();
    std::vector<std::string_view> distinct(first.size());
    for (std::size_t k = 0; k < first.size(); ++k) {
        bool row = true;
        distinct[k] = text(first[k], row);
    }
    std::vector<int32> order(first.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = static_cast<int32>(k);
    std::sort(order.begin(), order.end(), [&](int32 a, int32 b) { return distinct[a] < distinct[b]; });
    std::vector<int64> code(first.size());
    names.clear();
    names.reserve(first.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        code[static_cast<std::size_t>(order[k])] = static_cast<int64>(k) + 1;
        names.emplace_back(distinct[static_cast<std::size_t>(order[k])]);
    }
    numbering.renumber(codes, codes, code);
}

} // namespace

void hashed_text_categories(const V& data, std::vector<std::string>& names, int64* codes)
{
    const long n = data->base()->numel();
    if (data->type == tc_string) {
        const std::string* s = data->get<matrix<std::string>>().data();
        number_texts(
            n, [s](long i, bool&) { return without_blanks(s[i].data(), s[i].size()); }, [](long) {}, names, codes);
        return;
    }
    // Each element is three reads apart from its bytes (value, payload, room):
    // the value of an element far ahead and the payload of one nearer are
    // fetched while this one is hashed.
    const W* cells = data->get<cell_array>().data();
    auto ahead = [cells, n](long i) {
        constexpr long value_ahead = 32, payload_ahead = 16;
        if (i + value_ahead < n)
            __builtin_prefetch(cells[i + value_ahead].get());
        if (i + payload_ahead < n)
            if (const zo_obj* e = cells[i + payload_ahead].get())
                __builtin_prefetch(e->payload.get());
    };
    number_texts(
        n, [cells](long i, bool& is_row) { return cell_text(cells[i], is_row); }, ahead, names, codes);
}

void sorted_text_categories(const V& data, std::vector<std::string>& names, std::vector<int64>& codes)
{
    std::vector<int64> first;
    codes.clear();
    names = data->type == tc_cell ? category_names_from_cell(data, false, first, codes)
                                  : category_names_from_strings(data, false, first, codes);
    // Texts are trimmed first: an empty or blank text is undefined.
    drop_missing_categories(names, codes, first, [&](std::size_t i, int64) { return names[i].empty(); });
}

} // namespace zenvol
