#include <cmath>
#include <complex>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "arithmetic.hpp"
#include "messages.hpp"
#include "session.hpp"

namespace zv {

using namespace zenvol;

namespace {

using cplx = std::complex<double>;

[[noreturn]] void refuse(const std::string& text) { throw std::invalid_argument(text); }

std::string size_text(const dim_vec& d)
{
    std::string s;
    for (std::size_t k = 0; k < d.size(); ++k)
        s += (k ? "x" : "") + std::to_string(d[k]);
    return s;
}

// Storage of n elements of E: a request too large is the host's out-of-memory answer.
template <class E, class F> auto allocated(long n, F make)
{
    try {
        return make();
    } catch (const std::bad_alloc&) {
        throw out_of_memory(static_cast<std::size_t>(n) * sizeof(E));
    }
}

template <class E> matrix<E>* new_matrix(const dim_vec& d)
{
    return allocated<E>(dims_product(d), [&] { return new matrix<E>(d, uninitialized); });
}

// An operand as the operators read it: double or complex double elements;
// logical and char arrays take part with their numbers, as doubles.
class operand {
public:
    operand(const std::string& op, const zo_obj& v)
    {
        if (v.type == tc_double && v.payload) {
            const auto& m = v.get<matrix<double>>();
            dims_ = m.dims();
            re_ = m.data();
        } else if (v.type == tc_complex_double && v.payload) {
            const auto& m = v.get<matrix<complex_double>>();
            dims_ = m.dims();
            z_ = m.data();
        } else if (v.type == tc_logical && v.payload) {
            as_doubles(v.get<matrix<logical>>());
        } else if (v.type == tc_char && v.payload) {
            as_doubles(v.get<matrix<char>>());
        } else {
            refuse(internal::host_format(msg::operand_class, op.c_str(), type_str(v.type)));
        }
        n_ = dims_product(dims_);
    }

    const dim_vec& dims() const { return dims_; }
    long numel() const { return n_; }
    bool scalar() const { return n_ == 1; }
    bool is_complex() const { return z_ != nullptr; }
    double re(long i) const { return re_[i]; }
    cplx at(long i) const { return z_ ? z_[i] : cplx(re_[i], 0.0); }

private:
    // A char byte counts as a signed 8-bit number, as wherever else it becomes one.
    template <class T> void as_doubles(const matrix<T>& m)
    {
        dims_ = m.dims();
        const long n = m.numel();
        converted_ = allocated<double>(n, [&] { return std::vector<double>(static_cast<std::size_t>(n)); });
        for (long i = 0; i < n; ++i) {
            if constexpr (std::is_same_v<T, char>)
                converted_[static_cast<std::size_t>(i)] = static_cast<signed char>(m[i]);
            else
                converted_[static_cast<std::size_t>(i)] = m[i] ? 1.0 : 0.0;
        }
        re_ = converted_.data();
    }

    dim_vec dims_;
    long n_ = 0;
    const double* re_ = nullptr;
    const complex_double* z_ = nullptr;
    std::vector<double> converted_;
};

// Element i of a and of b, a scalar standing for every position.
template <class F> void each_pair(const operand& a, const operand& b, long n, F f)
{
    for (long i = 0; i < n; ++i)
        f(i, a.scalar() ? 0 : i, b.scalar() ? 0 : i);
}

// A real base below zero to a non-integer power is complex.
bool complex_power(double x, double y) { return x < 0 && std::isfinite(y) && y != std::floor(y); }

// A complex base to a whole power by repeated squaring (exact where the
// products are: (1+2i)^2 is -3+4i); any other power on the principal branch.
cplx power(cplx a, cplx b, bool a_real)
{
    if (a_real && b.imag() == 0 && !complex_power(a.real(), b.real()))
        return {std::pow(a.real(), b.real()), 0.0};
    const double y = b.real();
    if (b.imag() == 0 && y == std::floor(y) && std::fabs(y) < 9.2e18) {
        std::uint64_t k = static_cast<std::uint64_t>(std::fabs(y));
        cplx r = 1, base = a;
        for (; k; k >>= 1) {
            if (k & 1)
                r *= base;
            base *= base;
        }
        return y < 0 ? 1.0 / r : r;
    }
    return std::pow(a, b);
}

// A real operand scales the other's parts: no cross terms, so no NaN from 0 times Inf.
cplx combine(char op, cplx a, bool a_real, cplx b, bool b_real)
{
    switch (op) {
    case '+': return a + b;
    case '-': return a - b;
    case '*':
        if (a_real)
            return {a.real() * b.real(), a.real() * b.imag()};
        if (b_real)
            return {a.real() * b.real(), a.imag() * b.real()};
        return a * b;
    case '/':
        if (b_real)
            return {a.real() / b.real(), a.imag() / b.real()};
        return a / b;
    default: return power(a, b, a_real);
    }
}

double combine_real(char op, double x, double y)
{
    switch (op) {
    case '+': return x + y;
    case '-': return x - y;
    case '*': return x * y;
    case '/': return x / y;
    default: return std::pow(x, y);
    }
}

// Complex results whose imaginary parts are all zero become real, as the language's arithmetic gives them.
W complex_result(const dim_vec& d, const std::vector<cplx>& z)
{
    bool real = true;
    for (const cplx& v : z)
        real = real && v.imag() == 0;
    const long n = static_cast<long>(z.size());
    if (real) {
        auto* m = new_matrix<double>(d);
        W out = std::make_shared<zo_obj>(tc_double, m);
        for (long i = 0; i < n; ++i)
            (*m)[i] = z[static_cast<std::size_t>(i)].real();
        return out;
    }
    auto* m = new_matrix<complex_double>(d);
    W out = std::make_shared<zo_obj>(tc_complex_double, m);
    std::copy(z.begin(), z.end(), m->data());
    return out;
}

} // namespace

W arithmetic(const std::string& op, const zo_obj& av, const zo_obj& bv)
{
    const operand a(op, av);
    const operand b(op, bv);
    if (!a.scalar() && !b.scalar() && a.dims() != b.dims())
        refuse(internal::host_format(msg::operand_sizes, op.c_str(), size_text(a.dims()).c_str(),
                                     size_text(b.dims()).c_str()));
    // Where the language's operator is a matrix operation, zv computes only the cases that are elementwise.
    if (op == "*" && !a.scalar() && !b.scalar())
        refuse(internal::host_text(msg::matrix_product));
    if (op == "/" && !b.scalar())
        refuse(internal::host_text(msg::matrix_division));
    if (op == "^" && !(a.scalar() && b.scalar()))
        refuse(internal::host_text(msg::matrix_power));
    const char c = op.back();
    const dim_vec& d = a.scalar() && !b.scalar() ? b.dims() : a.dims();
    const long n = dims_product(d);
    bool complex = a.is_complex() || b.is_complex();
    if (!complex && c == '^')
        each_pair(a, b, n, [&](long, long i, long j) { complex = complex || complex_power(a.re(i), b.re(j)); });
    if (!complex) {
        auto* m = new_matrix<double>(d);
        W out = std::make_shared<zo_obj>(tc_double, m);
        double* o = m->data();
        each_pair(a, b, n, [&](long k, long i, long j) { o[k] = combine_real(c, a.re(i), b.re(j)); });
        return out;
    }
    std::vector<cplx> z = allocated<cplx>(n, [&] { return std::vector<cplx>(static_cast<std::size_t>(n)); });
    each_pair(a, b, n, [&](long k, long i, long j) {
        z[static_cast<std::size_t>(k)] = combine(c, a.at(i), !a.is_complex(), b.at(j), !b.is_complex());
    });
    return complex_result(d, z);
}

W sign(const std::string& op, const zo_obj& av)
{
    const operand a(op, av);
    const long n = a.numel();
    const bool negate = op == "-";
    if (!a.is_complex()) {
        auto* m = new_matrix<double>(a.dims());
        W out = std::make_shared<zo_obj>(tc_double, m);
        for (long i = 0; i < n; ++i)
            (*m)[i] = negate ? -a.re(i) : a.re(i);
        return out;
    }
    std::vector<cplx> z = allocated<cplx>(n, [&] { return std::vector<cplx>(static_cast<std::size_t>(n)); });
    for (long i = 0; i < n; ++i)
        z[static_cast<std::size_t>(i)] = negate ? -a.at(i) : a.at(i);
    return complex_result(a.dims(), z);
}

} // namespace zv
