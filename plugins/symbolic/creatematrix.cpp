// sympy__creatematrix: a Matrix of new symbols A(1,1) .. A(r,c).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>

#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <unistd.h>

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

// What this process can still hold, in bytes: the machine's memory and swap,
// within the limits on its address space and its data.
double memory_within_reach()
{
    struct sysinfo info {};
    double reach = sysinfo(&info) == 0 ? (double(info.totalram) + double(info.totalswap)) * info.mem_unit : 1e300;
    rlimit limit{};
    if (getrlimit(RLIMIT_DATA, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        reach = std::min(reach, double(limit.rlim_cur));
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        double used = 0;
        if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
            unsigned long pages = 0;
            if (std::fscanf(f, "%lu", &pages) == 1)
                used = double(pages) * double(sysconf(_SC_PAGESIZE));
            std::fclose(f);
        }
        reach = std::min(reach, double(limit.rlim_cur) - used);
    }
    return reach;
}

// SymPy keeps about 800 bytes for each new symbol (the object, its name, its
// assumptions, its place in the matrix): a size whose symbols cannot all be
// held is refused before the first is made, not after the memory is gone.
constexpr double least_bytes_per_symbol = 768;

void check_symbols_fit(std::int32_t rows, std::int32_t cols)
{
    if (double(rows) * double(cols) * least_bytes_per_symbol > memory_within_reach())
        throw std::bad_alloc();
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
    check_symbols_fit(r, c);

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
