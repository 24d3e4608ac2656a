// index_assign on string, datetime and calendarDuration elements: the one
// algorithm of index_assign_impl.hpp, with NaT filling a growing datetime.
#include <limits>

#include "indexing/index_assign_impl.hpp"

namespace zenvol {

void string_index_assign(matrix<std::string>& a, const matrix<std::string>& b, const subscript_info& info,
                         const bool& target_existed)
{
    index_assign(a, b, info, target_existed);
}

void datetime_index_assign(matrix<double>& a, const matrix<double>& b, const subscript_info& info,
                           const bool& target_existed)
{
    static const double not_a_time = std::numeric_limits<double>::quiet_NaN();
    assign_detail::assign(a, b, info, target_existed, assign_detail::growth<double>{&not_a_time});
}

void calendar_duration_index_assign(matrix<zo_calendar_duration_elem>& a, const matrix<zo_calendar_duration_elem>& b,
                                    const subscript_info& info, const bool& target_existed)
{
    index_assign(a, b, info, target_existed);
}

} // namespace zenvol
