#include <algorithm>
#include <unordered_map>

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
    auto it = codes.find(name);
    return it == codes.end() ? 0 : it->second;
}

bool has_identical_fieldnames(const structure& a, const structure& b)
{
    std::vector<std::string> x = a.fieldnames(), y = b.fieldnames();
    if (x.size() != y.size())
        return false;
    std::sort(x.begin(), x.end());
    std::sort(y.begin(), y.end());
    return x == y;
}

std::string generate_newName(const std::set<std::string>& taken, const std::string& base)
{
    if (!taken.count(base))
        return base;
    for (long k = 1;; ++k) {
        std::string name = base + "_" + std::to_string(k);
        if (!taken.count(name))
            return name;
    }
}

} // namespace zenvol::internal
