/*
 * Tells whether a named property exists in an object's class metadata. Operands that are not
 * objects, and empty object arrays, are answered first with an all-false array of their own size,
 * before the name is looked at.
 */
#include "queries/class_listing.hpp"
#include "frame/frame.hpp"
#include "queries/shape_groups.hpp"

namespace zenvol {
namespace {

ZV_REGISTER(isprop, R"(
isprop 确定属性是否由对象定义
    tf = isprop(obj, PropertyName) 当 PropertyName 为对象 obj 的属性时返回逻辑值
        1 (true)，否则返回 0 (false)。obj 不是对象时返回与 obj 大小相同的全 0 逻辑数组。
)");

bool property_name(const zo_obj& v, std::string& name);

void builtin_isprop(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 2, 2, 0, 1);
    const dim_vec d = internal::getDimVec(in[0]);
    const int t = in[0]->type;
    // Handle and value objects answer alike, from their class metadata.
    if ((t != tc_object && t != tc_handle) || queries::has_zero_extent(d)) {
        frame::write_result(out, 0, zo_obj(tc_logical, new matrix<logical>(d)));
        return;
    }
    std::string name;
    // An unusable name is not an error: the answer is a scalar false.
    if (!property_name(*in[1], name)) {
        frame::write_result(out, 0, zo_obj(false));
        return;
    }
    // False is written first, so missing metadata and an unknown name need no branch.
    frame::write_result(out, 0, zo_obj(false));
    const std::shared_ptr<object_meta> meta = get_classdef_meta(in[0]);
    if (meta && meta->lookup_property(name))
        frame::write_result(out, 0, zo_obj(true));
}

// Accepts a char row, an empty char of whatever shape or a scalar string; otherwise name is left
// untouched.
bool property_name(const zo_obj& v, std::string& name)
{
    const bool text = (v.type == tc_char && (v.base()->is_empty() || (v.base()->ndims() == 2 && v.base()->rows() == 1))) ||
                      (v.type == tc_string && v.base()->is_scalar());
    if (text)
        name = v.as_string();
    return text;
}

} // namespace
} // namespace zenvol
