/*
 * Recognises the colon subscript: a 2-D char array whose single element is ':'.
 */
#include "zenvol/subscript_helpers.hpp"

namespace zenvol::internal {

bool is_colon(const zo_obj& v)
{
    if (v.type != tc_char || !v.payload)
        return false;
    const auto& m = v.get<matrix<char>>();
    return m.numel() == 1 && m.ndims() == 2 && m[0] == ':';
}

} // namespace zenvol::internal
