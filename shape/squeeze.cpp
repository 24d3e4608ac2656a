/*
 * Drops dimensions of length 1 from arrays with more than two dimensions, leaving the element
 * order alone. Struct arrays are rebuilt field by field, the other supported classes are copied
 * and resized, and both take their new shape from squeeze_dims.
 */
#include "frame/frame.hpp"

namespace zenvol {

ZV_REGISTER(squeeze,
    "\nsqueeze  删除长度为 1 的维度。\n\n    B = squeeze(A) 返回一个数组，其元素与输入数组 A 相同，但删除了长度为 1 的维度。\n\n"
    "    如果 A 是行向量、列向量、标量或没有长度为 1 的维度的数组，则 squeeze 返回输入 A。\n\n"
    "示例\n    A = rand(3,1,2);\n    B = squeeze(A);\n    size(B)  // 返回 3   2\n");

namespace {

dim_vec squeeze_dims(const dim_vec& d);
zo_obj squeeze_struct(const zo_obj& a);

} // namespace

void builtin_squeeze(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, 1, 1);
    const zo_obj& a = *in[0];
    const int c = a.type;
    if (c == tc_struct)
        return frame::write_result(out, 0, squeeze_struct(a));
    zo_obj r(a);
    // Every other class, sparse and categorical among them, comes back as it is.
    if (is_dense_code(c) || c == tc_string || c == tc_cell || (c >= tc_datetime && c <= tc_calendar_duration)) {
        // Has to come before the resize, which would otherwise reach storage still shared with the
        // input.
        r.copy_on_write();
        r.base()->resize(squeeze_dims(r.base()->dims()));
    }
    frame::write_result(out, 0, std::move(r));
}

namespace {

dim_vec squeeze_dims(const dim_vec& d)
{
    // Without this a 1-by-5 row would lose its leading 1 and become a column.
    if (d.size() == 2)
        return d;
    dim_vec kept;
    for (long x : d)
        if (x != 1)
            kept.push_back(x);
    // Pads to two dimensions: 1-by-1-by-3 keeps only 3 and becomes 3-by-1.
    kept.resize(std::max<std::size_t>(kept.size(), 2), 1);
    return kept;
}

// Every field is created, also for a struct array without elements.
zo_obj squeeze_struct(const zo_obj& a)
{
    const auto& s = a.get<structure>();
    auto r = std::make_shared<structure>(squeeze_dims(s.dims()));
    for (const std::string& name : s.fieldnames()) {
        const auto& from = s.get_field_table(name);
        auto& to = r->create_field_table(name);
        for (long i = 0; i < to.numel(); ++i)
            *to[i] = *from[i];
    }
    return zo_obj(tc_struct, std::move(r));
}

} // namespace
} // namespace zenvol
