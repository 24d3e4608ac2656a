/*
 * Answers questions about names: which class code a class name has, whether two structures carry
 * the same fields, which variant of a name is still free, and whether a text can serve as an
 * identifier. The functions are independent, and the two lookup sets are built once, on first use.
 */
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "zenvol/helpers.hpp"

namespace zenvol::internal {

int type_id(const std::string& name)
{
    static const std::unordered_map<std::string, int> codes{
        {"int8", tc_int8},       {"int16", tc_int16},
        {"int32", tc_int32},     {"int64", tc_int64},
        {"uint8", tc_uint8},     {"uint16", tc_uint16},
        {"uint32", tc_uint32},   {"uint64", tc_uint64},
        {"double", tc_double},   {"single", tc_single},
        {"char", tc_char},       {"logical", tc_logical},
        {"function_handle", tc_function_handle},
        {"struct", tc_struct},   {"string", tc_string},
        {"extern", tc_extern},   {"cell", tc_cell},
        {"table", tc_table},     {"datetime", tc_datetime},
        {"duration", tc_duration},
        {"calendarDuration", tc_calendar_duration},
        {"timetable", tc_timetable},
        {"timerange", tc_timerange},
        {"categorical", tc_categorical},
    };
    // Names match by exact case, and an unknown name gives 0 instead of throwing.
    auto it = codes.find(name);
    return it == codes.end() ? 0 : it->second;
}

bool has_identical_fieldnames(const structure& a, const structure& b)
{
    std::vector<std::string> x = a.fieldnames(), y = b.fieldnames();
    if (x.size() != y.size())
        return false;
    // Sorting both copies makes field order irrelevant: (a, b) equals (b, a).
    std::sort(x.begin(), x.end());
    std::sort(y.begin(), y.end());
    return x == y;
}

std::string generate_newName(const std::set<std::string>& taken, const std::string& base)
{
    if (!taken.count(base))
        return base;
    // With "x" and "x_1" taken, base "x" gives "x_2".
    for (long k = 1;; ++k) {
        std::string name = base + "_" + std::to_string(k);
        if (!taken.count(name))
            return name;
    }
}

bool is_identifier(const std::string& text)
{
    static const std::unordered_set<std::string> keywords{
        "break",  "case",     "catch",  "classdef", "continue", "else",   "elseif",     "end",
        "for",    "function", "global", "if",       "otherwise", "parfor", "persistent", "return",
        "spmd",   "switch",   "try",    "while",
    };
    // Plain ASCII ranges keep the C locale and non-ASCII bytes out of the decision.
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (text.empty() || text.size() > 63 || !letter(text[0]))
        return false;
    for (char c : text)
        if (!letter(c) && !digit(c) && c != '_')
            return false;
    // Keywords are compared by exact case, so "end" is refused but "End" passes.
    return keywords.count(text) == 0;
}

} // namespace zenvol::internal
