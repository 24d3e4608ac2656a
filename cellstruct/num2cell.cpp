/*
 * Splits an array into a cell array, one element per cell or one line along DIM per cell. The
 * builtin settles DIM and the cases that need no split, then split_by_class picks the route by
 * type code. Dense and string arrays go to split_dense; structures, cells and time classes go to
 * the shared split template with a small family object that makes and fills the pieces. Sparse
 * matrices have their own routine, which works from their compressed columns.
 */
#include "cellstruct/cellstruct.hpp"
#include "cellstruct/messages.hpp"
#include "cellstruct/num2cell_split.hpp"
#include "frame/dispatch.hpp"
#include "frame/frame.hpp"
#include "frame/time_support.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

namespace {

const frame::help_text help_num2cell{
    "\nnum2cell 将数组转化为元胞数组。\n\n"
    "    C = num2cell(A) 生成与 A 大小相同的元胞数组，每个元胞含 A 的一个元素。\n"
    "    C = num2cell(A, DIM) 沿维度 DIM 把 A 的每一条线放入一个元胞，元胞个数为\n"
    "    A 的元素个数除以 A 沿 DIM 的大小。\n\n"
    "    接受任何类的数组，元胞数组亦可；标量生成 1×1 元胞数组。\n\n"
    "示例：\n    A = [1 2 3; 4 5 6];\n    num2cell(A)      % 2×3 元胞数组\n"
    "    num2cell(A, 1)   % 1×3 元胞数组，每个元胞为 2×1 列\n"
    "    num2cell(A, 2)   % 2×1 元胞数组，每个元胞为 1×3 行\n"};

} // namespace

// The help text is registered before the function.
ZV_HELP(num2cell, help_num2cell);
ZV_BUILTIN(num2cell);

namespace {

void split_sparse(const zo_obj& a, Outs& out, long dim);
bool split_by_class(const zo_obj& a, Outs& out, const dim_vec& dims, long dim);

} // namespace

void builtin_num2cell(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 2, 1, 1);
    const zo_obj& a = *in[0];
    const dim_vec dims = internal::getDimVec(in[0]);
    long dim = -1;
    if (in.size() == 2) {
        bool ok = true;
        // A failed conversion is only noted here, so that it ends in the same message as a DIM
        // below 1.
        try {
            dim = in[1]->as_int();
        } catch (...) {
            ok = false;
        }
        if (!ok || dim < 1)
            frame::user_error(cellstruct_msg::num2cell_dim);
        // Along a dimension past the last one each line has a single element, which is the split
        // without DIM: a 2x3 array with DIM 3 gives a 2x3 cell.
        if (dim > static_cast<long>(dims.size()))
            dim = -1;
    }
    // A cell array already has one element per cell, so it is returned as it is instead of being
    // nested once more. With a DIM within its dimensions it is split like other classes.
    if (dim == -1 && a.type == tc_cell) {
        frame::write_result(out, 0, a);
        return;
    }
    // A 1x1 value is wrapped whole before its class is looked at, so classes that split_by_class
    // refuses are accepted here, and a sparse scalar stays sparse.
    if (dims == dim_vec{1, 1}) {
        auto* c = new cell_array(1, 1);
        (*c)[0] = std::make_shared<zo_obj>(a);
        frame::write_result(out, 0, zo_obj(tc_cell, c));
        return;
    }
    if (!split_by_class(a, out, dims, dim))
        frame::user_error(cellstruct_msg::num2cell_class, type_str(a.type));
}

namespace {

using num2cell_parts::split;

// Copies element src of every field into element k of the piece. create_field_table runs again for
// each element, so this relies on it handing back the existing table once the field is there.
struct struct_family {
    const structure& a;
    W make(const dim_vec& d) const { return std::make_shared<zo_obj>(tc_struct, new structure(d)); }
    void copy(zo_obj& e, long k, long src) const
    {
        auto& s = e.get<structure>();
        for (const std::string& name : a.fieldnames())
            s.create_field_table(name)[k] = std::make_shared<zo_obj>(*a.get_field_table(name)[src]);
    }
};

// Reached only with a DIM, since the builtin returns a cell array early without one. Each piece is
// itself a cell array holding new value objects.
struct cell_family {
    const cell_array& a;
    W make(const dim_vec& d) const { return std::make_shared<zo_obj>(tc_cell, new cell_array(d)); }
    void copy(zo_obj& e, long k, long src) const { e.get<cell_array>()[k] = std::make_shared<zo_obj>(*a[src]); }
};

// Format and zone are read once, when the family is built, and then set on each piece. Their
// initialisers use a, so a must stay declared before them.
struct datetime_family {
    const datetime& a;
    std::string format = frame::utf8(a.format());
    std::string zone = a.has_timezone() ? [this] {
        icu::UnicodeString id;
        a.timezone().getID(id);
        return frame::utf8(id);
    }() : std::string();
    W make(const dim_vec& d) const
    {
        auto* p = new datetime(d);
        p->set_format(format);
        p->set_timezone(zone);
        return std::make_shared<zo_obj>(tc_datetime, p);
    }
    void copy(zo_obj& e, long k, long src) const { e.get<datetime>().data()[k] = a.data()[src]; }
};

// Code must be the type code that belongs to P: make tags the new object with it, and copy then
// reads that object back as P.
template <class P, int Code> struct timed_family {
    const P& a;
    W make(const dim_vec& d) const
    {
        auto* p = new P(d);
        p->set_format(a.get_format());
        return std::make_shared<zo_obj>(Code, p);
    }
    void copy(zo_obj& e, long k, long src) const { e.get<P>().data()[k] = a.data()[src]; }
};

// Returns false for a class that has no split and leaves the error to the caller. The dim passed
// in is -1 or lies within dims.
bool split_by_class(const zo_obj& a, Outs& out, const dim_vec& dims, long dim)
{
    // String arrays are stored as a matrix of std::string and so share the dense split, but their
    // tag is given by hand because they are not sent through dispatch_dense.
    if (is_dense_code(a.type) || a.type == tc_string) {
        auto dense = [&](auto t) {
            using T = typename decltype(t)::type;
            num2cell_parts::split_dense<T>(a, out, dims, dim);
            return true;
        };
        if (a.type == tc_string)
            return dense(frame::tag<std::string>{});
        return frame::dispatch_dense(a.type, dense, [] { return false; });
    }
    switch (a.type) {
    case tc_struct: split(a, out, dims, dim, struct_family{a.get<structure>()}); return true;
    case tc_cell: split(a, out, dims, dim, cell_family{a.get<cell_array>()}); return true;
    case tc_datetime: split(a, out, dims, dim, datetime_family{a.get<datetime>()}); return true;
    case tc_duration:
        split(a, out, dims, dim, timed_family<duration, tc_duration>{a.get<duration>()});
        return true;
    case tc_calendar_duration:
        split(a, out, dims, dim, timed_family<calendar_duration, tc_calendar_duration>{a.get<calendar_duration>()});
        return true;
    default:
        if (!is_sparse_code(a.type))
            return false;
        split_sparse(a, out, dim);
        return true;
    }
}

// Without dim: dense scalars; dim 1: sparse columns; dim 2: sparse rows.
void split_sparse(const zo_obj& a, Outs& out, long dim)
{
    frame::dispatch_sparse(
        a.type,
        [&](auto t) {
            using T = typename decltype(t)::type;
            const auto& s = a.get<sparse_matrix<T>>();
            const long rows = s.rows();
            const long cols = s.cols();
            if (dim == 1) {
                auto* c = new cell_array(1, cols);
                zo_obj result(tc_cell, c);
                // Column j owns the entries jc[j] up to, not including, jc[j+1]: with jc = 0, 2,
                // 3, column 0 takes entries 0 and 1, column 1 takes entry 2. The column index
                // becomes 0 because each piece has one column.
                for (long j = 0; j < cols; ++j) {
                    std::vector<triplet<T>> entries;
                    for (long p = s.jc()[j]; p < s.jc()[j + 1]; ++p)
                        entries.push_back({s.ir()[p], 0, s.pr()[p]});
                    (*c)[j] = std::make_shared<zo_obj>(a.type, new sparse_matrix<T>(entries, rows, 1));
                }
                frame::write_result(out, 0, std::move(result));
            } else if (dim == 2) {
                // One pass over the columns sorts the entries into rows, which avoids searching
                // every column for each row. Within a row the entries arrive by ascending column.
                std::vector<std::vector<triplet<T>>> by_row(static_cast<std::size_t>(rows));
                for (long j = 0; j < cols; ++j)
                    for (long p = s.jc()[j]; p < s.jc()[j + 1]; ++p)
                        by_row[static_cast<std::size_t>(s.ir()[p])].push_back({0, j, s.pr()[p]});
                auto* c = new cell_array(rows, 1);
                zo_obj result(tc_cell, c);
                for (long r = 0; r < rows; ++r)
                    (*c)[r] = std::make_shared<zo_obj>(a.type, new sparse_matrix<T>(by_row[static_cast<std::size_t>(r)], 1, cols));
                frame::write_result(out, 0, std::move(result));
            } else {
                auto* c = new cell_array(rows, cols);
                zo_obj result(tc_cell, c);
                // Each cell first gets a zero of its own; the stored entries then replace theirs,
                // so this loop must come first. Cells are numbered down the columns: with 3 rows,
                // row 1 of column 2 is cell 2*3+1 = 7.
                for (long i = 0; i < rows * cols; ++i)
                    (*c)[i] = std::make_shared<zo_obj>(T{});
                for (long j = 0; j < cols; ++j)
                    for (long p = s.jc()[j]; p < s.jc()[j + 1]; ++p)
                        (*c)[j * rows + s.ir()[p]] = std::make_shared<zo_obj>(s.pr()[p]);
                frame::write_result(out, 0, std::move(result));
            }
        },
        [] {});
}

} // namespace
} // namespace zenvol
