// Operand coercions of char, string and cell results: the kept operands are
// turned into the result's class after every size test, once each. Only
// entries of the list are replaced; the values themselves never change.
#include <cmath>

#include "concat/layout.hpp"
#include "frame/dispatch.hpp"
#include "frame/element_rules.hpp"
#include "frame/frame.hpp"
#include "text/text.hpp"

namespace zenvol::concat {

namespace {

// Numbers joining text become 7-bit codes (floor, 0..127, NaN 0).
template <class F> V to_char_matrix(const zo_obj& v)
{
    const auto& m = v.get<matrix<F>>();
    auto c = std::make_shared<matrix<char>>(m.dims(), uninitialized);
    const F* from = m.data();
    char* to = c->data();
    const long n = m.numel();
    for (long k = 0; k < n; ++k)
        to[k] = rules::text_code(from[k]);
    return std::make_shared<const zo_obj>(tc_char, std::move(c));
}

} // namespace

void coerce_numeric_to_char(Ins& operands, std::string&, std::string&)
{
    for (V& v : operands) {
        if (v->type == tc_double)
            v = to_char_matrix<double>(*v);
        else if (v->type == tc_single)
            v = to_char_matrix<single>(*v);
    }
}

void coerce_to_string(Ins& operands, std::string&, std::string&)
{
    for (V& v : operands) {
        if (v->type == tc_string)
            continue;
        Ins args{v};
        Outs slot = frame::fresh_slots(1);
        builtin_string(args, slot);
        v = slot[0];
    }
}

void coerce_to_cell(Ins& operands, std::string&, std::string&)
{
    for (V& v : operands)
        if (v->type != tc_cell)
            v = std::make_shared<const zo_obj>(
                tc_cell, new cell_array(std::vector<W>{std::make_shared<zo_obj>(*v)}));
}

} // namespace zenvol::concat
