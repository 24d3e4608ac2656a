// The collection walk, one per direction, the same for every result class.
// Before the first non-empty input empty inputs shape the result (an empty
// list of inputs still has a shape); from it on they are only tested.
#include "concat/layout.hpp"
#include "concat/messages.hpp"
#include "frame/frame.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol::concat {

dim_vec counted_dims(const zo_obj& v, counted shape)
{
    dim_vec d = internal::getDimVec(v);
    if (shape == counted::text_rows && v.type == tc_char)
        d[1] = 1;
    else if (shape == counted::one_element && v.type != tc_cell)
        d[0] = d[1] = 1;
    return d;
}

namespace {

bool is_0x0(const dim_vec& d) { return d.size() == 2 && d[0] == 0 && d[1] == 0; }

// Equal from the third entry on (the lengths already agree).
bool same_pages(const dim_vec& a, const dim_vec& b)
{
    for (std::size_t k = 2; k < a.size(); ++k)
        if (a[k] != b[k])
            return false;
    return true;
}

void reset(layout& l)
{
    l.rows = 0;
    l.cols = 0;
    l.dims = dim_vec{0, 0};
}

// An empty input before the first non-empty one, not at position 0: it
// lengthens the run while its other side matches, and resets the shape to
// 0x0 when it does not. After a reset the other side is 0, so
// [[], zeros(0,3)] is 0x3 while [[]; zeros(0,3)] is 0x0.
void shape_by_empty(layout& l, const dim_vec& d, bool vertical)
{
    if (d.size() != l.dims.size() || !same_pages(d, l.dims))
        reset(l);
    const std::size_t along = vertical ? 0 : 1;
    long& run = vertical ? l.rows : l.cols;
    const long side = vertical ? l.cols : l.rows;
    if (d[1 - along] != side) {
        reset(l);
        return;
    }
    run += d[along];
    l.dims[along] = run;
}

} // namespace

void collect(const Ins& in, layout& l, bool vertical, bool flag, walk_rules rules, const input_check& before)
{
    bool started = false;
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (before)
            before(i);
        const V& v = in[i];
        const dim_vec d = counted_dims(*v, rules.shape);
        if (internal::is_empty(v)) {
            if (is_0x0(d))
                continue;
            if (rules.keep_empty)
                l.operands.push_back(v);
            if (started) {
                if (d.size() != l.dims.size() || (vertical && flag && d[1] != l.dims[1]))
                    frame::user_error(concat_msg::dims_differ);
            } else if (i == 0) {
                l.rows = d[0];
                l.cols = d[1];
                l.dims = d;
            } else {
                shape_by_empty(l, d, vertical);
            }
            continue;
        }
        if (!started) {
            if (!l.dims.empty() && l.dims.size() != d.size())
                frame::user_error(concat_msg::dims_differ);
            l.rows = d[0];
            l.cols = d[1];
            l.dims = d;
            l.operands.push_back(v);
            l.offsets.emplace_back(0, 0);
            started = true;
            continue;
        }
        if (d.size() != l.dims.size() || !same_pages(d, l.dims))
            frame::user_error(concat_msg::dims_differ);
        if (vertical) {
            if (d[1] != l.cols)
                frame::user_error(concat_msg::cols_differ);
            l.offsets.emplace_back(l.rows, 0);
            l.rows += d[0];
        } else {
            if (d[0] != l.rows)
                frame::user_error(concat_msg::rows_differ);
            l.offsets.emplace_back(0, l.cols);
            l.cols += d[1];
        }
        l.operands.push_back(v);
        l.dims[0] = l.rows;
        l.dims[1] = l.cols;
    }
    if (l.dims.empty())
        l.dims = dim_vec{0, 0};
    while (l.dims.size() > 2 && l.dims.back() == 1)
        l.dims.pop_back();
}

} // namespace zenvol::concat
