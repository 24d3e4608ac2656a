#pragma once
// Floating elements to an integer class the floating precision holds (double
// to every class of 32 bits and less, single to those of 16 bits and less):
// rules::to_integer on every element, written out in 512-bit or 256-bit
// vectors, whichever the processor has. The compiler turns the rule's clamps
// into compares and selects on the converted integers, twenty mask
// operations for eight elements, and narrows byte results one lane at a
// time; the vector minimum and maximum do the clamps in two, the rule's NaN
// becomes a zeroing mask, and the clamped integers narrow exactly with the
// packs. Element for element the same results: min(t, up) is t < up ? t : up,
// as the rule writes it, a NaN included.
#include <cstdint>
#include <limits>
#include <type_traits>

#include "frame/element_rules.hpp"
#include "frame/intrinsics.hpp"
#include "frame/loops.hpp"

namespace zenvol::frame {

namespace saturating_detail {

template <class T, class F>
inline constexpr bool vector_form = std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
                                    std::is_floating_point_v<F> && sizeof(T) <= 4 &&
                                    std::numeric_limits<T>::digits <= std::numeric_limits<F>::digits;

// dst[k] = rules::to_integer<T>(src[k]) for k in [0, n) in whole vectors;
// returns how many elements it wrote (the rest is left to the caller).
template <class T, class F>
[[gnu::target("avx512f,avx512bw,avx512dq,avx512vl")]] long saturate_avx512(const F* src, T* dst, long n)
{
    using lim = std::numeric_limits<T>;
    long k = 0;
    if constexpr (std::is_same_v<F, double>) {
        const __m512d up = _mm512_set1_pd(static_cast<double>(lim::max()));
        const __m512d lo = _mm512_set1_pd(static_cast<double>(lim::min()));
        const __m512d half = _mm512_set1_pd(rules::half_below<double>);
        const __m512d sign = _mm512_set1_pd(-0.0);
        for (; k + 8 <= n; k += 8) {
            const __m512d x = _mm512_loadu_pd(src + k);
            const __m512d t = _mm512_add_pd(x, _mm512_or_pd(_mm512_and_pd(x, sign), half));
            const __m512d c = _mm512_max_pd(_mm512_min_pd(t, up), lo);
            const __mmask8 number = _mm512_cmp_pd_mask(x, x, _CMP_ORD_Q);
            if constexpr (std::is_same_v<T, std::uint32_t>) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + k), _mm512_maskz_cvttpd_epu32(number, c));
            } else {
                const __m256i r = _mm512_maskz_cvttpd_epi32(number, c);
                if constexpr (sizeof(T) == 4)
                    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + k), r);
                else if constexpr (sizeof(T) == 2)
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + k), _mm256_cvtepi32_epi16(r));
                else
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + k), _mm256_cvtepi32_epi8(r));
            }
        }
    } else {
        const __m512 up = _mm512_set1_ps(static_cast<float>(lim::max()));
        const __m512 lo = _mm512_set1_ps(static_cast<float>(lim::min()));
        const __m512 half = _mm512_set1_ps(rules::half_below<float>);
        const __m512 sign = _mm512_set1_ps(-0.0f);
        for (; k + 16 <= n; k += 16) {
            const __m512 x = _mm512_loadu_ps(src + k);
            const __m512 t = _mm512_add_ps(x, _mm512_or_ps(_mm512_and_ps(x, sign), half));
            const __m512 c = _mm512_max_ps(_mm512_min_ps(t, up), lo);
            const __mmask16 number = _mm512_cmp_ps_mask(x, x, _CMP_ORD_Q);
            const __m512i r = _mm512_maskz_cvttps_epi32(number, c);
            if constexpr (sizeof(T) == 2)
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + k), _mm512_cvtepi32_epi16(r));
            else
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + k), _mm512_cvtepi32_epi8(r));
        }
    }
    return k;
}

// The rule in 256-bit vectors. Converted to 32-bit integers, a value below
// T's minimum, an infinity and a NaN all become INT_MIN, and the packs that
// narrow to T saturate that at the minimum, as they saturate every value
// beyond either limit: only the upper clamp is done on the floating values,
// as min(up, t), which keeps a NaN. Unsigned classes take a NaN's INT_MIN as
// the 0 of any value below zero, and need no sign for the half either: below
// zero, x plus or minus the half truncates to 0 or less. Signed classes zero
// a NaN with the mask of ordered lanes.

// Four doubles as the 32-bit integers that the packs narrow to T (for
// uint32, the results themselves).
template <class T>
[[gnu::target("avx2"), gnu::always_inline]] inline __m128i saturate4_avx2(const double* p)
{
    const __m256d up = _mm256_set1_pd(static_cast<double>(std::numeric_limits<T>::max()));
    const __m256d half = _mm256_set1_pd(rules::half_below<double>);
    const __m256d x = _mm256_loadu_pd(p);
    if constexpr (std::is_unsigned_v<T>) {
        const __m256d c = _mm256_min_pd(up, _mm256_add_pd(x, half));
        if constexpr (sizeof(T) < 4)
            return _mm256_cvttpd_epi32(c);
        // No unsigned conversion and no pack: clamped at 0 (a NaN stays
        // NaN), the whole part less 2^31 converts exactly, and its sign bit
        // flipped is the unsigned value (a NaN's INT_MIN flips to 0).
        const __m256d whole = _mm256_round_pd(_mm256_max_pd(_mm256_setzero_pd(), c), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        return _mm_xor_si128(_mm256_cvttpd_epi32(_mm256_sub_pd(whole, _mm256_set1_pd(2147483648.0))),
                             _mm_set1_epi32(static_cast<int>(0x80000000u)));
    } else {
        const __m256d t = _mm256_add_pd(x, _mm256_or_pd(_mm256_and_pd(x, _mm256_set1_pd(-0.0)), half));
        return _mm256_cvttpd_epi32(_mm256_and_pd(_mm256_min_pd(up, t), _mm256_cmp_pd(x, x, _CMP_ORD_Q)));
    }
}

// Eight singles as the 32-bit integers that the packs narrow to T.
template <class T>
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i saturate8_avx2(const float* p)
{
    const __m256 up = _mm256_set1_ps(static_cast<float>(std::numeric_limits<T>::max()));
    const __m256 half = _mm256_set1_ps(rules::half_below<float>);
    const __m256 x = _mm256_loadu_ps(p);
    if constexpr (std::is_unsigned_v<T>)
        return _mm256_cvttps_epi32(_mm256_min_ps(up, _mm256_add_ps(x, half)));
    const __m256 t = _mm256_add_ps(x, _mm256_or_ps(_mm256_and_ps(x, _mm256_set1_ps(-0.0f)), half));
    return _mm256_cvttps_epi32(_mm256_and_ps(_mm256_min_ps(up, t), _mm256_cmp_ps(x, x, _CMP_ORD_Q)));
}

// Eight 32-bit integers as eight of a 16-bit T, saturated.
template <class T> [[gnu::target("avx2"), gnu::always_inline]] inline __m128i narrow_to_16(__m128i a, __m128i b)
{
    return std::is_signed_v<T> ? _mm_packs_epi32(a, b) : _mm_packus_epi32(a, b);
}

// Sixteen 32-bit integers as sixteen of an 8-bit T, saturated (through 16
// bits signed, which saturates beyond both of T's limits too).
template <class T>
[[gnu::target("avx2"), gnu::always_inline]] inline __m128i narrow_to_8(__m128i a, __m128i b, __m128i c, __m128i d)
{
    const __m128i ab = _mm_packs_epi32(a, b), cd = _mm_packs_epi32(c, d);
    return std::is_signed_v<T> ? _mm_packs_epi16(ab, cd) : _mm_packus_epi16(ab, cd);
}

// The results of the 16 / sizeof(T) elements from p, as sixteen bytes.
template <class T, class F> [[gnu::target("avx2"), gnu::always_inline]] inline __m128i sixteen_bytes_avx2(const F* p)
{
    if constexpr (std::is_same_v<F, double>) {
        if constexpr (sizeof(T) == 4)
            return saturate4_avx2<T>(p);
        else if constexpr (sizeof(T) == 2)
            return narrow_to_16<T>(saturate4_avx2<T>(p), saturate4_avx2<T>(p + 4));
        else
            return narrow_to_8<T>(saturate4_avx2<T>(p), saturate4_avx2<T>(p + 4), saturate4_avx2<T>(p + 8),
                                  saturate4_avx2<T>(p + 12));
    } else {
        const __m256i a = saturate8_avx2<T>(p);
        const __m128i a0 = _mm256_castsi256_si128(a), a1 = _mm256_extracti128_si256(a, 1);
        if constexpr (sizeof(T) == 2)
            return narrow_to_16<T>(a0, a1);
        const __m256i b = saturate8_avx2<T>(p + 8);
        return narrow_to_8<T>(a0, a1, _mm256_castsi256_si128(b), _mm256_extracti128_si256(b, 1));
    }
}

// saturate_avx512 in 256-bit vectors, 32 bytes written a step: stores of a
// whole vector keep up where two half ones wait.
template <class T, class F> [[gnu::target("avx2")]] long saturate_avx2(const F* src, T* dst, long n)
{
    constexpr long half = 16 / sizeof(T);
    long k = 0;
    for (; k + 2 * half <= n; k += 2 * half)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + k),
                            _mm256_set_m128i(sixteen_bytes_avx2<T>(src + k + half), sixteen_bytes_avx2<T>(src + k)));
    return k;
}

} // namespace saturating_detail

// dst[i] = rules::to_integer<T>(src[i]) for every i, on the loop policy's team.
template <class T, class F> void floats_to_integers(const F* src, T* dst, long n)
{
    auto rule = [](F v) { return rules::to_integer<T>(v); };
    if constexpr (saturating_detail::vector_form<T, F>) {
        const vector_isa isa = processor_vectors();
        if (isa != vector_isa::baseline) {
            split_map_among_team(n, [&](long from, long to) {
                const long done = isa == vector_isa::avx512
                                      ? saturating_detail::saturate_avx512<T, F>(src + from, dst + from, to - from)
                                      : saturating_detail::saturate_avx2<T, F>(src + from, dst + from, to - from);
                for (long i = from + done; i < to; ++i)
                    dst[i] = rule(src[i]);
            });
            return;
        }
    }
    map_elements_widest(src, dst, n, rule);
}

} // namespace zenvol::frame
