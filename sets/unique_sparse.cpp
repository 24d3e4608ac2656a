// unique's kernels for the five sparse classes.
#include "frame/classes.hpp"
#include "sets/unique_sparse.hpp"

namespace zenvol::sets {

// Explicitly instantiates both sparse kernels for one class. Neither takes nout, so both fill ia
// and ic on every call, and each points c at a sparse_matrix made with new.
#define ZV_UNIQUE_SPARSE_INSTANCES(C)                                                                            \
    template void unique_sorted_stable(const sparse_matrix<element_t<C>>&, sparse_matrix<element_t<C>>*&, W&, W&, \
                                       const bool&, const bool&, const bool&);                                    \
    template void unique_rows(const sparse_matrix<element_t<C>>&, sparse_matrix<element_t<C>>*&, W&, W&,          \
                              const bool&, const bool&);
// One expansion per sparse class; it stands in the namespace because the templates are named
// unqualified.
ZV_SPARSE_CLASSES(ZV_UNIQUE_SPARSE_INSTANCES)
#undef ZV_UNIQUE_SPARSE_INSTANCES

} // namespace zenvol::sets
