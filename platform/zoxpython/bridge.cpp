// The stand-in Python bridge over the embedded CPython: every entry takes the
// interpreter lock for its own duration, counts the references it hands out
// and takes back, and refuses a null object instead of crashing.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <dlfcn.h>

#include <atomic>
#include <string>
#include <vector>

#include "zoxPython_host.hpp"
#include "zox_host.hpp"

#if defined(__SANITIZE_ADDRESS__)
#define ZOX_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZOX_UNDER_ASAN 1
#endif
#endif

namespace {

std::atomic<std::int64_t> taken{0};
std::atomic<std::int64_t> given_back{0};
std::atomic<std::int64_t> initialize_count{0};
bool python_started = false;
std::vector<const PyObject*>* release_list = nullptr;

class interpreter_lock {
public:
    interpreter_lock() : state_(PyGILState_Ensure()) {}
    ~interpreter_lock() { PyGILState_Release(state_); }
    interpreter_lock(const interpreter_lock&) = delete;
    interpreter_lock& operator=(const interpreter_lock&) = delete;

private:
    PyGILState_STATE state_;
};

PyObject* counted(PyObject* o)
{
    if (o)
        ++taken;
    return o;
}

// Python's own answer to a null argument: SystemError, null result.
PyObject* bad_argument()
{
    PyErr_BadInternalCall();
    return nullptr;
}

// Reopens the loaded library that holds the symbol with more flags.
void reopen_holder(void* symbol, int flags)
{
    Dl_info info{};
    if (dladdr(symbol, &info) && info.dli_fname)
        dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | flags);
}

// Python's extension modules take its C API from the global scope, but a
// plug-in (and with it libpython) may have been loaded with RTLD_LOCAL.
void make_python_global() { reopen_holder(reinterpret_cast<void*>(&Py_InitializeFromConfig), RTLD_GLOBAL); }

// Once Python runs, objects of it live in host values until the process
// ends: the bridge (and with it Python) must never be unloaded.
void pin_bridge() { reopen_holder(reinterpret_cast<void*>(&InitializePyRoot), RTLD_NODELETE); }

std::string short_type_name(PyObject* type)
{
    const char* name = reinterpret_cast<PyTypeObject*>(type)->tp_name;
    std::string s = name ? name : "Exception";
    std::size_t dot = s.rfind('.');
    return dot == std::string::npos ? s : s.substr(dot + 1);
}

// "<type>: <message>" of the pending error, which is cleared.
std::string take_pending_error()
{
    PyObject *type = nullptr, *value = nullptr, *trace = nullptr;
    PyErr_Fetch(&type, &value, &trace);
    if (!type)
        return "SystemError: error return without exception set";
    PyErr_NormalizeException(&type, &value, &trace);
    std::string text = short_type_name(type);
    if (PyObject* s = value ? PyObject_Str(value) : nullptr) {
        if (const char* m = PyUnicode_AsUTF8(s); m && *m)
            text += std::string(": ") + m;
        Py_DecRef(s);
    }
    PyErr_Clear();
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(trace);
    return text;
}

// ---- entries ----------------------------------------------------------------

void inc_ref(PyObject* o)
{
    if (!o)
        return;
    interpreter_lock lock;
    Py_IncRef(o);
    ++taken;
}

void dec_ref(PyObject* o)
{
    if (!o)
        return;
    if (release_list)
        release_list->push_back(o);
    interpreter_lock lock;
    ++given_back;
    Py_DecRef(o);
}

PyObject* import_module(const char* name)
{
    if (!python_started)
        return nullptr;
    interpreter_lock lock;
    return name ? counted(PyImport_ImportModule(name)) : bad_argument();
}

PyObject* get_attr_string(PyObject* o, const char* name)
{
    interpreter_lock lock;
    return o && name ? counted(PyObject_GetAttrString(o, name)) : bad_argument();
}

PyObject* call(PyObject* callable, PyObject* args, PyObject* kwargs)
{
    interpreter_lock lock;
    if (!callable || !args || !PyTuple_Check(args) || (kwargs && !PyDict_Check(kwargs)))
        return bad_argument();
    return counted(PyObject_Call(callable, args, kwargs));
}

PyObject* str(PyObject* o)
{
    interpreter_lock lock;
    return o ? counted(PyObject_Str(o)) : bad_argument();
}

PyObject* long_from_long(std::int64_t v)
{
    interpreter_lock lock;
    return counted(PyLong_FromLongLong(v));
}

PyObject* float_from_double(double v)
{
    interpreter_lock lock;
    return counted(PyFloat_FromDouble(v));
}

PyObject* tuple_new(std::int64_t size)
{
    interpreter_lock lock;
    return counted(PyTuple_New(size));
}

int tuple_set_item(PyObject* t, std::int64_t k, PyObject* o)
{
    interpreter_lock lock;
    // The item's reference is taken over even when the store fails.
    if (o)
        ++given_back;
    if (!t) {
        Py_XDECREF(o);
        bad_argument();
        return -1;
    }
    return PyTuple_SetItem(t, k, o);
}

PyObject* tuple_get_item(PyObject* t, std::int64_t k)
{
    interpreter_lock lock;
    return t ? PyTuple_GetItem(t, k) : bad_argument();
}

std::int64_t tuple_size(PyObject* t)
{
    interpreter_lock lock;
    if (!t) {
        bad_argument();
        return -1;
    }
    return PyTuple_Size(t);
}

const char* unicode_as_utf8(PyObject* s)
{
    interpreter_lock lock;
    if (!s) {
        bad_argument();
        return nullptr;
    }
    return PyUnicode_AsUTF8(s);
}

PyObject* unicode_from_string_and_size(const char* s, std::int64_t n)
{
    interpreter_lock lock;
    if (!s && n != 0)
        return bad_argument();
    return counted(PyUnicode_FromStringAndSize(s ? s : "", n));
}

void error_clear()
{
    if (!python_started)
        return;
    interpreter_lock lock;
    PyErr_Clear();
}

// ---- host values carrying a Python object ---------------------------------

void release_carried(void* o) { dec_ref(static_cast<PyObject*>(o)); }

std::string describe_carried(void* o)
{
    interpreter_lock lock;
    std::string text = "python";
    if (PyObject* s = PyObject_Str(static_cast<PyObject*>(o))) {
        if (const char* t = PyUnicode_AsUTF8(s))
            text += std::string(" ") + t;
        Py_DecRef(s);
    }
    PyErr_Clear();
    return text;
}

struct carried_type_registration {
    carried_type_registration()
    {
        pyobject_sid = zox::define_cstruct_type({"python", &release_carried, &describe_carried});
    }
    ~carried_type_registration()
    {
        // Once Python ran the bridge is pinned, and host values still to be
        // destroyed at exit must find their release routine.
        if (!python_started)
            zox::withdraw_cstruct_type(pyobject_sid);
    }
};

} // namespace

extern "C" {

int32_t pyobject_sid = 0;

void (*py_inc_ref)(PyObject*) = &inc_ref;
void (*py_dec_ref)(PyObject*) = &dec_ref;
PyObject* (*pyimport_import_module)(const char*) = &import_module;
PyObject* (*pyobject_get_attr_string)(PyObject*, const char*) = &get_attr_string;
PyObject* (*pyobject_call)(PyObject*, PyObject*, PyObject*) = &call;
PyObject* (*pyobject_str)(PyObject*) = &str;
PyObject* (*pylong_from_long)(int64_t) = &long_from_long;
PyObject* (*pyfloat_from_double)(double) = &float_from_double;
PyObject* (*pytuple_new)(int64_t) = &tuple_new;
int (*pytuple_set_item)(PyObject*, int64_t, PyObject*) = &tuple_set_item;
PyObject* (*pytuple_get_item)(PyObject*, int64_t) = &tuple_get_item;
int64_t (*pytuple_size)(PyObject*) = &tuple_size;
const char* (*pyunicode_as_utf8)(PyObject*) = &unicode_as_utf8;
PyObject* (*pyunicode_from_string_and_size)(const char*, int64_t) = &unicode_from_string_and_size;
void (*pyerr_clear)(void) = &error_clear;

int InitializePyRoot(void)
{
    ++initialize_count;
    if (python_started)
        return 0;
    if (!Py_IsInitialized()) {
        make_python_global();
        PyPreConfig pre;
        PyPreConfig_InitPythonConfig(&pre);
        // SymPy's pretty forms are UTF-8 whatever the process locale, and
        // the host's locale is left as it is.
        pre.utf8_mode = 1;
        pre.configure_locale = 0;
        pre.coerce_c_locale = 0;
        pre.coerce_c_locale_warn = 0;
#ifdef ZOX_UNDER_ASAN
        // With pymalloc, objects in its arenas hide their pointers to malloc'd
        // blocks from the leak checker, and a live interpreter looks leaky.
        pre.allocator = PYMEM_ALLOCATOR_MALLOC;
#endif
        if (PyStatus_Exception(Py_PreInitialize(&pre)))
            return -1;
        PyConfig config;
        PyConfig_InitPythonConfig(&config);
        config.parse_argv = 0;
        config.install_signal_handlers = 0; // signals belong to the host
        config.configure_c_stdio = 0;
        config.user_site_directory = 0; // SymPy comes from the system's packages
        PyStatus status = PyConfig_SetBytesString(&config, &config.home, ZOX_PYTHON_HOME);
        if (!PyStatus_Exception(status))
            status = Py_InitializeFromConfig(&config);
        PyConfig_Clear(&config);
        if (PyStatus_Exception(status))
            return -1;
        // Each entry takes the lock for itself.
        PyEval_SaveThread();
    }
    python_started = true;
    pin_bridge();
    return 0;
}

void Raise_PyErr(void)
{
    std::string text = "SystemError: Python is not running";
    if (python_started) {
        interpreter_lock lock;
        text = take_pending_error();
    }
    zqErrMsgTxt(text.c_str());
}

PyObject* pyobject_vectorcall_pack(PyObject* callable, PyObject* const* args, size_t nargsf, PyObject* kwnames)
{
    interpreter_lock lock;
    const std::size_t n = PyVectorcall_NARGS(nargsf);
    if (!callable || (kwnames && !PyTuple_Check(kwnames)))
        return bad_argument();
    const std::size_t total = n + (kwnames ? static_cast<std::size_t>(PyTuple_GET_SIZE(kwnames)) : 0);
    if (total && !args)
        return bad_argument();
    // Our own copy with a free slot in front: the callee may use it (the
    // offset flag), and the caller's array, which may have no such slot, is never written.
    std::vector<PyObject*> slots(total + 1, nullptr);
    for (std::size_t k = 0; k < total; ++k) {
        if (!args[k])
            return bad_argument();
        slots[k + 1] = args[k];
    }
    return counted(PyObject_Vectorcall(callable, slots.data() + 1, n | PY_VECTORCALL_ARGUMENTS_OFFSET, kwnames));
}

} // extern "C"

namespace {
const carried_type_registration registration;
} // namespace

namespace zox::python {

reference_counts counts() { return {taken.load(), given_back.load()}; }

std::int64_t initialize_calls() { return initialize_count.load(); }

bool started() { return python_started; }

bool error_pending()
{
    if (!python_started)
        return false;
    interpreter_lock lock;
    return PyErr_Occurred() != nullptr;
}

void record_releases(std::vector<const PyObject*>* list) { release_list = list; }

} // namespace zox::python
