#pragma once
// Element storage of the classes whose elements the rearranging builtins
// move. Kernels are written once over a storage type: plain elements by
// their width (int8, uint8, char and logical are all one byte), texts, and
// the value handles of cells and struct fields.
#include <cstring>
#include <type_traits>

#include "frame/dispatch.hpp"
#include "zenvol/zenvol.hpp"

namespace zenvol::shape {

template <std::size_t N> struct plain_bytes {
    unsigned char b[N];
};

template <class T, bool Plain = std::is_trivially_copyable_v<T>> struct storage_of {
    using type = T; // texts and value handles
};
template <class T> struct storage_of<T, true> {
    static constexpr std::size_t n = sizeof(T);
    using type = std::conditional_t<
        n == 1, uint8,
        std::conditional_t<n == 2, uint16,
                           std::conditional_t<n == 4, uint32, std::conditional_t<n == 8, uint64, plain_bytes<n>>>>>;
};
template <class T> using storage_t = typename storage_of<T>::type;

template <class T> storage_t<T>* as_storage(T* p) { return reinterpret_cast<storage_t<T>*>(p); }
template <class T> const storage_t<T>* as_storage(const T* p) { return reinterpret_cast<const storage_t<T>*>(p); }

// One element: plain bytes, a text by assignment, a cell or field element by
// value assignment, so that every result element stays a value of its own.
template <class S> inline void copy_one(S& d, const S& s)
{
    if constexpr (std::is_trivially_copyable_v<S>)
        std::memcpy(&d, &s, sizeof(S));
    else
        d = s;
}
inline void copy_one(W& d, const W& s) { *d = *s; }

// A run of n elements; short plain runs skip the call of memcpy.
template <class S> inline void copy_run(S* d, const S* s, long n)
{
    if constexpr (std::is_trivially_copyable_v<S>) {
        if (n >= 8)
            std::memcpy(d, s, static_cast<std::size_t>(n) * sizeof(S));
        else
            for (long i = 0; i < n; ++i)
                copy_one(d[i], s[i]);
    } else {
        for (long i = 0; i < n; ++i)
            copy_one(d[i], s[i]);
    }
}

// Classes held as element tables: the dense classes, struct (one table per
// field), string, cell, the time classes and categorical (its codes).
inline bool has_element_table(int c)
{
    return is_dense_code(c) || c == tc_struct || c == tc_string || c == tc_cell ||
           (c >= tc_datetime && c <= tc_calendar_duration) || c == tc_categorical;
}

// A new value of a's class with dimensions d; plain elements are left for the
// caller to write. With keep_metadata a datetime takes a's time zone and
// format, a duration or calendarDuration a's format, a categorical a's
// categories and flags; struct fields are never created here.
zo_obj make_like(const zo_obj& a, const dim_vec& d, bool keep_metadata = true);

// Calls f(source, destination) with the storage pointers of every element
// table of a and of r, a value of the same class: one table for arrays, one
// per field for struct arrays (r's field created in a's field order).
template <class F> void for_each_storage(const zo_obj& a, zo_obj& r, F&& f)
{
    auto run = [&](const auto& s, auto& d) { f(as_storage(s.data()), as_storage(d.data())); };
    switch (a.type) {
    case tc_struct: {
        const auto& s = a.get<structure>();
        auto& d = r.get<structure>();
        for (const std::string& name : s.fieldnames())
            run(s.get_field_table(name), d.create_field_table(name));
        return;
    }
    case tc_string: run(a.get<matrix<std::string>>(), r.get<matrix<std::string>>()); return;
    case tc_cell: run(a.get<cell_array>(), r.get<cell_array>()); return;
    case tc_datetime: run(a.get<datetime>().data(), r.get<datetime>().data()); return;
    case tc_duration: run(a.get<duration>().data(), r.get<duration>().data()); return;
    case tc_calendar_duration: run(a.get<calendar_duration>().data(), r.get<calendar_duration>().data()); return;
    case tc_categorical: run(a.get<categorical>().codes(), r.get<categorical>().codes()); return;
    default:
        frame::dispatch_dense(
            a.type,
            [&](auto t) {
                using T = typename decltype(t)::type;
                run(a.get<matrix<T>>(), r.get<matrix<T>>());
            },
            [] {});
    }
}

} // namespace zenvol::shape
