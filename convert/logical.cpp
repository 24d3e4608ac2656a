#include "convert/conversion_loops.hpp"
#include "convert/messages.hpp"
#include "frame/dispatch.hpp"
#include "frame/element_rules.hpp"
#include "frame/frame.hpp"
#include "frame/intrinsics.hpp"
#include "frame/loops.hpp"

namespace zenvol {
namespace {

ZV_REGISTER(logical, R"(
logical 将数值转换为逻辑值。
    L = logical(A) 将 A 转换为逻辑值数组：A 的任何非零元素转换为逻辑 1 (true)，
    零元素转换为逻辑 0 (false)。
    复数值和 NaN 无法转换为逻辑值，会导致转换错误。
    支持的类型：int8, int16, int32, int64, uint8, uint16, uint32, uint64,
    single, double, logical, char
)");

void to_logical(Ins& in, Outs& out);

void builtin_logical(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, 0, 1);
    const zo_obj& x = *in[0];
    if (x.type == tc_logical || x.type == tc_sparse_logical) {
        frame::write_result(out, 0, zo_obj(x));
        return;
    }
    to_logical(in, out);
}

template <class F> void logical_from_float(const F* src, logical* dst, long n);

// The result is built aside and written only when complete, so a NaN leaves output 0 as it was.
void to_logical(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, 0, 1);
    const zo_obj& x = *in[0];
    auto dense = [&](auto s) {
        using S = typename decltype(s)::type;
        const auto& src = x.get<matrix<S>>();
        auto dst = std::make_shared<matrix<logical>>(src.dims(), uninitialized);
        if constexpr (std::is_floating_point_v<S>)
            logical_from_float(src.data(), dst->data(), src.numel());
        else
            frame::map_elements(src.data(), dst->data(), src.numel(), [](const S& v) { return rules::truth(v); });
        frame::write_result(out, 0, zo_obj(tc_logical, std::move(dst)));
    };
    auto sparse = [&](auto s) {
        using S = typename decltype(s)::type;
        if constexpr (!is_complex_v<S>) {
            auto values = [&](const S* from, logical* to, long k) {
                if constexpr (std::is_floating_point_v<S>)
                    logical_from_float(from, to, k);
                else
                    std::copy_n(from, k, to);
            };
            auto dst = std::make_shared<sparse_matrix<logical>>(
                convert::sparse_with_structure_of<logical>(x.get<sparse_matrix<S>>(), values));
            frame::write_result(out, 0, zo_obj(tc_sparse_logical, std::move(dst)));
        }
    };
    auto refuse = [&] { frame::user_error(convert_msg::unsupported_input, "logical", type_str(x.type)); };
    if (is_complex_code(x.type))
        refuse();
    else if (is_sparse_code(x.type))
        frame::dispatch_sparse(x.type, sparse, refuse);
    else
        frame::dispatch_dense(x.type, dense, refuse);
}

// b[k] = s[k] != 0 for k in [0, n) in whole vectors, sixteen elements a
// step: two compares give a mask, one masked move gives its sixteen bytes. A
// NaN (true either way) is told in `nan`. Returns how many it wrote.
template <class F>
[[gnu::target("avx512f,avx512bw,avx512dq,avx512vl")]] long truth_avx512(const F* s, unsigned char* b, long n, int& nan)
{
    const __m128i one = _mm_set1_epi8(1);
    unsigned unordered = 0;
    long k = 0;
    for (; k + 16 <= n; k += 16) {
        __mmask16 truth;
        if constexpr (std::is_same_v<F, double>) {
            const __m512d zero = _mm512_setzero_pd();
            const __m512d x0 = _mm512_loadu_pd(s + k), x1 = _mm512_loadu_pd(s + k + 8);
            const unsigned t0 = _mm512_cmp_pd_mask(x0, zero, _CMP_NEQ_UQ), t1 = _mm512_cmp_pd_mask(x1, zero, _CMP_NEQ_UQ);
            unordered |= _mm512_cmp_pd_mask(x0, x0, _CMP_UNORD_Q) | _mm512_cmp_pd_mask(x1, x1, _CMP_UNORD_Q);
            truth = static_cast<__mmask16>(t0 | (t1 << 8));
        } else {
            const __m512 x = _mm512_loadu_ps(s + k);
            truth = _mm512_cmp_ps_mask(x, _mm512_setzero_ps(), _CMP_NEQ_UQ);
            unordered |= _mm512_cmp_ps_mask(x, x, _CMP_UNORD_Q);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(b + k), _mm_maskz_mov_epi8(truth, one));
    }
    nan = unordered != 0;
    return k;
}

// The low halves of the 64-bit lanes of two compares, elements 0 1 4 5 and
// 2 3 6 7 in the two 128-bit halves.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i low_halves(__m256d a, __m256d c)
{
    return _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castpd_ps(a), _mm256_castpd_ps(c), 0x88));
}

// truth_avx512 in 256-bit vectors, sixteen elements a step: the compares'
// lanes narrowed to bytes by packs (which keep -1 and 0) and put back in
// order by one shuffle; a NaN is told by comparing two vectors unordered.
template <class F> [[gnu::target("avx2")]] long truth_avx2(const F* s, unsigned char* b, long n, int& nan)
{
    const __m128i one = _mm_set1_epi8(1);
    __m256i unordered = _mm256_setzero_si256();
    long k = 0;
    for (; k + 16 <= n; k += 16) {
        __m256i words;
        __m128i order;
        if constexpr (std::is_same_v<F, double>) {
            const __m256d zero = _mm256_setzero_pd();
            const __m256d x0 = _mm256_loadu_pd(s + k), x1 = _mm256_loadu_pd(s + k + 4);
            const __m256d x2 = _mm256_loadu_pd(s + k + 8), x3 = _mm256_loadu_pd(s + k + 12);
            unordered = _mm256_or_si256(unordered, _mm256_castpd_si256(_mm256_or_pd(
                                                       _mm256_cmp_pd(x0, x1, _CMP_UNORD_Q), _mm256_cmp_pd(x2, x3, _CMP_UNORD_Q))));
            words = _mm256_packs_epi32(low_halves(_mm256_cmp_pd(x0, zero, _CMP_NEQ_UQ), _mm256_cmp_pd(x1, zero, _CMP_NEQ_UQ)),
                                       low_halves(_mm256_cmp_pd(x2, zero, _CMP_NEQ_UQ), _mm256_cmp_pd(x3, zero, _CMP_NEQ_UQ)));
            order = _mm_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15);
        } else {
            const __m256 zero = _mm256_setzero_ps();
            const __m256 x0 = _mm256_loadu_ps(s + k), x1 = _mm256_loadu_ps(s + k + 8);
            unordered = _mm256_or_si256(unordered, _mm256_castps_si256(_mm256_cmp_ps(x0, x1, _CMP_UNORD_Q)));
            words = _mm256_packs_epi32(_mm256_castps_si256(_mm256_cmp_ps(x0, zero, _CMP_NEQ_UQ)),
                                       _mm256_castps_si256(_mm256_cmp_ps(x1, zero, _CMP_NEQ_UQ)));
            order = _mm_setr_epi8(0, 1, 2, 3, 8, 9, 10, 11, 4, 5, 6, 7, 12, 13, 14, 15);
        }
        const __m128i bytes = _mm_packs_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(b + k), _mm_and_si128(_mm_shuffle_epi8(bytes, order), one));
    }
    nan = !_mm256_testz_si256(unordered, unordered);
    return k;
}

// Truth of each value; a NaN anywhere raises once the loop is over, never inside it.
template <class F> void logical_from_float(const F* src, logical* dst, long n)
{
    int nan = 0;
    // Stored as the bytes 0 and 1, which vectorise where bool stores do not.
    unsigned char* bytes = reinterpret_cast<unsigned char*>(dst);
    frame::split_among_team(n, [&](long from, long to) {
        int seen = 0;
        long done = from;
        switch (frame::processor_vectors()) {
        case frame::vector_isa::avx512: done += truth_avx512(src + from, bytes + from, to - from, seen); break;
        case frame::vector_isa::avx2: done += truth_avx2(src + from, bytes + from, to - from, seen); break;
        default: break;
        }
        frame::run_widest([&]() __attribute__((always_inline)) {
            // Locals: a byte store could otherwise change what the captures point to.
            const F* s = src;
            unsigned char* b = bytes;
            int any = 0;
#pragma omp simd reduction(| : any)
            for (long i = done; i < to; ++i) {
                b[i] = static_cast<unsigned char>(s[i] != F(0));
                any |= rules::is_nan(s[i]);
            }
            seen |= any;
        });
        if (seen) {
#pragma omp atomic write
            nan = 1;
        }
    });
    if (nan)
        frame::user_error(convert_msg::nan_to_logical);
}

} // namespace
} // namespace zenvol
