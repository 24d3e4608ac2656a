// unique: option words, the per-class dispatch and the placing of C, ia and ic.
#include "frame/dispatch.hpp"
#include "frame/frame.hpp"
#include "frame/text_cells.hpp"
#include "sets/kernels.hpp"
#include "sets/messages.hpp"
#include "sets/sets.hpp"
#include "zenvol/helpers.hpp"
#include "zenvol/text.hpp"

namespace zenvol {

// Registers the help text of unique and carries out the call: the option words become a set of
// flags, the class of A picks a payload type, and one template runs the kernel for that type.
// Dense and string kernels write C straight into slot 0's value, while sparse ones hand back a new
// payload that replaces the slot's pointer. Cells take a detour through a string array and are
// wrapped again at the end. The input is held by a local copy throughout, because the output slots
// may share its payload.
ZV_REGISTER(unique, R"(
unique 数组中的唯一值。

    C = unique(A) 返回与 A 中相同的数据，但是不包含重复项。C 已按顺序排序。
    C = unique(A,'rows') 将 A 中的每一行视为单个实体，并按排序顺序返回 A 中的唯一行。
    [C,IA,IC] = unique(A) 还返回索引向量 IA 和 IC，使得 C = A(IA) 且 A = C(IC)。
    [C,IA,IC] = unique(A,'rows') 还返回索引向量 IA 和 IC，使得 C = A(IA,:) 且 A = C(IC,:)。
    [C,IA,IC] = unique(A,OCCURRENCE) 和 [C,IA,IC] = unique(A,'rows',OCCURRENCE) 指定当存在重复值时
        IA 返回哪个索引：'first'（默认值）返回第一次出现的索引，'last' 返回最后一次出现的索引。
    [C,IA,IC] = unique(A,'stable') 返回 C，其中值按它们在 A 中出现的顺序排列。
    [C,IA,IC] = unique(A,'sorted') 返回按排序顺序排列的 C（默认值）。
    [C,IA,IC] = unique(A,'rows','stable') 返回按 A 中出现顺序排列的唯一行。
    [C,IA,IC] = unique(A,'rows','sorted') 返回按排序顺序排列的唯一行。
    如果 A 是行向量，则 C 是行向量；否则 C 是列向量。IA 和 IC 是列向量。

    [C,IA,IC] = unique(A,'legacy')、[C,IA,IC] = unique(A,'rows','legacy')、
    [C,IA,IC] = unique(A,OCCURRENCE,'legacy') 和 [C,IA,IC] = unique(A,'rows',OCCURRENCE,'legacy')
    保留旧版行为：IA 和 IC 不再限定为列向量，且默认返回最后一次出现的索引。

    示例：
    A = [9 2 9 5 9 2 1 5 1 7 3 4 6 8 0 3 5 2 2 4 0];
    [C,IA,IC] = unique(A)
    [C,IA,IC] = unique(A,'stable')

    A = [5 5 NaN NaN];
    C = unique(A)    % NaN 值互不相等，各自保留
)");

namespace {

// The defaults describe a call without option words: sorted values, first occurrences, elements
// instead of rows.
struct unique_flags {
    bool first = true, sorted = true, rows = false, legacy = false;
};

unique_flags unique_options(const Ins& in);
void dispatch_cell(const zo_obj& a, Outs& out, const unique_flags& f);

// Every slot keeps its value, emptied to 0-by-1: slot 0 of A's class, the others double.
void answer_empty(int code, Outs& out)
{
    for (std::size_t k = 0; k < out.size(); ++k) {
        out[k]->reset(k == 0 ? code : tc_double, false);
        // The payload is detached before the resize, so that other holders of it don't see their
        // size change.
        out[k]->copy_on_write(false);
        out[k]->base()->resize(dim_vec{0, 1});
    }
}

// Indices for slots that the caller did not ask for are simply dropped with the locals that hold
// them.
void place_indices(Outs& out, W& ia, W& ic)
{
    if (out.size() >= 2)
        out[1] = std::move(ia);
    if (out.size() >= 3)
        out[2] = std::move(ic);
}

// One member per class: P is A's payload type.
template <class P>
void unique_dispatch(const zo_obj& a, Outs& out, const bool& first, const bool& sorted, const bool& rows,
                     const bool& legacy)
{
    const P& pa = a.get<P>();
    W ia, ic;
    // Having nnz() is what marks a sparse payload here; its kernels allocate C themselves and
    // return it through a pointer, which may stay null.
    if constexpr (requires { pa.nnz(); }) {
        if (pa.numel() == 0)
            return answer_empty(a.type, out);
        P* c = nullptr;
        if (rows)
            sets::unique_rows(pa, c, ia, ic, sorted, first);
        else
            sets::unique_sorted_stable(pa, c, ia, ic, legacy, sorted, first);
        out[0] = c ? std::make_shared<zo_obj>(a.type, c) : zo_obj::create_from_nullptr(a.type);
    } else {
        if (pa.numel() == 0)
            return answer_empty(a.type, out);
        // Comes after the empty test, so an empty N-d array with 'rows' still gets the 0-by-1
        // answer, and before slot 0 is reset, so a refused call leaves the output untouched.
        if (rows && pa.dims().size() > 2)
            frame::user_error(sets_msg::rows_need_2d);
        out[0]->reset(a.type, false);
        out[0]->copy_on_write(false);
        P& c = out[0]->get<P>();
        // The slot count goes along to the dense kernels, telling them how many outputs were asked
        // for.
        if (rows)
            sets::unique_rows(pa, c, ia, ic, sorted, first, std::int64_t(out.size()));
        else
            sets::unique_sorted_stable(pa, c, ia, ic, legacy, sorted, first, std::int64_t(out.size()));
    }
    place_indices(out, ia, ic);
}

void dispatch(const zo_obj& a, Outs& out, const unique_flags& f)
{
    // The class tag's element type picks the template argument, so the flags are passed on in a
    // single place for every class.
    auto call = [&]<class P>() { unique_dispatch<P>(a, out, f.first, f.sorted, f.rows, f.legacy); };
    frame::dispatch_dense(
        a.type, [&](auto t) { call.template operator()<matrix<typename decltype(t)::type>>(); },
        [&] {
            frame::dispatch_sparse(
                a.type, [&](auto t) { call.template operator()<sparse_matrix<typename decltype(t)::type>>(); },
                [&] {
                    if (a.type == tc_string)
                        call.template operator()<matrix<std::string>>();
                    else if (a.type == tc_cell)
                        dispatch_cell(a, out, f);
                    else
                        frame::user_error(sets_msg::unsupported_input);
                });
        });
}

// A cell of char rows travels as a string array; C comes back as a new cell.
void dispatch_cell(const zo_obj& a, Outs& out, const unique_flags& f)
{
    W texts;
    try {
        texts = internal::cell_as_string_mat(std::make_shared<const zo_obj>(a));
    } catch (const std::invalid_argument&) {
        // Only the conversion sits inside the try block; exceptions from the kernel pass through
        // unchanged.
        frame::user_error(sets_msg::cell_not_char_rows);
    }
    // Slot 0 takes the class of texts, not of A, so it holds a string array until the next line
    // wraps it, also when the cell is empty.
    unique_dispatch<matrix<std::string>>(*texts, out, f.first, f.sorted, f.rows, f.legacy);
    out[0] = frame::cell_of_strings(out[0]->get<matrix<std::string>>());
}

unique_flags unique_options(const Ins& in)
{
    internal::StringArgParser parser;
    parser.add_option("rows");
    parser.add_option("occurrence", {"first", "last"});
    parser.add_option("order", {"sorted", "stable"});
    parser.add_option("legacy");
    auto given = parser.parse(in, 1);
    unique_flags f;
    f.rows = given["rows"] == 1;
    // A parsed value is the position of the word in its list, so 0 stands for 'first' here and for
    // 'sorted' below.
    f.first = given["occurrence"] == 0;
    f.sorted = given["order"] == 0;
    f.legacy = given["legacy"] != 0;
    if (f.legacy) {
        f.first = false;
        // In unique(A,'rows','legacy') there are three inputs and 'legacy' must be at index 2;
        // with the two words swapped it is at 1 and the call is refused.
        if (parser.index("legacy") != long(in.size()) - 1)
            frame::user_error(sets_msg::legacy_not_last);
        if (!parser.is_default_value("order"))
            frame::user_error(sets_msg::legacy_with_order);
    }
    // An occurrence choice can't be combined with an order word: unique(A,'last','stable') ends
    // here.
    if (!parser.is_default_value("order") && !parser.is_default_value("occurrence"))
        frame::user_error(sets_msg::order_with_occurrence);
    return f;
}

} // namespace

void builtin_unique(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 4, 1, 3);
    // The words are checked before any slot is touched, so a bad option leaves the outputs as they
    // were.
    const unique_flags f = unique_options(in);
    const zo_obj a = *in[0]; // keeps A's payload alive whatever the slots share
    dispatch(a, out, f);
}

} // namespace zenvol
