// sympy__pprint: SymPy's pretty form of an object on the host console.
#include "messages.hpp"
#include "plugin.hpp"

namespace symbolic {

void sympy__pprint(int, zqArray**, int nrhs, const zqArray** prhs)
{
    ensure_sympy_loaded();
    if (nrhs != 1)
        zqErrMsgTxt(messages::pprint_count);
    // Borrowed from the host value, so it gets no py_ref and is not given back here.
    PyObject* object = static_cast<PyObject*>(zqGetCStruct(pyobject_sid, prhs[0]));
    if (!object)
        zqErrMsgTxt(messages::pprint_object);

    py_ref pretty = checked(pyobject_get_attr_string(sympy().module, "pretty"));
    PyObject* args[] = {object};
    py_ref form = checked(pyobject_vectorcall_pack(pretty.get(), args, 1, nullptr));
    pretty.reset();
    py_ref text = checked(pyobject_str(form.get()));
    // The bytes belong to text, which must stay alive until they are printed.
    const char* utf8 = pyunicode_as_utf8(text.get());
    if (!utf8)
        Raise_PyErr();
    // Passed as an argument, not as the format, so a '%' in the output prints as it is.
    zqPrintf("%s\n", utf8);
}

} // namespace symbolic
