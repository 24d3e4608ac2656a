#pragma once
// Indexed assignment into a dense payload, one member per pair of target and
// value element classes (index_assign<uint16, char>, ...). The members live
// in index_assign_{float,signed,unsigned}.cpp (the list is split to keep each
// file quick to compile); other element types instantiate index_assign_impl.hpp.
#include "frame/classes.hpp"
#include "indexing/subscript_info.hpp"

namespace zenvol {

// Writes value into the selected positions of target in place (growing it),
// or deletes them when the descriptor says so. Every check runs before the
// first change, so a refused call leaves the target as it was.
template <class T, class U>
void index_assign(matrix<T>& target, const matrix<U>& value, const subscript_info& info, const bool& target_existed);

// The pairs of the instantiation lists are compiled there and nowhere else:
// where a unity batch puts a caller beside a file that includes the template's
// body, the caller would otherwise instantiate every pair it names once more
// (a batch of eight files took 27 s instead of 6).
#define ZV_INDEX_ASSIGN_ELSEWHERE(T, U)                                                                          \
    extern template void index_assign<element_t<T>, element_t<U>>(matrix<element_t<T>>&, const matrix<element_t<U>>&, \
                                                                  const subscript_info&, const bool&);
ZV_FOR_PAIRS(FLOAT, DENSE, ZV_INDEX_ASSIGN_ELSEWHERE)
ZV_FOR_PAIRS(CHAR_LOGICAL, DENSE, ZV_INDEX_ASSIGN_ELSEWHERE)
ZV_FOR_PAIRS(SIGNED, DENSE, ZV_INDEX_ASSIGN_ELSEWHERE)
ZV_FOR_PAIRS(UNSIGNED, DENSE, ZV_INDEX_ASSIGN_ELSEWHERE)
#undef ZV_INDEX_ASSIGN_ELSEWHERE

// The same algorithm on string, datetime and calendarDuration elements
// (index_assign_text_time.cpp); every element a datetime array grows by is
// NaT. In a deletion the value is not read.
void string_index_assign(matrix<std::string>& target, const matrix<std::string>& value, const subscript_info& info,
                         const bool& target_existed);
void datetime_index_assign(matrix<double>& target, const matrix<double>& value, const subscript_info& info,
                           const bool& target_existed);
void calendar_duration_index_assign(matrix<zo_calendar_duration_elem>& target,
                                    const matrix<zo_calendar_duration_elem>& value, const subscript_info& info,
                                    const bool& target_existed);

} // namespace zenvol
