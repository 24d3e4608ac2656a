#pragma once
// The plug-in loaded as the host loads it, with helpers to call its
// functions and read the Python objects that come back.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "support/values.hpp"
#include "zoxPython_host.hpp"
#include "zox_host.hpp"
#include "zox_loader.hpp"

namespace symbolic_test {

using namespace zenvol;
using zvtest::array;
using zvtest::num;
using zvtest::str;
using zvtest::text;

inline W row_of(std::initializer_list<double> v) { return array<double>({1, static_cast<long>(v.size())}, v); }

// The object a value carries, or null.
inline PyObject* carried(const V& v) { return v ? static_cast<PyObject*>(zox::carried(*v, pyobject_sid)) : nullptr; }

// str() of a Python object.
inline std::string str_of(PyObject* o)
{
    if (!o)
        return "<no object>";
    PyObject* s = pyobject_str(o);
    std::string t = s && pyunicode_as_utf8(s) ? pyunicode_as_utf8(s) : "<no str>";
    py_dec_ref(s);
    return t;
}
inline std::string str_of(const V& v) { return str_of(carried(v)); }

class plugin_test : public ::testing::Test {
protected:
    void SetUp() override { plugin_ = std::make_unique<zox::plugin>(SYMBOLIC_PLUGIN); }
    void TearDown() override { plugin_.reset(); }

    // One result asked for; the slot after the call.
    W call(const std::string& name, Ins in = {})
    {
        Outs out{std::make_shared<zo_obj>()};
        plugin_->call(name, in, out);
        return out[0];
    }
    // No result asked for (one void placeholder slot).
    W call_bare(const std::string& name, Ins in = {})
    {
        Outs out{zo_obj::make_void(1)};
        plugin_->call(name, in, out);
        return out[0];
    }
    // The exact message a call raises ("" when it raises none).
    std::string message_of(const std::string& name, Ins in = {})
    {
        try {
            call(name, std::move(in));
        } catch (const std::invalid_argument& e) {
            return e.what();
        }
        return "";
    }
    // str() of what a call returns.
    std::string sym(const std::string& name, Ins in = {}) { return str_of(V(call(name, std::move(in)))); }

    std::unique_ptr<zox::plugin> plugin_;
};

} // namespace symbolic_test
