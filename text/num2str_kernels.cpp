#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "frame/classes.hpp"
#include "text/num2str_format.hpp"
#include "text/number_format.hpp"
#include "text/number_texts.hpp"

namespace zenvol {

namespace {

// What an element of each class hands to the conversion of each letter
// group. Floating values are cut toward zero; a value whose cut lies outside
// the target (NaN and the infinities too) becomes the target's most negative
// integer, as the processor's conversion gives it. Integers keep their bits.
template <class I, class F> I truncated(F x)
{
    using lim = std::numeric_limits<I>;
    const double t = std::trunc(static_cast<double>(x));
    if (!(t >= static_cast<double>(lim::min()) && t < -static_cast<double>(lim::min())))
        return lim::min();
    return static_cast<I>(t);
}

template <class T> std::int32_t signed_value(T v) // d, i
{
    if constexpr (std::is_floating_point_v<T>)
        return truncated<std::int32_t>(v);
    else
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}

template <class T> std::uint32_t unsigned_value(T v) // u, o, x, X
{
    if constexpr (std::is_floating_point_v<T>)
        return static_cast<std::uint32_t>(static_cast<std::uint64_t>(truncated<std::int64_t>(v)));
    else
        return static_cast<std::uint32_t>(v);
}

template <class T> double floating_value(T v) // e, f, g and their capitals
{
    return static_cast<double>(v);
}

template <class T> unsigned char byte_value(T v) // c
{
    return static_cast<unsigned char>(signed_value(v));
}

// s: the element's default stream text. int8 and uint8 are one character,
// the element's byte; the argument is a C text, so a zero byte is no text.
template <class T> void text_value(std::string& s, T v)
{
    char buf[texts::element_text_room];
    char* e = buf;
    if constexpr (std::is_same_v<T, int8> || std::is_same_v<T, uint8>) {
        if (v != 0)
            *e++ = static_cast<char>(v);
    } else if constexpr (std::is_same_v<T, logical>) {
        *e++ = v ? '1' : '0';
    } else if constexpr (std::is_integral_v<T>) {
        e = std::to_chars(buf, buf + sizeof buf, v).ptr;
    } else {
        e = texts::write_general(buf, static_cast<double>(v));
    }
    s.assign(buf, e);
}

// The format split at its conversion: literal text before and after (each
// "%%" already one '%', every other '%' as it stands) and the conversion.
struct split_format {
    std::string before, after;
    numfmt::conversion conversion;
};

split_format split(const std::string& format, std::size_t at, std::size_t past)
{
    split_format f;
    const char* b = format.c_str();
    const char* end = b + std::strlen(b);
    numfmt::put_literal(f.before, b, b + at);
    numfmt::put_literal(f.after, b + past, end);
    f.conversion = numfmt::parse_conversion(b + at, b + past);
    return f;
}

// One real value rendered under the whole format.
template <char G, class R> void put_part(std::string& out, const split_format& f, R v, std::string& scratch)
{
    out.append(f.before);
    if constexpr (G == 'd')
        numfmt::put_signed(out, f.conversion, signed_value(v));
    else if constexpr (G == 'u')
        numfmt::put_unsigned(out, f.conversion, unsigned_value(v));
    else if constexpr (G == 'f')
        numfmt::put_floating(out, f.conversion, floating_value(v));
    else if constexpr (G == 'c')
        numfmt::put_char(out, f.conversion, byte_value(v));
    else {
        text_value(scratch, v);
        numfmt::put_text(out, f.conversion, scratch.data(), scratch.size());
    }
    out.append(f.after);
}

// One element: a real value, a complex value as its two parts (the '+'
// unless the imaginary part is below zero, then 'i'), a string unchanged.
template <char G, class T> void put_element(std::string& out, const split_format& f, const T& v, std::string& scratch)
{
    if constexpr (std::is_same_v<T, std::string>) {
        out.append(v);
    } else if constexpr (is_complex_v<T>) {
        put_part<G>(out, f, v.real(), scratch);
        if (!(v.imag() < 0))
            out.push_back('+');
        put_part<G>(out, f, v.imag(), scratch);
        out.push_back('i');
    } else {
        put_part<G>(out, f, v, scratch);
    }
}

// The element loop of every kernel: rows outer, columns inner; the last
// column loses its trailing blanks, then column 0 its leading blanks.
template <char G, class T>
void kernel(const split_format& f, const matrix<T>& values, element_texts& texts, column_widths& w)
{
    const long rows = values.rows();
    const long cols = rows > 0 ? values.numel() / rows : 0;
    if (rows < 1 || cols < 1)
        return;
    texts.start(rows, cols);
    std::string& out = texts.bytes;
    std::string scratch;
    for (long i = 0; i < rows; ++i)
        for (long j = 0; j < cols; ++j) {
            const std::size_t start = out.size();
            put_element<G>(out, f, values[j * rows + i], scratch);
            if (j == cols - 1) {
                std::size_t e = out.size();
                while (e > start && out[e - 1] == ' ')
                    --e;
                out.resize(e);
                w.last = std::max(w.last, e - start);
            }
            if (j == 0) {
                std::size_t b = start;
                while (b < out.size() && out[b] == ' ')
                    ++b;
                out.erase(start, b - start);
                w.first = std::max(w.first, out.size() - start);
            }
            w.overall = std::max(w.overall, out.size() - start);
            texts.ends.push_back(out.size());
        }
}

} // namespace

template <class T>
bool num2str_kernels(const std::string& format, const matrix<T>& values, element_texts& texts, bool* left,
                     column_widths& widths)
{
    std::size_t at = 0, past = 0;
    if (!num2str_conversion_span(format, &at, &past, left))
        return false;
    const split_format f = split(format, at, past);
    switch (f.conversion.letter) {
    case 'd': case 'i': kernel<'d'>(f, values, texts, widths); break;
    case 'u': case 'o': case 'x': case 'X': kernel<'u'>(f, values, texts, widths); break;
    case 'c': kernel<'c'>(f, values, texts, widths); break;
    case 's': kernel<'s'>(f, values, texts, widths); break;
    default: kernel<'f'>(f, values, texts, widths); break;
    }
    return true;
}

#define ZV_NUM2STR_KERNELS(C)                                                                              \
    template bool num2str_kernels(const std::string&, const matrix<element_t<C>>&, element_texts&, bool*, \
                                  column_widths&);
ZV_NUMERIC_CLASSES(ZV_NUM2STR_KERNELS)
ZV_NUM2STR_KERNELS(tc_logical)
ZV_NUM2STR_KERNELS(tc_string)
#undef ZV_NUM2STR_KERNELS

} // namespace zenvol
