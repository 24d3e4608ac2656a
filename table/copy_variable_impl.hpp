#pragma once
// The dense member of the table variable copy: one template for every pair
// of dense variable and value classes, instantiated by target class in
// table/copy_variable_*.cpp.
#include <cstring>
#include <type_traits>

#include "frame/classes.hpp"
#include "frame/element_rules.hpp"
#include "table/assign.hpp"

namespace zenvol {

template <class T, class U>
void copy_into_table_variable(matrix<T>& variable, const matrix<U>& value, const table_subscript_info& info)
{
    const long rows = variable.dims()[0], width = row_width(variable.dims());
    const long value_rows = value.dims()[0];
    check_table_write(rows, width, value_rows, row_width(value.dims()), info);
    // Payloads are contiguous: folded column j starts at j * rows.
    T* dst = variable.data();
    const U* src = value.data();
    if (writes_all_rows(info) && value_rows == rows && value_rows != 1) {
        const long count = rows * width;
        if constexpr (std::is_same_v<T, U>) {
            if (count > 0)
                std::memcpy(dst, src, static_cast<std::size_t>(count) * sizeof(T));
        } else {
            for (long i = 0; i < count; ++i)
                dst[i] = rules::assign_element<T>(src[i]);
        }
        return;
    }
    for_each_table_write(rows, width, value_rows, info, [&](long r, long j, long k) {
        dst[j * rows + r] = rules::assign_element<T>(src[j * value_rows + k]);
    });
}

} // namespace zenvol

#define ZV_COPY_INTO_TABLE_VARIABLE(A, B)                                                                          \
    template void copy_into_table_variable<element_t<A>, element_t<B>>(matrix<element_t<A>>&,                      \
                                                                         const matrix<element_t<B>>&,              \
                                                                         const table_subscript_info&);
