// parse_symbolic_function: "f(x, y)" as the applied SymPy function f(x, y),
// with its argument symbols put into the caller's workspace.
#include <string_view>

#include "messages.hpp"
#include "plugin.hpp"

namespace symbolic {

namespace {

py_ref text_object(std::string_view s)
{
    return py_ref(pyunicode_from_string_and_size(s.data(), static_cast<std::int64_t>(s.size())));
}

PyObject* call_with_text(PyObject* callable, std::string_view s)
{
    py_ref arg = text_object(s);
    if (!arg)
        return nullptr;
    PyObject* args[] = {arg.get()};
    return pyobject_vectorcall_pack(callable, args, 1 | ZOX_PY_VECTORCALL_ARGUMENTS_OFFSET, nullptr);
}

// symbols(list, seq=True): a tuple even for a single name.
PyObject* symbol_tuple(std::string_view list)
{
    // The three objects are built first and tested together, as the owners free whichever
    // succeeded when one is null.
    py_ref names = text_object(list);
    py_ref seq_value(pylong_from_long(1));
    py_ref keywords(pytuple_new(1));
    if (!names || !seq_value || !keywords)
        return nullptr;
    // The tuple takes over the reference, hence release() rather than get().
    if (pytuple_set_item(keywords.get(), 0, text_object("seq").release()) != 0)
        return nullptr;
    // The keyword's value follows the positional argument; the count passed below covers only the
    // positional one.
    PyObject* args[] = {names.get(), seq_value.get()};
    return pyobject_vectorcall_pack(sympy()[attribute::symbols], args, 1 | ZOX_PY_VECTORCALL_ARGUMENTS_OFFSET,
                                    keywords.get());
}

} // namespace

PyObject* parse_symbolic_function(const char* text, std::size_t length)
{
    const std::string_view t(length ? text : "", length);
    // The empty test must come first, since back() needs a character. Empty text thus goes to
    // Symbol as well.
    if (t.empty() || t.back() != ')')
        return call_with_text(sympy()[attribute::Symbol], t);

    const std::size_t open = t.find('(');
    // Refuses "x)", "(x)" and "f()": no opening parenthesis, no name, no arguments.
    if (open == std::string_view::npos || open == 0 || open + 2 == t.size())
        zqErrMsgTxt(messages::function_form);
    const std::string_view name = t.substr(0, open);
    // For "f(x, y)", open is 1 and the size 7, so this takes 4 characters from index 2: "x, y".
    const std::string_view arguments = t.substr(open + 1, t.size() - open - 2);

    py_ref symbols(symbol_tuple(arguments));
    if (!symbols)
        return nullptr;
    py_ref function(call_with_text(sympy()[attribute::Function], name));
    if (!function)
        return nullptr;
    // The symbol tuple serves directly as the positional argument tuple, which is why a single
    // name must also come as a tuple.
    py_ref applied(pyobject_call(function.get(), symbols.get(), nullptr));
    if (!applied)
        return nullptr;

    const std::int64_t count = pytuple_size(symbols.get());
    if (count < 0)
        return nullptr;
    // The workspace is touched only once the application has succeeded; a failure inside the loop
    // leaves the variables already added.
    for (std::int64_t k = 0; k < count; ++k) {
        PyObject* symbol = pytuple_get_item(symbols.get(), k);
        py_ref symbol_name(symbol ? pyobject_get_attr_string(symbol, "name") : nullptr);
        const char* utf8 = symbol_name ? pyunicode_as_utf8(symbol_name.get()) : nullptr;
        if (!utf8)
            return nullptr;
        // The tuple only lends its item, while wrap takes over a reference, so one is added for
        // it.
        py_inc_ref(symbol);
        zqAddVariable(utf8, wrap(py_ref(symbol)), 1);
    }
    return applied.release();
}

} // namespace symbolic
