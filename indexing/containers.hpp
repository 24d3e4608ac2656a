#pragma once
// Indexed assignment into arrays whose elements are values or codes: cell,
// struct and categorical arrays. Each works on the detached target value.
#include <string>
#include <unordered_map>
#include <vector>

#include "indexing/subscript_info.hpp"

namespace zenvol {

// A(s) = B and A(s) = [] on a cell array; B is a cell array (unread in a deletion).
void cell_index_assign(zo_obj& target, const zo_obj& value, const subscript_info& info, bool target_existed);

// The same on a struct array. Without merging both must have the same
// fields; with it, fields of B that A lacks are added to A first.
void struct_subsasgn(zo_obj& target, const zo_obj& value, bool merge, const subscript_info& info,
                     bool target_existed);

// The same on a categorical array; B is categorical or a text scalar naming a category.
void categorical_subsasgn(zo_obj& target, const zo_obj& value, const subscript_info& info, bool target_existed);

// The codes of the names in A (0 for ""), adding the names A lacks as categories.
std::unordered_map<std::string, int64> categorical_codes_for_text(const std::vector<std::string>& names,
                                                                  categorical& a);

// An element slot takes the value v: the object in the slot is assigned into,
// so references to it see the change; an object the slot shares with someone
// else is replaced instead of changed under them.
inline void store_element(W& slot, const W& v)
{
    if (slot && slot.use_count() == 1)
        *slot = *v;
    else
        slot = std::make_shared<zo_obj>(*v);
}

} // namespace zenvol
