// Powers of ten as the array generators give them: exact for integral
// exponents up to 22 in magnitude, the math library's pow(10, x) otherwise,
// and the same bits from a vector form of that pow where it can be trusted.
#include <bit>
#include <cmath>
#include <cstdint>

#include <immintrin.h>

#include "shape/generators.hpp"

namespace zenvol::generators {

double power_of_ten(double x)
{
    if (x == std::trunc(x) && std::fabs(x) <= 22) {
        double p = 1;
        for (int k = 0; k < std::fabs(x); ++k)
            p *= 10;
        return x < 0 ? 1 / p : p;
    }
    return std::pow(10.0, x);
}

// The names of this file's kernel stand apart from those of the files that
// share its unity batch.
namespace pow_ten_form {
namespace {

// pow(10, x) of the math library, operation for operation, on its main path:
// x times ln 10 as a sum of two doubles (ln 10 itself as the library's log
// gives it), then exp of that sum from 2^(k/128) and a polynomial, with the
// fused multiply-adds where the library fuses them. The figures are the
// library's own; the table holds 2^(k/128) rounded and beside it the
// rounding error as a fraction of it, rounded (they follow from k alone).
constexpr double ten_log_hi = std::bit_cast<double>(0x40026bb1bbb55516ULL);
constexpr double ten_log_lo = std::bit_cast<double>(0xbcaf48ad48200000ULL);
constexpr double steps_per_ln2 = std::bit_cast<double>(0x40671547652b82feULL); // 128 / ln 2
constexpr double neg_step_hi = std::bit_cast<double>(0xbf762e42fefa0000ULL);   // -ln 2 / 128, in two parts
constexpr double neg_step_lo = std::bit_cast<double>(0xbd0cf79abc9e3b3aULL);
constexpr double rounding_shift = std::bit_cast<double>(0x4338000000000000ULL); // 1.5 * 2^52
constexpr double c2 = std::bit_cast<double>(0x3fdffffffffffdbdULL);
constexpr double c3 = std::bit_cast<double>(0x3fc555555555543cULL);
constexpr double c4 = std::bit_cast<double>(0x3fa55555cf172b91ULL);
constexpr double c5 = std::bit_cast<double>(0x3f81111167a4d017ULL);

alignas(64) constexpr std::uint64_t step_tails[128] = {
    0x0000000000000000ULL, 0x3c9b3b4f1a88bf6eULL, 0xbc7160139cd8dc5dULL, 0xbc905e7a108766d1ULL,
    0x3c8cd2523567f613ULL, 0xbc8bce8023f98efaULL, 0x3c60f74e61e6c861ULL, 0x3c90a3e45b33d399ULL,
    0x3c979aa65d837b6dULL, 0x3c8eb51a92fdeffcULL, 0x3c3ebe3d702f9cd1ULL, 0xbc6a033489906e0bULL,
    0xbc9556522a2fbd0eULL, 0xbc5080ef8c4eea55ULL, 0xbc91c923b9d5f416ULL, 0x3c80d3e3e95c55afULL,
    0xbc801b15eaa59348ULL, 0xbc8f1ff055de323dULL, 0x3c8b898c3f1353bfULL, 0xbc96d99c7611eb26ULL,
    0x3c9aecf73e3a2f60ULL, 0xbc8fe782cb86389dULL, 0x3c8a6f4144a6c38dULL, 0x3c807a05b0e4047dULL,
    0x3c968efde3a8a894ULL, 0x3c875e18f274487dULL, 0x3c80472b981fe7f2ULL, 0xbc96b87b3f71085eULL,
    0x3c82f7e16d09ab31ULL, 0xbc3d219b1a6fbffaULL, 0x3c8b3782720c0ab4ULL, 0x3c6e149289cecb8fULL,
    0x3c834d754db0abb6ULL, 0x3c864201e2ac744cULL, 0x3c8fdd395dd3f84aULL, 0xbc86a3803b8e5b04ULL,
    0xbc924aedcc4b5068ULL, 0xbc9907f81b512d8eULL, 0xbc71d1e83e9436d2ULL, 0xbc991919b3ce1b15ULL,
    0x3c859f48a72a4c6dULL, 0xbc9312607a28698aULL, 0xbc58a78f4817895bULL, 0xbc7c2c9b67499a1bULL,
    0x3c4363ed60c2ac11ULL, 0x3c9666093b0664efULL, 0x3c6ecce1daa10379ULL, 0x3c93ff8e3f0f1230ULL,
    0x3c7690cebb7aafb0ULL, 0x3c931dbdeb54e077ULL, 0xbc8f94340071a38eULL, 0xbc87deccdc93a349ULL,
    0xbc78dec6bd0f385fULL, 0xbc861246ec7b5cf6ULL, 0x3c93350518fdd78eULL, 0x3c7b98b72f8a9b05ULL,
    0x3c9063e1e21c5409ULL, 0x3c34c7855019c6eaULL, 0x3c9432e62b64c035ULL, 0xbc8ce44a6199769fULL,
    0xbc8c33c53bef4da8ULL, 0xbc845378892be9aeULL, 0xbc93cedd78565858ULL, 0x3c5710aa807e1964ULL,
    0xbc93b3efbf5e2228ULL, 0xbc6a12ad8734b982ULL, 0xbc6367efb86da9eeULL, 0xbc80dc3d54e08851ULL,
    0xbc781f647e5a3ecfULL, 0xbc86ee4ac08b7db0ULL, 0xbc8619321e55e68aULL, 0x3c909ccb5e09d4d3ULL,
    0xbc7b32dcb94da51dULL, 0x3c94ecfd5467c06bULL, 0x3c65ebe1abd66c55ULL, 0xbc88a1c52fb3cf42ULL,
    0xbc9369b6f13b3734ULL, 0xbc805e843a19ff1eULL, 0xbc94d450d872576eULL, 0x3c90ad675b0e8a00ULL,
    0x3c8db72fc1f0eab4ULL, 0xbc65b6609cc5e7ffULL, 0x3c7bf68359f35f44ULL, 0xbc93091fa71e3d83ULL,
    0xbc5da9b88b6c1e29ULL, 0xbc6c23f97c90b959ULL, 0xbc92434322f4f9aaULL, 0xbc85ca6cd7668e4bULL,
    0x3c71affc2b91ce27ULL, 0x3c6dd235e10a73bbULL, 0xbc87c50422622263ULL, 0x3c8b1c86e3e231d5ULL,
    0xbc91bbd1d3bcbb15ULL, 0x3c90cc319cee31d2ULL, 0x3c8469846e735ab3ULL, 0xbc82dfcd978e9db4ULL,
    0x3c8c1a7792cb3387ULL, 0xbc907b8f4ad1d9faULL, 0xbc55c3d956dcaebaULL, 0xbc90a40e3da6f640ULL,
    0xbc68d6f438ad9334ULL, 0xbc91eee26b588a35ULL, 0x3c74ffd70a5fddcdULL, 0xbc91bdfbfa9298acULL,
    0x3c736eae30af0cb3ULL, 0x3c8ee3325c9ffd94ULL, 0x3c84e08fd10959acULL, 0x3c63cdaf384e1a67ULL,
    0x3c676b2c6c921968ULL, 0xbc808a1883ccb5d2ULL, 0xbc8fad5d3ffffa6fULL, 0xbc900dae3875a949ULL,
    0x3c74a385a63d07a7ULL, 0xbc82919e2040220fULL, 0x3c8e5a50d5c192acULL, 0x3c843a59ac016b4bULL,
    0xbc82d52107b43e1fULL, 0xbc892ab93b470dc9ULL, 0x3c74b604603a88d3ULL, 0x3c83c5ec519d7271ULL,
    0xbc8ff7128fd391f0ULL, 0xbc8dae98e223747dULL, 0x3c8ec3bc41aa2008ULL, 0x3c842b94c3a9eb32ULL,
    0x3c8a64a931d185eeULL, 0xbc8e37bae43be3edULL, 0x3c77893b4d91cd9dULL, 0x3c5305c14160cc89ULL,
};
// The bits of 2^(k/128) less k * 2^45, so that the exponent of 2^(ki/128) is
// ki's bits added above them.
alignas(64) constexpr std::uint64_t step_scales[128] = {
    0x3ff0000000000000ULL, 0x3feff63da9fb3335ULL, 0x3fefec9a3e778061ULL, 0x3fefe315e86e7f85ULL,
    0x3fefd9b0d3158574ULL, 0x3fefd06b29ddf6deULL, 0x3fefc74518759bc8ULL, 0x3fefbe3ecac6f383ULL,
    0x3fefb5586cf9890fULL, 0x3fefac922b7247f7ULL, 0x3fefa3ec32d3d1a2ULL, 0x3fef9b66affed31bULL,
    0x3fef9301d0125b51ULL, 0x3fef8abdc06c31ccULL, 0x3fef829aaea92de0ULL, 0x3fef7a98c8a58e51ULL,
    0x3fef72b83c7d517bULL, 0x3fef6af9388c8deaULL, 0x3fef635beb6fcb75ULL, 0x3fef5be084045cd4ULL,
    0x3fef54873168b9aaULL, 0x3fef4d5022fcd91dULL, 0x3fef463b88628cd6ULL, 0x3fef3f49917ddc96ULL,
    0x3fef387a6e756238ULL, 0x3fef31ce4fb2a63fULL, 0x3fef2b4565e27cddULL, 0x3fef24dfe1f56381ULL,
    0x3fef1e9df51fdee1ULL, 0x3fef187fd0dad990ULL, 0x3fef1285a6e4030bULL, 0x3fef0cafa93e2f56ULL,
    0x3fef06fe0a31b715ULL, 0x3fef0170fc4cd831ULL, 0x3feefc08b26416ffULL, 0x3feef6c55f929ff1ULL,
    0x3feef1a7373aa9cbULL, 0x3feeecae6d05d866ULL, 0x3feee7db34e59ff7ULL, 0x3feee32dc313a8e5ULL,
    0x3feedea64c123422ULL, 0x3feeda4504ac801cULL, 0x3feed60a21f72e2aULL, 0x3feed1f5d950a897ULL,
    0x3feece086061892dULL, 0x3feeca41ed1d0057ULL, 0x3feec6a2b5c13cd0ULL, 0x3feec32af0d7d3deULL,
    0x3feebfdad5362a27ULL, 0x3feebcb299fddd0dULL, 0x3feeb9b2769d2ca7ULL, 0x3feeb6daa2cf6642ULL,
    0x3feeb42b569d4f82ULL, 0x3feeb1a4ca5d920fULL, 0x3feeaf4736b527daULL, 0x3feead12d497c7fdULL,
    0x3feeab07dd485429ULL, 0x3feea9268a5946b7ULL, 0x3feea76f15ad2148ULL, 0x3feea5e1b976dc09ULL,
    0x3feea47eb03a5585ULL, 0x3feea34634ccc320ULL, 0x3feea23882552225ULL, 0x3feea155d44ca973ULL,
    0x3feea09e667f3bcdULL, 0x3feea012750bdabfULL, 0x3fee9fb23c651a2fULL, 0x3fee9f7df9519484ULL,
    0x3fee9f75e8ec5f74ULL, 0x3fee9f9a48a58174ULL, 0x3fee9feb564267c9ULL, 0x3feea0694fde5d3fULL,
    0x3feea11473eb0187ULL, 0x3feea1ed0130c132ULL, 0x3feea2f336cf4e62ULL, 0x3feea427543e1a12ULL,
    0x3feea589994cce13ULL, 0x3feea71a4623c7adULL, 0x3feea8d99b4492edULL, 0x3feeaac7d98a6699ULL,
    0x3feeace5422aa0dbULL, 0x3feeaf3216b5448cULL, 0x3feeb1ae99157736ULL, 0x3feeb45b0b91ffc6ULL,
    0x3feeb737b0cdc5e5ULL, 0x3feeba44cbc8520fULL, 0x3feebd829fde4e50ULL, 0x3feec0f170ca07baULL,
    0x3feec49182a3f090ULL, 0x3feec86319e32323ULL, 0x3feecc667b5de565ULL, 0x3feed09bec4a2d33ULL,
    0x3feed503b23e255dULL, 0x3feed99e1330b358ULL, 0x3feede6b5579fdbfULL, 0x3feee36bbfd3f37aULL,
    0x3feee89f995ad3adULL, 0x3feeee07298db666ULL, 0x3feef3a2b84f15fbULL, 0x3feef9728de5593aULL,
    0x3feeff76f2fb5e47ULL, 0x3fef05b030a1064aULL, 0x3fef0c1e904bc1d2ULL, 0x3fef12c25bd71e09ULL,
    0x3fef199bdd85529cULL, 0x3fef20ab5fffd07aULL, 0x3fef27f12e57d14bULL, 0x3fef2f6d9406e7b5ULL,
    0x3fef3720dcef9069ULL, 0x3fef3f0b555dc3faULL, 0x3fef472d4a07897cULL, 0x3fef4f87080d89f2ULL,
    0x3fef5818dcfba487ULL, 0x3fef60e316c98398ULL, 0x3fef69e603db3285ULL, 0x3fef7321f301b460ULL,
    0x3fef7c97337b9b5fULL, 0x3fef864614f5a129ULL, 0x3fef902ee78b3ff6ULL, 0x3fef9a51fbc74c83ULL,
    0x3fefa4afa2a490daULL, 0x3fefaf482d8e67f1ULL, 0x3fefba1bee615a27ULL, 0x3fefc52b376bba97ULL,
    0x3fefd0765b6e4540ULL, 0x3fefdbfdad9cbe14ULL, 0x3fefe7c1819e90d8ULL, 0x3feff3c22b8f71f1ULL,
};

// Exponents at which pow's last bit depends on how the math library
// evaluates it (with fused multiply-adds or without): the vector form is
// trusted only where it agrees with the library there and on a spread of
// others.
constexpr std::uint64_t telling_exponents[16] = {
    0x401feeeb8b674fecULL, 0x401c0a0f3f737930ULL, 0xc01bb66d261d5e00ULL, 0xc032d5c28730ada5ULL,
    0x400e31048912acb0ULL, 0x401189a0f2c6ee44ULL, 0xc0304e86c6086de9ULL, 0xc0303a73c0a4ad97ULL,
    0x401f9aa1b6fff9acULL, 0x401807b51c3a8e88ULL, 0xbff7297d3ac01420ULL, 0xc023aaf49e7ecaa1ULL,
    0xc0260d7c001f45c9ULL, 0x4030283e4fc1e6dcULL, 0xc017fe029e41c2f8ULL, 0xc020bcbd18fdeafbULL,
};

// The two tables side by side, a lane's pair in one 16-byte load.
struct pair_table {
    alignas(16) double p[128][2];
};
constexpr pair_table step_pairs = [] {
    pair_table t{};
    for (int k = 0; k < 128; ++k) {
        t.p[k][0] = std::bit_cast<double>(step_tails[k]);
        t.p[k][1] = std::bit_cast<double>(step_scales[k]);
    }
    return t;
}();

// The exact powers 10^-22 .. 10^22, from power_of_ten itself.
struct exact_powers {
    double p[45];
    exact_powers()
    {
        for (int k = -22; k <= 22; ++k)
            p[k + 22] = power_of_ten(k);
    }
};
const exact_powers& exact()
{
    static const exact_powers e;
    return e;
}

// y[i] = power_of_ten(x[i]) four at a time; a group with an exponent off the
// library's main path (|x| below 2^-65 or |x ln 10| outside [2^-54, 512),
// NaN, infinities) is left to the scalar rule, lane by lane.
[[gnu::target("avx2,fma")]] void powers_of_ten_avx2(const double* x, double* y, long n)
{
    const double* exact_at_zero = exact().p + 22;
    const auto& pairs = step_pairs.p;
    const __m256d hi = _mm256_set1_pd(ten_log_hi), lo = _mm256_set1_pd(ten_log_lo);
    const __m256d inv = _mm256_set1_pd(steps_per_ln2), shift = _mm256_set1_pd(rounding_shift);
    const __m256d nhi = _mm256_set1_pd(neg_step_hi), nlo = _mm256_set1_pd(neg_step_lo);
    const __m256d k2 = _mm256_set1_pd(c2), k3 = _mm256_set1_pd(c3), k4 = _mm256_set1_pd(c4), k5 = _mm256_set1_pd(c5);
    const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffffLL));
    const __m256d most_exact = _mm256_set1_pd(22);
    const __m256i exponent_bits = _mm256_set1_epi64x(0x7ff), low7 = _mm256_set1_epi64x(127);
    const __m256i x_floor = _mm256_set1_epi64x(0x3be - 1), x_ceiling = _mm256_set1_epi64x(0x43d + 1);
    const __m256i e_floor = _mm256_set1_epi64x(0x3c9 - 1), e_ceiling = _mm256_set1_epi64x(0x407 + 1);
    long i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m256d e = _mm256_loadu_pd(x + i);
        const __m256d ehi = _mm256_mul_pd(e, hi);
        const __m256i te = _mm256_and_si256(_mm256_srli_epi64(_mm256_castpd_si256(e), 52), exponent_bits);
        const __m256i th = _mm256_and_si256(_mm256_srli_epi64(_mm256_castpd_si256(ehi), 52), exponent_bits);
        const __m256i main_path = _mm256_and_si256(
            _mm256_and_si256(_mm256_cmpgt_epi64(te, x_floor), _mm256_cmpgt_epi64(x_ceiling, te)),
            _mm256_and_si256(_mm256_cmpgt_epi64(th, e_floor), _mm256_cmpgt_epi64(e_ceiling, th)));
        const __m256d whole = _mm256_round_pd(e, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        const __m256d integral = _mm256_and_pd(_mm256_cmp_pd(whole, e, _CMP_EQ_OQ),
                                               _mm256_cmp_pd(_mm256_and_pd(e, magnitude), most_exact, _CMP_LE_OQ));
        if (_mm256_movemask_pd(_mm256_andnot_pd(integral, _mm256_castsi256_pd(_mm256_cmpeq_epi64(
                                                               main_path, _mm256_setzero_si256())))) != 0) {
            for (int k = 0; k < 4; ++k)
                y[i + k] = power_of_ten(x[i + k]);
            continue;
        }
        const __m256d elo = _mm256_fmadd_pd(e, lo, _mm256_fmsub_pd(hi, e, ehi));
        const __m256d kd_shifted = _mm256_fmadd_pd(ehi, inv, shift);
        const __m256i ki = _mm256_castpd_si256(kd_shifted);
        const __m256d kd = _mm256_sub_pd(kd_shifted, shift);
        __m256d r = _mm256_fmadd_pd(kd, nlo, _mm256_fmadd_pd(kd, nhi, ehi));
        // The table's two words of each lane in one load: gathers are slow.
        const __m256i ix = _mm256_and_si256(ki, low7);
        const __m128i ix_lo = _mm256_castsi256_si128(ix), ix_hi = _mm256_extracti128_si256(ix, 1);
        const long long at[4] = {_mm_cvtsi128_si64(ix_lo), _mm_extract_epi64(ix_lo, 1), _mm_cvtsi128_si64(ix_hi),
                                 _mm_extract_epi64(ix_hi, 1)};
        const __m256d even = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_load_pd(pairs[at[0]])),
                                                  _mm_load_pd(pairs[at[2]]), 1);
        const __m256d odd = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_load_pd(pairs[at[1]])),
                                                 _mm_load_pd(pairs[at[3]]), 1);
        const __m256d tail = _mm256_unpacklo_pd(even, odd);
        const __m256i scale_bits =
            _mm256_add_epi64(_mm256_castpd_si256(_mm256_unpackhi_pd(even, odd)), _mm256_slli_epi64(ki, 45));
        r = _mm256_add_pd(elo, r);
        const __m256d r2 = _mm256_mul_pd(r, r);
        const __m256d q = _mm256_fmadd_pd(_mm256_fmadd_pd(r, k3, k2), r2, _mm256_add_pd(r, tail));
        const __m256d t = _mm256_fmadd_pd(_mm256_fmadd_pd(r, k5, k4), _mm256_mul_pd(r2, r2), q);
        const __m256d scale = _mm256_castsi256_pd(scale_bits);
        __m256d p = _mm256_fmadd_pd(t, scale, scale);
        if (_mm256_movemask_pd(integral) != 0) {
            const __m128i k = _mm256_cvttpd_epi32(_mm256_and_pd(whole, integral));
            p = _mm256_mask_i32gather_pd(p, exact_at_zero, k, integral, 8);
        }
        _mm256_storeu_pd(y + i, p);
    }
    for (; i < n; ++i)
        y[i] = power_of_ten(x[i]);
}

// The vector form gives the library's bits: the processor fuses, and the
// library answers as the form does where its ways of evaluating differ.
bool vector_form_agrees()
{
    __builtin_cpu_init();
    if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma"))
        return false;
    constexpr int spread = 240;
    double x[16 + spread], y[16 + spread];
    for (int k = 0; k < 16; ++k)
        x[k] = std::bit_cast<double>(telling_exponents[k]);
    std::uint64_t s = 0x9e3779b97f4a7c15ULL;
    for (int k = 0; k < spread; ++k) {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        const double u = static_cast<double>(s >> 11) * 0x1p-53;
        x[16 + k] = k % 3 == 0 ? (u - 0.5) * 600 : k % 3 == 1 ? (u - 0.5) * 40 : std::ldexp(u, -40 + k % 40);
    }
    powers_of_ten_avx2(x, y, 16 + spread);
    for (int k = 0; k < 16 + spread; ++k)
        if (std::bit_cast<std::uint64_t>(y[k]) != std::bit_cast<std::uint64_t>(power_of_ten(x[k])))
            return false;
    return true;
}

} // namespace
} // namespace pow_ten_form

bool powers_of_ten_in_vectors()
{
    static const bool trusted = pow_ten_form::vector_form_agrees();
    return trusted;
}

void powers_of_ten(const double* x, double* y, long n)
{
    // Short rows never pay for the check.
    constexpr long vector_floor = 64;
    if (n >= vector_floor) {
        if (powers_of_ten_in_vectors()) {
            pow_ten_form::powers_of_ten_avx2(x, y, n);
            return;
        }
    }
    for (long i = 0; i < n; ++i)
        y[i] = power_of_ten(x[i]);
}

} // namespace zenvol::generators
