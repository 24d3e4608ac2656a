// uniquetol: unique values, or rows, within a tolerance; and the default
// data scale that the tolerance builtins share.
#include <cmath>
#include <limits>
#include <map>

#include "frame/frame.hpp"
#include "sets/messages.hpp"
#include "sets/sets.hpp"
#include "sort/sort.hpp"
#include "zenvol/helpers.hpp"
#include "zenvol/numeric_cast.hpp"

namespace zenvol {

ZV_REGISTER(uniquetol, R"(
uniquetol 容差内的唯一值。

    C = uniquetol(A) 使用默认容差返回 A 中的唯一值：单精度输入为 1e-6，双精度输入为 1e-12。
        如果两个值 u 和 v 满足 abs(u-v) <= tol*max(abs(A(:)))，则它们在容差范围内。
    C = uniquetol(A,tol) 使用容差 tol 返回 A 中的唯一值。
    C = uniquetol(A,tol,occurrence) 指定每组容差内的值由哪一个代表：
        'lowest'（默认值）取最小值，'highest' 取最大值。
    [C,IA,IC] = uniquetol(___) 还返回索引向量 IA 和 IC，使得 C = A(IA) 且 A~C(IC)。
    [___] = uniquetol(___,Name,Value) 使用一个或多个名称-值对组参数指定选项：
        'ByRows'           - 为 true 时将 A 的每一行视为一个实体，逐列比较容差。
        'DataScale'        - 数据的缩放比例，标量或每列一个元素的向量；容差为 tol*DataScale。
                             某列的 DataScale 为 Inf 时忽略该列。
        'OutputAllIndices' - 为 true 时 IA 为元胞数组，每个元胞包含该组所有成员的索引。
        'PreserveRange'    - 为 true 时 C 的首尾元素为 A 的最小值和最大值。

    示例：
    A = [0.05 0.11 0.18; 0.18 0.21 0.29; 0.34 0.36 0.41];
    C = uniquetol(A, 0.1)
    C = uniquetol(A, 0.1, 'highest')
    [C,IA,IC] = uniquetol([1 1.5 2; 1.01 1.51 2.01; 4 6 8], 0.1)
    C = uniquetol([1 2; 1.05 2.02; 3 4], 0.05, 'ByRows', true)
)");

namespace {

// Option table: occurrence, the position of the DataScale value, and the three flags' values.
struct tol_options {
    bool highest = false;
    std::size_t data_scale_at = 0;
    double by_rows = 0, all_indices = 0, preserve = 0;
    std::map<std::string, bool> given;
};

bool is_text(const zo_obj& v)
{
    if (v.type == tc_char)
        return v.base()->numel() == 0 || (v.base()->dims().size() == 2 && v.base()->dims()[0] == 1);
    return v.type == tc_string && v.base()->numel() == 1;
}

std::string lowered(const zo_obj& v)
{
    std::string s = v.as_string();
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

bool is_prefix_of(const std::string& word, const char* keyword) { return std::string(keyword).rfind(word, 0) == 0; }

// The value of ByRows, OutputAllIndices or PreserveRange as a number: truth
// or the (real) value of a numeric or char scalar, dense or sparse; 0 for other classes.
double flag_value(const zo_obj& v)
{
    if (v.type >= tc_int8 && v.type <= tc_logical)
        return internal::as_real_numbers(*internal::matrix_numeric_cast(std::make_shared<const zo_obj>(v), tc_double)).at(0);
    if (is_sparse_code(v.type)) {
        const W d = internal::matrix_numeric_cast(std::make_shared<const zo_obj>(v), tc_double);
        if (d && d->type == tc_double)
            return d->get<matrix<double>>()[0];
        const W r = internal::matrix_numeric_cast(std::make_shared<const zo_obj>(v), tc_complex_double);
        return r ? r->get<matrix<complex_double>>()[0].real() : 0;
    }
    return 0;
}

tol_options uniquetol_options(const Ins& in)
{
    if (in[0]->type != tc_double && in[0]->type != tc_single)
        frame::user_error(sets_msg::tol_real_full);
    tol_options o;
    std::size_t start = in.size() > 2 ? 3 : 2;
    for (std::size_t p = 1; p <= 2 && p < in.size(); ++p) {
        if (!is_text(*in[p]))
            continue;
        const std::string w = lowered(*in[p]);
        o.highest = is_prefix_of(w, "highest");
        start = o.highest || is_prefix_of(w, "lowest") ? p + 1 : p;
        break;
    }
    const long a_dims = long(in[0]->base()->dims().size());
    for (std::size_t q = start; q < in.size(); q += 2) {
        if (!is_text(*in[q]))
            frame::user_error(sets_msg::unknown_option);
        static const char* names[] = {"datascale", "byrows", "outputallindices", "preserverange"};
        static const char* shown[] = {"DataScale", "ByRows", "OutputAllIndices", "PreserveRange"};
        const std::string w = lowered(*in[q]);
        int which = 0;
        while (which < 4 && !is_prefix_of(w, names[which]))
            ++which;
        if (which == 4)
            frame::user_error(sets_msg::unknown_option_names);
        const bool has_value = q + 1 < in.size();
        if (which == 0) {
            if (!has_value)
                frame::user_error(sets_msg::datascale_needs_value);
            if (in[q + 1]->type != tc_double && in[q + 1]->type != tc_single)
                frame::user_error(sets_msg::datascale_class);
            if (!o.given["DataScale"])
                o.data_scale_at = q + 1;
            o.given["DataScale"] = true;
            continue;
        }
        if (which == 1 && a_dims >= 3)
            frame::user_error(sets_msg::byrows_needs_2d);
        if (!has_value)
            frame::user_error(sets_msg::option_needs_value, shown[which]);
        bool scalar = true;
        try {
            for (long d : internal::getDimVec(*in[q + 1]))
                scalar = scalar && d == 1;
        } catch (const std::invalid_argument&) {
            scalar = false;
        }
        if (!scalar)
            frame::user_error(sets_msg::option_logical_scalar, shown[which]);
        if (o.given[shown[which]])
            continue;
        o.given[shown[which]] = true;
        const double v = flag_value(*in[q + 1]);
        (which == 1 ? o.by_rows : which == 2 ? o.all_indices : o.preserve) = v;
    }
    return o;
}

// Entry j is the tolerance of column j of X (k columns).
std::vector<double> uniquetol_tolerances(const Ins& in, const matrix<double>& x, long k, const tol_options& o,
                                         bool single_input)
{
    double tol = single_input ? 1e-6 : 1e-12;
    if (in.size() > 1) {
        if (in[1]->type == tc_double || in[1]->type == tc_single) {
            if (in[1]->base()->numel() != 1)
                frame::user_error(sets_msg::tol_scalar);
            tol = internal::as_real_numbers(*in[1]).at(0);
        } else if (!is_text(*in[1])) {
            frame::user_error(sets_msg::tol_scalar);
        }
    }
    std::vector<double> t(static_cast<std::size_t>(k));
    if (o.data_scale_at > 0) {
        const std::vector<double> d = internal::as_real_numbers(*in[o.data_scale_at]);
        if (o.by_rows != 0 ? (d.size() != 1 && long(d.size()) != k) : d.size() != 1)
            frame::user_error(o.by_rows != 0 ? sets_msg::datascale_byrows_shape : sets_msg::datascale_scalar);
        for (long j = 0; j < k; ++j) {
            const double dj = d.size() == 1 ? d[0] : d[std::size_t(j)];
            t[std::size_t(j)] = std::isinf(dj) ? std::numeric_limits<double>::infinity() : tol * dj;
        }
        return t;
    }
    const V xv = std::make_shared<const zo_obj>(tc_double, std::make_shared<matrix<double>>(x));
    std::fill(t.begin(), t.end(), tol * (x.numel() == 0 ? 1.0 : data_scale_max_abs(xv)));
    return t;
}

// Groups of sorted places, each listed in walk order, one after another;
// group 0 holds the smallest values.
struct group_list {
    std::vector<std::int64_t> members;
    std::vector<std::int64_t> starts; // where each group begins in members, then members.size()
    std::int64_t size() const { return std::int64_t(starts.size()) - 1; }
    std::int64_t front(std::int64_t q) const { return members[std::size_t(starts[std::size_t(q)])]; }
    std::int64_t back(std::int64_t q) const { return members[std::size_t(starts[std::size_t(q + 1)] - 1)]; }
    void open(std::int64_t first)
    {
        starts.push_back(std::int64_t(members.size()));
        members.push_back(first);
    }
    void close() { starts.push_back(std::int64_t(members.size())); }
    // The groups in reverse order, each keeping its own member order.
    void reverse_groups()
    {
        std::vector<std::int64_t> m;
        std::vector<std::int64_t> st;
        m.reserve(members.size());
        for (std::int64_t q = size() - 1; q >= 0; --q) {
            st.push_back(std::int64_t(m.size()));
            m.insert(m.end(), members.begin() + starts[std::size_t(q)], members.begin() + starts[std::size_t(q + 1)]);
        }
        st.push_back(std::int64_t(m.size()));
        members.swap(m);
        starts.swap(st);
    }
};

group_list element_groups(const double* s, std::int64_t n, double t, bool highest)
{
    group_list g;
    g.members.reserve(std::size_t(n));
    auto near = [&](std::int64_t a, std::int64_t b) { return std::fabs(s[a] - s[b]) <= t; };
    if (!highest) {
        for (std::int64_t b = 0; b < n;) {
            g.open(b);
            std::int64_t e = b + 1;
            while (e < n && near(e, b))
                g.members.push_back(e++);
            b = e;
        }
    } else {
        for (std::int64_t b = n - 1; b >= 0;) {
            g.open(b);
            std::int64_t e = b - 1;
            while (e >= 0 && near(e, b))
                g.members.push_back(e--);
            b = e;
        }
    }
    g.close();
    if (highest)
        g.reverse_groups();
    return g;
}

// Rows of the sorted matrix S (m-by-k, column-major) within tolerance of a
// group's first row. The first column is sorted, NaNs last, so the rows that
// can join a start stand in a window beside it, plus the NaN rows.
group_list row_groups(const double* s, std::int64_t m, std::int64_t k, const std::vector<double>& t, bool highest)
{
    auto passes = [&](std::int64_t r, std::int64_t b, std::int64_t j) {
        const double tj = t[std::size_t(j)];
        if (tj == std::numeric_limits<double>::infinity())
            return true;
        const double d = std::fabs(s[j * m + r] - s[j * m + b]);
        return d <= tj || std::isnan(d) || std::isnan(tj);
    };
    auto belongs = [&](std::int64_t r, std::int64_t b) {
        for (std::int64_t j = 0; j < k; ++j)
            if (!passes(r, b, j))
                return false;
        return true;
    };
    std::int64_t numbers = m; // rows whose first column is not NaN come first
    while (numbers > 0 && std::isnan(s[numbers - 1]))
        --numbers;
    const double t0 = t.empty() ? 0 : t[0];
    const bool window = k > 0 && !std::isnan(t0) && t0 != std::numeric_limits<double>::infinity();
    std::vector<std::uint8_t> taken(static_cast<std::size_t>(m), 0);
    group_list g;
    auto take = [&](std::int64_t r, std::int64_t b) {
        if (!taken[std::size_t(r)] && belongs(r, b)) {
            taken[std::size_t(r)] = 1;
            g.members.push_back(r);
        }
    };
    if (!highest) {
        for (std::int64_t b = 0; b < m; ++b) {
            if (taken[std::size_t(b)])
                continue;
            taken[std::size_t(b)] = 1;
            g.open(b);
            std::int64_t r = b + 1;
            if (window && b < numbers) {
                for (; r < numbers && passes(r, b, 0); ++r)
                    take(r, b);
                r = numbers;
            }
            for (; r < m; ++r)
                take(r, b);
        }
    } else {
        for (std::int64_t b = m - 1; b >= 0; --b) {
            if (taken[std::size_t(b)])
                continue;
            taken[std::size_t(b)] = 1;
            g.open(b);
            for (std::int64_t r = b - 1; r >= 0; --r) {
                if (window && b < numbers && !passes(r, b, 0))
                    break;
                take(r, b);
            }
        }
    }
    g.close();
    if (highest)
        g.reverse_groups();
    return g;
}

// C, ia (or the cell of all positions) and ic from the groups.
void uniquetol_outputs(const matrix<double>& x, const matrix<double>& s, const double* p, const group_list& g,
                       Outs& out, bool rows, bool highest, bool all_indices, bool preserve, bool row_vector)
{
    const long gn = long(g.size());
    const long m = rows ? x.dims()[0] : long(x.numel());
    const long k = rows ? x.dims()[1] : 1;
    auto* c = new matrix<double>(rows ? dim_vec{gn, k} : (row_vector ? dim_vec{1, gn} : dim_vec{gn, 1}));
    for (long q = 0; q < gn; ++q)
        for (long j = 0; j < k; ++j)
            (*c)[j * gn + q] = x[j * m + long(p[g.front(q)]) - 1];
    std::vector<double> ia(static_cast<std::size_t>(gn));
    for (long q = 0; q < gn; ++q)
        ia[std::size_t(q)] = p[g.front(q)];
    if (preserve && m > 0) {
        if (!rows) {
            (*c)[0] = s[0];
            (*c)[gn - 1] = s[m - 1];
        }
        const long end = highest ? 0 : gn - 1;
        const std::int64_t last = g.back(end);
        ia[std::size_t(end)] = p[last];
        if (rows)
            for (long j = 0; j < k; ++j)
                (*c)[j * gn + end] = x[j * m + long(p[last]) - 1];
    }
    out[0] = std::make_shared<zo_obj>(tc_double, c);
    if (out.size() >= 2) {
        if (all_indices) {
            auto* cell = new cell_array(dim_vec{gn, 1});
            for (long q = 0; q < gn; ++q) {
                const std::int64_t b = g.starts[std::size_t(q)], e = g.starts[std::size_t(q + 1)];
                auto* members = new matrix<double>(dim_vec{long(e - b), 1});
                for (std::int64_t i = b; i < e; ++i)
                    (*members)[long(i - b)] = p[g.members[std::size_t(i)]];
                std::sort(members->begin(), members->end());
                (*cell)[q] = std::make_shared<zo_obj>(tc_double, members);
            }
            out[1] = std::make_shared<zo_obj>(tc_cell, cell);
        } else {
            auto* im = new matrix<double>(dim_vec{gn, 1});
            std::copy(ia.begin(), ia.end(), im->begin());
            out[1] = std::make_shared<zo_obj>(tc_double, im);
        }
    }
    if (out.size() >= 3) {
        auto* ic = new matrix<double>(dim_vec{m, 1});
        for (long q = 0; q < gn; ++q)
            for (std::int64_t i = g.starts[std::size_t(q)]; i < g.starts[std::size_t(q + 1)]; ++i)
                (*ic)[long(p[g.members[std::size_t(i)]]) - 1] = double(q + 1);
        out[2] = std::make_shared<zo_obj>(tc_double, ic);
    }
}

void answer_empty(Outs& out, int code, bool all_indices)
{
    out[0] = code == tc_single ? std::make_shared<zo_obj>(tc_single, new matrix<single>(0, 1))
                               : std::make_shared<zo_obj>(tc_double, new matrix<double>(0, 1));
    if (out.size() >= 2)
        out[1] = all_indices ? std::make_shared<zo_obj>(tc_cell, new cell_array(0, 1))
                             : std::make_shared<zo_obj>(tc_double, new matrix<double>(0, 1));
    if (out.size() >= 3)
        out[2] = std::make_shared<zo_obj>(tc_double, new matrix<double>(0, 1));
}

} // namespace

double data_scale_max_abs(const V& value)
{
    if ((is_dense_code(value->type) || value->type == tc_string) && value->base()->numel() == 0)
        return 1.0;
    auto largest = [](const double* x, long n) {
        double m = std::fabs(x[0]);
        for (long i = 1; i < n; ++i)
            if (std::fabs(x[i]) > m)
                m = std::fabs(x[i]);
        return m;
    };
    if (value->type == tc_double) {
        const auto& x = value->get<matrix<double>>();
        return largest(x.data(), x.numel());
    }
    const std::vector<double> x = internal::as_real_numbers(*value);
    return x.empty() ? 1.0 : largest(x.data(), long(x.size()));
}

void builtin_uniquetol(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 8, 1, 3);
    const tol_options o = uniquetol_options(in);
    const dim_vec dims = in[0]->base()->dims();
    const bool row_vector = dims.size() == 2 && dims[0] == 1 && dims[1] >= 1;
    const bool by_rows = o.by_rows != 0, all_indices = o.all_indices != 0, preserve = o.preserve != 0;
    const bool single_input = in[0]->type == tc_single;
    const W a = internal::matrix_numeric_cast<tc_double>(in[0]);
    const auto& x = a->get<matrix<double>>();
    // The data in order: rows, or the elements as one column.
    matrix<double> column;
    const matrix<double>* data = &x;
    matrix<double> sorted;
    std::vector<double> positions;
    if (by_rows) {
        // Ascending by the first column, ties by the next ones, NaN last,
        // equal rows in their order.
        Ins sort_in{a};
        Outs sort_out = frame::fresh_slots(2);
        builtin_sortrows(sort_in, sort_out);
        sorted = std::move(sort_out[0]->get<matrix<double>>());
        const auto& pm = sort_out[1]->get<matrix<double>>();
        positions.assign(pm.begin(), pm.end());
    } else {
        column = matrix<double>(dim_vec{long(x.numel()), 1});
        std::copy(x.begin(), x.end(), column.begin());
        data = &column;
        Ins sort_in{std::make_shared<const zo_obj>(tc_double, std::make_shared<matrix<double>>(column))};
        Outs sort_out = frame::fresh_slots(2);
        builtin_sort(sort_in, sort_out);
        sorted = sort_out[0]->get<matrix<double>>();
        const auto& pm = sort_out[1]->get<matrix<double>>();
        positions.assign(pm.begin(), pm.end());
    }
    const long k = by_rows ? dims[1] : 1;
    const std::vector<double> t = uniquetol_tolerances(in, *data, k, o, single_input);
    if (x.numel() == 0)
        return answer_empty(out, in[0]->type, all_indices);
    const group_list g = by_rows ? row_groups(sorted.data(), dims[0], k, t, o.highest)
                                 : element_groups(sorted.data(), sorted.numel(), t[0], o.highest);
    uniquetol_outputs(*data, sorted, positions.data(), g, out, by_rows, o.highest, all_indices, preserve, row_vector);
    if (single_input)
        out[0] = internal::matrix_numeric_cast<tc_single>(out[0]);
}

} // namespace zenvol
