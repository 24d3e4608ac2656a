// setdiff: counts, option words, the numeric and the text path.
#include <stdexcept>

#include "frame/classes.hpp"
#include "frame/frame.hpp"
#include "frame/text_cells.hpp"
#include "sets/messages.hpp"
#include "sets/setdiff_checks.hpp"
#include "sets/setdiff_cores.hpp"
#include "sets/sets.hpp"
#include "zenvol/helpers.hpp"
#include "zenvol/text.hpp"

namespace zenvol {

// Computes what A holds and B does not, by reducing A with unique and handing the result to a core
// together with B. The entry point reads the option words, copies both operands and picks the
// numeric or the text path. Each path runs the check and the shortcut first, and only an
// unanswered call goes on to the reduction and the core. The same option words are passed on to
// unique, so a word accepted here has to be one that unique accepts too.
ZV_REGISTER(setdiff, R"(
setdiff 设置两个数组的差集。

    C = setdiff(A,B) 返回 A 中存在但 B 中不存在的数据，不包含重复项。C 是有序的。

    C = setdiff(A,B,'rows') 返回 A 中存在但在 B 中不存在的行，
    A 和 B 具有相同的行数，矩阵C的行将按排序顺序排列。

    [C,IA] = setdiff(A,B) 还返回索引向量IA，使得 C = A(IA)。
    如果 A 中有不在 B 中的数据，则返回每个重复值第一次出现的索引。

    [C,IA] = setdiff(A,B,'rows') 还返回索引向量IA，使得 C = A(IA,:)。

    [C,IA] = setdiff(A,B,setOrder) 或 [C,IA] = setdiff(A,B,'rows','stable')。
    以特定顺序返回 C。setOrder 可以是 'sorted'（默认值）：按 sort 返回的排序
    返回 C 中的值（或行）。或 'stable'：按与 A 中相同的顺序返回 C 中的值（或行）。

    若 IA 中需要得到最后一次出现的索引索引值时，可以使用参数 'legacy'：
    [C,IA] = setdiff(A,B,'legacy');或 [C,IA] = setdiff(A,B,'rows','legacy')，
    注意，不能同时指定 legacy 参数和 setOrder 参数。
    例如 setdiff(A, B, 'sorted', 'legacy') 是不合法的。

    示例:
       A = [9 9 9 9 8 8 8 7 7 6 6 6 5 5 4 2 1]
       B = [1 1 1 3 3 3 4 4 4 4 0 0 0]

       [C,IA] = setdiff(A,B)
       % 运算结果
       C = [2 5 6 7 8 9]
       IA = [16 13 10 8 5 1]'

       [C,IA] = setdiff(A,B,'stable')
       % returns
       C = [9 8 7 6 5 2]
       IA = [1 5 8 10 13 16]'

       C = setdiff([1 NaN 2 3],[3 4 NaN 1])
       % NaN 与  NaN 比较时是不相等的，返回
       C = [2 NaN]
)");

namespace {

bool numeric_operand(int code) { return frame::is_dense_class(code) || frame::is_sparse_class(code); }
// A char array does not count as text here, so it reaches the text path only beside a string or
// cell operand.
bool text_operand(int code) { return code == tc_string || code == tc_cell; }

setdiff_options setdiff_read_options(const Ins& in)
{
    internal::StringArgParser parser;
    parser.add_option("row");
    parser.add_option("rows");
    parser.add_option("setOrder_or_legacy", {"sorted", "stable", "legacy"});
    setdiff_options options = parser.parse(in, 2);
    // 'row' and 'rows' are separate entries of the parser, so giving one of each is not a repeat
    // of either and has to be caught by this test.
    if (options["row"] == 1 && options["rows"] == 1)
        frame::user_error(sets_msg::rows_given_twice);
    return options;
}

// The check and the shortcut of A's class; true when the shortcut answered.
bool setdiff_checked_shortcut(int code, const V& a, const V& b, Outs& out, setdiff_options& options)
{
    // Both vectors start empty and go through the check before the shortcut gets them, so the two
    // calls must keep their order.
    std::vector<long> dims_a, dims_b;
    // The switch turns the run-time code into a template argument. The code comes from the caller
    // because the text path passes tc_string for operands that may have begun as cells or chars.
    switch (code) {
#define ZV_SETDIFF_CHECK_CASE(C)                                                   \
    case C:                                                                       \
        sets::setdiff_check_inputs<C>(a, b, dims_a, dims_b, options);            \
        return sets::setdiff_empty_shortcut<C>(a, out, options, dims_a, dims_b);
        ZV_DENSE_CLASSES(ZV_SETDIFF_CHECK_CASE)
        ZV_SPARSE_CLASSES(ZV_SETDIFF_CHECK_CASE)
        ZV_SETDIFF_CHECK_CASE(tc_string)
#undef ZV_SETDIFF_CHECK_CASE
    default: return false;
    }
}

// unique of A with setdiff's own option words: C0 and i0. Without
// positions i0 is left empty: unique then skips the positions of its sort.
void setdiff_reduce(const V& a, const Ins& in, W& c0, W& i0, bool positions = true)
{
    // B is dropped and the words after it are kept: setdiff(A,B,'rows','stable') reduces A as
    // unique(A,'rows','stable'). At least two inputs must be present, or begin() + 2 would pass
    // the end.
    Ins args{a};
    args.insert(args.end(), in.begin() + 2, in.end());
    Outs slots = frame::fresh_slots(positions ? 2 : 1);
    builtin_unique(args, slots);
    c0 = slots[0];
    // Without positions i0 still points to an object, so a caller can dereference it.
    i0 = positions ? slots[1] : std::make_shared<zo_obj>();
}

void setdiff_numeric(const V& a, const V& b, const Ins& in, Outs& out, setdiff_options& options)
{
    if (setdiff_checked_shortcut(a->type, a, b, out, options))
        return;
    // The cores of an integer A read i0 only for IA.
    const bool positions = out.size() >= 2 || !sets::setdiff_core_built(a->type, b->type);
    W c0, i0;
    setdiff_reduce(a, in, c0, i0, positions);
    setdiff_dispatch(a, c0, b, i0, out, options);
}

void setdiff_text(const V& a, const V& b, const Ins& in, Outs& out, setdiff_options& options)
{
    // The converted operands get names of their own because the original classes of a and b decide
    // the form of the output at the end.
    V sa, sb;
    try {
        sa = text_as_string_mat(a);
        sb = text_as_string_mat(b);
    } catch (const std::invalid_argument&) {
        frame::user_error(sets_msg::setdiff_text_operand);
    }
    if (!setdiff_checked_shortcut(tc_string, sa, sb, out, options)) {
        W c0, i0;
        // The string form is reduced, not a itself, since the core reads c0 as a string matrix.
        // Positions are requested here even when the caller wants only C.
        setdiff_reduce(sa, in, c0, i0);
        c0->copy_on_write(false);
        sets::setdiff_string_core(c0->get<matrix<std::string>>(), sb->get<matrix<std::string>>(), *i0, out,
                                  options);
    }
    // This follows the shortcut as well as the core, so both must leave a string matrix in out[0].
    // Two cells, or a cell and a char array, give a cell; one string operand on either side keeps
    // the string array.
    if (a->type != tc_string && b->type != tc_string)
        out[0] = frame::cell_of_strings(out[0]->get<matrix<std::string>>());
}

} // namespace

void builtin_setdiff(Ins& in, Outs& out)
{
    // The counts come first because the code below reads in[0] and in[1] unchecked.
    frame::check_counts(in, out, 2, 4, 1, 2);
    setdiff_options options = setdiff_read_options(in);
    // Copies: an output slot may share its value with an operand.
    const V a = std::make_shared<const zo_obj>(*in[0]), b = std::make_shared<const zo_obj>(*in[1]);
    // The numeric path needs both operands numeric, the text path only one text operand: a double
    // beside a cell therefore goes to setdiff_text, not to the refusal at the end.
    if (numeric_operand(a->type) && numeric_operand(b->type))
        setdiff_numeric(a, b, in, out, options);
    else if (text_operand(a->type) || text_operand(b->type))
        setdiff_text(a, b, in, out, options);
    else
        frame::user_error(sets_msg::setdiff_unsupported_pair, type_str(a->type), type_str(b->type));
}

} // namespace zenvol
