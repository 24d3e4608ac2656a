/*
 * Gives the indexing tests a fixture whose helpers call block by name, with no output slot to
 * assign and one to read, and turn a thrown error into text to compare.
 */
#pragma once
// Hand-built values and block calls for the indexing tests.
#include <gtest/gtest.h>

#include <string>

#include "library.hpp"
#include "support/values.hpp"

namespace indexing_test {

using namespace zenvol;

using zvtest::array;
using zvtest::colon;
using zvtest::num;

template <class T> std::vector<T> elements(const matrix<T>& m) { return std::vector<T>(m.begin(), m.end()); }
template <class T> std::vector<T> elements(const zo_obj& v) { return elements(v.get<matrix<T>>()); }

class BlockCalls : public ::testing::Test {
protected:
    // Being a fixture member, it is constructed before each test body and destroyed after it.
    zv::library lib;

    // A(s...) = B as the host calls it: no output slot.
    static void assign(Ins in)
    {
        Outs none;
        lookup_builtin_function("block")(in, none);
    }
    static W read(Ins in) { return zv::call("block", std::move(in), 1)[0]; }

    static std::string error_of(Ins in, std::size_t nout)
    {
        try {
            Outs out;
            // Each requested output gets a fresh default object.
            for (std::size_t k = 0; k < nout; ++k)
                out.push_back(std::make_shared<zo_obj>());
            lookup_builtin_function("block")(in, out);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "(no error)";
    }
};

} // namespace indexing_test
