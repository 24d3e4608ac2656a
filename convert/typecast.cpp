/*
 * Reinterprets the bytes of a real numeric vector as elements of another class. The builtin checks
 * the source class, turns the type name into a class code, and hands both to a routine that
 * dispatches twice: once on the source class for its data pointer and element width, once on the
 * target class to size and fill the result.
 */
#include <cstring>
#include <string_view>

#include "frame/dispatch.hpp"
#include "frame/frame.hpp"

namespace zenvol {
namespace {

ZV_REGISTER(typecast, R"(
typecast 在不更改基础数据的情况下转换数据类型。
    Y = typecast(X,type) 将 X 的字节重新解释为 type 类型的元素，不改变任何字节。
    X 必须是 int8, int16, int32, int64, uint8, uint16, uint32, uint64,
    single 或 double 类型的标量或向量。
    type 的位数少于 X 的类型时，Y 比 X 长；位数多于 X 的类型时，Y 比 X 短，
    X 的元素不足以填满 type 的元素时出错。
    结果的顺序取决于处理器的字节顺序（大端或小端）。
    示例（小端计算机）：
        X = int32([256 12]);
        Y = typecast(X, 'uint8')       % 返回 [0 1 0 0 12 0 0 0]
        X = int8([101 122 84 5]);
        Y = typecast(X, 'int32')       % 返回 89422437
)");

int class_of_name(const std::string& name);
void reinterpret(const zo_obj& x, int target, Outs& out);

void builtin_typecast(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 2, 2, 1, 1);
    const zo_obj& x = *in[0];
    // A range test that relies on code order: the integer classes, then double, then single.
    // Complex, char and logical codes come later and are refused.
    if (x.type < tc_int8 || x.type > tc_single)
        frame::user_error("不支持该数据类型的转换");
    const std::string name = frame::text_argument(in, 1, "该参数必须为字符向量或字符串。");
    const int target = class_of_name(name);
    // Dense class codes start at 1, so 0 is free to mean "no such name".
    if (target == 0)
        frame::user_error("type 参数必须为 'int8'、'int16'、'int32'、'int64'、'uint8'、'uint16'、'uint32'、'uint64'、"
                          "'single'、'double' 之一");
    reinterpret(x, target, out);
}

// ASCII letters fold; nothing depends on the process locale.
bool iequals_strings(std::string_view a, std::string_view b)
{
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    if (a.size() != b.size())
        return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (upper(a[k]) != upper(b[k]))
            return false;
    return true;
}

// "int" and "uint" are accepted aliases of int32 and uint32.
int class_of_name(const std::string& name)
{
    static constexpr struct {
        std::string_view name;
        int code;
    } classes[] = {{"int8", tc_int8},   {"int16", tc_int16},   {"int", tc_int32},     {"int32", tc_int32},
                   {"int64", tc_int64}, {"uint8", tc_uint8},   {"uint16", tc_uint16}, {"uint", tc_uint32},
                   {"uint32", tc_uint32}, {"uint64", tc_uint64}, {"double", tc_double}, {"single", tc_single}};
    for (const auto& c : classes)
        if (iequals_strings(c.name, name))
            return c.code;
    return 0;
}

// A borrowed view: the pointer is valid only while the source array lives.
struct bytes_of {
    const void* data;
    long width;
};

// The same bytes as X's elements, in the same order, as a row (X a row) or a column.
void reinterpret(const zo_obj& x, int target, Outs& out)
{
    const payload_base& p = *x.base();
    // A 0x0 array fails here too, while 1x0 and 0x1 pass.
    if (p.rows() != 1 && p.cols() != 1)
        frame::user_error("第一个输入参数必须是向量!");
    if (x.type == target) {
        frame::write_result(out, 0, x);
        return;
    }
    auto buffer = [&](auto t) {
        using T = typename decltype(t)::type;
        return bytes_of{x.get<matrix<T>>().data(), static_cast<long>(sizeof(T))};
    };
    const bytes_of from = frame::dispatch_dense(x.type, buffer, [] { return bytes_of{nullptr, 1}; });
    const long bytes = p.numel() * from.width;
    frame::dispatch_dense(
        target,
        [&](auto t) {
            using U = typename decltype(t)::type;
            // Three int8 elements are 3 bytes, which leave a remainder of 1 for int16 and are
            // refused.
            if (bytes % static_cast<long>(sizeof(U)) != 0)
                frame::user_error("输入元素个数与类型位数的乘积必须是输出类型位数的整数倍！");
            // Two int32 elements give 8 bytes, hence 8 uint8 elements or 1 double.
            const long m = bytes / static_cast<long>(sizeof(U));
            // Uninitialized storage is enough because the copy fills exactly m * sizeof(U) bytes.
            // A scalar has one row, so it yields a row.
            auto result = std::make_shared<matrix<U>>(p.rows() == 1 ? dim_vec{1, m} : dim_vec{m, 1}, uninitialized);
            // An empty vector may have a null data pointer, which memcpy must not receive even for
            // zero bytes.
            if (bytes > 0)
                std::memcpy(result->data(), from.data, static_cast<std::size_t>(bytes));
            frame::write_result(out, 0, zo_obj(target, std::move(result)));
        },
        [] {});
}

} // namespace
} // namespace zenvol
