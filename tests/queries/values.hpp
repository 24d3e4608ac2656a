/*
 * Builds argument values for the query tests, hands them to a builtin or a host function, and
 * turns the result, or the text of a thrown exception, into a short string that a single EXPECT_EQ
 * can check.
 */
#pragma once
// Hand-built values and compact renderings for the type-query tests.
#include <string>
#include <vector>

#include "host_functions.hpp"
#include "zenvol/helpers.hpp"
#include "library.hpp"
#include "support/values.hpp"

namespace qt {

using namespace zenvol;

using zvtest::array;
using zvtest::cell;
using zvtest::num;
using zvtest::sparse;
using zvtest::str;
using zvtest::text;
inline V row(std::vector<double> values) { return array<double>({1, static_cast<long>(values.size())}, values); }
inline V cell_column(std::vector<V> items)
{
    V c = cell(std::move(items));
    // V gives const access, so the cast is what lets the new cell be reshaped in place. Using
    // numel by 1 keeps the element count for any number of items.
    std::const_pointer_cast<zo_obj>(c)->get<cell_array>().reshape({c->base()->numel(), 1});
    return c;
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
        // Triplet indices count from 0 and are printed from 1: an entry at row 0, column 2 of a
        // 2x3 value gives "sparse 2x3:(1,3)".
        s = "sparse " + s + ":";
        for (const auto& t : m.to_triplet())
            s += "(" + std::to_string(t.row + 1) + "," + std::to_string(t.col + 1) + ")";
    } else {
        // The dimensions gathered above are dropped here, so a result of an unexpected class shows
        // its class name in the failed comparison.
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
    return "(no error)";
}

} // namespace qt
