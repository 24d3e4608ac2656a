#pragma once
// The four frames of the set-difference cores (dense or sparse U against
// dense or sparse B). Each pair of classes only reads its operands into
// tokens (setdiff_keys.hpp); the frames work on tokens and are instantiated
// per class of U and key type, so the 249 pairs stay cheap to build. Only
// the *_kernels.cpp files that instantiate the cores include this header.
//
// Elements are found in B through B's keys, sorted once, and rows through
// their key signatures, sorted once: each decision is the one that the
// nested scans of every element (row) of U against every element (row) of B
// would reach, and the survivors keep U's order.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <vector>

#include "frame/scratch.hpp"
#include "sets/setdiff_keys.hpp"
#include "sets/setdiff_mixed.hpp"
#include "sets/sets.hpp"
#include "sets/unique_sparse.hpp" // the zero finders by element type
#include "zenvol/helpers.hpp"

namespace zenvol::sets::difference {

inline bool has_key(token_state s) { return s == token_state::value || s == token_state::zero || s == token_state::odd; }

// The keys of B's tokens, sorted and without repeats, and lookups in them.
// Lookups of ascending keys (U in sorted order) gallop on from the previous one.
template <class K> class key_index {
public:
    [[gnu::noinline]] key_index(const token<K>* t, long n)
    {
        keys_.reserve(static_cast<std::size_t>(n));
        for (long j = 0; j < n; ++j)
            if (has_key(t[j].state))
                keys_.push_back(t[j].key);
        std::sort(keys_.begin(), keys_.end());
        keys_.erase(std::unique(keys_.begin(), keys_.end()), keys_.end());
    }

    bool contains(const token<K>& t)
    {
        if (!has_key(t.state))
            return false;
        const K& k = t.key;
        const std::size_t n = keys_.size();
        std::size_t lo = 0;
        if (seen_ && !(k < last_)) {
            lo = hint_;
            std::size_t step = 1;
            while (lo + step < n && keys_[lo + step] < k) {
                lo += step;
                step *= 2;
            }
        }
        const auto it = std::lower_bound(keys_.begin() + static_cast<std::ptrdiff_t>(lo), keys_.end(), k);
        hint_ = static_cast<std::size_t>(it - keys_.begin());
        last_ = k;
        seen_ = true;
        return it != keys_.end() && *it == k;
    }

private:
    frame::scratch_vector<K> keys_;
    K last_{};
    std::size_t hint_ = 0;
    bool seen_ = false;
};

// The tokens of an operand, as long as it: their pages come from the scratch pool.
template <class K> using token_list = frame::scratch_vector<token<K>>;

// One operand's rows as lists of (column, token), ascending by column;
// columns missing from a list are unstored elements of a sparse operand.
template <class K> struct token_rows {
    frame::scratch_vector<long> start; // rows + 1 offsets into col and tok
    frame::scratch_vector<long> col;
    token_list<K> tok;
    long rows() const { return static_cast<long>(start.size()) - 1; }
};

// The rows of a dense column-major matrix whose elements were read into t.
template <class K> [[gnu::noinline]] token_rows<K> dense_rows(const token<K>* t, long r, long c)
{
    token_rows<K> out;
    out.start.resize(static_cast<std::size_t>(r + 1));
    out.col.resize(static_cast<std::size_t>(r * c));
    out.tok.resize(static_cast<std::size_t>(r * c));
    for (long i = 0; i <= r; ++i)
        out.start[static_cast<std::size_t>(i)] = i * c;
    for (long i = 0; i < r; ++i)
        for (long j = 0; j < c; ++j) {
            out.col[static_cast<std::size_t>(i * c + j)] = j;
            out.tok[static_cast<std::size_t>(i * c + j)] = t[i + j * r];
        }
    return out;
}

// The rows of a sparse matrix from its transpose (r columns, compressed
// arrays jc and ir), whose stored values were read into t.
template <class K>
[[gnu::noinline]] token_rows<K> sparse_rows(const long* jc, const long* ir, long r, token_list<K>&& t)
{
    token_rows<K> out;
    out.start.assign(jc, jc + r + 1);
    out.col.assign(ir, ir + jc[r]);
    out.tok = std::move(t);
    return out;
}
template <class K, class T> token_rows<K> sparse_rows(const sparse_matrix<T>& tr, token_list<K>&& t)
{
    return sparse_rows(tr.jc(), tr.ir(), tr.cols(), std::move(t));
}

// One column of a row of U against the same column of a row of B. An
// unstored element equals an unstored one or an element that is zero in its
// own class; elements that both read compare by key.
inline bool implicit_matches(token_state s) { return s == token_state::implicit || s == token_state::zero; }
template <class K> bool column_matches(const token<K>& u, const token<K>& b)
{
    if (u.state == token_state::implicit)
        return implicit_matches(b.state);
    if (b.state == token_state::implicit)
        return implicit_matches(u.state);
    return has_key(u.state) && has_key(b.state) && u.key == b.key;
}

// Row iu of U against row ib of B, column by column (q columns in all).
template <class K> bool rows_match(const token_rows<K>& u, long iu, const token_rows<K>& b, long ib, long q)
{
    const token<K> none{K{}, token_state::implicit};
    long pu = u.start[iu], eu = u.start[iu + 1], pb = b.start[ib], eb = b.start[ib + 1];
    while (pu < eu || pb < eb) {
        const long cu = pu < eu ? u.col[pu] : q, cb = pb < eb ? b.col[pb] : q;
        const long c = std::min(cu, cb);
        if (c >= q)
            break;
        const token<K>& tu = cu == c ? u.tok[pu++] : none;
        const token<K>& tb = cb == c ? b.tok[pb++] : none;
        if (!column_matches(tu, tb))
            return false;
    }
    return true;
}

// Which rows of U occur in B. A row of keyed and zero elements is settled by
// its signature (the columns and keys of its keyed elements), looked up among
// B's signatures sorted once; a row of B that holds an element that cannot
// match is left out. Rows with an odd element (one that rounds to the zero
// key) are compared column by column, as are tiny pairs.
template <class K> [[gnu::noinline]] std::vector<std::uint8_t> rows_found(const token_rows<K>& u, const token_rows<K>& b, long q)
{
    const long nu = u.rows(), nb = b.rows();
    std::vector<std::uint8_t> found(static_cast<std::size_t>(nu), 0);
    if (nb == 0)
        return found;
    // 0: a signature row, 1: holds an odd element, 2: can match nothing.
    auto kind = [](const token_rows<K>& r, long i) {
        int k = 0;
        for (long p = r.start[i]; p < r.start[i + 1]; ++p) {
            const token_state s = r.tok[p].state;
            if (s == token_state::none)
                return 2;
            if (s == token_state::odd)
                k = 1;
        }
        return k;
    };
    // Signature entries: the keyed elements (zero and unstored ones are left out).
    auto next_keyed = [](const token_rows<K>& r, long p, long e) {
        while (p < e && r.tok[p].state != token_state::value)
            ++p;
        return p;
    };
    // <0, 0, >0 as signature a of row ia of x sorts before, with, after row ib of y.
    auto compare = [&](const token_rows<K>& x, long ia, const token_rows<K>& y, long ib) {
        long pa = next_keyed(x, x.start[ia], x.start[ia + 1]), ea = x.start[ia + 1];
        long pb = next_keyed(y, y.start[ib], y.start[ib + 1]), eb = y.start[ib + 1];
        while (pa < ea && pb < eb) {
            if (x.col[pa] != y.col[pb])
                return x.col[pa] < y.col[pb] ? -1 : 1;
            if (x.tok[pa].key < y.tok[pb].key)
                return -1;
            if (y.tok[pb].key < x.tok[pa].key)
                return 1;
            pa = next_keyed(x, pa + 1, ea);
            pb = next_keyed(y, pb + 1, eb);
        }
        return pa < ea ? 1 : pb < eb ? -1 : 0;
    };
    std::vector<long> plain, odd;
    for (long j = 0; j < nb; ++j) {
        const int k = kind(b, j);
        if (k == 0)
            plain.push_back(j);
        else if (k == 1)
            odd.push_back(j);
    }
    std::sort(plain.begin(), plain.end(), [&](long x, long y) { return compare(b, x, b, y) < 0; });
    for (long i = 0; i < nu; ++i) {
        const int k = kind(u, i);
        if (k == 2)
            continue;
        bool hit = false;
        if (k == 1) {
            for (long j = 0; j < nb && !hit; ++j)
                hit = rows_match(u, i, b, j, q);
        } else {
            const auto it = std::lower_bound(plain.begin(), plain.end(), i,
                                             [&](long j, long) { return compare(b, j, u, i) < 0; });
            hit = it != plain.end() && compare(b, *it, u, i) == 0;
            for (std::size_t o = 0; o < odd.size() && !hit; ++o)
                hit = rows_match(u, i, b, odd[o], q);
        }
        found[static_cast<std::size_t>(i)] = hit;
    }
    return found;
}

// The positions output: a new double value of n entries, a row under "legacy".
struct index_result {
    W value;
    matrix<double>* m;
    index_result(long n, bool legacy)
    {
        // Unwritten: every writer fills what it keeps, then sizes it.
        m = new matrix<double>(legacy ? dim_vec{1, n} : dim_vec{n, 1}, uninitialized);
        value = std::make_shared<zo_obj>(tc_double, m);
    }
    void deliver(Outs& out) const
    {
        if (out.size() >= 2)
            out[1] = value;
    }
};

inline bool rows_mode(options& opt) { return opt["row"] != 0 || opt["rows"] != 0; }

// The sparse output 0, a new value built from the survivors' triplets.
template <class T> void deliver_sparse(Outs& out, const std::vector<triplet<T>>& t, long r, long c)
{
    out[0] = std::make_shared<zo_obj>(sparse_code<T>::value, new sparse_matrix<T>(t, r, c));
}

// Dense U: writes the survivors of rows mode (found says which rows of U
// occur in B) into r and idx.
template <class U>
[[gnu::noinline]] long keep_dense_rows(const matrix<U>& u, const std::vector<std::uint8_t>& found, const matrix<double>& ia,
                     matrix<U>& r, matrix<double>& idx)
{
    const long m = u.rows(), q = u.cols();
    r.resize(m, q);
    long k = 0;
    for (long i = 0; i < m; ++i) {
        if (found[static_cast<std::size_t>(i)])
            continue;
        for (long c = 0; c < q; ++c)
            r.data()[k + c * m] = u.data()[i + c * m];
        idx[k++] = ia[i];
    }
    r.conservative_resize(k, q);
    idx.conservative_resize(k, 1);
    return k;
}

// Sparse U: the survivors of rows mode as triplets, from U's transpose.
template <class U>
[[gnu::noinline]] long keep_sparse_rows(const sparse_matrix<U>& tr, const std::vector<std::uint8_t>& found, const matrix<double>& ia,
                      std::vector<triplet<U>>& t, matrix<double>& idx)
{
    long k = 0;
    for (long r = 0; r < tr.cols(); ++r) {
        if (found[static_cast<std::size_t>(r)])
            continue;
        for (long p = tr.jc()[r]; p < tr.jc()[r + 1]; ++p)
            t.push_back({k, tr.ir()[p], tr.pr()[p]});
        idx[k++] = ia[r];
    }
    idx.conservative_resize(k, 1);
    return k;
}

// Dense U in element mode: the positions of the elements that stay, in U's
// order. An element goes when its key is among B's, or when it is zero and
// B holds a zero that has no key (an unstored one).
template <class K>
[[gnu::noinline]] frame::scratch_vector<long> dense_survivors(const token_list<K>& ut, key_index<K>& bk, bool b_zero)
{
    frame::scratch_vector<long> kept;
    kept.reserve(ut.size());
    for (std::size_t i = 0; i < ut.size(); ++i) {
        const auto& t = ut[i];
        if (!((b_zero && t.state == token_state::zero) || bk.contains(t)))
            kept.push_back(static_cast<long>(i));
    }
    return kept;
}

// Writes the kept elements of a dense U and their ia entries: a row when row says so.
// Both are made unwritten and filled once: a resize would clear them first
// and a shrink copy them again.
template <class U>
[[gnu::noinline]] void write_dense(const matrix<U>& u, const frame::scratch_vector<long>& kept,
                                   const matrix<double>& ia, bool row, bool legacy, matrix<U>& r, matrix<double>& idx)
{
    const long k = static_cast<long>(kept.size());
    if constexpr (std::is_trivially_copyable_v<U>)
        r = matrix<U>(row ? dim_vec{1, k} : dim_vec{k, 1}, uninitialized);
    else
        r.resize(row ? 1 : k, row ? k : 1);
    matrix<double> positions(legacy ? dim_vec{1, k} : dim_vec{k, 1}, uninitialized);
    for (long s = 0; s < k; ++s) {
        r[s] = u.data()[kept[s]];
        positions[s] = ia[kept[s]];
    }
    idx = std::move(positions);
}

// Sparse U in element mode: U's zero is unstored and its ia entry names A's
// first or last zero (z1, z2); every other entry pairs with the next stored
// value, whose token is ut[s]. A walk that runs out of stored values takes
// the rest for that zero. The survivors as (entry of ia, stored value or -1).
template <class K>
[[gnu::noinline]] std::vector<std::pair<long, long>>
sparse_survivors(const matrix<double>& ia, std::int64_t z1, std::int64_t z2, const token_list<K>& ut,
                 key_index<K>& bk, bool zero_goes)
{
    std::vector<std::pair<long, long>> kept;
    const long n = ia.numel(), nnz = static_cast<long>(ut.size());
    long p = 0;
    for (long i = 0; i < n; ++i) {
        const double v = ia[i];
        if ((z1 != -1 && (v == double(z1 + 1) || v == double(z2 + 1))) || p >= nnz) {
            if (!zero_goes)
                kept.push_back({i, -1});
            continue;
        }
        const long s = p++;
        if (!bk.contains(ut[static_cast<std::size_t>(s)]))
            kept.push_back({i, s});
    }
    return kept;
}

// Output 0 and the positions from the survivors of a sparse U's element walk.
template <class U>
[[gnu::noinline]] void write_sparse(const V& a, const U* pr, const std::vector<std::pair<long, long>>& kept,
                                    const matrix<double>& ia, bool legacy, Outs& out, matrix<double>& idx)
{
    const bool row = legacy || internal::is_vector(a);
    const long k = static_cast<long>(kept.size());
    std::vector<triplet<U>> t;
    for (long j = 0; j < k; ++j) {
        const auto [i, s] = kept[static_cast<std::size_t>(j)];
        idx[j] = ia[i];
        if (s >= 0)
            t.push_back(row ? triplet<U>{0, j, pr[s]} : triplet<U>{j, 0, pr[s]});
    }
    deliver_sparse(out, t, row ? 1 : k, row ? k : 1);
    idx.conservative_resize(legacy ? 1 : k, legacy ? k : 1);
}

template <class U, class B> using key_of = typename keys<U, B>::key;

template <class U, class B, bool first, class T> token_list<key_of<U, B>> tokens_of(const T* v, long n)
{
    token_list<key_of<U, B>> t(static_cast<std::size_t>(n));
    read_tokens<U, B, first>(v, n, t.data());
    return t;
}

// The reads that every core makes first: the order, then the mode.
struct core_options {
    bool legacy, rows;
    explicit core_options(options& opt) : legacy(opt["setOrder_or_legacy"] == 2), rows(rows_mode(opt)) {}
};

// ---- dense U, dense B ---------------------------------------------------------------

template <class U, class B>
void dense_core(const matrix<U>& u, const matrix<B>& b, const V& ia, Outs& out, options& opt)
{
    using K = key_of<U, B>;
    out[0]->reset(class_code_v<U>, false);
    const core_options o(opt);
    const auto& iam = ia->get<matrix<double>>();
    index_result idx(iam.numel(), o.legacy);
    out[0]->copy_on_write(false);
    auto& r = out[0]->get<matrix<U>>();
    const auto ut = tokens_of<U, B, true>(u.data(), u.numel());
    const auto bt = tokens_of<U, B, false>(b.data(), b.numel());
    if (o.rows) {
        idx.m->resize(iam.numel(), 1);
        keep_dense_rows(u,
                        rows_found(dense_rows(ut.data(), u.rows(), u.cols()),
                                   dense_rows(bt.data(), b.rows(), b.cols()), b.cols()),
                        iam, r, *idx.m);
    } else {
        key_index<K> bk(bt.data(), b.numel());
        write_dense(u, dense_survivors(ut, bk, false), iam, o.legacy || u.rows() == 1, o.legacy, r, *idx.m);
    }
    idx.deliver(out);
}

// ---- sparse U, dense B ---------------------------------------------------------------

template <class U, class B>
void sparse_dense_core(const V& a, const sparse_matrix<U>& ap, const sparse_matrix<U>& u, const matrix<B>& b,
                       const V& ia, Outs& out, options& opt)
{
    using K = key_of<U, B>;
    out[0]->reset(sparse_code<U>::value, false);
    const core_options o(opt);
    const auto& iam = ia->get<matrix<double>>();
    index_result idx(iam.numel(), o.legacy);
    const auto bt = tokens_of<U, B, false>(b.data(), b.numel());
    if (o.rows) {
        const sparse_matrix<U> tr = u.transpose();
        idx.m->resize(iam.numel(), 1);
        const auto found = rows_found(sparse_rows(tr, tokens_of<U, B, true>(tr.pr(), tr.nnz())),
                                      dense_rows(bt.data(), b.rows(), b.cols()), b.cols());
        std::vector<triplet<U>> t;
        const long k = keep_sparse_rows(tr, found, iam, t, *idx.m);
        deliver_sparse(out, t, k, u.cols());
    } else {
        bool b_zero = false;
        for (std::size_t j = 0; j < bt.size() && !b_zero; ++j)
            b_zero = bt[j].state == token_state::zero;
        key_index<K> bk(bt.data(), b.numel());
        write_sparse(a, u.pr(),
                     sparse_survivors(iam, first_zero(ap), last_zero(ap), tokens_of<U, B, true>(u.pr(), u.nnz()), bk,
                                      b_zero),
                     iam, o.legacy, out, *idx.m);
    }
    idx.deliver(out);
}

// ---- dense U, sparse B ---------------------------------------------------------------

template <class U, class B>
void dense_sparse_core(const V& a, const matrix<U>& u, const sparse_matrix<B>& b, const V& ia, Outs& out,
                       options& opt)
{
    using K = key_of<U, B>;
    out[0]->reset(class_code_v<U>, false);
    const core_options o(opt);
    const auto& iam = ia->get<matrix<double>>();
    index_result idx(iam.numel(), o.legacy);
    out[0]->copy_on_write(false);
    auto& r = out[0]->get<matrix<U>>();
    const auto ut = tokens_of<U, B, true>(u.data(), u.numel());
    if (o.rows) {
        const sparse_matrix<B> tr = b.transpose();
        idx.m->resize(iam.numel(), 1);
        keep_dense_rows(u,
                        rows_found(dense_rows(ut.data(), u.rows(), u.cols()),
                                   sparse_rows(tr, tokens_of<U, B, false>(tr.pr(), tr.nnz())), u.cols()),
                        iam, r, *idx.m);
    } else {
        const bool b_zero = first_zero(b) != -1;
        const auto bt = tokens_of<U, B, false>(b.pr(), b.nnz());
        key_index<K> bk(bt.data(), b.nnz());
        // The survivors keep their order whatever the final orientation.
        write_dense(u, dense_survivors(ut, bk, b_zero), iam, o.legacy || internal::is_vector(a), o.legacy, r,
                    *idx.m);
    }
    idx.deliver(out);
}

// ---- sparse U, sparse B --------------------------------------------------------------

// Rows compare by their stored entries: an entry stands against an entry,
// never against an unstored zero, so every stored entry that reads is keyed.
template <class K> token_list<K> as_stored(token_list<K>&& t)
{
    for (auto& e : t)
        if (e.state == token_state::zero || e.state == token_state::odd)
            e.state = token_state::value;
    return std::move(t);
}

template <class U, class B>
void sparse_sparse_core(const V& a, const sparse_matrix<U>& ap, const sparse_matrix<U>& u, const sparse_matrix<B>& b,
                        const V& ia, Outs& out, options& opt)
{
    using K = key_of<U, B>;
    out[0]->reset(sparse_code<U>::value, false);
    const core_options o(opt);
    const auto& iam = ia->get<matrix<double>>();
    index_result idx(iam.numel(), o.legacy);
    if (o.rows) {
        const sparse_matrix<U> ut = u.transpose();
        const sparse_matrix<B> bt = b.transpose();
        idx.m->resize(iam.numel(), 1);
        const auto found = rows_found(sparse_rows(ut, as_stored(tokens_of<U, B, true>(ut.pr(), ut.nnz()))),
                                      sparse_rows(bt, as_stored(tokens_of<U, B, false>(bt.pr(), bt.nnz()))),
                                      u.cols());
        std::vector<triplet<U>> t;
        const long k = keep_sparse_rows(ut, found, iam, t, *idx.m);
        deliver_sparse(out, t, k, u.cols());
    } else {
        const bool b_zero = first_zero(b) != -1;
        const auto bt = tokens_of<U, B, false>(b.pr(), b.nnz());
        key_index<K> bk(bt.data(), b.nnz());
        write_sparse(a, u.pr(),
                     sparse_survivors(iam, first_zero(ap), last_zero(ap), tokens_of<U, B, true>(u.pr(), u.nnz()), bk,
                                      b_zero),
                     iam, o.legacy, out, *idx.m);
    }
    idx.deliver(out);
}

} // namespace zenvol::sets::difference
