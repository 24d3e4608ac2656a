#include <cmath>
#include <new>
#include <stdexcept>

#include "arithmetic.hpp"
#include "session.hpp"

namespace zv {

using namespace zenvol;

namespace {

[[noreturn]] void refuse(const std::string& text) { throw std::invalid_argument("zv: " + text); }

const matrix<double>& real_double(const std::string& op, const zo_obj& v)
{
    if (v.type != tc_double || !v.payload)
        refuse("'" + op + "' takes real double values, not " + type_str(v.type));
    return v.get<matrix<double>>();
}

std::string size_text(const dim_vec& d)
{
    std::string s;
    for (std::size_t k = 0; k < d.size(); ++k)
        s += (k ? "x" : "") + std::to_string(d[k]);
    return s;
}

// A result array of n doubles: a request too large is the host's out-of-memory answer.
matrix<double>* result_of(const dim_vec& d)
{
    long n = dims_product(d);
    try {
        return new matrix<double>(d, uninitialized);
    } catch (const std::bad_alloc&) {
        throw out_of_memory(static_cast<std::size_t>(n) * sizeof(double));
    }
}

// The powers whose real result would be wrong: a negative base to a non-integer power is complex.
double power(double x, double y)
{
    if (x < 0 && std::isfinite(y) && y != std::floor(y))
        refuse("'^' of a negative number to a non-integer power is complex, which zv does not compute");
    return std::pow(x, y);
}

template <class F> W elementwise(const matrix<double>& a, const matrix<double>& b, F f)
{
    bool as = a.numel() == 1, bs = b.numel() == 1;
    const dim_vec& d = as && !bs ? b.dims() : a.dims();
    matrix<double>* r = result_of(d);
    W out = std::make_shared<zo_obj>(tc_double, r);
    double* o = r->data();
    long n = r->numel();
    const double* x = a.data();
    const double* y = b.data();
    if (as && bs)
        o[0] = f(x[0], y[0]);
    else if (as)
        for (long i = 0; i < n; ++i)
            o[i] = f(x[0], y[i]);
    else if (bs)
        for (long i = 0; i < n; ++i)
            o[i] = f(x[i], y[0]);
    else
        for (long i = 0; i < n; ++i)
            o[i] = f(x[i], y[i]);
    return out;
}

} // namespace

W arithmetic(const std::string& op, const zo_obj& av, const zo_obj& bv)
{
    const matrix<double>& a = real_double(op, av);
    const matrix<double>& b = real_double(op, bv);
    bool as = a.numel() == 1, bs = b.numel() == 1;
    if (!as && !bs && a.dims() != b.dims())
        refuse("'" + op + "' takes arrays of the same size or a scalar, not " + size_text(a.dims()) + " and " +
               size_text(b.dims()));
    // Where the language's operator is a matrix operation, zv computes only the cases that are elementwise.
    if (op == "*" && !as && !bs)
        refuse("'*' of two arrays is a matrix product, which zv does not compute; '.*' multiplies elementwise");
    if (op == "/" && !bs)
        refuse("'/' by an array solves a linear system, which zv does not compute; './' divides elementwise");
    if (op == "^" && !(as && bs))
        refuse("'^' of an array is a matrix power, which zv does not compute; '.^' raises elementwise");
    char c = op.back();
    if (c == '+')
        return elementwise(a, b, [](double x, double y) { return x + y; });
    if (c == '-')
        return elementwise(a, b, [](double x, double y) { return x - y; });
    if (c == '*')
        return elementwise(a, b, [](double x, double y) { return x * y; });
    if (c == '/')
        return elementwise(a, b, [](double x, double y) { return x / y; });
    if (c == '^')
        return elementwise(a, b, power);
    refuse("no operator '" + op + "'");
}

W sign(const std::string& op, const zo_obj& av)
{
    const matrix<double>& a = real_double(op, av);
    matrix<double>* r = result_of(a.dims());
    W out = std::make_shared<zo_obj>(tc_double, r);
    const double* x = a.data();
    double* o = r->data();
    long n = r->numel();
    if (op == "-")
        for (long i = 0; i < n; ++i)
            o[i] = -x[i];
    else
        for (long i = 0; i < n; ++i)
            o[i] = x[i];
    return out;
}

} // namespace zv
