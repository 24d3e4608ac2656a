/*
 * Looks up a method by name in the class metadata of an object and answers true when it is public
 * and not hidden. A value without metadata or an empty name answers false, but a methodName of the
 * wrong kind is an error.
 */
#include "queries/class_listing.hpp"
#include "frame/frame.hpp"

namespace zenvol {
namespace {

ZV_REGISTER(ismethod, R"(
ismethod 确定对象是否具有指定的方法。
    tf = ismethod(obj, methodName) 当 methodName 为 obj 的公有非隐藏方法时返回
        逻辑值 1 (true)，否则返回 0 (false)。methodName 为字符向量或字符串标量。
)");

std::string method_name(const zo_obj& v);

void builtin_ismethod(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 2, 2, 0, 1);
    const std::shared_ptr<object_meta> meta = get_classdef_meta(in[0]);
    // Read before meta is tested, so a bad methodName is reported even when the first input is no
    // object.
    const std::string name = method_name(*in[1]);
    bool answer = false;
    if (meta && !name.empty()) {
        // A class without a constructor in its metadata still has its own name accepted; with one,
        // the name goes through the ordinary lookup and visibility test.
        if (!meta->ctor() && name == meta->classname()) {
            answer = true;
        } else {
            const std::shared_ptr<object_method> m = meta->lookup_method(name, false);
            answer = m && queries::is_visible(*m, m->access());
        }
    }
    frame::write_result(out, 0, zo_obj(answer));
}

// A one-element cell of a char vector, a char row (or empty char), or a string scalar.
std::string method_name(const zo_obj& v)
{
    if (v.is_cell_of_char_vector() && v.base()->numel() == 1)
        return v.get<cell_array>()[0]->as_string();
    if (v.type == tc_char && (v.base()->is_empty() || (v.base()->ndims() == 2 && v.base()->rows() == 1)))
        return v.as_string();
    if (v.type == tc_string && v.base()->is_scalar())
        return v.as_string();
    frame::user_error("methodName 须为字符串标量或字符向量。");
}

} // namespace
} // namespace zenvol
