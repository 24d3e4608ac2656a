/*
 * Builds an n-by-n square of the numbers 1 to n*n with equal row and column sums. After the count
 * check, magic_build reads and checks the order, sizes the output and picks a construction by n
 * modulo 4. The construction writes straight into the output's storage through a square, which
 * owns nothing.
 */
#include <stdexcept>

#include "frame/frame.hpp"
#include "shape/generators.hpp"

namespace zenvol {

ZV_REGISTER(magic, "\nmagic 创建幻方矩阵。\n\n"
                   "    A = magic(n) 返回 n×n 的整数矩阵，其各行之和与各列之和相等。\n"
                   "    n 须为大于或等于 3 的标量。\n\n"
                   "示例：\n    A=magic(3);\n");

namespace {

constexpr const char* counts = "输入参数或输出参数数目不对";
constexpr const char* order_text = "矩阵的阶数应指定为大于或等于 3 的整数";

// Column-major access to the n-by-n square.
struct square {
    double* m;
    long n;
    double& operator()(long r, long c) const { return m[c * n + r]; }
};

long wrap(long x, long n) { return ((x % n) + n) % n; }

// Each number goes up and left of the last one, or straight below it when that cell is taken. Zero
// marks a free cell, so the square must arrive zero-filled. For n = 3, the numbers 1 to 4 land at
// (0,1), (2,0), (1,2) and (2,2).
void magic_odd(const square& M)
{
    const long n = M.n;
    long r = 0, c = (n - 1) / 2;
    M(r, c) = 1;
    for (long k = 2; k <= n * n; ++k) {
        long rr = wrap(r - 1, n), cc = wrap(c - 1, n);
        if (M(rr, cc) != 0) {
            rr = wrap(r + 1, n);
            cc = c;
        }
        M(rr, cc) = static_cast<double>(k);
        r = rr;
        c = cc;
    }
}

void magic_doubly_even(const square& M)
{
    const long n = M.n, q = n / 4;
    for (long r = 0; r < n; ++r)
        for (long c = 0; c < n; ++c)
            M(r, c) = static_cast<double>(r * n + c + 1);
    // Cells in both middle bands move twice and the corner blocks stay. For n = 4 the first two
    // rows end as 1 14 15 4 and 8 11 10 5, each summing to 34.
    for (long c = q; c < 3 * q; ++c)
        for (long i = 0; i < n / 2; ++i)
            std::swap(M(i, c), M(n - 1 - i, c));
    for (long r = q; r < 3 * q; ++r)
        for (long i = 0; i < n / 2; ++i)
            std::swap(M(r, i), M(r, n - 1 - i));
}

void magic_singly_even(const square& M)
{
    const long n = M.n, m = n / 2, q = n / 4;
    long r = 0, c = (m - 1) / 2;
    M(r, c) = 1;
    for (long v = 1; v < m * m; ++v) {
        if (v % m != 0) {
            r = wrap(r - 1, m);
            c = wrap(c + 1, m);
        } else {
            // No wrap is needed: of the runs of m numbers only the final one ends in the last row,
            // and the loop stops there.
            r = r + 1;
        }
        M(r, c) = static_cast<double>(v + 1);
    }
    const double mm = static_cast<double>(m * m);
    for (long i = 0; i < m; ++i)
        for (long j = 0; j < m; ++j) {
            const double a = M(i, j);
            M(i + m, j + m) = a + mm;
            M(i, j + m) = a + 2 * mm;
            M(i + m, j) = a + 3 * mm;
        }
    for (long i = 0; i < m; ++i) {
        // Each top row is m * mm short. Swapping q cells with the quadrant below adds 3 * q * mm;
        // the middle row swaps other columns, but equally many.
        const long from = i == q ? q : 0;
        const long to = i == q ? m - 1 : q;
        for (long j = from; j < to; ++j)
            std::swap(M(i, j), M(i + m, j));
    }
    // These q - 1 columns take the excess back, mm per cell: for n = 10, 2 * 75 - 25 makes up the
    // missing 125.
    if (n >= 10)
        for (long i = 0; i < m; ++i)
            for (long j = m + 2; j <= m + q; ++j)
                std::swap(M(i, j), M(i + m, j));
}

void magic_build(const zo_obj& in, zo_obj& out)
{
    long n = 0;
    try {
        n = in.as_int();
    } catch (const std::invalid_argument&) {
        frame::user_error(order_text);
    }
    if (n < 3)
        throw std::runtime_error(frame::tr(order_text));
    // n*n elements of 8 bytes must be addressable.
    if (n > 1L << 30)
        frame::user_error(generator_msg::too_large);
    out.reset(tc_double, false);
    out.copy_on_write();
    auto& m = out.get<matrix<double>>();
    m.resize(dim_vec{n, n});
    const square M{m.data(), n};
    switch (n % 4) {
    case 2: magic_singly_even(M); break;
    case 0: magic_doubly_even(M); break;
    default: magic_odd(M);
    }
}

} // namespace

void builtin_magic(Ins& in, Outs& out)
{
    if (in.size() != 1 || out.size() != 1)
        frame::user_error(counts);
    magic_build(*in[0], *out[0]);
}

} // namespace zenvol
