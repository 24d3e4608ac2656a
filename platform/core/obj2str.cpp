/*
 * Renders a value as indented text. Non-empty dense or string arrays of at most two dimensions
 * become a table of elements; everything else becomes a one-line summary of dimensions and type.
 * The runtime type code selects the static element type, whose element_text overload formats each
 * cell.
 */
#include <string>

#include "zenvol/display.hpp"
#include "zenvol/number_text.hpp"
#include "zenvol/zenvol.hpp"

namespace zenvol::internal {

namespace {

constexpr const char* indent = "    ";

std::string element_text(double x) { return format_number(x); }
std::string element_text(float x) { return format_number(x); }
std::string element_text(bool x) { return x ? "1" : "0"; }
template <class T> std::string element_text(const std::complex<T>& x)
{
    std::string im = format_number(x.imag());
    // Text without a minus needs a joining sign: 1 and 3 give 1+3i, 1 and -2 give 1-2i.
    if (im[0] != '-')
        im.insert(0, "+");
    return format_number(x.real()) + im + "i";
}
template <class T> std::string element_text(T x)
{
    // One-byte integers also go through to_string, so they print as numbers and not as characters.
    if constexpr (std::is_integral_v<T>)
        return std::to_string(x);
    else
        return format_number(static_cast<double>(x));
}
std::string element_text(const std::string& x) { return "\"" + x + "\""; }

std::string summary(const zo_obj& v)
{
    std::string text = indent;
    text += "[";
    if (v.payload) {
        const dim_vec& d = v.base()->dims();
        for (std::size_t k = 0; k < d.size(); ++k)
            text += (k ? "x" : "") + std::to_string(d[k]);
        text += " ";
    }
    text += type_str(v.type);
    text += "]\n";
    return text;
}

// Rows of elements separated by two blanks; a char row is its text.
template <class T> std::string rows_text(const matrix<T>& m)
{
    std::string text;
    for (long r = 0; r < m.rows(); ++r) {
        text += indent;
        for (long c = 0; c < m.cols(); ++c) {
            // Elements are stored column by column: in a 2x3 matrix, row 1 of column 2 is at 1 + 2
            // * 2 = 5.
            const T& x = m[r + c * m.rows()];
            if constexpr (std::is_same_v<T, char>)
                text += x;
            else
                text += (c ? "  " : "") + element_text(x);
        }
        text += "\n";
    }
    return text;
}

} // namespace

std::string obj2str(const V& value, int)
{
    const zo_obj& v = *value;
    const bool table = is_dense_code(v.type) || v.type == tc_string;
    if (!table || !v.payload || v.base()->numel() == 0 || v.base()->ndims() > 2)
        return summary(v);
    if (v.type == tc_string)
        return rows_text(v.get<matrix<std::string>>());
    return with_dense_element(v.type, [&](auto t) { return rows_text(v.get<matrix<typename decltype(t)::type>>()); },
                              [&] { return summary(v); });
}

} // namespace zenvol::internal
