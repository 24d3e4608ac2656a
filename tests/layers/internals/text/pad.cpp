// A subsystem reaching into another's internals, beside the includes it may
// make: another subsystem's small header and its own files.
#include "concat/concat.hpp"
#include "indexing/reconcile.hpp"
#include "text/text_functions.hpp"
