#pragma once
// Floating elements to an integer class the floating precision holds (double
// to every class of 32 bits and less, single to those of 16 bits and less):
// rules::to_integer on every element, written out in 512-bit vectors where
// the processor has them. The compiler turns the rule's clamps into compares
// and selects on the converted integers, twenty mask operations for eight
// elements; the vector minimum and maximum do them in two, and the rule's
// NaN becomes a zeroing mask on the conversion. Element for element the same
// results: min(t, up) is t < up ? t : up, as the rule writes it, a NaN
// included.
#include <cstdint>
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

} // namespace saturating_detail

// dst[i] = rules::to_integer<T>(src[i]) for every i, on the loop policy's team.
template <class T, class F> void floats_to_integers(const F* src, T* dst, long n)
{
    auto rule = [](F v) { return rules::to_integer<T>(v); };
    if constexpr (saturating_detail::vector_form<T, F>) {
        if (processor_vectors() == vector_isa::avx512) {
            split_among_team(n, [&](long from, long to) {
                const long done = saturating_detail::saturate_avx512<T, F>(src + from, dst + from, to - from);
                for (long i = from + done; i < to; ++i)
                    dst[i] = rule(src[i]);
            });
            return;
        }
    }
    map_elements_widest(src, dst, n, rule);
}

} // namespace zenvol::frame
