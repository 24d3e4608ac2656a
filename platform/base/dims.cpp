/*
 * Turns size and index arguments into integer lists and answers shape questions about values.
 * Numeric inputs go through as_real_numbers as doubles and are checked to be whole and in range
 * before the cast to long; a failed check throws std::invalid_argument. The shape predicates look
 * at the payload before they use the value's base, so a value without one still gets an answer.
 */
#include <cmath>
#include <stdexcept>

#include "zenvol/helpers.hpp"

namespace zenvol::internal {

namespace {

[[noreturn]] void refuse(const char* text) { throw std::invalid_argument(text); }

long as_extent(double x)
{
    // These tests must precede the cast, which is undefined for NaN, infinities and values outside
    // long. Negative sizes pass here.
    if (x != x || std::isinf(x) || x != std::floor(x))
        refuse("大小输入必须为整数。");
    if (x >= 9.2233720368547758e18 || x < -9.2233720368547758e18)
        refuse("大小输入超出范围。");
    return static_cast<long>(x);
}

} // namespace

std::vector<double> as_real_numbers(const zo_obj& v)
{
    std::vector<double> out;
    auto take = [&](const auto& m) {
        for (const auto& x : m)
            out.push_back(static_cast<double>(x));
    };
    switch (v.type) {
    case tc_int8: take(v.get<matrix<int8>>()); break;
    case tc_int16: take(v.get<matrix<int16>>()); break;
    case tc_int32: take(v.get<matrix<int32>>()); break;
    case tc_int64: take(v.get<matrix<int64>>()); break;
    case tc_uint8: take(v.get<matrix<uint8>>()); break;
    case tc_uint16: take(v.get<matrix<uint16>>()); break;
    case tc_uint32: take(v.get<matrix<uint32>>()); break;
    case tc_uint64: take(v.get<matrix<uint64>>()); break;
    case tc_double: take(v.get<matrix<double>>()); break;
    case tc_single: take(v.get<matrix<single>>()); break;
    case tc_logical: take(v.get<matrix<logical>>()); break;
    default: refuse("大小输入必须为实数数值。");
    }
    return out;
}

dim_vec getDimVec(const zo_obj& value)
{
    if (value.type == tc_none || value.type == tc_extern || value.type == tc_void || !value.payload)
        throw std::invalid_argument(internal::host_text("该值没有维度。"));
    return value.base()->dims();
}

long getDim(const V& value) { return static_cast<long>(getDimVec(value).size()); }

bool is_scalar(const V& value) { return value->payload && value->type != tc_void && value->base()->numel() == 1; }

bool is_empty(const V& value) { return !value->payload || value->type == tc_none || value->base()->numel() == 0; }

bool is_vector(const V& value)
{
    if (!value->payload || value->type == tc_none || value->type == tc_void)
        return false;
    const dim_vec& d = value->base()->dims();
    // 1x1, 0x1 and 1x0 count as vectors; 1x1x3 does not.
    return d.size() == 2 && (d[0] == 1 || d[1] == 1);
}

// Returns zero-based positions: the indices 3 1 give 2 0, and the mask 0 1 1 gives 1 2. n is the
// largest index allowed; with n of 0 or less the range is not checked.
std::vector<long> as_index_vector(const V& value, long n)
{
    std::vector<long> out;
    if (value->type == tc_logical && value->payload) {
        const auto& m = value->get<matrix<logical>>();
        for (long i = 0; i < m.numel(); ++i)
            if (m[i]) {
                // Only true elements are tested, so a mask may be longer than n if its tail is
                // false.
                if (n > 0 && i >= n)
                    refuse("索引超出范围。");
                out.push_back(i);
            }
        return out;
    }
    if (!(value->type >= tc_int8 && value->type <= tc_single) || !value->payload)
        refuse("索引必须为正整数或逻辑值。");
    for (double x : as_real_numbers(*value)) {
        // -2^63 is refused too, which keeps k - 1 below from overflowing.
        if (x != std::floor(x) || x <= -9.2233720368547758e18 || x >= 9.2233720368547758e18)
            refuse("索引必须为正整数或逻辑值。");
        long k = static_cast<long>(x);
        if (n > 0 && (k < 1 || k > n))
            refuse("索引超出范围。");
        out.push_back(k - 1);
    }
    return out;
}

// Only a 1x1 char counts; a value of class tc_string does not, whatever its text.
bool is_colon(const zo_obj& value)
{
    if (value.type != tc_char || !value.payload)
        return false;
    const auto& m = value.get<matrix<char>>();
    return m.ndims() == 2 && m.rows() == 1 && m.cols() == 1 && m[0] == ':';
}

bool is_colon(const V& value) { return value && is_colon(*value); }

bool isCharArrayOrStringArrayOrCharCellArray(const V& value)
{
    return value->type == tc_char || value->type == tc_string || value->is_cell_of_char_vector();
}

dim_vec get_input_dims(const Ins& in, int first)
{
    const std::size_t start = first < 0 ? 0 : static_cast<std::size_t>(first);
    const std::size_t count = in.size() > start ? in.size() - start : 0;
    dim_vec d;
    // A single input may list all the sizes; with several, each must be a scalar.
    if (count == 1) {
        for (double x : as_real_numbers(*in[start]))
            d.push_back(as_extent(x));
    } else {
        for (std::size_t k = start; k < in.size(); ++k) {
            std::vector<double> v = as_real_numbers(*in[k]);
            if (v.size() != 1)
                refuse("大小输入必须为标量。");
            d.push_back(as_extent(v[0]));
        }
    }
    // From first = 1 on, the sizes come back as given: a lone 5 stays 5, and no input gives an
    // empty list. Otherwise no input gives 1x1 and a lone 5 becomes 5x5.
    if (first >= 1)
        return d;
    if (count == 0)
        return dim_vec{1, 1};
    if (d.size() == 1)
        d.push_back(d[0]);
    return normalise_dims(d);
}

} // namespace zenvol::internal
