#pragma once
// B = A(...) for the dense classes and struct, string, cell, datetime,
// duration, calendarDuration and categorical arrays.
#include "indexing/subscript_info.hpp"

namespace zenvol {

// Moves the selection of A described by a read descriptor into out; false
// (and nothing done) for a class without a read kernel here.
bool index_read(const zo_obj& a, zo_obj& out, const subscript_info& info);

// The identifier of a datetime's time zone as UTF-8, "" when it has none.
std::string zone_id(const datetime& d);

} // namespace zenvol
