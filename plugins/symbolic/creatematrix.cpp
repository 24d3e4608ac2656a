// sympy__creatematrix: a Matrix of new symbols A(1,1) .. A(r,c).
#include <cstdint>
#include <string>

#include "messages.hpp"
#include "plugin.hpp"

namespace symbolic {

namespace {

// A one-row char array or a string scalar; anything else is the empty name.
std::string base_name(int nrhs, const zqArray** prhs)
{
    if (nrhs < 1)
        return {};
    const zqArray* v = prhs[0];
    if (zqIsChar(v) && zqGetM(v) == 1) {
        const long n = zqGetN(v);
        return n > 0 ? std::string(zqGetCharsRO(v), static_cast<std::size_t>(n)) : std::string();
    }
    if (zqIsString(v) && zqGetNumberOfElements(v) == 1) {
        const char* s = zqGetString(v, 0);
        return s ? s : "";
    }
    return {};
}

// Truncated toward zero; outside the 32-bit range or NaN gives INT32_MIN,
// which the size check then refuses.
std::int32_t truncated(double v)
{
    if (!(v > -2147483649.0 && v < 2147483648.0))
        return INT32_MIN;
    return static_cast<std::int32_t>(v);
}

} // namespace

// SymPy's range syntax: 1:r+1 stands for 1..r, and the backslash keeps the
// comma inside each name: A(1:3\,1:4) gives A(1,1) .. A(2,3) in row order.
// The bounds are formed in 64 bits, so 2147483647 rows read 1:2147483648.
std::string symbols_text(const std::string& base, std::int32_t rows, std::int32_t cols)
{
    return base + "(1:" + std::to_string(std::int64_t{rows} + 1) + "\\,1:" + std::to_string(std::int64_t{cols} + 1) +
           ")";
}

void sympy__creatematrix(int, zqArray** plhs, int nrhs, const zqArray** prhs)
{
    ensure_sympy_loaded();
    const std::string base = base_name(nrhs, prhs);
    if (nrhs < 2 || zqGetNumberOfElements(prhs[1]) != 2 || !zqIsRealDouble(prhs[1]))
        zqErrMsgTxt(messages::size_form);
    const double* size = zqGetDoublesRO(prhs[1]);
    const std::int32_t r = truncated(size[0]);
    const std::int32_t c = truncated(size[1]);
    if (r < 1 || c < 1)
        zqErrMsgTxt(messages::size_at_least_one);

    const std::string text = symbols_text(base, r, c);
    py_ref names = checked(pyunicode_from_string_and_size(text.data(), static_cast<std::int64_t>(text.size())));
    PyObject* name_args[] = {names.get()};
    py_ref symbols(pyobject_vectorcall_pack(sympy()[attribute::symbols], name_args, 1, nullptr));
    names.reset();
    if (!symbols) {
        pyerr_clear();
        zqErrMsgTxt(messages::name_unusable);
    }

    plhs[0] = matrix_value(r, c, symbols.get(), messages::matrix_failed);
}

} // namespace symbolic
