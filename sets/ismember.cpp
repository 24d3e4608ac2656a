// ismember: counts, the option words, the classes the operands are compared
// in, and the text operands as string arrays.
#include <stdexcept>

#include "frame/classes.hpp"
#include "frame/frame.hpp"
#include "sets/ismember_kernels.hpp"
#include "sets/messages.hpp"
#include "zenvol/numeric_cast.hpp"

namespace zenvol {

// Decides which elements or rows of one array occur in another and, when a second output is asked
// for, where they occur. The entry point reads the option words, copies both operands, then picks
// one route from their two class codes. Equal classes go straight to the kernel of that class, two
// different dense classes are first cast to a common floating-point class, and mixed text is first
// turned into string arrays. The kernels do the searching and fill the output slots, so the code
// here only has to hand them two operands of one class.
ZV_REGISTER(ismember, R"(
ismember 判断数组元素是否为集数组成员。

    LIA = ismember(A,B)，返回的 LIA 是与 A 形状相同的逻辑数组，如果 A 的元素包含于 B 中，则 LIA 中对应的索引位置的取值为 true，否则为 false。

    LIA = ismember(A,B,'rows')，矩阵 A 和 B 具有相同的列，返回的 LIA 是一个逻辑向量，若 A 的行也是 B 的行则为 true，否则为false。

    [LIA，LOCB]=ismember(A，B)，还返回一个数组 LOCB，若 A 的元素包含于 B 中，则 LOCB 中对应的索引位置的取值为 B 的最低绝对索引值，否则为0。

    [LIA，LOCB]=ismember(A，B，'rows')，还返回一个向量LOCB，若 A 的行也是 B 的行，则 LOCB 中对应的索引位置的取值为 B 的最低绝对索引值，否则为0。

    若 LOCB 中需要得到 A 元素是 B 元素时的最高绝对索引值时，可以增加参数 'legacy'：[LIA,LOCB] = ismember(A,B,'legacy');或
    [LIA,LOCB] = ismember(A,B,'rows','legacy')，legacy 参数若出现，只能出现在最后。例如 ismember(A, B, 'legacy', 'rows') 是不合法的运算。

    例子：
       a = [9 9 8 8 7 7 7 6 6 6 5 5 4 4 2 1 1 1]
       b = [1 1 1 3 3 3 3 3 4 4 4 4 4 9 9 9]

       [lia1,locb1] = ismember(a,b)
       % 返回
       lia1 = [1 1 0 0 0 0 0 0 0 0 0 0 1 1 0 1 1 1]
       locb1 = [14 14 0 0 0 0 0 0 0 0 0 0 9 9 0 1 1 1]

       [lia,locb] = ismember([1 NaN 2 3],[3 4 NaN 1])
       % NaN 与  NaN 比较时是不相等的，返回
       lia = [1 0 0 1], locb = [4 0 0 1]
)");

namespace {

// The option words, compared byte for byte.
void ismember_flags(const Ins& in, bool& rows, bool& legacy)
{
    // With two operands alone both flags keep the false that the caller gave them.
    if (in.size() < 3)
        return;
    std::vector<std::string> words;
    // An option that as_string rejects with invalid_argument gets the same message as an unknown
    // word.
    try {
        for (std::size_t k = 2; k < in.size(); ++k)
            words.push_back(in[k]->as_string());
    } catch (const std::invalid_argument&) {
        frame::user_error(sets_msg::ismember_bad_flag);
    }
    auto is_rows = [](const std::string& w) { return w == "rows" || w == "row"; };
    if (words.size() == 1) {
        if (is_rows(words[0]))
            rows = true;
        else if (words[0] == "legacy")
            legacy = true;
        else
            frame::user_error(sets_msg::ismember_bad_flag);
        return;
    }
    // The caller's limit of four inputs leaves exactly two words here, so words[1] exists.
    if (is_rows(words[0]) && words[1] == "legacy") {
        rows = legacy = true;
        return;
    }
    // The reversed order has its own message; other pairs, such as 'rows' given twice, fall
    // through to the general one.
    if (words[0] == "legacy" && is_rows(words[1]))
        frame::user_error(sets_msg::ismember_legacy_last);
    frame::user_error(sets_msg::ismember_bad_flag);
}

W new_strings(const dim_vec& dims) { return std::make_shared<zo_obj>(tc_string, new matrix<std::string>(dims)); }

// One string per row of a char array: the bytes of its columns in order.
W ismember_char_rows_to_strings(const V& value)
{
    const auto& m = value->get<matrix<char>>();
    const long r = m.rows(), c = m.cols();
    W s = new_strings(dim_vec{r, 1});
    auto& out = s->get<matrix<std::string>>();
    for (long i = 0; i < r; ++i) {
        std::string& t = out[i];
        t.resize(static_cast<std::size_t>(c));
        // Storage is column by column, so neighbours in a row lie r apart: in a 2-by-3 array, row
        // 0 is read from positions 0, 2 and 4.
        for (long k = 0; k < c; ++k)
            t[static_cast<std::size_t>(k)] = m[i + k * r];
    }
    return s;
}

// Every element of a cell of char arrays as the string of all its bytes.
W ismember_cell_to_strings(const V& value)
{
    const auto& cell = value->get<cell_array>();
    W s = new_strings(cell.dims());
    auto& out = s->get<matrix<std::string>>();
    for (long i = 0; i < cell.numel(); ++i) {
        const W& e = cell[i];
        // A null element is refused along with a non-char one, before its type is read.
        if (!e || e->type != tc_char)
            frame::user_error(sets_msg::ismember_cell_element_char);
        const auto& m = e->get<matrix<char>>();
        // The bytes are taken in storage order and the shape is not kept: a 2-by-2 element with
        // rows "ab" and "cd" becomes "acbd".
        out[i].assign(m.data(), static_cast<std::size_t>(m.numel()));
    }
    return s;
}

// Trailing blanks (byte 0x20 only) dropped from every string.
W ismember_trim_trailing_blanks(const V& value)
{
    W s = std::make_shared<zo_obj>(*value);
    s->copy_on_write(false);
    for (std::string& t : s->get<matrix<std::string>>()) {
        // For "ab  " the last non-blank is at 1 and the erase starts at 2; an empty or all-blank
        // string gives npos and ends up empty.
        const std::size_t end = t.find_last_not_of(' ');
        t.erase(end == std::string::npos ? 0 : end + 1);
    }
    return s;
}

void ismember_mixed_numeric(const V& a, const V& b, Outs& out, bool rows, bool legacy)
{
    // Checked ahead of the casts, so a mismatch is reported before either operand is converted.
    if (rows && a->base()->cols() != b->base()->cols())
        frame::user_error(sets_msg::ismember_rows_columns);
    // One complex operand is enough to have both compared as complex double.
    const bool complex = frame::is_complex_class(a->type) || frame::is_complex_class(b->type);
    const int code = complex ? tc_complex_double : tc_double;
    const V ca = internal::matrix_numeric_cast(a, code), cb = internal::matrix_numeric_cast(b, code);
    if (complex)
        sets::ismember_kernel<tc_complex_double>(ca, cb, out, rows, legacy);
    else
        sets::ismember_kernel<tc_double>(ca, cb, out, rows, legacy);
}

// One operand a cell, the other char or string: element mode on string arrays.
void ismember_cell_text(const V& a, const V& b, Outs& out, bool rows, bool legacy)
{
    // The caller guarantees that exactly one operand is a cell. The order of a and b still
    // matters, since LIA takes its shape from a, so it is restored at the kernel calls below.
    const bool cell_first = a->type == tc_cell;
    const V& cell = cell_first ? a : b;
    const V& text = cell_first ? b : a;
    if (text->type != tc_char && text->type != tc_string)
        frame::user_error(sets_msg::ismember_cell_other);
    V cell_strings;
    try {
        cell_strings = ismember_cell_to_strings(cell);
    } catch (const std::invalid_argument&) {
        frame::user_error(sets_msg::ismember_cell_text);
    }
    if (rows)
        write_to_cout_flush(frame::tr(sets_msg::ismember_cell_rows_note));
    V text_strings = text;
    if (text->type == tc_char) {
        text_strings = ismember_char_rows_to_strings(text);
        // Rows of a char matrix share one width, so shorter words carry padding: without the trim,
        // a row "ab " would miss the cell element "ab". When is_char_vector holds, the blanks are
        // kept and count in the comparison.
        if (!text->is_char_vector())
            text_strings = ismember_trim_trailing_blanks(text_strings);
    }
    const bool no_rows = false;
    if (cell_first)
        sets::ismember_kernel<tc_string>(cell_strings, text_strings, out, no_rows, legacy);
    else
        sets::ismember_kernel<tc_string>(text_strings, cell_strings, out, no_rows, legacy);
}

void ismember_same_class(const V& a, const V& b, Outs& out, const bool& rows, const bool& legacy)
{
    const int code = a->type;
    // Each row becomes one trimmed string, so the operands may differ in width: "ab" matches "ab
    // ". Both string arrays have one column, which satisfies the kernel's column check, and LIA is
    // still rows(A) by 1.
    if (code == tc_char && rows) {
        const V sa = ismember_trim_trailing_blanks(ismember_char_rows_to_strings(a));
        const V sb = ismember_trim_trailing_blanks(ismember_char_rows_to_strings(b));
        return sets::ismember_kernel<tc_string>(sa, sb, out, rows, legacy);
    }
    // Turns the run-time class code into the template argument that selects the kernel.
    switch (code) {
#define ZV_ISMEMBER_CASE(C) \
    case C: return sets::ismember_kernel<C>(a, b, out, rows, legacy);
        ZV_DENSE_CLASSES(ZV_ISMEMBER_CASE)
        ZV_ISMEMBER_CASE(tc_string)
        ZV_ISMEMBER_CASE(tc_cell)
#undef ZV_ISMEMBER_CASE
    default: frame::user_error(sets_msg::unsupported_input);
    }
}

} // namespace

void builtin_ismember(Ins& in, Outs& out)
{
    // The upper limit of four inputs is what lets ismember_flags assume at most two option words.
    frame::check_counts(in, out, 2, 4, 1, 2);
    bool rows = false, legacy = false;
    ismember_flags(in, rows, legacy);
    // Copies: an output slot may share its value with an operand.
    const V a = std::make_shared<const zo_obj>(*in[0]), b = std::make_shared<const zo_obj>(*in[1]);
    const int ca = a->type, cb = b->type;
    // Tested first, so two cells go to their own kernel and the later tests see only differing
    // classes.
    if (ca == cb)
        return ismember_same_class(a, b, out, rows, legacy);
    if (frame::is_dense_class(ca) && frame::is_dense_class(cb))
        return ismember_mixed_numeric(a, b, out, rows, legacy);
    // Unlike the char-with-char rows route, trailing blanks stay significant here, and 'rows' is
    // passed on to the kernel.
    if ((ca == tc_char && cb == tc_string) || (ca == tc_string && cb == tc_char)) {
        const V sa = ca == tc_char ? ismember_char_rows_to_strings(a) : a;
        const V sb = cb == tc_char ? ismember_char_rows_to_strings(b) : b;
        return sets::ismember_kernel<tc_string>(sa, sb, out, rows, legacy);
    }
    if ((ca == tc_cell) != (cb == tc_cell))
        return ismember_cell_text(a, b, out, rows, legacy);
    frame::user_error(sets_msg::unsupported_input);
}

} // namespace zenvol
