// The categories of string DATA and of cells of char rows given alone.
#include <algorithm>
#include <atomic>
#include <climits>
#include <string_view>

#include "frame/first_seen.hpp"
#include "categorical/categorical_flow.hpp"
#include "categorical/category_values.hpp"
#include "categorical/messages.hpp"

namespace zenvol {
namespace {

// The blanks that internal::strtrim_space removes, " \t\n\v\f\r", tested inline.
bool is_blank_byte(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view without_blanks(std::string_view t)
{
    std::size_t b = 0, e = t.size();
    while (b < e && is_blank_byte(t[b]))
        ++b;
    while (e > b && is_blank_byte(t[e - 1]))
        --e;
    return t.substr(b, e - b);
}

// The categories of n texts, text(i, is_row) the trimmed text of element i
// (is_row cleared for a cell element that is no char row): each text is
// hashed where it lies, with no copy, and the distinct ones are sorted.
template <class Text> void number_texts(long n, Text&& text, std::vector<std::string>& names, int64* codes)
{
    std::atomic<bool> not_rows{false};
    auto word = [&](long i, bool& usable) -> std::uint64_t {
        bool row = true;
        const std::string_view t = text(i, row);
        if (!row)
            not_rows.store(true, std::memory_order_relaxed);
        usable = row && !t.empty();
        return usable ? std::hash<std::string_view>{}(t) : 0;
    };
    auto same = [&](long i, long j) {
        bool row = true;
        return text(i, row) == text(j, row);
    };
    frame::first_seen_numbering numbering;
    // The limit is never reached: n texts hold at most n keys.
    numbering.number(n, static_cast<std::size_t>(std::min<long>(n, INT32_MAX)), false, category_team(n), word, same,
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
    numbering.renumber(codes, code);
}

} // namespace

void hashed_text_categories(const V& data, std::vector<std::string>& names, int64* codes)
{
    if (data->type == tc_string) {
        const std::string* s = data->get<matrix<std::string>>().data();
        number_texts(
            data->base()->numel(), [s](long i, bool&) { return without_blanks(s[i]); }, names, codes);
        return;
    }
    const W* cells = data->get<cell_array>().data();
    number_texts(
        data->base()->numel(),
        [cells](long i, bool& is_row) {
            const zo_obj* e = cells[i].get();
            if (!e || e->type != tc_char) {
                is_row = false;
                return std::string_view();
            }
            const auto& m = e->get<matrix<char>>();
            if (m.ndims() != 2 || m.rows() > 1) {
                is_row = false;
                return std::string_view();
            }
            return without_blanks(std::string_view(m.data(), static_cast<std::size_t>(m.numel())));
        },
        names, codes);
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
