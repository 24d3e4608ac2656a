/*
 * Registers the structure builtins with their help texts, implements the struct constructor and
 * defines the helpers that read or test field-name text. The constructor makes three passes over
 * its name/value inputs. The first checks the names and pairs them with their values, the second
 * finds the cell array that sets the result size, and the third fills one table per field. Bad
 * names and differing cell sizes are thus reported before the structure is allocated.
 */
#include <set>

#include "cellstruct/messages.hpp"
#include "cellstruct/structs.hpp"
#include "frame/frame.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

namespace {

// The struct file registers its family in one sequence: the help texts are
// translated first, the functions follow (setfield_inplace also as an
// internal function for the interpreter's s.f = v), the help texts last.
const frame::help_text help_struct{
    "\nstruct 生成或转化为结构体数组\n\n"
    "    S = struct() 生成一个没有字段的 1×1 结构体。\n\n"
    "    S = struct(FIELD1, VAR1, FIELD2, VAR2, ...) 生成结构体数组，字段名为字符串标量或字符向量。\n"
    "    所有值都不是元胞数组或都是标量元胞数组时，结果为 1×1 结构体；\n"
    "    非标量元胞数组的值决定结果的大小，逐元素赋给各元素，所有非标量元胞数组必须大小相同；\n"
    "    所有值均为 {} 时，结果为 0×0 结构体数组。\n"
    "    字段值本身为元胞数组时须再用 {} 包裹，例如 struct('c', {{1, 2, 3}})。\n\n"
    "    S = struct([]) 生成没有字段的 0×0 结构体数组。\n\n"
    "示例：\n    s = struct('x', {1, 2, 3}, 'y', 'yes')   % 1×3 结构体数组\n"};
const frame::help_text help_isfield{
    "\nisfield 检查一个结构体是否定义了某字段。\n\n"
    "    TF = isfield(S, FIELD) 返回逻辑值。FIELD 可为字符向量、元胞数组或字符串数组，\n"
    "    此时返回与 FIELD 大小相同的逻辑数组。\n\n"
    "    S 不是结构体时返回 false，不报错；FIELD 为空元胞数组或空字符串数组时返回 false；\n"
    "    元胞数组中不是字符向量的元素对应 false，不报错。\n"};
const frame::help_text help_getfield{
    "\ngetfield 读取一个结构体某字段的值。\n\n"
    "    V = getfield(S, FIELD) 返回 S 的字段 FIELD 的值：若 S.a = 1，getfield(S, 'a') 返回 1。\n"
    "    字段不存在时报错。此形式用于标量结构体；对结构体数组只给出第一个元素的内容。\n\n"
    "    V = getfield(S, FIELD1, FIELD2, ...) 读取嵌套字段，getfield(S, 'a', 'b', 'c') 等同 S.a.b.c。\n"
    "    FIELDn 必须为文本。\n\n"
    "    V = getfield(S, IDX, FIELD1, IDX1, ..., FIELDn, IDXn) 在字段名之间使用下标元胞：\n"
    "    getfield(S, {2}, 'x') 即 S(2).x，getfield(S, {2}, 'x', {3, 4}, 'y') 即 S(2).x(3,4).y。\n"};
const frame::help_text help_setfield{
    "\nsetfield 新建或修改一个结构体某字段的值。\n\n"
    "    S = setfield(S, FIELD, VAR) 将 S 的字段 FIELD 设为 VAR 并返回 S。\n\n"
    "    S = setfield(S, FIELD1, FIELD2, ..., FIELDn, VAR) 新建或修改嵌套字段：\n"
    "    setfield(S, 'a', 'b', 'c', v) 等同 S.a.b.c = v，S.a 与 S.a.b 为结构体；\n"
    "    S.a 已存在且不是结构体时报错。FIELDn 必须为文本。\n\n"
    "    setfield 不改变第一个输入：S1 = setfield(S, FIELD, VAR) 把修改后的结构体存入 S1，S 不变；\n"
    "    圆点运算符则原地修改。\n"};
const frame::help_text help_rmfield{
    "\nrmfield 从结构体中删除字段。\n\n"
    "    S = rmfield(S, FIELD) 删除 S 的字段 FIELD 并返回 S。FIELD 可为字符向量、字符串\n"
    "    或字符向量元胞数组。\n"};
const frame::help_text help_fieldnames{
    "\nfieldnames 获取结构体所有的字段名称。\n\n"
    "    FIELDS = fieldnames(S) 以元胞数组返回结构体数组 S 的字段名，按字段顺序排成一列。\n"
    "    FIELDS = fieldnames(OBJ, '-full') 对类对象 OBJ 返回描述其属性及其继承来源的字符向量元胞数组。\n\n"
    "示例：\n    s = struct('x', 1, 'y', 2);\n    fieldnames(s)\n"};

} // namespace

ZV_BUILTIN(struct);
ZV_BUILTIN(isfield);
ZV_BUILTIN(getfield);
ZV_BUILTIN(setfield);
ZV_BUILTIN(setfield_inplace);
ZV_INTERNAL(setfield_inplace);
ZV_BUILTIN(rmfield);
ZV_BUILTIN(fieldnames);
ZV_HELP(struct, help_struct);
ZV_HELP(isfield, help_isfield);
ZV_HELP(getfield, help_getfield);
ZV_HELP(setfield, help_setfield);
ZV_HELP(rmfield, help_rmfield);
ZV_HELP(fieldnames, help_fieldnames);

namespace {

// The name is owned, but value points into the caller's inputs, so a pair must not outlive them.
struct pair_value {
    std::string name;
    const zo_obj* value;
};

// An empty cell counts as non-scalar because its numel is 0, which is how {} comes to set a 0x0
// result.
bool is_non_scalar_cell(const zo_obj& v) { return v.type == tc_cell && v.base()->numel() != 1; }

} // namespace

void builtin_struct(Ins& in, Outs& out)
{
    if (out.size() > 1)
        frame::user_error(cellstruct_msg::too_many_outputs);
    // A single input must be a double without elements. The result is 0x0 whatever the input's own
    // dimensions, so zeros(0,3) gives the same as [].
    if (in.size() == 1) {
        const zo_obj& a = *in[0];
        if (a.type != tc_double || a.base()->numel() != 0)
            frame::user_error(cellstruct_msg::pairs_mismatch);
        frame::write_result(out, 0, zo_obj(tc_struct, new structure(0, 0)));
        return;
    }
    // No inputs at all pass this test, leave pairs empty and end as a 1x1 structure without
    // fields.
    if (in.size() % 2 != 0)
        frame::user_error(cellstruct_msg::pairs_mismatch);

    std::vector<pair_value> pairs;
    std::set<std::string> seen;
    for (std::size_t k = 0; k < in.size(); k += 2) {
        // k is the 0-based index of the name, so the third pair (k = 4) is reported as argument 5.
        std::string name = cellstruct::field_name_argument(*in[k], static_cast<int>(k + 1));
        if (!internal::is_identifier(name))
            frame::user_error(cellstruct_msg::field_name_invalid, name);
        // The set keeps its own copy of the name, which leaves the string free to be moved into
        // pairs below.
        if (!seen.insert(name).second)
            frame::user_error(cellstruct_msg::field_name_repeated, name);
        pairs.push_back({std::move(name), in[k + 1].get()});
    }

    // The first non-scalar cell becomes the reference and later ones must match its dimensions
    // exactly. With 'x', {1, 2, 3}, 'y', 'yes' the shaper is the 1x3 cell and 'yes' is ignored
    // here; {} next to a 1x3 cell is an error.
    const zo_obj* shaper = nullptr;
    for (const pair_value& p : pairs) {
        if (!is_non_scalar_cell(*p.value))
            continue;
        if (!shaper)
            shaper = p.value;
        else if (shaper->base()->dims() != p.value->base()->dims())
            frame::user_error(cellstruct_msg::cell_sizes_differ);
    }

    auto s = std::make_shared<structure>(shaper ? shaper->base()->dims() : dim_vec{1, 1});
    const long n = s->numel();
    for (const pair_value& p : pairs) {
        matrix<W>& table = s->create_field_table(p.name);
        const zo_obj& v = *p.value;
        if (is_non_scalar_cell(v)) {
            const auto& c = v.get<cell_array>();
            // Since all non-scalar cells share the shaper's dimensions, index j is valid in each
            // of them.
            for (long j = 0; j < n; ++j)
                table[j] = std::make_shared<zo_obj>(*c[j]);
        } else {
            // Exactly one cell level is removed, so {{1, 2, 3}} stores the inner 1x3 cell. The
            // value is repeated for the n elements, each with its own zo_obj; with n = 0 the field
            // still exists but holds nothing.
            const zo_obj& content = v.type == tc_cell ? *v.get<cell_array>()[0] : v;
            for (long j = 0; j < n; ++j)
                table[j] = std::make_shared<zo_obj>(content);
        }
    }
    frame::write_result(out, 0, zo_obj(tc_struct, std::move(s)));
}

namespace cellstruct {

std::string field_name_argument(const zo_obj& v, int position)
{
    // Only std::invalid_argument is turned into the positioned message; other exceptions pass
    // through. No return follows the handler, so user_error must not return.
    try {
        return v.as_string();
    } catch (const std::invalid_argument&) {
        frame::user_error(cellstruct_msg::argument_not_text, position);
    }
}

bool is_name_text(const zo_obj& v)
{
    // The empty test comes first because a 0x0 char has no rows and would fail the one-row test.
    // Only class and shape are checked here, not whether the text is a legal identifier.
    if (v.type == tc_char)
        return v.base()->numel() == 0 || (v.base()->ndims() == 2 && v.base()->rows() == 1);
    return v.type == tc_string && v.base()->numel() == 1;
}

} // namespace cellstruct
} // namespace zenvol
