#pragma once
// One owned Python reference. Host errors (zqErrMsgTxt, Raise_PyErr) unwind
// the plug-in function as exceptions, so an owner gives its reference back on
// every path; release() hands it on (into a tuple, a host value, the cache or
// the caller) instead.
#include <utility>

#include "zoxPython.h"

namespace symbolic {

class py_ref {
public:
    py_ref() = default;
    // Adopts a new reference (null allowed).
    explicit py_ref(PyObject* o) : o_(o) {}
    ~py_ref() { reset(); }
    py_ref(py_ref&& other) noexcept : o_(std::exchange(other.o_, nullptr)) {}
    py_ref& operator=(py_ref&& other) noexcept
    {
        if (this != &other) {
            reset();
            o_ = std::exchange(other.o_, nullptr);
        }
        return *this;
    }
    py_ref(const py_ref&) = delete;
    py_ref& operator=(const py_ref&) = delete;

    PyObject* get() const { return o_; }
    explicit operator bool() const { return o_ != nullptr; }
    PyObject* release() { return std::exchange(o_, nullptr); }
    void reset()
    {
        if (o_)
            py_dec_ref(std::exchange(o_, nullptr));
    }

private:
    PyObject* o_ = nullptr;
};

// A new reference of a call that must succeed: null raises the pending Python error.
inline py_ref checked(PyObject* o)
{
    if (!o)
        Raise_PyErr();
    return py_ref(o);
}

} // namespace symbolic
