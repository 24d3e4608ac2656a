/*
 * Returns as text the class that governs an array's behaviour, folding complex and sparse storage
 * into their element class.
 */
#include "frame/classes.hpp"
#include "frame/frame.hpp"

namespace zenvol {
namespace {

ZV_REGISTER(underlyingType, R"(
underlyingType 确定数组行为的基础数据的类型。
    typename = underlyingType(X) 以字符向量返回决定 X 行为的基础数据类型的名称：
    元素的类型，不论是否为复数或稀疏存储；对象则为其类名。
    示例：
        typename = underlyingType(sparse(1+i))     % 返回 'double'
)");

void builtin_underlyingType(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, 0, 1);
    const zo_obj& x = *in[0];
    // Handles and objects carry their own class name, so they return before the code-to-name
    // lookup, which would see only the generic code.
    if (x.type == tc_handle || x.type == tc_object) {
        frame::write_result(out, 0, zo_obj(x.get<object_base>().classname().c_str(), tc_char));
        return;
    }
    out[0] = std::make_shared<zo_obj>(type_str(frame::element_class_code(x.type)), tc_char);
}

} // namespace
} // namespace zenvol
