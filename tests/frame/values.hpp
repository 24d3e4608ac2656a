/*
 * Builds argument values by hand and turns results into short strings, so that a test can compare
 * a whole result at once. The builders put a payload into a zo_obj under its type code; host and
 * call1 pass such values to a host constructor or a builtin, and marks and error_of render what
 * comes back or what was thrown.
 */
#pragma once
// Hand-built values and compact renderings for the type-query tests.
#include <string>
#include <vector>

#include "host_functions.hpp"
#include "zenvol/helpers.hpp"
#include "library.hpp"

namespace qt {

using namespace zenvol;

template <class T> inline V array(dim_vec d, std::vector<T> values)
{
    auto* m = new matrix<T>(d);
    // Stops at the shorter of the two: surplus values are dropped, and elements without a value
    // stay as the matrix constructor left them.
    for (std::size_t k = 0; k < values.size() && static_cast<long>(k) < m->numel(); ++k)
        (*m)[static_cast<long>(k)] = values[k];
    return std::make_shared<zo_obj>(class_code_v<T>, m);
}
inline V row(std::vector<double> values) { return array<double>({1, static_cast<long>(values.size())}, values); }
inline V num(double x) { return std::make_shared<zo_obj>(x); }
inline V text(const char* s) { return std::make_shared<zo_obj>(s, tc_char); }
inline V str(const char* s) { return std::make_shared<zo_obj>(std::string(s)); }
inline V cell(std::vector<V> items)
{
    std::vector<W> w;
    // Each item gets a new object, so the cell does not hold the caller's own.
    for (const V& v : items)
        w.push_back(std::make_shared<zo_obj>(*v));
    return std::make_shared<zo_obj>(tc_cell, new cell_array(w));
}
inline V cell_column(std::vector<V> items)
{
    V c = cell(std::move(items));
    // Casting const away is sound here, as cell made this object non-const just above and nobody
    // else holds it yet.
    std::const_pointer_cast<zo_obj>(c)->get<cell_array>().reshape({c->base()->numel(), 1});
    return c;
}
template <class T> inline V sparse(long r, long c, std::vector<triplet<T>> t)
{
    return std::make_shared<zo_obj>(sparse_code<T>::value, new sparse_matrix<T>(t, r, c));
}

// A stand-in host constructor called with these arguments.
inline V host(const char* name, Ins in)
{
    Outs out{std::make_shared<zo_obj>()};
    zv::host_fn fn = zv::find_host_function(name);
    if (!fn)
        throw std::runtime_error(std::string("no host function ") + name);
    fn(in, out);
    return out[0];
}

// One result of a builtin.
inline W call1(const char* name, Ins in) { return zv::call(name, std::move(in), 1)[0]; }

// "RxC:0110" for a logical array (column-major), "sparse RxC:(r,c)..." for a sparse one.
inline std::string marks(const V& v)
{
    std::string s;
    const dim_vec& d = v->base()->dims();
    for (std::size_t k = 0; k < d.size(); ++k)
        s += (k ? "x" : "") + std::to_string(d[k]);
    if (v->type == tc_logical) {
        s += ":";
        for (bool b : v->get<matrix<logical>>())
            s += b ? '1' : '0';
    } else if (v->type == tc_sparse_logical) {
        const auto& m = v->get<sparse_matrix<logical>>();
        s = "sparse " + s + ":";
        // Positions count from zero in the triplets and from one in the text: row 0, column 2
        // prints as "(1,3)".
        for (const auto& t : m.to_triplet())
            s += "(" + std::to_string(t.row + 1) + "," + std::to_string(t.col + 1) + ")";
    } else {
        s = std::string("class ") + type_str(v->type);
    }
    return s;
}

inline std::string error_of(const char* name, Ins in, std::size_t nout = 1)
{
    try {
        zv::call(name, std::move(in), nout);
    } catch (const std::exception& e) {
        return e.what();
    }
    // A call that succeeds gives a text too, so a comparison with the expected message fails and
    // shows why.
    return "(no error)";
}

} // namespace qt
