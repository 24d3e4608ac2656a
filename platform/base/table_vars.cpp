/*
 * Turns the table and subscript at the head of an argument list into zero-based variable
 * positions. The two entry points differ only in the class they require, then share vars_of, which
 * accepts a colon, names or an index.
 */
#include <algorithm>
#include <stdexcept>

#include "zenvol/helpers.hpp"

namespace zenvol::internal {

namespace {

// A caller that hands over no table or no subscript.
constexpr const char* table_and_subscript = "需要一个表和一个表变量下标。";

std::vector<long> vars_of(const tabular_base& t, const V& subscript)
{
    const long width = t.width();
    // Must precede the text test, since ':' is also char and would be searched for as a variable
    // name.
    if (is_colon(subscript)) {
        std::vector<long> all(static_cast<std::size_t>(width));
        for (long k = 0; k < width; ++k)
            all[static_cast<std::size_t>(k)] = k;
        return all;
    }
    if (isCharArrayOrStringArrayOrCharCellArray(subscript)) {
        std::vector<std::string> names;
        as_string_vector(names, subscript, true);
        std::vector<long> found;
        for (const std::string& name : names) {
            // Names match exactly; repeats are kept, and the result follows the subscript's order,
            // not the table's.
            auto it = std::find(t.col_names().begin(), t.col_names().end(), name);
            if (it == t.col_names().end())
                throw std::invalid_argument(host_format("无法识别的表变量名称 '%s'。", name.c_str()));
            found.push_back(static_cast<long>(it - t.col_names().begin()));
        }
        return found;
    }
    return as_index_vector(subscript, width);
}

} // namespace

std::vector<long> parse_vars(const Ins& in)
{
    // The count is checked before in[0] is read.
    if (in.size() < 2 || in[0]->type != tc_table)
        throw std::invalid_argument(host_text(table_and_subscript));
    return vars_of(in[0]->get<table>(), in[1]);
}

std::vector<long> parse_timetable_vars(const Ins& in)
{
    if (in.size() < 2 || in[0]->type != tc_timetable)
        throw std::invalid_argument(host_text(table_and_subscript));
    return vars_of(in[0]->get<timetable>(), in[1]);
}

} // namespace zenvol::internal
