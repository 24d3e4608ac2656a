// A(s) = B and A(s) = [] on categorical arrays. Values are matched to A's
// categories by name; a name A lacks becomes a new category, unless A is
// protected and the value is text.
#include "indexing/containers.hpp"
#include "indexing/index_assign_impl.hpp"

namespace zenvol {

namespace {

using assign_detail::mismatch;

// B as the assignment reads it: its names (per element, or the one text),
// their count and B's shape.
struct value_list {
    const categorical* source = nullptr; // null for a text value
    std::string text;
    // The defaults describe a text, which counts as a single element; read_value replaces them
    // only for a categorical.
    long count = 1, rows = 1, cols = 1;
};

value_list read_value(const categorical& a, const zo_obj& b)
{
    value_list v;
    if (b.type == tc_categorical) {
        // Borrowed, not copied: b must stay alive and unchanged until codes_of has read its codes,
        // which happens after A has been resized.
        v.source = &b.get<categorical>();
        v.count = v.source->numel();
        v.rows = v.source->rows();
        v.cols = v.source->cols();
        return v;
    }
    v.text = b.as_string();
    if (v.text == "<undefined>" || v.text == "<missing>")
        frame::user_error(msg::category_name_invalid, v.text);
    const auto& names = a.category_names();
    // Only text is held to the protection; a categorical value returned above and may still bring
    // new categories. Testing here, before A is resized, leaves A unchanged on refusal.
    if (a.is_protected() && std::find(names.begin(), names.end(), v.text) == names.end())
        frame::user_error(msg::category_protected, v.text);
    return v;
}

// The code of a name in A: 0 for "", else its category, added when missing.
int64 code_in(categorical& a, const std::string& name)
{
    if (name.empty())
        return 0;
    const long code = a.get_code(name);
    // A negative code means that A lacks the name. Adding it changes A's category list, so sizes
    // are checked before any code is looked up.
    return code >= 0 ? code : a.add_category_name(name);
}

void check_sizes(const categorical& a, const value_list& v, const subscript_info& info)
{
    // A single value is repeated over the selection, so it fits whatever the shape.
    if (v.count == 1)
        return;
    const long npos = static_cast<long>(info.positions.size());
    const bool vector = v.rows == 1 || v.cols == 1;
    const bool empty_target = a.rows() == 0 && a.cols() == 0;
    bool fits = false;
    switch (info.mode) {
    case mode_colon:
    // A(:) compares counts only, so a 2x3 A takes a 1x6 value, while A(:,:) below also needs rows
    // and columns to agree.
    case mode_whole: fits = v.count == a.numel(); break;
    case mode_colon_colon: fits = v.rows == info.rows && v.cols == info.cols; break;
    case mode_colon_cols:
        // For one column a vector may lie either way: with a 3x4 A, A(:,2) takes a 1x3 value
        // because its count equals the 3 rows. For several columns a vector fits only a one-row A,
        // so A(:,[1 2]) refuses a 1x2 value there but takes a 3x2 one. A 0x0 target has no rows
        // yet, so the descriptor's count is used.
        if (vector)
            fits = npos == 1 ? v.count == info.rows : (empty_target ? info.rows : a.rows()) == 1 && v.count == npos;
        else
            fits = v.cols == npos && v.rows == info.rows;
        break;
    case mode_rows_colon:
        // The same rule with rows and columns exchanged: with a 3x4 A, A(2,:) takes a 4x1 value
        // since its count equals the 4 columns.
        if (vector)
            fits = npos == 1 ? v.count == info.cols : (empty_target ? info.cols : a.cols()) == 1 && v.count == npos;
        else
            fits = v.rows == npos && v.cols == info.cols;
        break;
    case mode_rows_cols:
    case mode_linear:
    case mode_nd: fits = v.count == npos; break;
    default: frame::user_error(msg::invalid_mode);
    }
    if (!fits)
        mismatch();
}

// The codes in A of B's elements, in B's storage order. Each category of B
// is looked up once, in the order of its first appearance.
std::vector<int64> codes_of(categorical& a, const value_list& v)
{
    if (!v.source)
        return {code_in(a, v.text)};
    const auto& names = v.source->category_names();
    const int64* src = v.source->codes().data();
    std::vector<char> seen(names.size(), 0);
    std::vector<std::string> used;
    for (long k = 0; k < v.count; ++k) {
        const auto c = static_cast<std::size_t>(src[k]);
        // The cast to an unsigned type turns a negative code into a huge one, so this one
        // comparison catches both ends of the range.
        if (c >= names.size())
            descriptor_misfit();
        if (!seen[c]) {
            seen[c] = 1;
            // For codes 2, 1, 2 the list becomes names[2], names[1], so a category new to A is
            // added in that order. Categories of B that no element uses are never added.
            used.push_back(names[c]);
        }
    }
    const auto memo = categorical_codes_for_text(used, a);
    std::vector<int64> mapped(names.size(), 0);
    for (std::size_t c = 0; c < names.size(); ++c)
        if (seen[c])
            mapped[c] = memo.at(names[c]);
    std::vector<int64> codes(static_cast<std::size_t>(v.count));
    for (long k = 0; k < v.count; ++k)
        codes[static_cast<std::size_t>(k)] = mapped[static_cast<std::size_t>(src[k])];
    return codes;
}

// Expects A already resized and the positions and sizes already checked. Values are consumed in
// storage order, column by column, so the loops must keep the column outermost.
void write_codes(categorical& a, const std::vector<int64>& codes, const subscript_info& info)
{
    int64* dst = a.codes().data();
    const bool one = codes.size() == 1;
    const position_list& pos = info.positions;
    const long npos = static_cast<long>(pos.size()), rows = a.rows(), cols = a.cols();
    std::size_t next = 0;
    // A single code is handed out again and again; otherwise each call moves on to the next one.
    auto take = [&] { return codes[one ? 0 : next++]; };
    switch (info.mode) {
    case mode_colon:
    case mode_colon_colon:
    case mode_whole:
        for (long i = 0, n = one ? a.numel() : std::min<long>(a.numel(), static_cast<long>(codes.size())); i < n; ++i)
            dst[i] = take();
        return;
    case mode_colon_cols:
        for (long k = 0; k < npos; ++k)
            for (long r = 0; r < rows; ++r)
                dst[r + pos[k] * rows] = take();
        return;
    case mode_rows_colon:
        for (long c = 0; c < cols; ++c)
            for (long k = 0; k < npos; ++k)
                dst[pos[k] + c * rows] = take();
        return;
    // In the remaining modes the positions are storage indices already and need no row or column
    // arithmetic.
    default:
        for (long k = 0; k < npos; ++k)
            dst[pos[k]] = take();
        return;
    }
}

// An undefined A given a categorical whole takes its categories and codes.
void assign_new_whole(categorical& a, const categorical& b, const subscript_info& info)
{
    dim_vec dims = b.dims();
    if (info.mode == mode_colon) {
        // A(:) = B on an undefined A needs a non-empty vector and yields a row: a 4x1 value gives
        // a 1x4 A.
        if (!(b.ndims() == 2 && ((b.rows() == 1 && b.cols() > 0) || (b.cols() == 1 && b.rows() > 0))))
            frame::user_error(msg::value_not_vector);
        dims = dim_vec{1, b.numel()};
    }
    a.resize(dims);
    // Taking over B's category list as well keeps B's codes valid in A, so they can be copied
    // without mapping.
    a.set_category_names(b.category_names(), true);
    std::copy_n(b.codes().data(), b.numel(), a.codes().data());
}

} // namespace

std::unordered_map<std::string, int64> categorical_codes_for_text(const std::vector<std::string>& names,
                                                                  categorical& a)
{
    std::unordered_map<std::string, int64> memo;
    for (const std::string& name : names) {
        auto [it, fresh] = memo.try_emplace(name, 0);
        // Zero is both the initial entry and the code of an empty name, so a repeated empty name
        // is merely looked up again with the same result.
        if (fresh || it->second == 0)
            it->second = code_in(a, name);
    }
    return memo;
}

void categorical_subsasgn(zo_obj& target, const zo_obj& value, const subscript_info& info, bool target_existed)
{
    target.copy_on_write(false);
    auto& a = target.get<categorical>();
    // Handled before the value is read, because a deletion value is neither categorical nor text.
    // Only the codes are passed on; the category list stays, even if a category loses its last
    // element.
    if (info.is_delete) {
        assign_detail::delete_elements(a.codes(), info, assign_detail::growth<int64>{});
        return;
    }
    const bool whole = info.mode == mode_colon || info.mode == mode_colon_colon || info.mode == mode_whole;
    if (!target_existed && whole && value.type == tc_categorical)
        return assign_new_whole(a, value.get<categorical>(), info);
    const value_list v = read_value(a, value);
    check_sizes(a, v, info);
    // Positions count columns, rows or storage elements depending on the mode, so each is held
    // against its own limit. The limits come from the descriptor's dimensions, those A is about to
    // be resized to, so growth is allowed.
    if (info.mode == mode_colon_cols)
        require_positions_below(info.positions, info.cols);
    else if (info.mode == mode_rows_colon)
        require_positions_below(info.positions, info.rows);
    else if (!whole)
        require_positions_below(info.positions, dims_product(info.dims));
    // Must come before write_codes, which takes its row count and data pointer from A and may
    // write past the old end.
    a.conservative_resize(info.dims);
    write_codes(a, codes_of(a, v), info);
}

} // namespace zenvol
