#pragma once
// Where the gated shape queries take a value's shape from.
#include "zenvol/zenvol.hpp"

namespace zenvol::queries {

enum class shape_group {
    dense,           // 1..14: the payload answers
    payload,         // string, handle objects, sparse, time classes, categorical: the payload answers
    dims,            // struct, value objects, cell, table, timetable: from the dimension vector
    function_handle, // always 1x1
    plugin,          // opaque
    none,            // no shape to give
};

inline shape_group shape_group_of(int code)
{
    switch (code) {
    case tc_string:
    case tc_handle:
    case tc_sparse_double:
    case tc_sparse_single:
    case tc_sparse_complex_double:
    case tc_sparse_complex_single:
    case tc_sparse_logical:
    case tc_datetime:
    case tc_duration:
    case tc_calendar_duration:
    case tc_categorical: return shape_group::payload;
    case tc_struct:
    case tc_object:
    case tc_cell:
    case tc_table:
    case tc_timetable: return shape_group::dims;
    case tc_function_handle: return shape_group::function_handle;
    case tc_extern: return shape_group::plugin;
    default: return is_dense_code(code) ? shape_group::dense : shape_group::none;
    }
}

// Whether some extent is 0, and whether every extent is 1.
inline bool has_zero_extent(const dim_vec& d)
{
    for (long x : d)
        if (x == 0)
            return true;
    return false;
}
inline bool all_extents_one(const dim_vec& d)
{
    for (long x : d)
        if (x != 1)
            return false;
    return true;
}

} // namespace zenvol::queries

namespace zenvol::queries {

// The dimension vector for isrow, iscolumn and isvector; a value without one
// is refused with their message.
dim_vec vector_query_dims(const V& value);

// 1-based position of the last extent from the second on that is not 1; 1 when there is none.
inline long last_non_unit(const dim_vec& d)
{
    long p = 1;
    for (std::size_t k = 1; k < d.size(); ++k)
        if (d[k] != 1)
            p = static_cast<long>(k) + 1;
    return p;
}

} // namespace zenvol::queries
