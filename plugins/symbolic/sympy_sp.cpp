// sympy__sp: the SymPy module itself, for the language to reach everything else.
#include "plugin.hpp"

namespace symbolic {

void sympy__sp(int, zqArray** plhs, int, const zqArray**)
{
    ensure_sympy_loaded();
    py_inc_ref(sympy().module);
    plhs[0] = wrap(py_ref(sympy().module));
}

} // namespace symbolic
