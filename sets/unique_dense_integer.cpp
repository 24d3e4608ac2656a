// unique's element and row kernels for the integer classes.
#include "frame/classes.hpp"
#include "sets/unique_elements.hpp"
#include "sets/unique_rows.hpp"

namespace zenvol::sets {

// Explicit instantiation puts the row kernel's code for element type element_t<C> into this unit,
// where other units can link to it.
#define ZV_UNIQUE_INSTANCES(C)                                                                                   \
    template void unique_sorted_stable(const matrix<element_t<C>>&, matrix<element_t<C>>&, W&, W&, const bool&, \
                                       const bool&, const bool&);                                               \
    template void unique_rows(const matrix<element_t<C>>&, matrix<element_t<C>>&, W&, W&, bool, bool, std::int64_t);
// The class list expands the macro here, inside the namespace, so the #undef must come after it.
ZV_INTEGER_CLASSES(ZV_UNIQUE_INSTANCES)
#undef ZV_UNIQUE_INSTANCES

} // namespace zenvol::sets
