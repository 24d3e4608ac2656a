// setdiff on string matrices: the strings (rows of strings) of C0 that B lacks.
// Two strings are equal when their bytes are; B is hashed or sorted once
// instead of being scanned for every entry of C0.
#include <algorithm>
#include <numeric>
#include <string_view>
#include <unordered_set>

#include "sets/setdiff_cores.hpp"
#include "sets/setdiff_engine.hpp"

namespace zenvol::sets {

namespace {

// Collects the 0-based positions in C0 of the entries or rows that B lacks, then builds C from
// them. setdiff_string_core reads the mode and has strings_kept or string_rows_kept list the
// positions in ascending order, so C keeps C0's order. The same list then serves
// setdiff_publish_positions, which keeps values and positions in step.
std::vector<long> strings_kept(const matrix<std::string>& c0, const matrix<std::string>& b)
{
    const long nc = c0.numel(), nb = b.numel();
    std::vector<long> kept;
    kept.reserve(static_cast<std::size_t>(nc));
    // The set holds views into b's strings, so b must stay unchanged while it is searched.
    std::unordered_set<std::string_view> in_b(b.begin(), b.end());
    for (long i = 0; i < nc; ++i)
        if (nb == 0 || !in_b.contains(c0[i]))
            kept.push_back(i);
    return kept;
}

std::vector<long> string_rows_kept(const matrix<std::string>& c0, const matrix<std::string>& b)
{
    const long rc = c0.rows(), cc = c0.cols(), rb = b.rows(), cb = b.cols();
    std::vector<long> kept;
    // With nothing to match against, or rows narrower than b's, all rows stay: rc = 3 gives 0, 1,
    // 2.
    if (cc < cb || rb == 0) {
        kept.resize(static_cast<std::size_t>(rc));
        std::iota(kept.begin(), kept.end(), 0L);
        return kept;
    }
    // Row x of c0 (or of b) against row y of b, over b's columns.
    auto compare = [&](const matrix<std::string>& m, long x, long y) {
        const long rm = m.rows();
        for (long k = 0; k < cb; ++k) {
            const int d = m[x + k * rm].compare(b[y + k * rb]);
            if (d != 0)
                return d;
        }
        return 0;
    };
    std::vector<long> order(static_cast<std::size_t>(rb));
    std::iota(order.begin(), order.end(), 0L);
    // Sorts row numbers and leaves b in place; the search below relies on this same ordering.
    std::sort(order.begin(), order.end(), [&](long x, long y) { return compare(b, x, y) < 0; });
    for (long r = 0; r < rc; ++r) {
        // Finds the first row of b not below row r; r is kept unless that row equals it.
        auto at = std::lower_bound(order.begin(), order.end(), r,
                                   [&](long y, long row) { return compare(c0, row, y) > 0; });
        if (at == order.end() || compare(c0, r, *at) != 0)
            kept.push_back(r);
    }
    return kept;
}

} // namespace

void setdiff_string_core(matrix<std::string>& c0, const matrix<std::string>& b, const zo_obj& i0, Outs& out,
                         setdiff_options& options)
{
    const setdiff_mode m = setdiff_read_mode(options);
    const std::vector<long> kept = m.rows ? string_rows_kept(c0, b) : strings_kept(c0, b);
    const long j = static_cast<long>(kept.size());
    matrix<std::string> result(m.rows                             ? dim_vec{j, c0.cols()}
                               : (m.legacy || c0.rows() == 1) ? dim_vec{1, j}
                                                                 : dim_vec{j, 1});
    const long rc = c0.rows(), cols = m.rows ? c0.cols() : 1;
    // Strings are moved out of c0, which is safe for the loop because kept holds no position
    // twice. With rc = 3 and kept = {0, 2}, result[3] comes from c0[5].
    for (long k = 0; k < cols; ++k)
        for (long r = 0; r < j; ++r)
            result[r + k * j] = std::move(c0[kept[static_cast<std::size_t>(r)] + k * rc]);
    out[0]->reset(tc_string, false);
    out[0]->copy_on_write(false);
    out[0]->get<matrix<std::string>>() = std::move(result);
    setdiff_publish_positions(i0, kept, m.legacy && !m.rows, out);
}

} // namespace zenvol::sets
