#pragma once
// The per-class steps of the categorical constructor: the distinct values
// of DATA, default names, the VALUESET checks, and DATA to codes. One
// template serves the numeric classes; logical and the texts have their own.
#include <bit>
#include <charconv>
#include <cmath>
#include <complex>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "frame/first_seen.hpp"
#include "frame/frame.hpp"
#include "frame/loops.hpp"
#include "categorical/category_rules.hpp"
#include "categorical/messages.hpp"
#include "sets/sets.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

// C, ia and ic of unique(value) (ascending), ia and ic made 0-based.
template <class T>
std::vector<T> unique_with_indices(const V& value, std::vector<int64>& first, std::vector<int64>& index)
{
    Ins args{value};
    Outs slots = frame::fresh_slots(3);
    builtin_unique(args, slots);
    const auto& c = slots[0]->get<matrix<T>>();
    const auto& ia = slots[1]->get<matrix<double>>();
    const auto& ic = slots[2]->get<matrix<double>>();
    first.reserve(static_cast<std::size_t>(ia.numel()));
    for (double x : ia)
        first.push_back(static_cast<int64>(x - 1.0));
    index.reserve(static_cast<std::size_t>(ic.numel()));
    for (double x : ic)
        index.push_back(static_cast<int64>(x - 1.0));
    return std::vector<T>(c.begin(), c.end());
}

// Drops the categories whose first occurrence is missing and turns the
// element indices into codes (0 for an element of a dropped category).
template <class Values, class Missing>
void drop_missing_categories(Values& values, std::vector<int64>& index, const std::vector<int64>& first,
                             Missing&& missing_category)
{
    const std::size_t n = values.size();
    std::vector<int64> keep(n, 0);
    int64 next = 1;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (!missing_category(i, first[i])) {
            keep[i] = next++;
            if (kept != i)
                values[kept] = std::move(values[i]);
            ++kept;
        }
    values.resize(kept);
    if (kept == n) {
        for (int64& e : index)
            ++e;
        return;
    }
    for (int64& e : index)
        e = keep[static_cast<std::size_t>(e)];
}

// The missing rule and the class rule that every VALUESET passes first.
inline void check_valueset_missing_and_class(const V& valueset, int data_code)
{
    if (ismissing_count(valueset) >= 2)
        frame::user_error(categorical_msg::valueset_missing);
    static const std::string class_text = frame::tr(categorical_msg::valueset_class);
    const int v = valueset->type;
    const bool text = (v == tc_string || v == tc_cell) &&
                      (data_code == tc_string || data_code == tc_cell || data_code == tc_categorical);
    if (v != data_code && !text)
        throw std::invalid_argument(class_text);
}

// Refuses a list of default names that repeats a name.
inline void refuse_repeated_names(const std::vector<std::string>& names)
{
    std::unordered_set<std::string_view> seen;
    seen.reserve(names.size());
    for (const std::string& n : names)
        if (!seen.insert(n).second)
            frame::user_error(categorical_msg::no_default_names);
}

// ---- numbers ----------------------------------------------------------------------------

template <class T> struct number_key {
    // Equal numbers give equal keys: -0 is 0. NaN never reaches a key.
    static T of(const T& x)
    {
        if constexpr (std::is_floating_point_v<T>)
            return x + T(0);
        else if constexpr (is_complex_v<T>)
            return T(x.real() + typename T::value_type(0), x.imag() + typename T::value_type(0));
        else
            return x;
    }
};

template <class T> struct number_hash {
    std::size_t operator()(const T& x) const
    {
        if constexpr (is_complex_v<T>)
            return std::hash<typename T::value_type>()(x.real()) * 31u ^ std::hash<typename T::value_type>()(x.imag());
        else
            return std::hash<T>()(x);
    }
};

template <class T> bool number_is_nan(const T& x)
{
    if constexpr (is_complex_v<T>)
        return std::isnan(x.real()) || std::isnan(x.imag());
    else if constexpr (std::is_floating_point_v<T>)
        return std::isnan(x);
    else
        return false;
}

// The complex duplicate key: both parts with six significant digits.
template <class T> std::string complex_duplicate_text(const T& x)
{
    return general_number_text(static_cast<double>(x.real()), 6) + "+" +
           general_number_text(static_cast<double>(x.imag()), 6) + "i";
}

// A word per real value, equal exactly for equal values: -0 and 0 alike.
// A NaN has none (it equals nothing).
template <class T> std::uint64_t number_word(const T& x)
{
    if constexpr (std::is_same_v<T, double>)
        return std::bit_cast<std::uint64_t>(x + 0.0);
    else if constexpr (std::is_same_v<T, float>)
        return std::bit_cast<std::uint32_t>(x + 0.0f);
    else
        return static_cast<std::uint64_t>(x);
}

// The team that numbers or looks up n elements of DATA: the hashing is
// a few nanoseconds an element beside a read and a write of eight bytes.
inline int category_team(long n) { return frame::loop_team(n); }

// Up to how many distinct values real data are hashed: past a sixteenth of
// the elements the table leaves the caches, and all but the longest data
// end there. A hash of 1e7 doubles of 60000 distinct values took 190 ms,
// unique's sort of 70000 a second.
inline std::size_t category_hash_limit(long n)
{
    return static_cast<std::size_t>(std::clamp<long>(n / 16, 256, long(1) << 20));
}

// The distinct values of real data by hashing, when they are few: the
// ascending values (first occurrence of each, -0 and 0 one value) and the
// 1-based code of every element, 0 for NaN, in codes[0, numel). False when
// the data hold more than `limit` distinct values. The first pass writes
// numbers to scratch and only the second writes the codes: at 1e7 elements
// the passes are bound by memory. The team's pieces keep tables of at most
// 65535 keys each, in 16-bit numbers; more keys are numbered by one thread.
template <class T>
bool hashed_categories(const matrix<T>& data, std::size_t limit, std::vector<T>& values, int64* codes, int threads)
{
    struct key {
        std::uint64_t word;
    };
    const T* x = data.data();
    const long n = data.numel();
    auto key_of = [x](long i, bool& usable) {
        usable = !number_is_nan(x[i]);
        return key{usable ? number_word(x[i]) : 0};
    };
    auto same = [](const key&, const key&) { return true; };
    frame::first_seen_numbering numbering;
    auto finish = [&](const auto* ids) {
        const std::vector<long>& first = numbering.first();
        std::vector<int32> order(first.size());
        for (std::size_t k = 0; k < order.size(); ++k)
            order[k] = static_cast<int32>(k);
        std::sort(order.begin(), order.end(), [&](int32 a, int32 b) { return x[first[a]] < x[first[b]]; });
        std::vector<int64> code(first.size());
        values.resize(first.size());
        for (std::size_t k = 0; k < order.size(); ++k) {
            code[static_cast<std::size_t>(order[k])] = static_cast<int64>(k) + 1;
            values[k] = x[first[static_cast<std::size_t>(order[k])]];
        }
        numbering.renumber(ids, codes, code);
    };
    constexpr std::size_t narrow = 65535;
    if (threads > 1 || limit <= narrow) {
        frame::scratch<std::uint16_t> ids(static_cast<std::size_t>(n));
        if (numbering.number(n, std::min(limit, narrow), true, threads, key_of, same, ids.data())) {
            finish(ids.data());
            return true;
        }
        if (limit <= narrow)
            return false;
    }
    frame::scratch<std::uint32_t> ids(static_cast<std::size_t>(n));
    if (!numbering.number(n, limit, true, 1, key_of, same, ids.data()))
        return false;
    finish(ids.data());
    return true;
}

template <class T> struct number_categories {
    using values_t = std::vector<T>;

    static values_t as_vector(const zo_obj& value)
    {
        const auto& m = value.get<matrix<T>>();
        return values_t(m.begin(), m.end());
    }

    static values_t unique_values(const V& data, std::vector<int64>& first, std::vector<int64>& index)
    {
        return unique_with_indices<T>(data, first, index);
    }

    static bool is_missing(const T& x) { return number_is_nan(x); }

    // The categories of DATA alone: ascending non-missing values, and the
    // code of every element in codes[0, numel).
    static void categories(const V& data, values_t& values, int64* codes)
    {
        const auto& m = data->get<matrix<T>>();
        if constexpr (!is_complex_v<T>) {
            // Few distinct values are found by hashing; many go through unique's sort.
            if (m.numel() >= 4096 &&
                hashed_categories(m, category_hash_limit(m.numel()), values, codes, category_team(m.numel())))
                return;
        }
        std::vector<int64> first, index;
        values = unique_values(data, first, index);
        drop_missing_categories(values, index, first,
                                [&](std::size_t, int64 at) { return is_missing(m[static_cast<long>(at)]); });
        std::copy(index.begin(), index.end(), codes);
    }

    static std::vector<std::string> default_names(const values_t& values)
    {
        std::vector<std::string> names;
        names.reserve(values.size());
        if constexpr (std::is_integral_v<T>) {
            for (const T& x : values)
                names.push_back(std::is_signed_v<T> ? std::to_string(static_cast<long long>(x))
                                                    : std::to_string(static_cast<unsigned long long>(x)));
            return names;
        } else {
            auto parts_integer = [](const T& x) {
                if constexpr (is_complex_v<T>)
                    return is_int64_valued(x.real()) && is_int64_valued(x.imag());
                else
                    return is_int64_valued(x);
            };
            bool integer_path = true;
            for (const T& x : values)
                integer_path = integer_path && parts_integer(x);
            auto part = [&](double x) {
                return integer_path ? std::to_string(static_cast<long long>(x)) : general_number_text(x, 5);
            };
            for (const T& x : values) {
                if constexpr (is_complex_v<T>)
                    names.push_back(part(x.real()) + "+" + part(x.imag()) + "i");
                else
                    names.push_back(part(static_cast<double>(x)));
            }
            // Distinct values may share a name (0+0i and -0+0i, or values
            // equal to five digits): no default names then. Distinct real
            // integers have distinct decimal texts.
            if (is_complex_v<T> || !integer_path)
                refuse_repeated_names(names);
            return names;
        }
    }

    static bool has_duplicates(const values_t& values)
    {
        if constexpr (is_complex_v<T>) {
            std::unordered_set<std::string> seen;
            for (const T& x : values)
                if (!seen.insert(complex_duplicate_text(x)).second)
                    return true;
        } else {
            std::unordered_set<T, number_hash<T>> seen;
            for (const T& x : values)
                if (!number_is_nan(x) && !seen.insert(number_key<T>::of(x)).second)
                    return true;
        }
        return false;
    }

    static values_t validate_valueset(const V& valueset, int data_code)
    {
        check_valueset_missing_and_class(valueset, data_code);
        values_t values = as_vector(*valueset);
        if (has_duplicates(values))
            frame::user_error(categorical_msg::valueset_repeats);
        return values;
    }

    // The first VALUESET position of each value; NaN only through the NaN rule.
    static void to_codes_linear(const T* data, long n, const values_t& set, int64* codes)
    {
        for (long i = 0; i < n; ++i) {
            int64 code = 0;
            for (std::size_t k = 0; k < set.size(); ++k)
                if (set[k] == data[i]) {
                    code = static_cast<int64>(k) + 1;
                    break;
                }
            codes[i] = code;
        }
        apply_nan_rule(data, n, set, codes);
    }
    static std::vector<int64> to_codes_linear(const values_t& data, const values_t& set)
    {
        std::vector<int64> codes(data.size());
        to_codes_linear(data.data(), static_cast<long>(data.size()), set, codes.data());
        return codes;
    }

    // The code of each of the n DATA values in codes[0, n): a hashed lookup
    // of the VALUESET values, the first position of equal ones kept.
    static void to_codes(const T* data, long n, const values_t& set, int64* codes)
    {
        if (set.size() <= 8) {
            to_codes_linear(data, n, set, codes);
            return;
        }
        int64 nan_code = 0;
        for (std::size_t k = 0; k < set.size() && nan_code == 0; ++k)
            if (number_is_nan(set[k]))
                nan_code = static_cast<int64>(k) + 1;
        if constexpr (is_complex_v<T>) {
            std::unordered_map<T, int64, number_hash<T>> position;
            position.reserve(set.size());
            for (std::size_t k = 0; k < set.size(); ++k)
                if (!number_is_nan(set[k]))
                    position.emplace(number_key<T>::of(set[k]), static_cast<int64>(k) + 1);
            for (long i = 0; i < n; ++i) {
                const T& x = data[i];
                if (number_is_nan(x)) {
                    codes[i] = nan_code;
                    continue;
                }
                auto it = position.find(number_key<T>::of(x));
                codes[i] = it == position.end() ? 0 : it->second;
            }
        } else {
            auto any = [](std::int32_t) { return true; };
            frame::first_seen_table table(set.size());
            std::vector<int64> position;
            for (std::size_t k = 0; k < set.size(); ++k)
                if (!number_is_nan(set[k]) &&
                    static_cast<std::size_t>(table.number(number_word(set[k]), true, any)) == position.size())
                    position.push_back(static_cast<int64>(k) + 1);
            frame::split_on_team(n, category_team(n), frame::piece_elements, [&](long from, long to) {
                for (long i = from; i < to; ++i) {
                    const T x = data[i];
                    if (number_is_nan(x)) {
                        codes[i] = nan_code;
                        continue;
                    }
                    const std::int32_t k = table.find(number_word(x), true, any);
                    codes[i] = k < 0 ? 0 : position[static_cast<std::size_t>(k)];
                }
            });
        }
    }

    static std::vector<int64> to_codes(const values_t& data, const values_t& set)
    {
        std::vector<int64> codes(data.size());
        to_codes(data.data(), static_cast<long>(data.size()), set, codes.data());
        return codes;
    }

    static void to_codes(const zo_obj& data, const values_t& set, int64* codes)
    {
        const auto& m = data.get<matrix<T>>();
        to_codes(m.data(), m.numel(), set, codes);
    }

    static void apply_nan_rule(const T* data, long n, const values_t& set, int64* codes)
    {
        if constexpr (!std::is_integral_v<T>) {
            int64 nan_code = 0;
            for (std::size_t k = 0; k < set.size() && nan_code == 0; ++k)
                if (number_is_nan(set[k]))
                    nan_code = static_cast<int64>(k) + 1;
            if (nan_code == 0)
                return;
            for (long i = 0; i < n; ++i)
                if (number_is_nan(data[i]))
                    codes[i] = nan_code;
        }
    }
};

// ---- logical ------------------------------------------------------------------------------

struct logical_categories {
    using values_t = std::vector<bool>;

    static values_t as_vector(const zo_obj& value)
    {
        const auto& m = value.get<matrix<logical>>();
        return values_t(m.begin(), m.end());
    }
    static values_t unique_values(const V& data, std::vector<int64>& first, std::vector<int64>& index)
    {
        std::vector<logical> c = unique_with_indices<logical>(data, first, index);
        return values_t(c.begin(), c.end());
    }
    static bool is_missing(bool) { return false; }
    static void categories(const V& data, values_t& values, int64* codes)
    {
        std::vector<int64> first, index;
        values = unique_values(data, first, index);
        drop_missing_categories(values, index, first, [](std::size_t, int64) { return false; });
        std::copy(index.begin(), index.end(), codes);
    }
    static std::vector<std::string> default_names(const values_t& values)
    {
        std::vector<std::string> names;
        for (bool b : values)
            names.push_back(b ? "true" : "false");
        return names;
    }
    static void to_codes(const zo_obj& data, const values_t& set, int64* codes)
    {
        int64 code_of[2] = {0, 0};
        for (std::size_t k = set.size(); k-- > 0;)
            code_of[set[k] ? 1 : 0] = static_cast<int64>(k) + 1;
        const auto& m = data.get<matrix<logical>>();
        for (long i = 0; i < m.numel(); ++i)
            codes[i] = code_of[m[i] ? 1 : 0];
    }
};

// VALUESET of logical DATA: at most two values of different truth; names
// when asked for.
void valueset_to_logical(const V& valueset, bool want_names, std::vector<bool>& values,
                         std::vector<std::string>& names);

// ---- texts ---------------------------------------------------------------------------------

// The texts of a categorical: the category name of each element, "<undefined>"
// for an undefined one.
std::vector<std::string> categorical_element_texts(const categorical& c);

// Texts of a VALUESET or of DATA; trimmed for string and cell DATA.
std::vector<std::string> text_values(const V& value, int data_code);

// The categories of string DATA or of a cell of char rows alone, by hashing
// the trimmed texts: the distinct ones in ascending byte order, an empty or
// blank text undefined, and the code of every element in codes[0, numel).
void hashed_text_categories(const V& data, std::vector<std::string>& names, int64* codes);
// The same through unique's sort of the trimmed texts: the reference of the
// hashed categories.
void sorted_text_categories(const V& data, std::vector<std::string>& names, std::vector<int64>& codes);

struct text_categories {
    using values_t = std::vector<std::string>;

    static std::vector<std::string> default_names(const values_t& texts)
    {
        for (const std::string& t : texts)
            if (t == "<undefined>" || t == "<missing>")
                frame::user_error(categorical_msg::reserved_text_name, t);
        return texts;
    }
    static bool has_duplicates(const values_t& texts)
    {
        std::unordered_set<std::string_view> seen;
        seen.reserve(texts.size());
        for (const std::string& t : texts)
            if (!seen.insert(t).second)
                return true;
        return false;
    }
    static values_t validate_valueset(const V& valueset, int data_code)
    {
        check_valueset_missing_and_class(valueset, data_code);
        values_t texts = text_values(valueset, data_code);
        if (has_duplicates(texts))
            frame::user_error(categorical_msg::valueset_repeats);
        return texts;
    }
};

} // namespace zenvol
