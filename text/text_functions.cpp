#include "text/text_functions.hpp"

#include "text/messages.hpp"

namespace zenvol {

W read_positions(const V& value)
{
    try {
        return value->as_int_mat();
    } catch (const std::exception&) {
        frame::user_error(text_msg::position_unreadable);
    }
}

} // namespace zenvol
