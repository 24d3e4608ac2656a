// int8 .. uint64: registration; the conversions are convert/integer_classes_{signed,unsigned}.cpp.
#include "convert/integer_classes.hpp"
#include "frame/frame.hpp"

namespace zenvol {
namespace {

// The help texts are string literals, so the pointers given to the registration table below stay
// valid for the whole run. Saturation here means 200 gives 127 and -200 gives -128.
constexpr const char* help_int8 = R"(
int8 8 位有符号整数数组。
    Y = int8(X) 将 X 的值转换为 int8 类型。
    超出 [-2^7,2^7-1] 范围的值映射到距离最近的端点。
    实数浮点值舍入为最接近的 int8 值，复数的虚部被忽略。
    示例：
        int8(3.3) 返回 3
        int8(3.5) 返回 4
)";
// Saturation at both ends: 40000 gives 32767 and -40000 gives -32768.
constexpr const char* help_int16 = R"(
int16 16 位有符号整数数组。
    Y = int16(X) 将 X 的值转换为 int16 类型。
    超出 [-2^15,2^15-1] 范围的值映射到距离最近的端点。
    实数浮点值舍入为最接近的 int16 值，复数的虚部被忽略。
    示例：
        int16(3.3) 返回 3
        int16(3.5) 返回 4
)";
// A double holds every int32 exactly, so converting there and back loses nothing.
constexpr const char* help_int32 = R"(
int32 32 位有符号整数数组。
    Y = int32(X) 将 X 的值转换为 int32 类型。
    超出 [-2^31,2^31-1] 范围的值映射到距离最近的端点。
    实数浮点值舍入为最接近的 int32 值，复数的虚部被忽略。
    示例：
        int32(3.3) 返回 3
        int32(3.5) 返回 4
)";
// The upper end 2^63-1 has no exact double; the nearest one is 2^63, which already lies outside
// the range and maps to the endpoint.
constexpr const char* help_int64 = R"(
int64 64 位有符号整数数组。
    Y = int64(X) 将 X 的值转换为 int64 类型。
    超出 [-2^63,2^63-1] 范围的值映射到距离最近的端点。
    实数浮点值舍入为最接近的 int64 值，复数的虚部被忽略。
    示例：
        int64(3.3) 返回 3
        int64(3.5) 返回 4
)";
// The unsigned texts add a negative example, since everything below zero maps to 0; at the other
// end 300 gives 255.
constexpr const char* help_uint8 = R"(
uint8 8 位无符号整数数组。
    Y = uint8(X) 将 X 的值转换为 uint8 类型。
    超出 [0,2^8-1] 范围的值映射到距离最近的端点。
    实数浮点值舍入为最接近的 uint8 值，复数的虚部被忽略。
    示例：
        uint8(3.3) 返回 3
        uint8(3.5) 返回 4
        uint8(-1) 返回 0
)";
// At the upper end 70000 gives 65535.
constexpr const char* help_uint16 = R"(
uint16 16 位无符号整数数组。
    Y = uint16(X) 将 X 的值转换为 uint16 类型。
    超出 [0,2^16-1] 范围的值映射到距离最近的端点。
    实数浮点值舍入为最接近的 uint16 值，复数的虚部被忽略。
    示例：
        uint16(3.3) 返回 3
        uint16(3.5) 返回 4
        uint16(-1) 返回 0
)";
// An int32 input of -5 gives 0 rather than wrapping to 4294967291.
constexpr const char* help_uint32 = R"(
uint32 32 位无符号整数数组。
    Y = uint32(X) 将 X 的值转换为 uint32 类型。
    超出 [0,2^32-1] 范围的值映射到距离最近的端点。
    实数浮点值舍入为最接近的 uint32 值，复数的虚部被忽略。
    示例：
        uint32(3.3) 返回 3
        uint32(3.5) 返回 4
        uint32(-1) 返回 0
)";
// As with int64, the upper end 2^64-1 has no exact double; the nearest is 2^64.
constexpr const char* help_uint64 = R"(
uint64 64 位无符号整数数组。
    Y = uint64(X) 将 X 的值转换为 uint64 类型。
    超出 [0,2^64-1] 范围的值映射到距离最近的端点。
    实数浮点值舍入为最接近的 uint64 值，复数的虚部被忽略。
    示例：
        uint64(3.3) 返回 3
        uint64(3.5) 返回 4
        uint64(-1) 返回 0
)";

// All eight functions first, then all eight helps.
const frame::family_registration integer_classes{
    {"int8", &convert::to_integer_class<int8>, help_int8},
    {"int16", &convert::to_integer_class<int16>, help_int16},
    {"int32", &convert::to_integer_class<int32>, help_int32},
    {"int64", &convert::to_integer_class<int64>, help_int64},
    {"uint8", &convert::to_integer_class<uint8>, help_uint8},
    {"uint16", &convert::to_integer_class<uint16>, help_uint16},
    {"uint32", &convert::to_integer_class<uint32>, help_uint32},
    {"uint64", &convert::to_integer_class<uint64>, help_uint64},
};

} // namespace
} // namespace zenvol
