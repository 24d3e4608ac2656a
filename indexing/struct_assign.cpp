// s(subs) = t and s(subs) = [] on struct arrays, and struct_set_merge, the
// form that first gives s the fields of t it lacks.
#include "indexing/containers.hpp"
#include "indexing/index_assign_impl.hpp"
#include "indexing/indexing.hpp"

namespace zenvol {

ZV_INTERNAL(struct_set_merge);

namespace {

using assign_detail::mismatch;
using field_map = std::map<std::string, matrix<W>>;

// Each field's table loses the same positions, so that element i of one field still belongs with
// element i of the others; only then does the array take info.dims. A whole deletion or an empty
// selection goes straight to the resize, and a partial one must come in mode_nd.
void delete_structs(structure& a, const subscript_info& info)
{
    if (info.mode != mode_whole && !info.positions.empty()) {
        if (info.mode != mode_nd)
            frame::user_error(msg::invalid_mode);
        for (auto& [name, table] : a.data())
            assign_detail::delete_elements<W>(table, info, assign_detail::growth<W>{});
    }
    a.conservative_resize(info.dims);
    a.compress_dims();
}

// An undefined s takes t's fields whole: s(:) = t as a row, s(:,:) = t as t's shape.
void assign_new_whole(structure& a, const structure& b, const subscript_info& info)
{
    if (info.mode == mode_colon) {
        // s(:) = t makes a 1-by-n row, which a t with two or more rows and columns cannot fill.
        if (b.rows() >= 2 && b.cols() >= 2)
            frame::user_error(msg::value_not_vector);
        a.conservative_resize(1, b.numel());
    } else {
        a.conservative_resize(info.dims);
        a.compress_dims();
    }
    for (const auto& [name, source] : b.data()) {
        matrix<W>& table = a.create_field_table(name);
        // The bound is the smaller of the two counts, so neither table is indexed past its end if
        // the sizes differ.
        for (long i = 0, n = std::min(table.numel(), source.numel()); i < n; ++i)
            store_element(table[i], source[i]);
    }
}

// The size test of the general case, before anything is resized.
void check_sizes(const structure& a, const structure& b, const subscript_info& info)
{
    // A t with one element fits any selection, as copy_field repeats it.
    const long nb = b.numel(), npos = static_cast<long>(info.positions.size());
    if (nb == 1)
        return;
    const bool vector = b.rows() == 1 || b.cols() == 1;
    bool fits = false;
    switch (info.mode) {
    case mode_colon:
    // The count must equal both the present size of s and the size planned in info.dims, so a
    // whole assignment cannot change the number of elements.
    case mode_whole: fits = nb == a.numel() && nb == dims_product(info.dims); break;
    case mode_colon_colon: fits = b.rows() == info.rows && b.cols() == info.cols; break;
    case mode_colon_cols:
        // One selected column takes a vector t of either orientation, so a 1x3 t fits a column of
        // 3 rows. Several columns need the exact shape.
        fits = vector && npos == 1 ? nb == info.rows : b.rows() == info.rows && b.cols() == npos;
        break;
    case mode_rows_colon:
        fits = vector && npos == 1 ? nb == info.cols : b.rows() == npos && b.cols() == info.cols;
        break;
    case mode_rows_cols:
    case mode_linear:
    // Here only the count matters: a selection of 6 elements takes a 2x3, 3x2 or 1x6 t.
    case mode_nd: fits = nb == npos; break;
    default: frame::user_error(msg::invalid_mode);
    }
    if (!fits)
        mismatch();
}

// Writes t's elements of one field into the selected elements of s's table.
void copy_field(matrix<W>& dst, const matrix<W>& src, const subscript_info& info)
{
    // take() hands out the source in storage order, or element 0 every time if there is just one.
    // The loops below must therefore visit the selection in column-major order, and check_sizes
    // must have matched the counts, as nothing here stops next from running past the source.
    const bool scalar = src.numel() == 1;
    const position_list& pos = info.positions;
    const long npos = static_cast<long>(pos.size());
    long next = 0;
    auto take = [&]() -> const W& { return src[scalar ? 0 : next++]; };
    switch (info.mode) {
    case mode_colon:
    case mode_colon_colon:
    case mode_whole:
        for (long i = 0; i < dst.numel(); ++i)
            store_element(dst[i], take());
        return;
    case mode_colon_cols:
        // strides()[1] is the distance between columns: with a stride of 3, row 1 of column 2 is
        // element 1 + 2 * 3 = 7.
        for (long k = 0; k < npos; ++k)
            for (long r = 0; r < dst.rows(); ++r)
                store_element(dst[r + pos[k] * dst.strides()[1]], take());
        return;
    case mode_rows_colon:
        // Columns form the outer loop although the rows are the ones selected, to keep the
        // column-major order that take() expects.
        for (long c = 0; c < dst.cols(); ++c)
            for (long k = 0; k < npos; ++k)
                store_element(dst[pos[k] + c * dst.strides()[1]], take());
        return;
    default:
        // In the remaining modes the positions are already linear. A repeated position is stored
        // to once per occurrence, in subscript order.
        for (long k = 0; k < npos; ++k)
            store_element(dst[pos[k]], take());
        return;
    }
}

// Field names, sizes and positions are all tested before the first resize, so a refused assignment
// leaves the size and fields of s alone. The positions are tested against the size in info, which
// s is about to take, and not against its present size.
void assign_structs(structure& a, const structure& b, bool merge, const subscript_info& info)
{
    if (!merge && !field_names_equal(a.data(), b.data()))
        frame::user_error(msg::struct_fields_differ);
    check_sizes(a, b, info);
    const position_list& pos = info.positions;
    const bool whole = info.mode == mode_colon || info.mode == mode_colon_colon || info.mode == mode_whole;
    if (info.mode == mode_colon_cols)
        require_positions_below(pos, info.cols);
    else if (info.mode == mode_rows_colon)
        require_positions_below(pos, info.rows);
    else if (!whole)
        require_positions_below(pos, dims_product(info.dims));
    if (info.mode == mode_colon_cols || info.mode == mode_rows_colon) {
        a.conservative_resize(info.rows, info.cols);
    } else {
        a.conservative_resize(info.dims);
        if (!whole)
            a.compress_dims();
    }
    // The missing fields must exist before the copy, because that loop walks the fields of s and
    // would pass over one found only in t.
    if (merge)
        for (const auto& [name, table] : b.data())
            a.create_field_table(name);
    // A field of s that t lacks keeps its values (only a merge gets here with one).
    for (auto& [name, table] : a.data())
        if (auto it = b.data().find(name); it != b.data().end())
            copy_field(table, it->second, info);
}

} // namespace

// A std::map iterates in key order, so comparing the names pairwise compares the sets, whatever
// order the fields were added in. The size test comes first so that y cannot run past the end of
// b.
bool field_names_equal(const field_map& a, const field_map& b)
{
    if (a.size() != b.size())
        return false;
    for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y)
        if (x->first != y->first)
            return false;
    return true;
}

void struct_subsasgn(zo_obj& target, const zo_obj& value, bool merge, const subscript_info& info,
                     bool target_existed)
{
    // This comes before the reference a is taken, so that a refers to the payload that will be
    // written.
    target.copy_on_write(false);
    auto& a = target.get<structure>();
    // A deletion returns before value is read as a structure, since its value is [] and not a
    // struct.
    if (info.is_delete)
        return delete_structs(a, info);
    const auto& b = value.get<structure>();
    const bool whole = info.mode == mode_colon || info.mode == mode_colon_colon || info.mode == mode_whole;
    // A whole assignment to an undefined target cannot go through check_sizes, which would compare
    // t's count with that of an empty s and refuse any t without exactly one element.
    if (!target_existed && whole)
        return assign_new_whole(a, b, info);
    assign_structs(a, b, merge, info);
}

// The result is written into input 0 itself and no output is set. The last input is the value, and
// those between the two are the subscripts.
void builtin_struct_set_merge(Ins& in, Outs& out)
{
    if (in.size() < 2)
        frame::too_few_inputs();
    const int a_code = in[0]->type, b_code = in.back()->type;
    if (a_code != tc_struct && a_code != tc_void)
        frame::user_error(msg::class_not_indexable, type_str(a_code));
    if (b_code != tc_struct)
        frame::user_error(msg::cannot_convert, type_str(b_code), type_str(tc_struct));
    (void)out;
    V value = in.back();
    // A value that is input 0 itself must not see the target change under it.
    if (value.get() == in[0].get())
        value = std::make_shared<zo_obj>(*value);
    auto& target = const_cast<zo_obj&>(*in[0]);
    // Whether s existed is taken from the type code saved before the reset below, after which an
    // undefined target looks like any other struct.
    const bool target_existed = a_code != tc_void;
    if (!target_existed)
        target.reset(tc_struct, false);
    subscript_info info;
    analyze_subscripts(info, in, 0);
    struct_subsasgn(target, *value, true, info, target_existed);
}

} // namespace zenvol
