#pragma once
// The host's view of its Python bridge: counters that let tests check that
// every reference a plug-in takes is given back.
#include <cstdint>
#include <vector>

#include "zoxPython.h"

namespace zox::python {

struct reference_counts {
    // References handed to callers: new results and py_inc_ref.
    std::int64_t taken = 0;
    // References given back: py_dec_ref and the ones pytuple_set_item takes over.
    std::int64_t given_back = 0;
    std::int64_t held() const { return taken - given_back; }
};

reference_counts counts();

// How often InitializePyRoot was called, and whether Python runs.
std::int64_t initialize_calls();
bool started();
// Whether a Python error is pending (what a plug-in must never leave behind).
bool error_pending();

// While recording, every object passed to py_dec_ref is appended to the list.
void record_releases(std::vector<const PyObject*>* list);

} // namespace zox::python
