#pragma once
// What cellfun, arrayfun and structfun share: the collectors of per-element
// results and the element call through feval.
#include <memory>
#include <string>

#include "zenvol/zenvol.hpp"

namespace zenvol {

// The uniform collector: scalar results of one class, in an array of the
// shape given in dims, with a storage strategy chosen by the first result.
class cellfun_to_array {
public:
    class impl {
    public:
        virtual void allocate(W& output, const dim_vec& dims) = 0;
        virtual void store(W& output, long index, const W& result) = 0;
        virtual ~impl() = default;
    };
    template <int N> class impl_with_type;

    bool active = false;
    W output;
    dim_vec dims;
    std::unique_ptr<impl> strategy;
    // A void first result: later results are not collected.
    bool inactive = false;
};

void cellfun_to_array_put(cellfun_to_array& c, long index, const W& result);

// The non-uniform collector: every result whole in a cell of the given shape.
struct cell_collector {
    W output;
    bool stored = false;
};

W make_cell_result(const dim_vec& dims);
void cell_collector_put(cell_collector& c, long index, W&& result);
// The cell when a result was stored (elements no call reached hold 0x0 doubles), else null.
W cell_collector_result(cell_collector& c);

namespace cellstruct {

// One call of the function in args[0]: a fresh slot (the void placeholder
// when the builtin's own output asks for nothing); null when the function
// gave no value although one was asked (the builtin then stops).
W element_call(Ins& args, bool no_output);

// Stores what a function left: the type-0 value when it gave nothing.
void write_no_value(Outs& out);

} // namespace cellstruct
} // namespace zenvol
