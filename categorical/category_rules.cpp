/*
 * Turns texts into category names and codes, and builds categorical payloads from them. A
 * payload's list starts with a reserved entry, so code k stands for list entry k and 0 for an
 * undefined element. Lookups run on lists without that entry and therefore return 1-based
 * positions. The builders run no name checks themselves, so callers validate names first.
 */
#include "categorical/category_rules.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "frame/frame.hpp"
#include "categorical/messages.hpp"
#include "queries/queries.hpp"
#include "sets/sets.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {
namespace {

// The trimmed texts as a string array of the value's shape, through unique.
std::vector<std::string> unique_trimmed_texts(std::vector<std::string> texts, const dim_vec& dims, bool stable,
                                              std::vector<int64>& first, std::vector<int64>& index)
{
    // Trimming has to precede unique, or "a" and "a " would become two names.
    for (std::string& t : texts)
        t = internal::strtrim_space(t);
    // dims must describe exactly texts.size() elements, because the move below writes them all
    // without a bounds check.
    auto* m = new matrix<std::string>(dims);
    std::move(texts.begin(), texts.end(), m->data());
    Ins args{std::make_shared<const zo_obj>(tc_string, m)};
    if (stable)
        args.push_back(std::make_shared<const zo_obj>("stable", tc_char));
    Outs slots = frame::fresh_slots(3);
    builtin_unique(args, slots);
    const auto& c = slots[0]->get<matrix<std::string>>();
    const auto& ia = slots[1]->get<matrix<double>>();
    const auto& ic = slots[2]->get<matrix<double>>();
    std::vector<std::string> names(c.begin(), c.end());
    first.reserve(first.size() + static_cast<std::size_t>(ia.numel()));
    // unique answers 1-based doubles, so 3.0 becomes 2. Positions are appended here and below, so
    // both vectors should arrive empty.
    for (double x : ia)
        first.push_back(static_cast<int64>(x - 1.0));
    index.reserve(index.size() + static_cast<std::size_t>(ic.numel()));
    for (double x : ic)
        index.push_back(static_cast<int64>(x - 1.0));
    return names;
}

} // namespace

std::vector<std::string> category_names_from_cell(const V& value, bool stable, std::vector<int64>& first,
                                                  std::vector<int64>& index)
{
    if (!value->is_cell_of_char_vector())
        frame::user_error(categorical_msg::cell_not_char_rows);
    return unique_trimmed_texts(internal::as_string_vector(value, true), internal::getDimVec(value), stable, first,
                                index);
}

std::vector<std::string> category_names_from_strings(const V& value, bool stable, std::vector<int64>& first,
                                                     std::vector<int64>& index)
{
    const auto& s = value->get<matrix<std::string>>();
    return unique_trimmed_texts(std::vector<std::string>(s.begin(), s.end()), s.dims(), stable, first, index);
}

void check_category_name(const std::string& name, const std::string& argument)
{
    if (name.empty())
        frame::user_error(categorical_msg::name_empty, argument);
    if (name == "<undefined>")
        frame::user_error(categorical_msg::name_undefined, argument);
    if (name == "<missing>")
        frame::user_error(categorical_msg::name_missing, argument);
}

void validate_category_names(std::vector<std::string>& names, category_name_mode mode, const std::string& argument)
{
    // In names_only mode repeats pass, but each name still goes through the reserved-name checks.
    if (mode != drop_duplicates && mode != reject_duplicates) {
        for (const std::string& n : names)
            check_category_name(n, argument);
        return;
    }
    // The views point into names, so names may only be replaced after the loop, when seen is no
    // longer consulted.
    std::unordered_set<std::string_view> seen;
    std::vector<std::string> kept;
    kept.reserve(names.size());
    for (const std::string& n : names) {
        check_category_name(n, argument);
        // For a, b, a the third insert fails: drop_duplicates leaves a, b, while reject_duplicates
        // raises the error. The name check runs before this.
        if (!seen.insert(n).second) {
            if (mode == reject_duplicates)
                frame::user_error(categorical_msg::name_repeats, argument);
            continue;
        }
        kept.push_back(n);
    }
    if (mode == drop_duplicates)
        names = std::move(kept);
}

std::vector<int64> text_to_category_codes_linear(const std::vector<std::string>& texts,
                                                 const std::vector<std::string>& names)
{
    std::vector<int64> codes;
    codes.reserve(texts.size());
    for (const std::string& t : texts) {
        int64 code = 0;
        for (std::size_t k = 0; k < names.size(); ++k)
            if (names[k] == t) {
                code = static_cast<int64>(k) + 1;
                break;
            }
        codes.push_back(code);
    }
    return codes;
}

std::vector<int64> text_to_category_codes(const std::vector<std::string>& texts, const std::vector<std::string>& names)
{
    // A short list is searched; a longer one is hashed, the first of equal names kept.
    if (names.size() <= 8)
        return text_to_category_codes_linear(texts, names);
    // Keys are views into names, which outlives this local table, so no text is copied.
    std::unordered_map<std::string_view, int64> position;
    position.reserve(names.size());
    // emplace leaves an existing key alone, so for x, y, x the text x gets code 1, as in the
    // linear search that stops at its first match.
    for (std::size_t k = 0; k < names.size(); ++k)
        position.emplace(names[k], static_cast<int64>(k) + 1);
    std::vector<int64> codes;
    codes.reserve(texts.size());
    for (const std::string& t : texts) {
        auto it = position.find(t);
        codes.push_back(it == position.end() ? 0 : it->second);
    }
    return codes;
}

long ismissing_count(const V& value)
{
    Ins args{value};
    Outs slots = frame::fresh_slots(1);
    builtin_ismissing(args, slots);
    // The sparse answer has a different payload type and must be told apart before the dense read.
    // Its nonzeros are the missing elements.
    if (slots[0]->type == tc_sparse_logical)
        return slots[0]->get<sparse_matrix<logical>>().nnz();
    const auto& m = slots[0]->get<matrix<logical>>();
    return static_cast<long>(std::count(m.begin(), m.end(), true));
}

std::string general_number_text(double x, int precision)
{
    // NaN and infinity are settled before to_chars, which could put a sign on a NaN. Finite
    // example: 123456 with precision 5 gives 1.2346e+05.
    if (std::isnan(x))
        return "nan";
    if (std::isinf(x))
        return x > 0 ? "inf" : "-inf";
    char buffer[64];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::general, precision);
    return std::string(buffer, r.ptr);
}

bool is_int64_valued(double x)
{
    // NaN fails the floor comparison and the infinities fail the range. The upper bound is strict
    // because 2^63 is a double but does not fit a signed 64-bit integer.
    return std::floor(x) == x && x >= -9223372036854775808.0 && x < 9223372036854775808.0;
}

int categorical_type(const categorical& c)
{
    // Protected and ordinal gives 3, protected alone 2, ordinal alone 1, neither 0.
    return (c.is_protected() ? 2 : 0) + (c.is_ordinal() ? 1 : 0);
}

zo_obj make_categorical_from_list(const dim_vec& dims, const std::vector<std::string>& list, int type, bool flag)
{
    return zo_obj(tc_categorical, new categorical(dims, flag, &list, type));
}

zo_obj make_categorical_value(const dim_vec& dims, const std::vector<std::string>& names, int type,
                              const std::vector<int64>& codes, bool flag)
{
    std::vector<std::string> list;
    list.reserve(names.size() + 1);
    // The empty text takes the reserved slot 0, which moves names[0] to list entry 1 and so
    // matches code 1.
    list.emplace_back();
    list.insert(list.end(), names.begin(), names.end());
    zo_obj v = make_categorical_from_list(dims, list, type, flag);
    auto& c = v.get<categorical>().codes();
    // The smaller of the two sizes bounds the copy: surplus codes are ignored, and with too few
    // the remaining elements keep what the constructor gave them.
    const std::size_t n = std::min(codes.size(), static_cast<std::size_t>(c.numel()));
    if (n)
        std::memcpy(c.data(), codes.data(), n * sizeof(int64));
    return v;
}

zo_obj make_categorical_of_codes(const std::vector<std::string>& list, int type, matrix<int64>&& codes)
{
    // The 0-by-0 shape is only a placeholder, as the moved matrix brings its own dimensions. The
    // payload is wrapped in v before the move, and c stays usable through it.
    auto* c = new categorical(dim_vec{0, 0}, true, &list, type);
    zo_obj v(tc_categorical, c);
    c->codes() = std::move(codes);
    return v;
}

void remap_codes(const matrix<int64>& from, const std::vector<int64>& map, int64* to, int64 outside)
{
    const int64 size = static_cast<int64>(map.size());
    const int64* c = from.data();
    // With map 0, 2, 1 and outside 0, code 2 becomes 1 and code 5 becomes 0. The sign is tested
    // before the cast, which would turn a negative code into a huge index. The target needs room
    // for from.numel() codes.
    for (long i = 0; i < from.numel(); ++i)
        to[i] = c[i] >= 0 && c[i] < size ? map[static_cast<std::size_t>(c[i])] : outside;
}

W category_char_row(const std::string& text)
{
    // The storage starts uninitialized, and the copy fills all of it since the width is the byte
    // count. An empty text gives a 1-by-0 row.
    auto* m = new matrix<char>(dim_vec{1, static_cast<long>(text.size())}, uninitialized);
    std::copy(text.begin(), text.end(), m->data());
    return std::make_shared<zo_obj>(tc_char, m);
}

const categorical& categorical_input(const Ins& in, std::size_t k, const char* id)
{
    // The caller must have checked that input k exists. The returned reference points into that
    // input and is valid only as long as the input lives.
    if (in[k]->type != tc_categorical)
        frame::user_error(id);
    return in[k]->get<categorical>();
}

} // namespace zenvol
