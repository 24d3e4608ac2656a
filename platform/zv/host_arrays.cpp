// Array constructors of the stand-in host: zeros, ones, complex, sparse, and
// plugin_value (a plug-in value, as a plug-in would hand one over).
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "class_switch.hpp"
#include "host_functions.hpp"
#include "messages.hpp"
#include "session.hpp"

namespace zv {

namespace {

using namespace zenvol;

[[noreturn]] void refuse(const std::string& why) { throw std::invalid_argument(why); }

// A message that names the function.
[[noreturn]] void refuse(const char* id, const std::string& fn) { refuse(internal::host_format(id, fn.c_str())); }

[[noreturn]] void refuse_count(const char* id) { refuse(internal::host_core_text(id)); }

void check_outputs(const Outs& out)
{
    if (out.size() > 1)
        refuse_count(internal::too_many_outputs_id);
}

void deliver(Outs& out, zo_obj&& v) { *out[0] = std::move(v); }

// The range test leans on the order of the class codes: whatever lies from tc_int8 to tc_single
// passes, so a class added between them would be taken as real numeric.
bool is_real_numeric(const zo_obj& v) { return (v.type >= tc_int8 && v.type <= tc_single) || v.type == tc_logical; }

// An empty or one-row char array counts as a word, and so does a string array of exactly one
// element; a char matrix of two rows does not. filled uses this to tell a trailing class name from
// a size.
bool is_text_word(const zo_obj& v)
{
    return (v.type == tc_char && v.get<payload_base>().rows() <= 1 && v.get<payload_base>().ndims() == 2) ||
           (v.type == tc_string && v.get<payload_base>().numel() == 1);
}

// The elements of a real numeric or logical array as doubles, column-major.
std::vector<double> numbers_of(const zo_obj& v)
{
    return with_dense_class(v.type, [&](auto t) {
        using T = typename decltype(t)::type;
        // with_dense_class compiles this lambda for each dense element type, string included, so
        // the other branch must return the same vector type; the return after its throw gives it
        // that type. An int64 beyond 2^53 may be rounded here.
        if constexpr (std::is_arithmetic_v<T>) {
            const auto& m = v.get<matrix<T>>();
            return std::vector<double>(m.begin(), m.end());
        } else {
            throw std::logic_error("not a real class");
            return std::vector<double>();
        }
    });
}

long size_of(const std::string& fn, double x)
{
    // NaN fails the comparison with its own floor, while an infinity passes it and needs the
    // isfinite test.
    if (!(x == std::floor(x)) || !std::isfinite(x))
        refuse(msg::sizes_not_integers, fn);
    if (x > 1e15)
        refuse(msg::size_too_large, fn);
    // The checks above keep the cast within long; a negative size counts as zero, so -2 gives 0
    // and 3 gives 3.
    return x < 0 ? 0 : static_cast<long>(x);
}

// Sizes as the language reads them: none [1 1], one scalar n [n n], one vector, or several scalars.
dim_vec read_sizes(const std::string& fn, const Ins& in, std::size_t count)
{
    if (count == 0)
        return {1, 1};
    for (std::size_t k = 0; k < count; ++k)
        if (!is_real_numeric(*in[k]))
            refuse(msg::sizes_not_real, fn);
    dim_vec d;
    if (count == 1) {
        std::vector<double> v = numbers_of(*in[0]);
        if (v.empty())
            refuse(msg::size_vector_empty, fn);
        for (double x : v)
            d.push_back(size_of(fn, x));
        // A lone scalar means a square: zeros(3) has d = [3] here and becomes 3x3, while zeros([2
        // 4]) keeps its two sizes.
        if (d.size() == 1)
            d.push_back(d[0]);
        return normalise_dims(d);
    }
    for (std::size_t k = 0; k < count; ++k) {
        std::vector<double> v = numbers_of(*in[k]);
        if (v.size() != 1)
            refuse(msg::size_not_scalar, fn);
        d.push_back(size_of(fn, v[0]));
    }
    return normalise_dims(d);
}

// Bytes of an array of these dimensions; 0 when even the count does not fit.
std::size_t request_bytes(const dim_vec& d, std::size_t element)
{
    // Multiplies step by step with an overflow check: for 2x3 doubles, bytes goes 8, 16, 48. The
    // figure only feeds the out-of-memory error.
    std::size_t bytes = element;
    for (long x : d)
        if (__builtin_mul_overflow(bytes, static_cast<std::size_t>(x), &bytes))
            return 0;
    return bytes;
}

int class_code_of(const std::string& fn, const std::string& name)
{
    static const std::pair<const char*, int> names[] = {
        {"int8", tc_int8},     {"int16", tc_int16},   {"int32", tc_int32},   {"int64", tc_int64},
        {"uint8", tc_uint8},   {"uint16", tc_uint16}, {"uint32", tc_uint32}, {"uint64", tc_uint64},
        {"double", tc_double}, {"single", tc_single}, {"logical", tc_logical}};
    for (const auto& [n, code] : names)
        if (name == n)
            return code;
    refuse(internal::host_format(msg::unknown_class, fn.c_str(), name.c_str()));
}

void filled(const std::string& fn, Ins& in, Outs& out, int value)
{
    check_outputs(out);
    std::size_t count = in.size();
    int code = tc_double;
    // Only the last input can be a class name. For zeros(2, 3, 'int8') count drops from 3 to 2, so
    // read_sizes sees just the numbers; a text anywhere else fails there as a size that is not
    // real.
    if (count > 0 && is_text_word(*in[count - 1])) {
        code = class_code_of(fn, in[count - 1]->as_string());
        --count;
    }
    dim_vec d = read_sizes(fn, in, count);
    deliver(out, with_dense_class(code, [&](auto t) {
                using T = typename decltype(t)::type;
                // The code is double or comes from class_code_of, so only arithmetic types run;
                // the other branch is there because the lambda is compiled for the remaining dense
                // classes too.
                if constexpr (std::is_arithmetic_v<T>) {
                    try {
                        return zo_obj(code, new matrix<T>(d, static_cast<T>(value)));
                    } catch (const std::bad_alloc&) {
                        // The host knows the size of this request: say it.
                        throw out_of_memory(request_bytes(d, sizeof(T)));
                    }
                } else {
                    return zo_obj();
                }
            }));
}

void host_zeros(Ins& in, Outs& out) { filled("zeros", in, out, 0); }
void host_ones(Ins& in, Outs& out) { filled("ones", in, out, 1); }

// complex(a) and complex(a, b) of real double or single arrays.
void host_complex(Ins& in, Outs& out)
{
    check_outputs(out);
    if (in.empty() || in.size() > 2)
        refuse_count(in.empty() ? internal::too_few_inputs_id : internal::too_many_inputs_id);
    for (const V& x : in)
        if (x->type != tc_double && x->type != tc_single)
            refuse(internal::host_text(msg::complex_classes));
    const zo_obj& a = *in[0];
    const zo_obj* b = in.size() == 2 ? in[1].get() : nullptr;
    long na = a.get<payload_base>().numel(), nb = b ? b->get<payload_base>().numel() : na;
    // The result takes a's shape unless a is a scalar and b is given, when it takes b's:
    // complex(1, [2 3]) is 1x2. Two non-scalars must agree in every dimension, not just in element
    // count.
    dim_vec d = a.get<payload_base>().dims();
    if (b && na != 1 && nb != 1 && b->get<payload_base>().dims() != d)
        refuse(internal::host_text(msg::complex_sizes));
    if (b && na == 1)
        d = b->get<payload_base>().dims();
    std::vector<double> re = numbers_of(a), im = b ? numbers_of(*b) : std::vector<double>(re.size(), 0.0);
    long n = dims_product(d);
    auto at = [](const std::vector<double>& v, long i) { return v.size() == 1 ? v[0] : v[static_cast<std::size_t>(i)]; };
    // One single operand makes the result single, and the other operand's doubles are narrowed.
    // Both branches keep the complex class even when the imaginary parts are all zero, unlike the
    // results of arithmetic.
    if (a.type == tc_single || (b && b->type == tc_single)) {
        auto* m = new matrix<complex_single>(d);
        for (long i = 0; i < n; ++i)
            (*m)[i] = complex_single(static_cast<float>(at(re, i)), static_cast<float>(at(im, i)));
        deliver(out, zo_obj(tc_complex_single, m));
    } else {
        auto* m = new matrix<complex_double>(d);
        for (long i = 0; i < n; ++i)
            (*m)[i] = complex_double(at(re, i), at(im, i));
        deliver(out, zo_obj(tc_complex_double, m));
    }
}

// Sparse values by the class of the value array.
int sparse_code_of(int dense)
{
    // 0 marks a class with no sparse form; callers must test for it before with_sparse_class,
    // which would read it as logical. Each code returned keeps the element type of its dense
    // class, so the source can be read as a matrix of the same T.
    switch (dense) {
    case tc_double: return tc_sparse_double;
    case tc_single: return tc_sparse_single;
    case tc_complex_double: return tc_sparse_complex_double;
    case tc_complex_single: return tc_sparse_complex_single;
    case tc_logical: return tc_sparse_logical;
    default: return 0;
    }
}

// Any code that is not sparse reads as sparse logical.
template <class F> auto with_sparse_class(int sparse_code, F&& f)
{
    return with_sparse_element(sparse_code, f, [&] { return f(tag<logical>{}); });
}

void sparse_of_dense(const zo_obj& a, Outs& out)
{
    if (is_sparse_code(a.type)) {
        deliver(out, zo_obj(a.type, a.get<payload_base>().clone()));
        return;
    }
    int code = sparse_code_of(a.type);
    if (!code)
        refuse(internal::host_text(msg::sparse_class));
    with_sparse_class(code, [&](auto t) {
        using T = typename decltype(t)::type;
        const auto& m = a.get<matrix<T>>();
        if (m.ndims() != 2)
            refuse(internal::host_text(msg::sparse_nd));
        std::vector<triplet<T>> tr;
        // Columns outside and rows inside yield triplets ordered by column, then row, with no
        // position twice, so this path skips the sort and merge of host_sparse. Element (r, c)
        // sits at r + c * rows in column-major storage.
        for (long c = 0; c < m.cols(); ++c)
            for (long r = 0; r < m.rows(); ++r)
                if (!is_stored_zero(m[r + c * m.rows()]))
                    tr.push_back({r, c, m[r + c * m.rows()]});
        deliver(out, zo_obj(code, new sparse_matrix<T>(tr, m.rows(), m.cols())));
    });
}

// which: the catalogue word for rows or columns. Any position a dimension
// can have is taken; whether the matrix fits in memory is its size's matter.
std::vector<long> indices_of(const zo_obj& v, const char* which)
{
    if (!is_real_numeric(v))
        refuse(msg::indices_not_real, internal::host_text(which));
    std::vector<long> out;
    for (double x : numbers_of(v)) {
        // Both tests are negated so that NaN is refused as well. An infinity passes them and is
        // stopped by the bound below.
        if (!(x == std::floor(x)) || !(x >= 1))
            refuse(msg::indices_not_positive, internal::host_text(which));
        // The bound is 2^63, the first double too large for a long, so it must be tested before
        // the cast. Accepted positions then go from one-based to zero-based, 1 becoming 0.
        if (x >= 9223372036854775808.0)
            refuse(msg::indices_too_large, internal::host_text(which));
        out.push_back(static_cast<long>(x) - 1);
    }
    return out;
}

// sparse(A), sparse(m,n), sparse(i,j,v), sparse(i,j,v,m,n), sparse(i,j,v,m,n,nzmax):
// entries at the same place are summed (logical: or).
void host_sparse(Ins& in, Outs& out)
{
    const std::string fn = "sparse";
    check_outputs(out);
    if (in.empty())
        refuse_count(internal::too_few_inputs_id);
    if (in.size() == 4)
        refuse(internal::host_text(msg::sparse_both_sizes));
    if (in.size() > 6)
        refuse_count(internal::too_many_inputs_id);
    if (in.size() == 1) {
        sparse_of_dense(*in[0], out);
        return;
    }
    if (in.size() == 2) {
        dim_vec d = read_sizes(fn, in, 2);
        deliver(out, zo_obj(tc_sparse_double, new sparse_matrix<double>(d[0], d[1], 0)));
        return;
    }
    std::vector<long> ii = indices_of(*in[0], msg::row_word), jj = indices_of(*in[1], msg::column_word);
    const zo_obj& vals = *in[2];
    int code = sparse_code_of(vals.type);
    if (!code)
        refuse(internal::host_text(msg::sparse_values_class));
    std::size_t nv = static_cast<std::size_t>(vals.get<payload_base>().numel());
    std::size_t n = std::max({ii.size(), jj.size(), nv});
    // The lists must share one length, except that a single element stands for every position:
    // lengths 3, 1, 3 pass, 3, 2, 3 do not.
    for (std::size_t len : {ii.size(), jj.size(), nv})
        if (len != n && len != 1)
            refuse(internal::host_text(msg::sparse_lengths));
    if (ii.empty() || jj.empty() || nv == 0)
        n = 0;
    // -1 means no size was given; size_of never yields a negative number, so a requested size of 0
    // stays distinct from it.
    long m_rows = -1, n_cols = -1;
    if (in.size() >= 5) {
        Ins sizes{in[3], in[4]};
        dim_vec s = read_sizes(fn, sizes, 2);
        m_rows = s[0];
        n_cols = s[1];
    }
    with_sparse_class(code, [&](auto t) {
        using T = typename decltype(t)::type;
        const auto& m = vals.get<matrix<T>>();
        std::vector<triplet<T>> tr;
        tr.reserve(n);
        // Starting from -1 makes a matrix without entries 0x0 when no size is given. Otherwise the
        // largest zero-based index plus one is the size: rows 1 and 3 give max_r 2, hence 3 rows.
        long max_r = -1, max_c = -1;
        for (std::size_t k = 0; k < n; ++k) {
            long r = ii[ii.size() == 1 ? 0 : k], c = jj[jj.size() == 1 ? 0 : k];
            max_r = std::max(max_r, r);
            max_c = std::max(max_c, c);
            tr.push_back({r, c, m[nv == 1 ? 0 : static_cast<long>(k)]});
        }
        if (m_rows < 0) {
            m_rows = max_r + 1;
            n_cols = max_c + 1;
        } else if (max_r >= m_rows || max_c >= n_cols) {
            refuse(internal::host_text(msg::sparse_beyond_size));
        }
        // Merging compares only neighbours, so equal positions must be adjacent first; the stable
        // sort also keeps them in input order, which fixes the order of floating-point additions.
        // Entries (1,1,2), (2,1,5), (1,1,3) sort to (1,1,2), (1,1,3), (2,1,5) and merge to
        // (1,1,5), (2,1,5).
        std::stable_sort(tr.begin(), tr.end(),
                         [](const auto& a, const auto& b) { return a.col != b.col ? a.col < b.col : a.row < b.row; });
        std::vector<triplet<T>> merged;
        for (const auto& e : tr) {
            if (!merged.empty() && merged.back().row == e.row && merged.back().col == e.col) {
                if constexpr (std::is_same_v<T, logical>)
                    merged.back().value = merged.back().value || e.value;
                else
                    merged.back().value += e.value;
            } else {
                merged.push_back(e);
            }
        }
        deliver(out, zo_obj(code, new sparse_matrix<T>(merged, m_rows, n_cols)));
    });
}

void host_plugin_value(Ins& in, Outs& out)
{
    check_outputs(out);
    if (in.size() > 1)
        refuse_count(internal::too_many_inputs_id);
    // No input gives an empty tag; otherwise the first input must convert to a single text.
    std::string tag_text = in.empty() ? std::string() : in[0]->as_string();
    deliver(out, zo_obj(tc_extern, new plugin_payload(tag_text)));
}

} // namespace

ZV_HOST_FUNCTION(zeros, host_zeros);
ZV_HOST_FUNCTION(ones, host_ones);
ZV_HOST_FUNCTION(complex, host_complex);
ZV_HOST_FUNCTION(sparse, host_sparse);
ZV_HOST_FUNCTION(plugin_value, host_plugin_value);

} // namespace zv
