// setxor: counts, option words, the result class and its worker; cells are
// computed as strings and given back as cells.
#include <stdexcept>

#include "frame/classes.hpp"
#include "frame/dispatch.hpp"
#include "frame/frame.hpp"
#include "frame/text_cells.hpp"
#include "sets/messages.hpp"
#include "sets/sets.hpp"
#include "sets/setxor_workers.hpp"
#include "zenvol/console.hpp"
#include "zenvol/helpers.hpp"
#include "zenvol/text.hpp"

namespace zenvol {

ZV_REGISTER(setxor, R"(
setxor 设置两个数组的异或。

    C = setxor(A,B) 返回不在 A 和 B 的交集中的数据（对称差集），不包括重复项。

    C = setxor(A,B,setOrder) 以特定顺序返回 C。setOrder 可以是 'sorted' 或 'stable'：
        'sorted' : （默认值）按 sort 返回的排序顺序返回 C 中的值（或行）。
        'stable' : C 中仅在 A 中出现的值（或行）按在 A 中的显示顺序返回，仅在 B 中出现的值按在 B 中的显示顺序返回。

    C = setxor(A,B,___,'rows') 和 C = setxor(A,B,'rows',___) 将 A 和 B 的每一行都视为单个实体，
    并返回在 A 和 B 中但不在二者交集中的行，不包括重复项。必须指定 A 和 B，setOrder 是可选的。'rows' 选项不支持元胞数组。

    [C,ia,ib] = setxor(___) 还使用上述任何语法返回索引向量 ia 和 ib。
    - 一般情况下，C 中的值是 A(ia) 和 B(ib) 的元素的有序并集。
    - 如果指定了 'rows' 选项，则 C 是 A(ia,:) 和 B(ib,:) 的行的有序并集。

示例：
    A = [1 2 3 4 5 6 7 8 9];
    B = [1 1 0 4 5 6];

    C = setxor(A,B)
    % 返回值为：
    C = [0 2 3 7 8 9]

    C = setxor(A,B,'stable')
    % 返回值为：
    C = [2 3 7 8 9 0]

    [C,ia,ib] = setxor(A,B)
    % 返回值为：
    C = [0 2 3 7 8 9]
    ia = [2;3;7;8;9]
    ib = 3

    C = setxor([1 NaN 2 3],[3 4 NaN 1])
    % NaN 与 NaN 比较时是不相等的，返回值为：
    C = [2 4 NaN NaN]
)");

namespace {

// The option words, as the parser is declared: the flag first, then the order.
const std::vector<std::string>& setxor_words()
{
    static const std::vector<std::string> words{"rows", "sorted", "stable"};
    return words;
}

setxor_options setxor_read_options(const Ins& in)
{
    internal::StringArgParser parser;
    parser.add_option("rows");
    parser.add_option("order_or_legacy", {"sorted", "stable"});
    return parser.parse(in, 2);
}

// The classes that the conversions to a sparse result class take.
bool setxor_converts(int code) { return frame::is_dense_class(code) || frame::is_sparse_class(code); }

// Removes from the copied inputs every option argument that the parser took
// as the 'rows' flag (matched as it matches: any case, unique prefixes); an
// order word stays.
void setxor_drop_rows_words(Ins& args)
{
    for (std::size_t k = args.size(); k-- > 2;) {
        int idx = -1;
        if (internal::strings_input_match_prefix(args[k]->as_string(), setxor_words(), idx, false) && idx == 0)
            args.erase(args.begin() + static_cast<long>(k));
    }
}

// Cells are computed by the string worker; 'rows' does not apply to them.
void setxor_cells(Ins& args, Outs& out, setxor_options& options)
{
    if (sets::setxor_rows_mode(options)) {
        if (!args[0]->is_cell_of_char_vector() && !args[1]->is_cell_of_char_vector())
            frame::user_error(sets_msg::set_cellstr_needed);
        write_to_cout_flush(frame::tr(sets_msg::setxor_cell_rows_warning));
        options["row"] = 0;
        options["rows"] = 0;
        setxor_drop_rows_words(args);
    }
    sets::setxor_typed<tc_string>(args, out, options);
    out[0] = frame::cell_of_strings(out[0]->get<matrix<std::string>>());
}

void setxor_dispatch(int k, Ins& args, Outs& out, setxor_options& options)
{
    auto run_sparse_or_text = [&] {
        frame::dispatch_sparse(
            k,
            [&](auto t) { sets::setxor_typed<sparse_code<typename decltype(t)::type>::value>(args, out, options); },
            [&] {
                if (k == tc_cell)
                    setxor_cells(args, out, options);
                else
                    sets::setxor_typed<tc_string>(args, out, options);
            });
    };
    frame::dispatch_dense(
        k, [&](auto t) { sets::setxor_typed<class_code_v<typename decltype(t)::type>>(args, out, options); },
        run_sparse_or_text);
}

} // namespace

void builtin_setxor(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 2, 4, 1, 3);
    setxor_options options = setxor_read_options(in);
    const int k = set_result_class(in[0], in[1]);
    // A class above 30 (sparse beside a table, a time class, ...) has no
    // worker either; a sparse result converts both operands, so a struct,
    // handle or object beside a sparse operand is refused before that.
    const bool refused =
        frame::is_sparse_class(k) && !(setxor_converts(in[0]->type) && setxor_converts(in[1]->type));
    if (!sets::setxor_has_worker(k) || refused)
        frame::user_error(sets_msg::set_pair_unsupported, type_str(in[0]->type), type_str(in[1]->type));
    // Copies: the workers reset slot 0's value, which may be an operand's.
    Ins args{std::make_shared<const zo_obj>(*in[0]), std::make_shared<const zo_obj>(*in[1])};
    args.insert(args.end(), in.begin() + 2, in.end());
    setxor_dispatch(k, args, out, options);
}

} // namespace zenvol
