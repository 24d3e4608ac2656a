// B = A(s) and B = A(r,c) of a sparse A: the selected stored entries are
// merged out of A's compressed columns and become the result's triplets; A is
// never expanded.
#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include <omp.h>

#include "frame/dispatch.hpp"
#include "frame/frame.hpp"
#include "frame/team.hpp"
#include "indexing/messages.hpp"
#include "indexing/sparse_subscript_info.hpp"

namespace zenvol {

namespace {

// Above this many row positions, A(r,c) looks rows up in a hash map instead
// of searching each selected column once per row position.
constexpr long hashed_rows_from = 129;

template <class T> using triplets_of = std::vector<triplet<T>>;

template <class T> void read_all(const sparse_matrix<T>& a, triplets_of<T>& out)
{
    const long* jc = a.jc();
    const long* ir = a.ir();
    const T* pr = a.pr();
    const long rows = a.rows();
    out.reserve(static_cast<std::size_t>(a.nnz()));
    for (long c = 0; c < a.cols(); ++c)
        for (long j = jc[c]; j < jc[c + 1]; ++j)
            out.push_back({rows * c + ir[j], 0, pr[j]});
}

// A(:,c): every selected column copied whole into its result column; the
// compressed result is laid out directly (no triplets to sort): first the
// result's column starts, summed from the selected columns' lengths, then
// its rows and values. The result is made unwritten, each slot written once.
//
// Both passes are gathers (random columns of a large A miss the caches three
// times each: the column start, then its rows and values), and threads that
// wait on memory at once gain where one thread waits in turn. The columns are
// cut into pieces by their count alone; the first pass sums each piece's
// entries, the second copies each piece from the sum of the pieces before
// it, so every column lands where one thread puts it. The pieces are claimed
// as the threads run (frame::share_tasks): on a busy machine a helper that is
// late finds them taken.
constexpr long columns_per_piece = 4096;
// Columns each thread of the team is given at least: a piece takes about a
// tenth of a millisecond, a helper's wake a few microseconds. Random columns
// of a 1e6-by-1e6 A on six cores, one thread to the team: 16384 columns 0.31
// to 0.20 ms, 1e5 4.3 to 0.83, 1e7 440 to 86.
constexpr long columns_per_thread = 2 * columns_per_piece;

int columns_team(long n)
{
    const long wanted = n / columns_per_thread;
    if (wanted < 2)
        return 1;
    const int limit = std::min(frame::team_limit(omp_get_max_threads()), frame::free_cores());
    return static_cast<int>(std::clamp<long>(wanted, 1, std::max(limit, 1)));
}

// The loops fetch the start `far` columns ahead and the entries `near`
// columns ahead, so that the misses overlap instead of following one another.
constexpr long far = 32, near = 12;

// The entries of columns cp[from, to) of A (jc its column starts, top its
// column count), each position checked.
long entries_of_columns(const long* cp, long from, long to, long n, const long* jc, long top)
{
    long total = 0;
    for (long k = from; k < to; ++k) {
        if (k + far < n) {
            const long q = cp[k + far];
            if (q >= 0 && q < top)
                __builtin_prefetch(jc + q);
        }
        const long p = cp[k];
        if (p < 0 || p >= top)
            descriptor_misfit();
        total += jc[p + 1] - jc[p];
    }
    return total;
}

// Columns cp[from, to) copied into the result from its entry d on.
template <class T>
void copy_columns(const long* cp, long from, long to, long n, const sparse_matrix<T>& a, sparse_matrix<T>& m, long d)
{
    const long* jc = a.jc();
    const long* ir = a.ir();
    const T* pr = a.pr();
    long* rjc = m.jc();
    long* rjce = m.jce();
    long* rir = m.ir();
    T* rpr = m.pr();
    for (long k = from; k < to; ++k) {
        if (k + far < n)
            __builtin_prefetch(jc + cp[k + far]);
        if (k + near < n) {
            const long q = jc[cp[k + near]];
            __builtin_prefetch(ir + q);
            __builtin_prefetch(pr + q);
        }
        const long p = cp[k];
        const long s = jc[p], len = jc[p + 1] - s;
        for (long j = 0; j < len; ++j) {
            rir[d + j] = ir[s + j];
            rpr[d + j] = pr[s + j];
        }
        d += len;
        rjc[k + 1] = d;
        rjce[k] = d;
    }
}

template <class T>
sparse_matrix<T>* read_columns(const sparse_matrix<T>& a, const sparse_subscript_info& info, long rows, long cols)
{
    const long n = static_cast<long>(info.col_positions.size());
    if (a.rows() != rows || n != cols)
        descriptor_misfit();
    const long* cp = info.col_positions.data();
    const long pieces = std::clamp((n + columns_per_piece - 1) / columns_per_piece, 1L, 1L << 16);
    const int team = columns_team(n);
    auto piece_from = [&](long k) { return n * k / pieces; };
    std::vector<long> before(static_cast<std::size_t>(pieces) + 1, 0);
    frame::share_tasks(static_cast<int>(pieces), team, [&](int k) {
        before[static_cast<std::size_t>(k) + 1] =
            entries_of_columns(cp, piece_from(k), piece_from(k + 1), n, a.jc(), a.cols());
    });
    for (long k = 0; k < pieces; ++k)
        before[static_cast<std::size_t>(k) + 1] += before[static_cast<std::size_t>(k)];
    std::unique_ptr<sparse_matrix<T>> m(
        new sparse_matrix<T>(rows, cols, before[static_cast<std::size_t>(pieces)], uninitialized));
    m->jc()[0] = 0;
    frame::share_tasks(static_cast<int>(pieces), team, [&](int k) {
        copy_columns(cp, piece_from(k), piece_from(k + 1), n, a, *m, before[static_cast<std::size_t>(k)]);
    });
    return m.release();
}

// Each non-empty column merged with the row triplets, which ascend by row.
template <class T> void read_rows(const sparse_matrix<T>& a, const sparse_subscript_info& info, triplets_of<T>& out)
{
    const long* jc = a.jc();
    const long* ir = a.ir();
    for (long c = 0; c < a.cols(); ++c) {
        long j = jc[c];
        const long end = jc[c + 1];
        if (j == end)
            continue;
        for (const index_triplet& t : info.triplets) {
            while (j < end && ir[j] < t.pos)
                ++j;
            if (j == end)
                break;
            if (ir[j] == t.pos)
                out.push_back({t.row, c, a.pr()[j]});
        }
    }
}

template <class T> void read_block(const sparse_matrix<T>& a, const sparse_subscript_info& info, triplets_of<T>& out)
{
    const auto& rp = info.row_positions;
    const auto& cp = info.col_positions;
    if (rp.empty() || cp.empty())
        return;
    const long nr = static_cast<long>(rp.size()), nc = static_cast<long>(cp.size());
    const double area = static_cast<double>(a.rows()) * static_cast<double>(a.cols());
    const double expected = area > 0 ? std::round(static_cast<double>(a.nnz()) * nr * nc / area) : 0.0;
    out.reserve(static_cast<std::size_t>(std::max(16.0, std::min(expected, static_cast<double>(nr) * nc))));
    const long* jc = a.jc();
    const long* ir = a.ir();
    const T* pr = a.pr();
    for (std::int64_t c : cp)
        if (c < 0 || c >= a.cols())
            descriptor_misfit();
    if (nr < hashed_rows_from) {
        // The row positions in order, each with its result row: a column with
        // few entries looks its entries up here instead of searching it once
        // per row position. Both find the same (row, column) pairs.
        std::vector<std::pair<long, long>> sorted(static_cast<std::size_t>(nr));
        for (long i = 0; i < nr; ++i)
            sorted[static_cast<std::size_t>(i)] = {rp[i], i};
        std::sort(sorted.begin(), sorted.end());
        for (long k = 0; k < nc; ++k) {
            const long b = jc[cp[k]], e = jc[cp[k] + 1];
            if (b == e)
                continue;
            if ((e - b) * 8 < nr) {
                for (long j = b; j < e; ++j) {
                    auto hit = std::lower_bound(sorted.begin(), sorted.end(), std::pair<long, long>{ir[j], -1});
                    for (; hit != sorted.end() && hit->first == ir[j]; ++hit)
                        out.push_back({hit->second, k, pr[j]});
                }
                continue;
            }
            for (long i = 0; i < nr; ++i) {
                const long* hit = std::lower_bound(ir + b, ir + e, rp[i]);
                if (hit != ir + e && *hit == rp[i])
                    out.push_back({i, k, pr[hit - ir]});
            }
        }
        return;
    }
    // Row position -> every result row it occupies, in subscript order.
    std::unordered_map<long, std::vector<long>> where;
    where.max_load_factor(1.0f);
    where.reserve(static_cast<std::size_t>(nr));
    for (long i = 0; i < nr; ++i)
        where[rp[i]].push_back(i);
    for (long k = 0; k < nc; ++k)
        for (long j = jc[cp[k]]; j < jc[cp[k] + 1]; ++j)
            if (auto it = where.find(ir[j]); it != where.end())
                for (long i : it->second)
                    out.push_back({i, k, pr[j]});
}

// One pass over A's entries and the triplets, both ascending by position.
template <class T> void read_positions(const sparse_matrix<T>& a, const sparse_subscript_info& info, triplets_of<T>& out)
{
    const long* jc = a.jc();
    const long* ir = a.ir();
    const std::vector<index_triplet>& t = info.triplets;
    const std::size_t nt = t.size();
    std::size_t k = 0;
    for (long c = 0; c < a.cols() && k < nt; ++c)
        for (long j = jc[c]; j < jc[c + 1] && k < nt; ++j) {
            const long q = a.rows() * c + ir[j];
            while (k < nt && t[k].pos < q)
                ++k;
            for (; k < nt && t[k].pos == q; ++k)
                out.push_back({t[k].row, t[k].col, a.pr()[j]});
        }
}

// The result payload. Triplets that already come in column-major order (most
// modes make them so) fill the compressed arrays directly; others are sorted
// by the triplet constructor.
template <class T> sparse_matrix<T>* build(triplets_of<T>&& t, long rows, long cols)
{
    const std::size_t n = t.size();
    long stored = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const triplet<T>& e = t[k];
        if (e.row < 0 || e.row >= rows || e.col < 0 || e.col >= cols)
            descriptor_misfit();
        if (k > 0 && (t[k - 1].col > e.col || (t[k - 1].col == e.col && t[k - 1].row >= e.row)))
            return new sparse_matrix<T>(std::move(t), rows, cols);
        stored += !is_stored_zero(e.value);
    }
    auto* m = new sparse_matrix<T>(rows, cols, stored);
    long* jc = m->jc();
    long q = 0;
    for (const triplet<T>& e : t) {
        if (is_stored_zero(e.value))
            continue;
        m->ir()[q] = e.row;
        m->pr()[q] = e.value;
        ++jc[e.col + 1];
        ++q;
    }
    for (long c = 0; c < cols; ++c) {
        jc[c + 1] += jc[c];
        m->jce()[c] = jc[c + 1];
    }
    return m;
}

template <class T> void read(const zo_obj& a, zo_obj& out, const sparse_subscript_info& info)
{
    const auto& m = a.get<sparse_matrix<T>>();
    if (info.mode == mode_colon_colon) {
        out = a;
        return;
    }
    const long rows = info.is_read ? info.other_rows : info.rows;
    const long cols = info.is_read ? info.other_cols : info.cols;
    triplets_of<T> t;
    switch (info.mode) {
    case mode_colon: read_all(m, t); break;
    case mode_colon_cols: out = zo_obj(a.type, read_columns(m, info, rows, cols)); return;
    case mode_rows_colon: read_rows(m, info, t); break;
    case mode_rows_cols: read_block(m, info, t); break;
    case mode_linear: read_positions(m, info, t); break;
    default: frame::user_error(msg::invalid_mode);
    }
    out = zo_obj(a.type, build(std::move(t), rows, cols));
}

} // namespace

void sparse_index_read(const zo_obj& a, zo_obj& out, const sparse_subscript_info& info)
{
    frame::dispatch_sparse(
        a.type, [&](auto t) { read<typename decltype(t)::type>(a, out, info); },
        [] { frame::user_error(msg::invalid_mode); });
}

} // namespace zenvol
