// mat2cell: an array cut into rectangular blocks, returned in a cell array.
#include <cstdint>
#include <type_traits>

#include "cellstruct/common.hpp"
#include "cellstruct/messages.hpp"
#include "frame/dispatch.hpp"
#include "frame/frame.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

ZV_REGISTER(mat2cell, R"(
mat2cell 将数组转换为在元胞中包含子数组的元胞数组。

    C = mat2cell(A,dim1Dist,dim2Dist) 将数组 A 划分为更小的数组，并在元胞数组 C
    中返回它们。向量 dim1Dist 和 dim2Dist 指定如何划分 A 的行和列：C{j,i} 含
    A 的 dim1Dist(j) 行、dim2Dist(i) 列。各个小数组的大小可以不同。A 可以包含
    任何数据类型。

    C = mat2cell(A,rowDist) 只沿行划分 A，返回 n×1 元胞数组 C，n 为 rowDist 的
    元素个数；每个小数组保留 A 的其余各维。

    dim1Dist、dim2Dist 的元素为非负整数，其和分别等于 A 的行数和列数。

    注意：对于超过二维的数组，目前只支持第二种调用形式。

示例：
    A = reshape(1:16, 4, 4)';
    C = mat2cell(A, [1 3], [2 2])
)");

namespace {

// Block sizes along the rows (entry 0) and the columns (entry 1).
using sizes = std::vector<std::int64_t>;
using distribution = std::vector<sizes>;

distribution read_distributions(const Ins& in, const dim_vec& d);
bool cut_by_class(const zo_obj& a, Outs& out, const distribution& dist, bool two_inputs);

} // namespace

void builtin_mat2cell(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 2, frame::unbounded, 1, 1);
    const zo_obj& a = *in[0];
    // Values without a shape have no rows to cut.
    if (a.type == tc_none || a.type == tc_extern || a.type == tc_void)
        frame::user_error(cellstruct_msg::num2cell_class, type_str(a.type));
    const distribution dist = read_distributions(in, internal::getDimVec(a));
    if (!cut_by_class(a, out, dist, in.size() == 2))
        frame::user_error(cellstruct_msg::num2cell_class, type_str(a.type));
}

namespace {

distribution read_distributions(const Ins& in, const dim_vec& d)
{
    const std::size_t n = in.size();
    if (n >= 3 && d.size() >= 3)
        frame::user_error(cellstruct_msg::mat2cell_high_dims);
    if (n != 2 && n - 1 != d.size())
        frame::user_error(cellstruct_msg::mat2cell_arguments);
    distribution dist;
    for (std::size_t k = 1; k < n; ++k) {
        W m;
        try {
            m = in[k]->as_int_mat();
        } catch (const std::invalid_argument&) {
        }
        if (!m || (m->base()->rows() != 1 && m->base()->cols() != 1))
            frame::user_error(cellstruct_msg::mat2cell_vector);
        sizes list;
        list.reserve(static_cast<std::size_t>(m->base()->numel()));
        std::int64_t sum = 0;
        for (const int32 e : m->get<matrix<int32>>()) {
            // A negative size could still add up to the extent, and would
            // then place blocks outside A.
            if (e < 0)
                frame::user_error(cellstruct_msg::mat2cell_vector);
            list.push_back(e);
            sum += e;
        }
        if (sum != d[k - 1])
            frame::user_error(cellstruct_msg::mat2cell_sum);
        dist.push_back(std::move(list));
    }
    if (n == 2)
        dist.push_back(sizes{d[1]});
    return dist;
}

// One element of a block takes one element of A: a plain copy, or for the
// values held by cells and struct fields a new object sharing the payload.
template <class E> void copy_run(E* dst, const E* src, long n)
{
    if constexpr (std::is_same_v<E, W>) {
        for (long k = 0; k < n; ++k)
            *dst[k] = *src[k];
    } else {
        std::copy_n(src, n, dst);
    }
}

// Copies A's elements (the table src, of A's shape) into the blocks;
// table_of gives the table of a block that receives them.
template <class E, class TableOf>
void fill(const matrix<E>& src, cell_array& c, const distribution& dist, bool two_inputs, TableOf&& table_of)
{
    const sizes& r = dist[0];
    const sizes& w = dist[1];
    const long nr = static_cast<long>(r.size());
    const long nc = static_cast<long>(w.size());
    const long src_rows = src.rows();
    if (two_inputs) {
        // A as size(A, 1) rows by the product of its other extents.
        long folded = 1;
        for (std::size_t k = 1; k < src.dims().size(); ++k)
            folded *= src.dims()[k];
        long row = 0;
        for (long j = 0; j < nr; ++j) {
            matrix<E>& t = table_of(*c[j]);
            const long b = r[static_cast<std::size_t>(j)];
            for (long f = 0; f < folded; ++f)
                copy_run(t.data() + f * b, src.data() + f * src_rows + row, b);
            row += b;
        }
        return;
    }
    long col = 0;
    for (long i = 0; i < nc; ++i) {
        const long bc = w[static_cast<std::size_t>(i)];
        long row = 0;
        for (long j = 0; j < nr; ++j) {
            matrix<E>& t = table_of(*c[j + nr * i]);
            const long br = r[static_cast<std::size_t>(j)];
            for (long k = 0; k < bc; ++k)
                copy_run(t.data() + k * br, src.data() + (col + k) * src_rows + row, br);
            row += br;
        }
        col += bc;
    }
}

// The result cell goes into slot 0 before its blocks are filled (the slot's
// pointer is replaced), once make has given every block its final shape.
template <class Make>
cell_array& make_blocks(Outs& out, const zo_obj& a, const distribution& dist, bool two_inputs, const Make& make)
{
    const sizes& r = dist[0];
    const sizes& w = dist[1];
    const long nr = static_cast<long>(r.size());
    const long nc = static_cast<long>(w.size());
    W cell = make_value_of<cell_array>(tc_cell, dim_vec{nr, nc}, W());
    auto& c = cell->get<cell_array>();
    if (two_inputs) {
        dim_vec d = a.base()->dims();
        for (long j = 0; j < nr; ++j) {
            d[0] = r[static_cast<std::size_t>(j)];
            c[j] = make(d);
        }
    } else {
        for (long i = 0; i < nc; ++i)
            for (long j = 0; j < nr; ++j)
                c[j + nr * i] = make(dim_vec{r[static_cast<std::size_t>(j)], w[static_cast<std::size_t>(i)]});
    }
    out[0] = cell;
    return c;
}

// A dense or string table whose elements the fill writes before anyone reads them.
template <class T> W new_table(int code, const dim_vec& d)
{
    if constexpr (std::is_trivially_copyable_v<T>)
        return make_value_of<matrix<T>>(code, d, uninitialized);
    else
        return make_value_of<matrix<T>>(code, d);
}

template <class T> void cut_table(const zo_obj& a, Outs& out, const distribution& dist, bool two_inputs)
{
    const int code = a.type;
    cell_array& c = make_blocks(out, a, dist, two_inputs, [code](const dim_vec& d) { return new_table<T>(code, d); });
    fill(a.get<matrix<T>>(), c, dist, two_inputs, [](zo_obj& b) -> matrix<T>& { return b.get<matrix<T>>(); });
}

void cut_struct(const zo_obj& a, Outs& out, const distribution& dist, bool two_inputs)
{
    const auto& s = a.get<structure>();
    cell_array& c = make_blocks(out, a, dist, two_inputs,
                                [](const dim_vec& d) { return std::make_shared<zo_obj>(tc_struct, new structure(d)); });
    // Every block carries every field, in A's order, also a block without elements.
    const std::vector<std::string> names = s.fieldnames();
    for (const std::string& name : names)
        fill(s.get_field_table(name), c, dist, two_inputs,
             [&name](zo_obj& b) -> matrix<W>& { return b.get<structure>().create_field_table(name); });
}

void cut_cell(const zo_obj& a, Outs& out, const distribution& dist, bool two_inputs)
{
    cell_array& c = make_blocks(out, a, dist, two_inputs,
                                [](const dim_vec& d) { return std::make_shared<zo_obj>(tc_cell, new cell_array(d)); });
    fill<W>(a.get<cell_array>(), c, dist, two_inputs, [](zo_obj& b) -> matrix<W>& { return b.get<cell_array>(); });
}

// Time blocks show A's display format (datetime also its time zone).
void cut_datetime(const zo_obj& a, Outs& out, const distribution& dist, bool two_inputs)
{
    const auto& t = a.get<datetime>();
    const std::string format = t.format_utf8();
    const std::string zone = t.has_timezone() ? cellstruct::zone_id(t.timezone()) : std::string();
    cell_array& c = make_blocks(out, a, dist, two_inputs, [&](const dim_vec& d) {
        auto* p = new datetime(d);
        W b = std::make_shared<zo_obj>(tc_datetime, p);
        p->set_format(format);
        p->set_timezone(zone);
        return b;
    });
    fill(t.data(), c, dist, two_inputs, [](zo_obj& b) -> matrix<double>& { return b.get<datetime>().data(); });
}

template <class P, int Code> void cut_timed(const zo_obj& a, Outs& out, const distribution& dist, bool two_inputs)
{
    const auto& t = a.get<P>();
    cell_array& c = make_blocks(out, a, dist, two_inputs, [&](const dim_vec& d) {
        auto* p = new P(d);
        W b = std::make_shared<zo_obj>(Code, p);
        p->set_format(t.get_format());
        return b;
    });
    fill(t.data(), c, dist, two_inputs, [](zo_obj& b) -> auto& { return b.get<P>().data(); });
}

// Sparse blocks hold the stored entries inside them. Rows ascend within a
// column, so one walk over each column hands every entry to its row block.
template <class T> void cut_sparse(const zo_obj& a, Outs& out, const distribution& dist)
{
    const auto& s = a.get<sparse_matrix<T>>();
    const sizes& r = dist[0];
    const sizes& w = dist[1];
    const long nr = static_cast<long>(r.size());
    const long nc = static_cast<long>(w.size());
    auto* c = new cell_array(nr, nc);
    zo_obj result(tc_cell, c);
    if (nr > 0 && nc > 0) {
        std::vector<std::vector<triplet<T>>> entries(static_cast<std::size_t>(nr));
        long col = 0;
        for (long i = 0; i < nc; ++i) {
            const long bc = w[static_cast<std::size_t>(i)];
            for (auto& e : entries)
                e.clear();
            for (long k = 0; k < bc; ++k) {
                std::size_t j = 0;
                long first = 0;
                long end = r[0];
                for (long p = s.jc()[col + k]; p < s.jc()[col + k + 1]; ++p) {
                    const long row = s.ir()[p];
                    while (row >= end) {
                        first = end;
                        end += r[++j];
                    }
                    entries[j].push_back({row - first, k, s.pr()[p]});
                }
            }
            for (long j = 0; j < nr; ++j)
                (*c)[j + nr * i] = std::make_shared<zo_obj>(
                    a.type, new sparse_matrix<T>(entries[static_cast<std::size_t>(j)], r[static_cast<std::size_t>(j)], bc));
            col += bc;
        }
    }
    frame::write_result(out, 0, std::move(result));
}

bool cut_by_class(const zo_obj& a, Outs& out, const distribution& dist, bool two_inputs)
{
    auto table = [&](auto t) {
        cut_table<typename decltype(t)::type>(a, out, dist, two_inputs);
        return true;
    };
    auto sparse = [&](auto t) {
        cut_sparse<typename decltype(t)::type>(a, out, dist);
        return true;
    };
    switch (a.type) {
    case tc_string: return table(frame::tag<std::string>{});
    case tc_struct: cut_struct(a, out, dist, two_inputs); return true;
    case tc_cell: cut_cell(a, out, dist, two_inputs); return true;
    case tc_datetime: cut_datetime(a, out, dist, two_inputs); return true;
    case tc_duration: cut_timed<duration, tc_duration>(a, out, dist, two_inputs); return true;
    case tc_calendar_duration:
        cut_timed<calendar_duration, tc_calendar_duration>(a, out, dist, two_inputs);
        return true;
    default:
        return frame::dispatch_dense(a.type, table, [&] { return frame::dispatch_sparse(a.type, sparse, [] { return false; }); });
    }
}

} // namespace
} // namespace zenvol
