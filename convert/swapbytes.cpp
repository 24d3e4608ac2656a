/*
 * Reverses the bytes inside each element of a dense real numeric array, keeping its class and
 * dimensions.
 */
#include <bit>
#include <cstdint>

#include "convert/messages.hpp"
#include "frame/dispatch.hpp"
#include "frame/frame.hpp"
#include "frame/loops.hpp"

namespace zenvol {
namespace {

ZV_REGISTER(swapbytes, R"(
swapbytes 交换字节顺序。
    Y = swapbytes(X) 将 X 中每个元素的字节顺序从小端转换为大端（或反之）。
    X 的每个元素必须是完全（非稀疏）的实数数值元素。
    示例：
        Y = swapbytes(uint16([1 2 3]))
)");

void swapbytes_core(Ins& in, Outs& out);

void builtin_swapbytes(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, 0, 1);
    swapbytes_core(in, out);
}

// The primary template has no definition, so an element width other than 1, 2, 4 or 8 bytes fails
// to compile.
template <std::size_t N> struct unsigned_of_width;
template <> struct unsigned_of_width<1> { using type = std::uint8_t; };
template <> struct unsigned_of_width<2> { using type = std::uint16_t; };
template <> struct unsigned_of_width<4> { using type = std::uint32_t; };
template <> struct unsigned_of_width<8> { using type = std::uint64_t; };

// The element's bytes in reverse order; every bit pattern passes, NaN payloads included.
template <class T> T byte_reversed(T v)
{
    using U = typename unsigned_of_width<sizeof(T)>::type;
    // The swap works on an unsigned integer of equal width, so no numeric conversion touches the
    // bits.
    U u = std::bit_cast<U>(v);
    // One-byte elements match no branch and come back unchanged. For uint16, 1 is 0x0001 and
    // becomes 0x0100, which is 256.
    if constexpr (sizeof(T) == 2)
        u = __builtin_bswap16(u);
    else if constexpr (sizeof(T) == 4)
        u = __builtin_bswap32(u);
    else if constexpr (sizeof(T) == 8)
        u = __builtin_bswap64(u);
    return std::bit_cast<T>(u);
}

void swapbytes_core(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, 0, 1);
    const zo_obj& x = *in[0];
    auto refuse = [&] { frame::user_error(convert_msg::unsupported_input, "swapbytes", type_str(x.type)); };
    // This range test relies on the numeric order of the class codes, with the accepted ones lying
    // from tc_int8 to tc_single.
    if (x.type < tc_int8 || x.type > tc_single)
        refuse();
    frame::dispatch_dense(
        x.type,
        [&](auto t) {
            using T = typename decltype(t)::type;
            // Discards the body at compile time for the other dense classes; a 16-byte complex
            // double, for instance, has no unsigned type above.
            if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, logical> && !std::is_same_v<T, char>) {
                const auto& src = x.get<matrix<T>>();
                // The storage starts uninitialized, so the loop has to write all numel elements.
                auto dst = std::make_shared<matrix<T>>(src.dims(), uninitialized);
                // A lambda, not the function's address, so that the reversal is
                // inlined and becomes one byte shuffle per vector.
                frame::map_elements_widest(src.data(), dst->data(), src.numel(),
                                           [](T v) { return byte_reversed(v); });
                frame::write_result(out, 0, zo_obj(x.type, std::move(dst)));
            }
        },
        refuse);
}

} // namespace
} // namespace zenvol
