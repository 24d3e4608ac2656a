/*
 * Compares the type code of the first input with a class name or with one of three categories.
 * Category names are settled first by predicates on the code; any other name is turned into a type
 * code and compared. The switch then widens double, single and logical to their other storage
 * forms.
 */
#include "zenvol/helpers.hpp"
#include "frame/frame.hpp"
#include "frame/classes.hpp"

namespace zenvol {
namespace {

ZV_REGISTER(isUnderlyingType, R"(
isUnderlyingType 确定输入是否有指定的基础数据类型。
    Y = isUnderlyingType(X, typename) 当 X 的基础数据类型为 typename 时返回
        逻辑值 1 (true)，否则返回 0 (false)。typename 也可以是类别
        'float'、'integer' 或 'numeric'。
    示例：
        isUnderlyingType([1 2 3 4], 'double')    % 返回 1
)");

bool has_underlying_type(int t, const std::string& name);

void builtin_isUnderlyingType(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 2, 2, 0, 1);
    const std::string name = frame::text_argument(in, 1, "参数 2 必须为文本标量。");
    frame::write_result(out, 0, zo_obj(has_underlying_type(in[0]->type, name)));
}

// Dense categories only; sparse storage is a class of its own here.
bool has_underlying_type(int t, const std::string& name)
{
    if (name == "float")
        return frame::is_float_class(t);
    if (name == "integer")
        return frame::is_integer_class(t);
    if (name == "numeric")
        return frame::is_numeric_class(t);
    const int b = internal::type_id(name);
    if (t == b)
        return true;
    // A complex double asked for 'double' has t == tc_complex_double and b == tc_double, so it
    // fails the plain comparison and is accepted here.
    switch (b) {
    case tc_double: return t == tc_complex_double || t == tc_sparse_double || t == tc_sparse_complex_double;
    case tc_single: return t == tc_complex_single || t == tc_sparse_single || t == tc_sparse_complex_single;
    case tc_logical: return t == tc_sparse_logical;
    default: return false;
    }
}

} // namespace
} // namespace zenvol
