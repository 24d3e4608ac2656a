#include <algorithm>
#include <stdexcept>

#include "zenvol/helpers.hpp"

namespace zenvol::internal {

namespace {

std::vector<long> vars_of(const tabular_base& t, const V& subscript)
{
    const long width = t.width();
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
            auto it = std::find(t.col_names().begin(), t.col_names().end(), name);
            if (it == t.col_names().end())
                throw std::invalid_argument("无法识别的表变量名称 '" + name + "'。");
            found.push_back(static_cast<long>(it - t.col_names().begin()));
        }
        return found;
    }
    return as_index_vector(subscript, width);
}

} // namespace

std::vector<long> parse_vars(const Ins& in)
{
    if (in.size() < 2 || in[0]->type != tc_table)
        throw std::invalid_argument("parse_vars needs a table and a subscript");
    return vars_of(in[0]->get<table>(), in[1]);
}

std::vector<long> parse_timetable_vars(const Ins& in)
{
    if (in.size() < 2 || in[0]->type != tc_timetable)
        throw std::invalid_argument("parse_timetable_vars needs a timetable and a subscript");
    return vars_of(in[0]->get<timetable>(), in[1]);
}

} // namespace zenvol::internal
