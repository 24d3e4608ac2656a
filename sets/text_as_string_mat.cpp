// The string matrix that the set builtins compare texts in.
#include "frame/frame.hpp"
#include "sets/messages.hpp"
#include "sets/sets.hpp"
#include "zenvol/text.hpp"

namespace zenvol {

V text_as_string_mat(const V& value)
{
    switch (value->type) {
    case tc_char: return internal::char_as_string_mat(value);
    case tc_cell: return internal::cell_as_string_mat(value);
    case tc_string: return value;
    default: frame::user_error(sets_msg::not_string_mat);
    }
}

} // namespace zenvol
