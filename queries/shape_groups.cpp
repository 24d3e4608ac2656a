/*
 * Fetches a dimension vector for the vector queries, replacing a standard exception with their
 * common user error.
 */
#include "zenvol/helpers.hpp"
#include "frame/frame.hpp"
#include "queries/shape_groups.hpp"

namespace zenvol::queries {

dim_vec vector_query_dims(const V& value)
{
    try {
        return internal::getDimVec(value);
    } catch (const std::exception&) {
        frame::user_error("不支持该数据结构。");
    }
}

} // namespace zenvol::queries
