/*
 * Answers with the class name of a value as a char row: the full name from the metadata for a
 * classdef object, otherwise the name of the element class behind its type code.
 */
#include "frame/classes.hpp"
#include "frame/frame.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {
namespace {

ZV_REGISTER(class, R"(
class 返回对象类型。
    S = class(X) 以字符向量返回 X 的类名。
    可能的取值：
        double           双精度浮点数组
        single           单精度浮点数组
        logical          逻辑数组
        char             字符数组
        int8, int16, int32, int64     有符号整数数组
        uint8, uint16, uint32, uint64 无符号整数数组
        string           字符串数组
        cell             元胞数组
        struct           结构体数组
        function_handle  函数句柄
        extern           外部插件对象
)");

void builtin_class(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, 0, 1);
    const zo_obj& x = *in[0];
    if (x.type == tc_handle || x.type == tc_object) {
        // Without metadata the object falls through to the name of its type code, so a null
        // pointer is not dereferenced.
        if (const std::shared_ptr<object_meta> meta = get_classdef_meta(x)) {
            frame::write_result(out, 0, zo_obj(meta->fullname().c_str(), tc_char));
            return;
        }
    }
    frame::write_result(out, 0, zo_obj(type_str(frame::element_class_code(x.type)), tc_char));
}

} // namespace
} // namespace zenvol
