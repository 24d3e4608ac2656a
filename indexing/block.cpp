// block: parenthesis indexing. B = A(s...) reads; A(s...) = B writes in
// place (growing A); A(s...) = [] deletes.
#include "frame/dispatch.hpp"
#include "frame/frame.hpp"
#include "frame/classes.hpp"
#include "indexing/containers.hpp"
#include "indexing/direct_linear.hpp"
#include "indexing/index_assign.hpp"
#include "indexing/index_read.hpp"
#include "indexing/indexing.hpp"
#include "indexing/messages.hpp"
#include "indexing/reconcile.hpp"
#include "indexing/sparse_assign.hpp"
#include "table/table.hpp"

namespace zenvol {

// Runs parenthesis indexing in one entry point: a call with one output is a read, a call with none
// writes to or deletes from input 0 through a working target. Table and plug-in classes leave
// first, then two shortcuts for a single subscript are tried, and what remains has its subscripts
// turned into a dense or a sparse descriptor. A read hands that descriptor to the read kernel. An
// assignment first reconciles the classes of target and value, then picks the kernel by the
// target's class, and settles the target once the kernel is done.
ZV_REGISTER(block, R"(
block 获取或修改矩阵的子块（内部函数，用户不必使用）。

    B = A(exp)
        exp为[i1,..,im]，获取A的子块，其元素分别为A的第 i1,...,im 个元素
        exp为:, 把A转化为列向量
        exp为end, 返回A最后一个元素

    B = A(exp1,exp2)
        exp1为[i1,..,im]，exp2为[j1,...,jn]
            获取 A 的子块，其元素为由 i1,...,im 行和 j1,...,jn 列的交叉元素
        exp1为[i1,..,im]，exp2为冒号
            获取A的子块，其元素为A的第 i1,...,im 行元素
        exp1为冒号，exp2为[j1,...,jn]
            获取A的子块，其元素为A的第j1,...,jn列元素
        exp1为end，exp2为[j1,...,jn]
            获取A的子块，其元素为A最后一行的第 j1,...,jn 列元素
        exp1为end, exp2为end
            获取A的最后一个元素

    B = A(exp1,exp2,...,expn)，高维数组的读取

    A(exp) = B
    A(exp1,exp2) = B
    把矩阵A的子块修改为B的值， B可以为标量，也可以为矩阵。

    A(exp1,exp2,...,expn) = B

    A(exp) = []
    exp 为冒号时，清空 A。
    exp 不为冒号时，删除A的 exp 索引位置的元素，并把 A 转换为行向量或列向量。

    A(exp1,:,:,...) = []
    A(:,exp2,:,...) = []
    删除A的exp1行或删除A的exp2列。空赋值只能具有一个非冒号索引。

 示例：
      B = A([2,3], [2,4,6])
      A([2 3], [2 4 6]) = 1
      C = A(:,[1 2])
      A([2 1],:) = C
      A(1,:)=[]
)");

namespace {

// Plug-in operators of the extension interface.
constexpr int op_block_read = 27;
constexpr int op_block_assign = 28;

// Tests the class input 0 has on entry. tc_void passes because an assignment may define the
// variable. Passing is not a promise of support: index_read can still return false and assign can
// still reach its default branch, and both end in the same class error.
bool block_accepts(int code)
{
    return frame::is_dense_class(code) || code == tc_struct || code == tc_string || code == tc_handle ||
           code == tc_object || code == tc_extern || code == tc_void || code == tc_cell || is_sparse_code(code) ||
           code == tc_table || code == tc_datetime || code == tc_duration || code == tc_calendar_duration ||
           code == tc_timetable || code == tc_categorical;
}

// Every class failure of block names the class input 0 had on entry.
class class_failure {
public:
    // The text is formatted at construction, before start_as or convert_assign_rhs can give the
    // target another class, so raise names the entry class however late it is called.
    explicit class_failure(int code) : text_(sprintf_to_string(frame::tr(msg::class_not_indexable), type_str(code))) {}
    [[noreturn]] void raise() const { throw std::invalid_argument(text_); }

private:
    std::string text_;
};

void assign_dense(working_target& target, const zo_obj& b, const subscript_info& info, bool target_exists)
{
    const int ta = target.type();
    // Checked before the dispatch because its fallback is an empty callable: a value of another
    // class would otherwise be dropped without an error. Checking ahead of detach also means that
    // a refused value never gets that far.
    if (!is_dense_code(b.type))
        frame::user_error(msg::cannot_convert, type_str(b.type), type_str(ta));
    zo_obj& a = target.detach();
    // Turns the two runtime class codes into the static types T and U, so the kernel converts from
    // the value's element type to the target's while the target keeps its class.
    frame::dispatch_dense_pair(
        ta, b.type,
        [&](auto t, auto u) {
            using T = typename decltype(t)::type;
            using U = typename decltype(u)::type;
            index_assign<T, U>(a.get<matrix<T>>(), b.get<matrix<U>>(), info, target_exists);
        },
        [] {});
}

// A duration target takes durations, or numbers of days already made milliseconds.
void assign_duration(working_target& target, const zo_obj& b, const subscript_info& info, bool target_exists)
{
    if (b.type != tc_duration && b.type != tc_double)
        frame::user_error(msg::cannot_convert, type_str(b.type), type_str(target.type()));
    auto& a = target.detach().get<duration>();
    if (b.type == tc_double) {
        index_assign<double, double>(a.data(), b.get<matrix<double>>(), info, target_exists);
        return;
    }
    // An existing duration keeps its own format; only a new one takes the value's. The double
    // branch has returned by now, since plain numbers carry no format to take.
    if (!target_exists)
        a.set_format(b.get<duration>().get_format());
    index_assign<double, double>(a.data(), b.get<duration>().data(), info, target_exists);
}

// Targets whose kernel takes only a value of their own class (or the
// deletion value, whose payload a kernel never reads as theirs).
void require_own_class(const zo_obj& b, int ta)
{
    if (b.type != ta && !is_deletion_value(b))
        frame::user_error(msg::cannot_convert, type_str(b.type), type_str(ta));
}

// Gives a kernel a payload of type P even when b is the deletion value. Callers run
// require_own_class first, so a class other than ta can only mean a deletion here.
template <class P> const P& payload_or_empty(const zo_obj& b, int ta)
{
    // Static because the function returns a reference, which must outlive the call; one const
    // instance per P serves all callers.
    static const P empty{};
    return b.type == ta ? b.get<P>() : empty;
}

void assign_string(working_target& target, const zo_obj& b, const subscript_info& info, bool target_exists)
{
    require_own_class(b, tc_string);
    string_index_assign(target.detach().get<matrix<std::string>>(),
                        payload_or_empty<matrix<std::string>>(b, tc_string), info, target_exists);
}

// A new datetime or calendarDuration variable takes the value's format (and time zone).
void assign_datetime(working_target& target, const zo_obj& b, const subscript_info& info, bool target_exists)
{
    require_own_class(b, tc_datetime);
    auto& a = target.detach().get<datetime>();
    const auto& d = payload_or_empty<datetime>(b, tc_datetime);
    // The class test matters for a deletion: d is then the shared empty payload, whose format and
    // time zone must not be copied to the target.
    if (!target_exists && b.type == tc_datetime) {
        a.set_format(d.format_utf8());
        a.set_timezone(zone_id(d));
    }
    datetime_index_assign(a.data(), d.data(), info, target_exists);
}

void assign_calendar_duration(working_target& target, const zo_obj& b, const subscript_info& info,
                              bool target_exists)
{
    require_own_class(b, tc_calendar_duration);
    auto& a = target.detach().get<calendar_duration>();
    const auto& d = payload_or_empty<calendar_duration>(b, tc_calendar_duration);
    if (!target_exists && b.type == tc_calendar_duration)
        a.set_format(d.get_format());
    calendar_duration_index_assign(a.data(), d.data(), info, target_exists);
}

void assign(working_target& target, const zo_obj& b, const subscript_info& info, bool target_exists,
            const class_failure& class_message)
{
    const int ta = target.type();
    // Dense classes are a group of codes and share one templated path, so they are taken out
    // before the switch on single codes.
    if (is_dense_code(ta))
        return assign_dense(target, b, info, target_exists);
    switch (ta) {
    case tc_duration: return assign_duration(target, b, info, target_exists);
    case tc_struct:
        require_own_class(b, tc_struct);
        return struct_subsasgn(target.detach(), b, false, info, target_exists);
    case tc_string: return assign_string(target, b, info, target_exists);
    case tc_cell:
        require_own_class(b, tc_cell);
        return cell_index_assign(target.detach(), b, info, target_exists);
    case tc_datetime: return assign_datetime(target, b, info, target_exists);
    case tc_calendar_duration: return assign_calendar_duration(target, b, info, target_exists);
    case tc_categorical:
        // Text is let through besides categorical values because the kernel matches by name: a
        // single text stands for one category, written to each selected element.
        if (b.type != tc_categorical && !is_deletion_value(b) && !is_text_scalar(b))
            frame::user_error(msg::categorical_value);
        return categorical_subsasgn(target.detach(), b, info, target_exists);
    // Classes such as tc_handle and tc_object pass block_accepts but have no case here, so a
    // target still of such a class ends in the class error.
    default: class_message.raise();
    }
}

// A sparse target. A dense value is analysed here, made two-dimensional for
// two subscripts; a sparse one was analysed before the classes were reconciled.
void assign_sparse(working_target& target, const Ins& in, V b, sparse_subscript_info& info, bool target_exists,
                   const class_failure& class_message)
{
    // The dispatches below have empty fallbacks, so a value that is neither dense nor sparse must
    // be stopped here or it would be ignored silently.
    if (!is_dense_code(b->type) && !is_sparse_code(b->type))
        class_message.raise();
    const bool dense_value = is_dense_code(b->type);
    if (dense_value) {
        // The inputs are the target, the subscripts and the value, so fewer than three means that
        // no subscript was given.
        if (in.size() < 3)
            frame::user_error(msg::no_subscript);
        // The analysis reads the value from the end of the argument list, but b may have been
        // copied or converted since the call. A copy of the list takes the current b and leaves
        // the caller's list as it was. Four inputs are two subscripts, the case in which the value
        // may need flattening.
        Ins call = in;
        if (in.size() == 4)
            if (W flat = reshape_rhs_2d(*b))
                b = flat;
        call.back() = b;
        analyze_sparse_subscripts(info, call, 0);
    }
    zo_obj& a = target.detach();
    frame::dispatch_sparse(
        a.type,
        [&](auto t) {
            using T = typename decltype(t)::type;
            auto& payload = a.get<sparse_matrix<T>>();
            if (dense_value)
                frame::dispatch_dense(
                    b->type,
                    [&](auto u) {
                        using U = typename decltype(u)::type;
                        sparse_index_assign<T, U>(payload, b->get<matrix<U>>(), info);
                    },
                    [] {});
            else
                frame::dispatch_sparse(
                    b->type,
                    [&](auto u) {
                        using U = typename decltype(u)::type;
                        sparse_sparse_index_assign<T, U>(payload, b->get<sparse_matrix<U>>(), info, target_exists);
                    },
                    [] {});
        },
        [] {});
    // builtin_block returns straight from this function, so the settle at its own end is not
    // reached for sparse targets.
    target.settle();
}

} // namespace

void builtin_block(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, frame::unbounded, frame::unbounded, 1);
    const bool read = out.size() == 1;
    // An assignment needs a value besides the target.
    if (!read && in.size() < 2)
        frame::too_few_inputs();
    const int a_code = in[0]->type;
    const class_failure class_message(a_code);
    if (!block_accepts(a_code))
        class_message.raise();

    // Recorded from the entry class, because after start_as the target's type no longer shows that
    // the variable was undefined.
    const bool target_exists = a_code != tc_void;
    working_target target(in[0]);
    // A new variable takes the value's class before the tests below, so an undefined A given a
    // table goes down the table path.
    if (!target_exists && !read)
        target.start_as(in.back()->type);
    if (target.type() == tc_table || target.type() == tc_timetable) {
        table_subscript_info table_info;
        build_table_subscript_info(table_info, in, read ? 1 : 0);
        if (read)
            return table_subsref(in[0], out[0], table_info);
        V b = in.back();
        if (b.get() == in[0].get())
            b = std::make_shared<zo_obj>(*b);
        convert_assign_rhs(target, b, target_exists);
        // The third argument points at the first input after the target. It exists even for A() =
        // B, because an assignment with fewer than two inputs was refused above.
        table_subsasgn(target.detach(), b, &in[1], table_info, target_exists);
        target.settle();
        return;
    }
    // A plug-in object gets the subscripts as they came: neither descriptor is built for it, and
    // the operator code tells it whether to read or assign.
    if (a_code == tc_extern)
        return plugin_route("block", read ? op_block_read : op_block_assign, in, out, read);

    // Two inputs on a read are A and one subscript. A false result means the shortcut did not
    // apply, and the general path below does the work.
    if (in.size() == 2 && read && direct_linear_read(*in[0], *in[1], *out[0]))
        return;
    // Three inputs on an assignment are the target, one subscript and the value. An undefined
    // target skips this shortcut, as it still has to be created by the general path.
    if (in.size() == 3 && !read && target_exists && direct_linear_assign(target, *in[1], in[2], *in[0])) {
        target.settle();
        return;
    }

    // At most one of the two descriptors is filled, depending on the classes; the kernels called
    // later must be given the matching one.
    subscript_info info;
    sparse_subscript_info sparse_info;
    const bool sparse_target = is_sparse_code(target.type());
    if (sparse_target) {
        // A sparse A() reads A itself, as a dense one does.
        if (read && in.size() == 1) {
            *out[0] = *in[0];
            return;
        }
        // A dense value for a sparse target is left out on purpose: assign_sparse analyses it
        // later, after conversion and flattening, so sparse_info is still blank until then.
        if (read || is_sparse_code(in.back()->type))
            analyze_sparse_subscripts(sparse_info, in, read ? 1 : 0);
    } else if (!target_exists && is_sparse_code(in.back()->type)) {
        analyze_sparse_subscripts(sparse_info, in, read ? 1 : 0);
    } else {
        analyze_subscripts(info, in, read ? 1 : 0);
    }

    if (read) {
        if (is_sparse_code(a_code)) {
            // A read holds A and its subscripts, so three inputs are the two-subscript limit. The
            // assignment check further down allows four because the value is counted too.
            if (in.size() > 3)
                frame::user_error(msg::sparse_two_dims);
            return sparse_index_read(*in[0], *out[0], sparse_info);
        }
        // index_read reports a class it does not handle by returning false, which becomes the
        // class error here.
        if (!index_read(*in[0], *out[0], info))
            class_message.raise();
        return;
    }

    // The working target, not input 0: an undefined variable has taken the value's class.
    if (sparse_target && in.size() > 4)
        frame::user_error(msg::sparse_two_dims);
    V b = in.back();
    // A value that is input 0 itself must not see the target change under it.
    if (b.get() == in[0].get())
        b = std::make_shared<zo_obj>(*b);
    convert_assign_rhs(target, b, target_exists);
    // Asked again instead of reusing sparse_target, because reconciling the classes may have
    // changed the target's class.
    if (is_sparse_code(target.type()))
        return assign_sparse(target, in, b, sparse_info, target_exists, class_message);
    assign(target, *b, info, target_exists, class_message);
    target.settle();
}

} // namespace zenvol
