/*
 * Decides whether a value belongs to a named class or category. The name is first looked up in a
 * fixed table that pairs names with tests on the type code. Only a name that is not in the table
 * goes on to the class metadata, where an object matches by its own full name or by a superclass.
 * The flag known separates a table answer of false from no answer at all.
 */
#include "frame/frame.hpp"
#include "frame/classes.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {
namespace {

ZV_REGISTER(isa, R"(
isa 判断一个变量是否为指定的类型。
    isa(var, CLASSNAME) 当 var 属于 CLASSNAME 所指定的类时返回逻辑值 1 (true)；
        var 为对象时，CLASSNAME 为其类或其任一超类时也返回 1 (true)。
        CLASSNAME 可以是：
            double            双精度浮点数组（含复数）
            single            单精度浮点数组（含复数）
            logical           逻辑数组
            char              字符数组
            int8, int16, int32, int64       有符号整数数组
            uint8, uint16, uint32, uint64   无符号整数数组
            string            字符串数组
            cell              元胞数组
            struct            结构体数组
            table             表
            timetable         时间表
            datetime          日期时间数组
            duration          持续时间数组
            calendarDuration  日历持续时间数组
            categorical       分类数组
            function_handle   函数句柄
            extern            插件定义的外部类型
    isa(var, CLASSCATEGORY) 判断 var 是否属于某一类别：
            numeric           所有整数与浮点类型
            float             单精度与双精度浮点类型（含复数）
            integer           所有整数类型
    对于非对象的值，其他任何名称都返回 0 (false)。
    判断是否为稀疏矩阵请使用 issparse，判断是否为复数请使用 ~isreal。
)");

bool member_of_named_class(const std::string& name, int code, bool& known);
bool object_is_a(const zo_obj& a, const std::string& name);

void builtin_isa(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 2, 2, 0, 1);
    const std::string name = frame::text_argument(in, 1, "参数 2 必须是字符向量或者是字符串标量。");
    const zo_obj& a = *in[0];
    bool known = false;
    bool answer = member_of_named_class(name, a.type, known);
    // A name of the table decides alone, also for objects.
    if (!known)
        answer = object_is_a(a, name);
    frame::write_result(out, 0, zo_obj(answer));
}

struct named_class {
    const char* name;
    // Gets the type code alone, so a table entry cannot depend on the size or contents of the
    // value.
    bool (*holds)(int code);
};

// A class name holds the values whose class query reports it: double also
// holds complex and sparse doubles.
template <int C> constexpr bool reports(int t) { return frame::element_class_code(t) == C; }

// Names are matched exactly, including case, and must stay unique, since the first match ends the
// search. The last three rows are categories and test a group of codes rather than one class.
const named_class named_classes[] = {
    {"double", reports<tc_double>},
    {"single", reports<tc_single>},
    {"logical", reports<tc_logical>},
    {"char", reports<tc_char>},
    {"int8", reports<tc_int8>},
    {"int16", reports<tc_int16>},
    {"int32", reports<tc_int32>},
    {"int64", reports<tc_int64>},
    {"uint8", reports<tc_uint8>},
    {"uint16", reports<tc_uint16>},
    {"uint32", reports<tc_uint32>},
    {"uint64", reports<tc_uint64>},
    {"string", reports<tc_string>},
    {"cell", reports<tc_cell>},
    {"struct", reports<tc_struct>},
    {"table", reports<tc_table>},
    {"timetable", reports<tc_timetable>},
    {"datetime", reports<tc_datetime>},
    {"duration", reports<tc_duration>},
    {"calendarDuration", reports<tc_calendar_duration>},
    {"categorical", reports<tc_categorical>},
    {"function_handle", reports<tc_function_handle>},
    {"extern", reports<tc_extern>},
    {"numeric", frame::is_numeric_storage},
    {"float", frame::is_float_storage},
    {"integer", frame::is_integer_class},
};

bool member_of_named_class(const std::string& name, int code, bool& known)
{
    for (const named_class& c : named_classes)
        if (name == c.name) {
            // For a single asked about 'double' the row is found, holds returns false and known is
            // true, so the object test is skipped.
            known = true;
            return c.holds(code);
        }
    known = false;
    return false;
}

// An object is a CLASSNAME when that is its own class or one of its superclasses.
bool object_is_a(const zo_obj& a, const std::string& name)
{
    if (a.type != tc_handle && a.type != tc_object)
        return false;
    const std::shared_ptr<object_meta> meta = get_classdef_meta(a);
    if (!meta)
        return false;
    // An object of class B derived from A, asked about 'A', fails the name comparison and is
    // accepted through the superclass lookup.
    return meta->fullname() == name || meta->lookup_superclass(name) != nullptr;
}

} // namespace
} // namespace zenvol
