#pragma once
// num2cell's split of an array into cells, shared by the builtin and the
// per-class instantiation lists of its dense classes (split by class group so
// that no unit takes long).
#include "cellstruct/cellstruct.hpp"
#include "frame/classes.hpp"
#include "frame/frame.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol::num2cell_parts {

// How one line of A is cut: cell p + before*q holds A's elements
// p + before*(k + len*q), k = 0..len-1, in an array of the element shape.
struct cut {
    long before = 1;
    long len = 1;
    long after = 1;
    dim_vec cells;
    dim_vec element;
    long source(long p, long q, long k) const { return p + before * (k + len * q); }
};

inline cut cut_along(const dim_vec& dims, long dim)
{
    cut c;
    const auto d = static_cast<std::size_t>(dim - 1);
    for (std::size_t i = 0; i < dims.size(); ++i) {
        if (i < d)
            c.before *= dims[i];
        else if (i > d)
            c.after *= dims[i];
    }
    c.len = dims[d];
    c.cells = dims;
    c.cells[d] = 1;
    c.element.assign(std::max<std::size_t>(2, d + 1), 1);
    c.element[d] = c.len;
    return c;
}

// A family makes a new array of a shape with A's class (make) and copies
// A's element src into element k of it (copy).
template <class Family> void split(const zo_obj& a, Outs& out, const dim_vec& dims, long dim, const Family& f)
{
    // Every element is set below: the cell starts without placeholder values.
    if (dim == -1) {
        auto c = make_payload<cell_array>(dims, W());
        for (long i = 0; i < c->numel(); ++i) {
            if constexpr (requires { f.scalar(i); }) {
                (*c)[i] = f.scalar(i);
            } else {
                W e = f.make(dim_vec{1, 1});
                f.copy(*e, 0, i);
                (*c)[i] = e;
            }
        }
        frame::write_result(out, 0, zo_obj(tc_cell, std::move(c)));
        return;
    }
    const cut k = cut_along(dims, dim);
    auto* c = new cell_array(k.cells, W());
    zo_obj result(tc_cell, c);
    for (long q = 0; q < k.after; ++q)
        for (long p = 0; p < k.before; ++p) {
            W e = f.make(k.element);
            for (long j = 0; j < k.len; ++j)
                f.copy(*e, j, k.source(p, q, j));
            (*c)[p + k.before * q] = e;
        }
    frame::write_result(out, 0, std::move(result));
}

template <class T> struct dense_family {
    const matrix<T>& a;
    int code;
    W make(const dim_vec& d) const { return make_value_of<matrix<T>>(code, d); }
    // A 1x1 element made with its value: no default written first.
    W scalar(long src) const { return make_value_of<matrix<T>>(code, 1L, 1L, a[src]); }
    void copy(zo_obj& e, long k, long src) const { e.get<matrix<T>>()[k] = a[src]; }
};

// A dense array (or a string array) of element type T split into cells:
// dim -1 for one element a cell, else the lines along dim.
template <class T> void split_dense(const zo_obj& a, Outs& out, const dim_vec& dims, long dim)
{
    split(a, out, dims, dim, dense_family<T>{a.get<matrix<T>>(), a.type});
}

// Made once, in num2cell_dense_integer.cpp and num2cell_dense_other.cpp.
#define ZV_NUM2CELL_SPLIT_DENSE(C) \
    template void split_dense<element_t<C>>(const zo_obj&, Outs&, const dim_vec&, long);
#define ZV_NUM2CELL_SPLIT_DENSE_ELSEWHERE(C) \
    extern template void split_dense<element_t<C>>(const zo_obj&, Outs&, const dim_vec&, long);
ZV_DENSE_CLASSES(ZV_NUM2CELL_SPLIT_DENSE_ELSEWHERE)
extern template void split_dense<std::string>(const zo_obj&, Outs&, const dim_vec&, long);
#undef ZV_NUM2CELL_SPLIT_DENSE_ELSEWHERE

} // namespace zenvol::num2cell_parts
