/* The host's bridge to its embedded Python interpreter. A plug-in reaches
   Python only through these entries; it never includes Python's headers.
   "new": the caller owns one reference and gives it back with py_dec_ref;
   "borrowed": it does not. A null result means a Python error is pending. */
#ifndef ZOX_PYTHON_H
#define ZOX_PYTHON_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct _object;
typedef struct _object PyObject;

/* Starts Python once per process; later calls do nothing. 0 when Python runs. */
int InitializePyRoot(void);

/* Raises the pending Python error as a host error "<type>: <message>" and
   clears it; does not return. */
#ifdef __cplusplus
[[noreturn]]
#endif
void Raise_PyErr(void);

/* Type id of host values that carry a Python object (see zqCreateCStruct). */
extern int32_t pyobject_sid;

/* Calls callable with args[0..n) followed by the keyword values named by
   kwnames (a tuple of str, or null); n is nargsf without Python's
   arguments-offset flag (the top bit), which may be set. The arguments stay
   the caller's and are never written. New or null. */
PyObject* pyobject_vectorcall_pack(PyObject* callable, PyObject* const* args, size_t nargsf, PyObject* kwnames);

/* Python's arguments-offset flag of a vectorcall count. */
#define ZOX_PY_VECTORCALL_ARGUMENTS_OFFSET ((size_t)1 << (8 * sizeof(size_t) - 1))

extern void (*py_inc_ref)(PyObject* o);
extern void (*py_dec_ref)(PyObject* o);                                  /* null is ignored */
extern PyObject* (*pyimport_import_module)(const char* name);            /* new */
extern PyObject* (*pyobject_get_attr_string)(PyObject* o, const char* name); /* new */
extern PyObject* (*pyobject_call)(PyObject* callable, PyObject* args, PyObject* kwargs); /* new */
extern PyObject* (*pyobject_str)(PyObject* o);                           /* new */
extern PyObject* (*pylong_from_long)(int64_t v);                         /* new */
extern PyObject* (*pyfloat_from_double)(double v);                       /* new */
extern PyObject* (*pytuple_new)(int64_t size);                           /* new */
extern int (*pytuple_set_item)(PyObject* t, int64_t k, PyObject* o);     /* takes o's reference */
extern PyObject* (*pytuple_get_item)(PyObject* t, int64_t k);            /* borrowed */
extern int64_t (*pytuple_size)(PyObject* t);
extern const char* (*pyunicode_as_utf8)(PyObject* s);                    /* owned by s */
extern PyObject* (*pyunicode_from_string_and_size)(const char* s, int64_t n); /* new */
extern void (*pyerr_clear)(void);                                        /* drops a pending error */

#ifdef __cplusplus
}
#endif

#endif
