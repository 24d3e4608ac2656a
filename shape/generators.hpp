#pragma once
// Shared by the array generators (colon, linspace, logspace, magic, meshgrid):
// their messages, each written once, and the loop that fills a row from its index.
#include <string>

#include "frame/loops.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol::generator_msg {

inline constexpr const char* colon_class = "colon 不支持 %s 类型的输入。";
inline constexpr const char* integer_mix = "整数只能和相同类型整数或双精度浮点类型结合。";
inline constexpr const char* char_ends = "输入为字符类型时，第一个和第三个操作数必须为字符类型。";
inline constexpr const char* char_step = "字符类型只能与字符类型或双精度类型组合。";
inline constexpr const char* complex_warning = "警告: 冒号操作数必须为实数标量。\n";
inline constexpr const char* integral_double = "与整数或字符交互的双精度类型必须具有整数值。";
inline constexpr const char* integer_range = "与整数交互的 %f 超出范围。";
inline constexpr const char* too_long = "所创建数组的长度超过允许范围的最大值。";
inline constexpr const char* too_large = "请求的数组超过允许的最大变量大小。";
inline constexpr const char* datetime_step = "步长必须为持续时间、日历持续时间或实数双精度值。";
inline constexpr const char* zones_mixed = "不能将具有时区的日期时间数组与没有时区的日期时间数组进行合并或比较。";
inline constexpr const char* datetime_ends = "冒号运算符的输入必须为日期时间数组、日期/时间字符向量元胞数组或日期/时间字符串。";
inline constexpr const char* duration_step = "步长必须为持续时间或双精度实数值。";
inline constexpr const char* unreadable_duration = "无法将文本 '%s' 转换为持续时间值，因为无法识别该文本的格式。";
inline constexpr const char* duration_ends = "用于持续时间算术运算的数据无效。需要持续时间或数值标量、字符向量或标量字符串。";

} // namespace zenvol::generator_msg

namespace zenvol::generators {

// The record by which the host's reader (check_input_time_string) reads
// duration texts written in a duration's display format; colon and linspace
// read their texts the same way.
myINFMT duration_reading(const std::string& format);

// 10^x: exact for integral x up to 22 in magnitude, the math library's
// pow(10, x) for every other x.
double power_of_ten(double x);
// y[i] = power_of_ten(x[i]) for i = 0..n-1, the same bits, in vectors where
// the processor and the math library allow.
void powers_of_ten(const double* x, double* y, long n);
// Whether powers_of_ten runs in vectors here: the processor fuses
// multiply-adds and the math library's pow gives the bits the vectors do.
bool powers_of_ten_in_vectors();

// dst[k] = f(k) for k = 0..n-1, under the library's loop policy.
template <class T, class F> void fill_from_index(T* dst, long n, F f)
{
    frame::split_among_team(n, [&](long from, long to) {
        T* d = dst;
#pragma omp simd
        for (long k = from; k < to; ++k)
            d[k] = f(k);
    });
}

} // namespace zenvol::generators
