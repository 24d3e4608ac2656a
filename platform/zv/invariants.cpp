#include "invariants.hpp"

namespace zv {

namespace {

using namespace zenvol;

std::string dims_text(const dim_vec& d)
{
    std::string s = "[";
    for (std::size_t k = 0; k < d.size(); ++k)
        s += (k ? " " : "") + std::to_string(d[k]);
    return s + "]";
}

std::string check_dims(const dim_vec& d)
{
    if (d.size() < 2)
        return "dimension vector " + dims_text(d) + " has fewer than two entries";
    if (d.size() > 2 && d.back() == 1)
        return "dimension vector " + dims_text(d) + " keeps a trailing 1";
    for (long x : d)
        if (x < 0)
            return "dimension vector " + dims_text(d) + " has a negative extent";
    return {};
}

template <class T> std::string check_dense(const matrix<T>& m)
{
    if (std::string e = check_dims(m.dims()); !e.empty())
        return e;
    long n = 1;
    for (long x : m.dims())
        n *= x;
    if (m.numel() != n)
        return "numel " + std::to_string(m.numel()) + " differs from the dimensions " + dims_text(m.dims());
    const dim_vec& s = m.strides();
    long expect = 1;
    if (s.size() != m.dims().size())
        return "stride vector length differs from the dimension vector";
    for (std::size_t k = 0; k < s.size(); ++k) {
        if (s[k] != expect)
            return "stride vector " + dims_text(s) + " is not canonical for " + dims_text(m.dims());
        expect *= m.dims()[k];
    }
    if (n > 0 && !m.data())
        return "non-empty payload without data";
    return {};
}

template <class T> std::string check_sparse(const sparse_matrix<T>& s)
{
    if (s.dims().size() != 2)
        return "sparse payload with dimension vector " + dims_text(s.dims());
    long rows = s.rows(), cols = s.cols();
    if (rows < 0 || cols < 0)
        return "sparse payload with a negative size";
    const long* jc = s.jc();
    const long* jce = s.jce();
    const long* ir = s.ir();
    if (jc[0] != 0)
        return "sparse jc[0] is " + std::to_string(jc[0]) + ", not 0";
    for (long c = 0; c < cols; ++c) {
        std::string at = " in column " + std::to_string(c);
        if (jce[c] != jc[c + 1])
            return "sparse jce[c] differs from jc[c+1]" + at + " (not compressed)";
        if (jc[c + 1] < jc[c])
            return "sparse column starts descend" + at;
        for (long q = jc[c]; q < jc[c + 1]; ++q) {
            if (ir[q] < 0 || ir[q] >= rows)
                return "sparse row index " + std::to_string(ir[q]) + " out of range" + at;
            if (q > jc[c] && ir[q] <= ir[q - 1])
                return "sparse row indices not strictly ascending" + at;
            if (is_stored_zero(s.pr()[q]))
                return "sparse payload stores a zero at row " + std::to_string(ir[q]) + at;
        }
    }
    if (jc[cols] != s.nnz())
        return "sparse jc[cols] differs from nnz";
    if (s.size() != s.nnz())
        return "sparse size() " + std::to_string(s.size()) + " differs from nnz " + std::to_string(s.nnz());
    return {};
}

std::string check(const zo_obj& v, const std::string& where);

std::string check_elements(const matrix<W>& m, const std::string& where, const char* what)
{
    if (std::string e = check_dense(m); !e.empty())
        return e;
    for (long i = 0; i < m.numel(); ++i) {
        std::string at = where + what + "(" + std::to_string(i + 1) + ")";
        if (!m[i])
            return at + ": no value object";
        if (std::string e = check(*m[i], at); !e.empty())
            return e;
    }
    return {};
}

std::string check_payload(const zo_obj& v, const std::string& where)
{
    switch (v.type) {
    case tc_int8: return check_dense(v.get<matrix<int8>>());
    case tc_int16: return check_dense(v.get<matrix<int16>>());
    case tc_int32: return check_dense(v.get<matrix<int32>>());
    case tc_int64: return check_dense(v.get<matrix<int64>>());
    case tc_uint8: return check_dense(v.get<matrix<uint8>>());
    case tc_uint16: return check_dense(v.get<matrix<uint16>>());
    case tc_uint32: return check_dense(v.get<matrix<uint32>>());
    case tc_uint64: return check_dense(v.get<matrix<uint64>>());
    case tc_double: return check_dense(v.get<matrix<double>>());
    case tc_single: return check_dense(v.get<matrix<single>>());
    case tc_complex_double: return check_dense(v.get<matrix<complex_double>>());
    case tc_complex_single: return check_dense(v.get<matrix<complex_single>>());
    case tc_char: return check_dense(v.get<matrix<char>>());
    case tc_logical: return check_dense(v.get<matrix<logical>>());
    case tc_string: return check_dense(v.get<matrix<std::string>>());
    case tc_sparse_double: return check_sparse(v.get<sparse_matrix<double>>());
    case tc_sparse_single: return check_sparse(v.get<sparse_matrix<single>>());
    case tc_sparse_complex_double: return check_sparse(v.get<sparse_matrix<complex_double>>());
    case tc_sparse_complex_single: return check_sparse(v.get<sparse_matrix<complex_single>>());
    case tc_sparse_logical: return check_sparse(v.get<sparse_matrix<logical>>());
    case tc_cell: return check_elements(v.get<cell_array>(), where, "{}");
    case tc_struct: {
        const auto& s = v.get<structure>();
        if (std::string e = check_dims(s.dims()); !e.empty())
            return e;
        for (const std::string& name : s.fieldnames()) {
            const matrix<W>& t = s.get_field_table(name);
            if (t.dims() != s.dims())
                return where + "." + name + ": field table " + dims_text(t.dims()) + " differs from the struct's " +
                       dims_text(s.dims());
            if (std::string e = check_elements(t, where + "." + name, ""); !e.empty())
                return e;
        }
        return {};
    }
    case tc_table:
    case tc_timetable: {
        const auto& t = v.get<tabular_base>();
        if (std::string e = check_dims(t.dims()); !e.empty())
            return e;
        if (static_cast<long>(t.col_names().size()) != t.width())
            return "table with " + std::to_string(t.width()) + " variables and " +
                   std::to_string(t.col_names().size()) + " names";
        const std::size_t labels = v.type == tc_table ? v.get<table>().row_names().size()
                                                      : v.get<timetable>().row_names().size();
        // One row name or row time for every row, or none at all.
        if (labels != 0 && labels != static_cast<std::size_t>(t.height()))
            return where + ": " + std::to_string(labels) + " row labels for " + std::to_string(t.height()) + " rows";
        for (long k = 0; k < t.width(); ++k) {
            std::string at = where + "." + (k < static_cast<long>(t.col_names().size())
                                                ? t.col_names()[static_cast<std::size_t>(k)]
                                                : std::to_string(k));
            V c = t.column(k);
            if (!c)
                return at + ": no value object";
            const bool fits = tabular_base::one_element(*c) ? t.height() <= 1 : c->base()->rows() == t.height();
            if (c->payload && !fits)
                return at + ": variable with " + std::to_string(c->base()->rows()) + " rows in a table of height " +
                       std::to_string(t.height());
            if (std::string e = check(*c, at); !e.empty())
                return e;
        }
        return {};
    }
    case tc_categorical: {
        const auto& c = v.get<categorical>();
        if (std::string e = check_dense(c.codes()); !e.empty())
            return e;
        if (c.category_names().empty() || !c.category_names()[0].empty())
            return "categorical without the reserved entry \"\" first";
        for (int64 k : c.codes())
            if (k < 0 || static_cast<std::size_t>(k) >= c.category_names().size())
                return "categorical code " + std::to_string(k) + " out of range";
        return {};
    }
    case tc_datetime: return check_dense(v.get<datetime>().data());
    case tc_duration: return check_dense(v.get<duration>().data());
    case tc_calendar_duration: return check_dense(v.get<calendar_duration>().data());
    case tc_variable_list: {
        const auto& l = v.get<VariableList>().data();
        for (std::size_t k = 0; k < l.size(); ++k) {
            std::string at = where + "<list " + std::to_string(k + 1) + ">";
            if (!l[k])
                return at + ": no value object";
            if (std::string e = check(*l[k], at); !e.empty())
                return e;
        }
        return {};
    }
    case tc_handle:
    case tc_object:
        for (const auto& [name, value] : v.get<object_base>().properties())
            if (value)
                if (std::string e = check(*value, where + "." + name); !e.empty())
                    return e;
        return {};
    default: return {};
    }
}

int check_depth = 0;

std::string check(const zo_obj& v, const std::string& where)
{
    if (v.type == tc_none || v.type == tc_extern)
        return {};
    struct level {
        level() { ++check_depth; }
        ~level() { --check_depth; }
    } guard;
    if (check_depth > 500)
        return where + ": nested too deeply to check";
    if (!v.payload)
        return (where.empty() ? "value" : where) + ": type " + std::to_string(v.type) + " without a payload";
    std::string e = check_payload(v, where);
    if (!e.empty() && e.rfind(where, 0) != 0)
        e = (where.empty() ? "" : where + ": ") + e;
    return e;
}

} // namespace

std::string check_invariants(const zo_obj& v) { return check(v, ""); }

} // namespace zv
