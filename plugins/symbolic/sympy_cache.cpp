// The SymPy module and the nine attributes every table function uses,
// imported on first use and kept until zqPluginFini.
#include "messages.hpp"
#include "plugin.hpp"

namespace symbolic {

namespace {

sympy_cache cache;

// A failed import or a missing attribute leaves no Python error pending and
// nothing held: the next call tries the whole filling again.
[[noreturn]] void import_failed()
{
    pyerr_clear();
    zqErrMsgTxt(messages::import_failed);
}

} // namespace

const sympy_cache& sympy() { return cache; }

void ensure_sympy_loaded()
{
    if (cache.filled)
        return;
    InitializePyRoot();
    py_ref module(pyimport_import_module("sympy"));
    if (!module)
        import_failed();
    std::array<py_ref, attribute_names.size()> attributes;
    for (std::size_t k = 0; k < attributes.size(); ++k) {
        attributes[k] = py_ref(pyobject_get_attr_string(module.get(), attribute_names[k]));
        if (!attributes[k])
            import_failed();
    }
    for (std::size_t k = 0; k < attributes.size(); ++k)
        cache.attributes[k] = attributes[k].release();
    cache.module = module.release();
    cache.filled = true;
}

void release_sympy()
{
    if (!cache.module)
        return;
    for (PyObject*& a : cache.attributes)
        py_dec_ref(std::exchange(a, nullptr));
    py_dec_ref(std::exchange(cache.module, nullptr));
    cache.filled = false;
}

zqArray* wrap(py_ref object) { return zqCreateCStruct(pyobject_sid, object.release()); }

zqArray* matrix_value(std::int64_t rows, std::int64_t cols, PyObject* elements, const char* failure)
{
    py_ref r = checked(pylong_from_long(rows));
    py_ref c = checked(pylong_from_long(cols));
    PyObject* args[] = {r.get(), c.get(), elements};
    py_ref matrix(pyobject_vectorcall_pack(cache[attribute::Matrix], args, 3, nullptr));
    if (!matrix) {
        pyerr_clear();
        zqErrMsgTxt(failure);
    }
    return wrap(std::move(matrix));
}

} // namespace symbolic
