// The two engines every concatenation of the library runs through, their
// entry points, and the help texts of horzcat and vertcat (their functions
// are registered by concat/horzcat.cpp, after these texts).
#include "concat/layout.hpp"
#include "frame/classes.hpp"
#include "frame/frame.hpp"

namespace zenvol {

namespace {

const frame::help_text help_horzcat{R"(
horzcat 水平并置。

    [A, B] 表示矩阵 A 和 B 的水平并置。其中 A 和 B 必须具有相同行数。
    [A1, A2, ..., An] 表示多个矩阵的水平并置，这些矩阵必须有相同的行数。

    horzcat(A, B) 等同于 [A, B]，horzcat(A1, A2, ..., An) 等同于 [A1, A2, ..., An]。

    horzcat 对元胞数组也生效，当需要并置的矩阵中存在元胞数组时，并置后的矩阵仍是
    一个元胞数组，非元胞数组类型的变量在并置时会转化为 1 x 1 元胞数组。

    当输入的数据类型不同时，horzcat 会先尝试将数据类型进行转化。

    特例：
    1) 当并置的矩阵中同时存在空矩阵和非空矩阵时，空矩阵将会被忽略。
    2) 当并置的矩阵全是空矩阵时，则生成 0 x 0 空矩阵。
)"};

const frame::help_text help_vertcat{R"(
vertcat 垂直并置。

    [A; B] 表示矩阵 A 和 B 的垂直并置。其中 A 和 B 必须具有相同列数。
    [A1; A2; ...; An] 表示多个矩阵的垂直并置，这些矩阵必须有相同的列数。

    vertcat(A, B) 等同于 [A; B]，vertcat(A1, A2, ..., An) 等同于 [A1; A2; ...; An]。

    vertcat 对元胞数组也生效，当需要并置的矩阵中存在元胞数组时，并置后的矩阵仍是
    一个元胞数组，非元胞数组类型的变量在并置时会转化为 1 x 1 元胞数组。

    当输入的数据类型不同时，vertcat 会先尝试将数据类型进行转化。

    特例：
    1) 当并置的矩阵中同时存在空矩阵和非空矩阵时，空矩阵将会被忽略。
    2) 当并置的矩阵全是空矩阵时，则生成 0 x 0 空矩阵。

)"};

// Both help objects stand above these two lines because objects at namespace scope in one source
// file are initialized from top to bottom.
ZV_HELP(horzcat, help_horzcat);
ZV_HELP(vertcat, help_vertcat);

// Runs the collect/build pair of the result class.
void join(int result_class, Ins& in, Outs& out, bool vertical, bool flag)
{
    using namespace concat;
    // Dense and sparse classes span many codes, so they are tested as groups, and the code is
    // passed on for the pair to pick its element type.
    if (frame::is_dense_class(result_class))
        return join_dense(result_class, in, out, vertical, flag);
    if (frame::is_sparse_class(result_class))
        return join_sparse(result_class, in, out, vertical, flag);
    switch (result_class) {
    case tc_struct: return join_struct(in, out, vertical, flag);
    case tc_string: return join_string(in, out, vertical, flag);
    case tc_cell: return join_cell(in, out, vertical, flag);
    case tc_datetime:
    case tc_duration:
    case tc_calendar_duration: return join_time(result_class, in, out, vertical, flag);
    case tc_table: return join_table(in, out, vertical, flag);
    case tc_timetable: return join_timetable(in, out, vertical, flag);
    // concat_result_class refuses classes without a precedence, so this is reached only if a class
    // gains a precedence there but no branch here.
    default: frame::internal_error("concat: no pair for the result class");
    }
}

// The order matters: the early exit keeps an empty list from concat_result_class, which would
// return 0 with no message. That call may also shorten the inputs, so [s, []] with a struct s
// reaches join with one input.
void engine(Ins& in, Outs& out, bool vertical, bool flag)
{
    if (concat::answered_without_join(in, out))
        return;
    std::string message;
    const int result_class = concat_result_class(in, message);
    // The message has already gone through frame::tr, so it is thrown as it stands.
    if (result_class == 0)
        throw std::invalid_argument(message);
    join(result_class, in, out, vertical, flag);
}

} // namespace

namespace concat {

bool answered_without_join(const Ins& in, Outs& out)
{
    if (out.empty())
        frame::too_few_outputs();
    if (out.size() > 1)
        frame::too_many_outputs();
    // A single input is returned with its own class and shape; no compatibility rule is applied to
    // it.
    if (in.empty())
        frame::write_result(out, 0, zo_obj(tc_double, nullptr));
    else if (in.size() == 1)
        frame::write_result(out, 0, *in[0]);
    return in.size() < 2;
}

} // namespace concat

void horzcat_values(Ins& in, Outs& out, bool flag) { engine(in, out, false, flag); }

void vertcat_values(Ins& in, Outs& out, bool flag) { engine(in, out, true, flag); }

// With the flag false, [ones(2,3); zeros(0,5)] is 2x3, the empty operand being left out; with it
// true, 5 against 3 columns raises dims_differ.
void horzcat_entry(Ins& in, Outs& out) { horzcat_values(in, out, false); }

void vertcat_entry(Ins& in, Outs& out) { vertcat_values(in, out, false); }

} // namespace zenvol
