// Struct, string and cell results. The walk is the dense one on counted
// shapes (a char array is one string per row, any non-cell one cell
// element); the kept operands are converted after every size test and
// placed with the same-class block transfers.
#include "concat/blt_family.hpp"
#include "concat/layout.hpp"
#include "concat/messages.hpp"
#include "frame/frame.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol::concat {

namespace {

// Copies every field element of one operand into its block of the result.
void place_fields(structure& result, const structure& part, long r0, long c0)
{
    for (const std::string& name : result.fieldnames())
        blt(result.get_field_table(name), r0, c0, part.get_field_table(name));
}

void build_struct(const layout& l, Outs& out)
{
    frame::write_result(out, 0, zo_obj(tc_struct, new structure(l.dims)));
    structure& result = out[0]->get<structure>();
    for (const std::string& name : l.operands[0]->get<structure>().fieldnames())
        result.create_field_table(name);
    if (result.is_empty())
        return;
    for (std::size_t j = 0; j < l.offsets.size(); ++j)
        place_fields(result, l.operands[j]->get<structure>(), l.offsets[j].first, l.offsets[j].second);
}

} // namespace

void join_struct(Ins& in, Outs& out, bool vertical, bool flag)
{
    layout l;
    // Neighbours in input order must have the same fields, empty ones too.
    auto same_fields = [&](std::size_t i) {
        if (i > 0 && !internal::has_identical_fieldnames(in[i]->get<structure>(), in[i - 1]->get<structure>()))
            frame::user_error(concat_msg::field_names_differ);
    };
    collect(in, l, vertical, flag, {}, same_fields);
    // The first input names the fields when nothing else was kept.
    if (l.operands.empty())
        l.operands.push_back(in[0]);
    build_struct(l, out);
}

void build_string(const layout& l, Outs& out)
{
    auto result = std::make_shared<matrix<std::string>>(l.dims);
    for (std::size_t j = 0; j < l.offsets.size(); ++j)
        blt(*result, l.offsets[j].first, l.offsets[j].second, l.operands[j]->get<matrix<std::string>>());
    frame::write_result(out, 0, zo_obj(tc_string, std::move(result)));
}

void join_string(Ins& in, Outs& out, bool vertical, bool flag)
{
    layout l;
    collect(in, l, vertical, flag, {counted::text_rows});
    std::string zone, format;
    coerce_to_string(l.operands, zone, format);
    build_string(l, out);
}

void build_cell(const layout& l, Outs& out)
{
    auto result = std::make_shared<cell_array>(l.dims);
    for (std::size_t j = 0; j < l.offsets.size(); ++j)
        blt<W, W>(*result, l.offsets[j].first, l.offsets[j].second, l.operands[j]->get<cell_array>());
    frame::write_result(out, 0, zo_obj(tc_cell, std::move(result)));
}

void join_cell(Ins& in, Outs& out, bool vertical, bool flag)
{
    layout l;
    collect(in, l, vertical, flag, {counted::one_element});
    std::string zone, format;
    coerce_to_cell(l.operands, zone, format);
    build_cell(l, out);
}

} // namespace zenvol::concat
