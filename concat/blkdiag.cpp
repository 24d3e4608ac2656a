// blkdiag: the inputs along the diagonal of a two-dimensional result of the
// class that concatenating them gives. Each block starts where the blocks
// (and the empty shaping inputs) before it end.
#include "concat/blt_family.hpp"
#include "concat/layout.hpp"
#include "concat/messages.hpp"
#include "frame/classes.hpp"
#include "frame/frame.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

ZV_REGISTER(blkdiag, "\nblkdiag 分块对角矩阵。\n\n    B = blkdiag(A1,...,AN) 返回通过沿 B 的对角线对齐输入矩阵 A1,...,AN "
                     "创建的分块对角矩阵。\n\n示例：\n    A1 = ones(2,2);\n    A2 = 2*ones(3,2);\n    A3 = "
                     "3*ones(2,3);\n    B = blkdiag(A1,A2,A3)\n");

namespace {

void blkdiag_layout(int code, const Ins& in, concat::layout& l, std::string& zone, std::string& format);
void blkdiag_fill(int code, concat::layout& l, Outs& out);

} // namespace

// The layout must come before the fill: it places the blocks and also converts the operands to the
// class that the fill then reads them as.
void builtin_blkdiag(Ins& in, Outs& out)
{
    if (concat::answered_without_join(in, out))
        return;
    std::string message;
    const int code = concat_result_class(in, message);
    if (code == tc_struct || code == tc_table || code == tc_timetable)
        frame::user_error(concat_msg::blkdiag_refused, type_str(code));
    // Code 0 means that the inputs have no common class, and message then holds the reason.
    if (code == 0)
        throw std::invalid_argument(message);
    concat::layout l;
    std::string zone, format;
    blkdiag_layout(code, in, l, zone, format);
    blkdiag_fill(code, l, out);
}

namespace {

using concat::counted;

// Builds offsets and operands in step, so that offsets[j] is the top left corner of operands[j],
// while rows and cols keep the running totals. Blocks of 2x2, 3x2 and 2x3 start at (0,0), (2,2)
// and (5,4) and give a 7x7 result.
void blkdiag_layout(int code, const Ins& in, concat::layout& l, std::string& zone, std::string& format)
{
    // Offsets are fixed before the operands are converted, so each size counted here has to equal
    // the size after conversion.
    const counted shape =
        code == tc_string || code == tc_datetime || code == tc_duration ? counted::text_rows : counted::as_is;
    bool placed = false;
    for (const V& v : in) {
        if (code == tc_datetime && v->type == tc_datetime)
            concat::check_datetime_timezones(*v, zone, format);
        const dim_vec d = concat::counted_dims(*v, shape);
        if (d.size() != 2)
            frame::user_error(concat_msg::blkdiag_not_2d);
        if (code == tc_cell && v->type != tc_cell)
            frame::user_error(concat_msg::blkdiag_cells_only);
        // An empty operand is never stored as a block. Before the first block its dimensions still
        // move the origin, so a 0x3 double puts a following scalar at column offset 3; after a
        // block it has no effect.
        if (internal::is_empty(v)) {
            if ((d[0] == 0 && d[1] == 0) || placed)
                continue;
            l.rows += d[0];
            l.cols += d[1];
            l.dims = dim_vec{l.rows, l.cols};
            continue;
        }
        // The first cell may have any size while it is the only block. As soon as a second one
        // follows, both must be 1x1.
        if (code == tc_cell && placed && (v->base()->numel() != 1 || l.operands[0]->base()->numel() != 1))
            frame::user_error(concat_msg::blkdiag_cell_scalars);
        l.offsets.emplace_back(l.rows, l.cols);
        l.operands.push_back(v);
        l.rows += d[0];
        l.cols += d[1];
        l.dims = dim_vec{l.rows, l.cols};
        placed = true;
    }
    // Still unset when each operand was a 0x0 empty.
    if (l.dims.empty())
        l.dims = dim_vec{0, 0};
    switch (code) {
    case tc_char: concat::coerce_numeric_to_char(l.operands, zone, format); break;
    case tc_string: concat::coerce_to_string(l.operands, zone, format); break;
    case tc_cell: concat::coerce_to_cell(l.operands, zone, format); break;
    case tc_datetime:
        // With no block placed, the first input is kept so that the conversion has an operand. It
        // gets no offset, so operands is then longer than offsets and loops over blocks must count
        // by offsets.
        if (l.operands.empty())
            l.operands.push_back(in[0]);
        concat::coerce_text_to_datetime(l.operands, zone, format);
        break;
    case tc_duration: concat::coerce_to_duration(l.operands, zone, format); break;
    case tc_calendar_duration: concat::coerce_to_calendar_duration(l.operands, zone, format); break;
    default: break;
    }
}

void blkdiag_fill(int code, concat::layout& l, Outs& out)
{
    if (frame::is_dense_class(code))
        return concat::build_dense(code, l, out);
    if (frame::is_sparse_class(code))
        return concat::build_sparse(code, l, out);
    switch (code) {
    case tc_string: {
        // Elements outside the blocks read "0".
        auto result = std::make_shared<matrix<std::string>>(l.dims, std::string("0"));
        // The string transfer throws unless both arrays are contiguous. The result has the summed
        // dimensions, so blocks fit without being clipped.
        for (std::size_t j = 0; j < l.offsets.size(); ++j)
            blt(*result, l.offsets[j].first, l.offsets[j].second, l.operands[j]->get<matrix<std::string>>());
        return frame::write_result(out, 0, zo_obj(tc_string, std::move(result)));
    }
    case tc_cell: {
        // Elements outside the blocks hold the double 0, each its own value.
        auto result = std::make_shared<cell_array>(l.dims);
        // The cell transfer assigns through the pointers (*to = *from), so each destination
        // element needs an object beforehand. One shared zero would make a write to one cell
        // appear in the others.
        for (W& e : *result)
            e = std::make_shared<zo_obj>(0.0);
        for (std::size_t j = 0; j < l.offsets.size(); ++j)
            blt<W, W>(*result, l.offsets[j].first, l.offsets[j].second, l.operands[j]->get<cell_array>());
        return frame::write_result(out, 0, zo_obj(tc_cell, std::move(result)));
    }
    case tc_datetime: return concat::build_datetime(l, out);
    case tc_duration: return concat::build_duration(l, out);
    // Any code without a case above is built as calendarDuration, so a further result class needs
    // its own case.
    default: return concat::build_calendar_duration(l, out);
    }
}

} // namespace

} // namespace zenvol
