/*
 * Counts how often each category code occurs along one dimension of a categorical array. The
 * builtin settles the dimension, folds the extents around it into three lengths (before, n, after)
 * and allocates a result whose counted dimension has length k. It then passes raw column-major
 * pointers to a serial or a threaded counter. Both add to what the result already holds, so it
 * must start at zero.
 */
#include <omp.h>

#include "frame/frame.hpp"
#include "frame/team.hpp"
#include "categorical/categorical.hpp"
#include "categorical/category_rules.hpp"
#include "categorical/messages.hpp"

namespace zenvol {

ZV_REGISTER(countcats, R"(
countcats 按类别统计分类数组元素的出现次数。
    B = countcats(A) 沿 A 的第一个非单一维度统计每个类别的元素个数。B 在该维度上的
        长度为类别数，按类别的顺序排列；未定义的元素不计入。
    B = countcats(A,dim) 沿维度 dim 统计。
)");

namespace {



// A dimension beyond this one would need a dimension vector of that length.
constexpr int64 countcats_dim_limit = 65536;
// Elements per thread below which another thread costs more than it saves.
constexpr long countcats_grain = 1L << 20;

} // namespace

// Input element (j, p, s) lies at j + before * (p + n * s), and its count at j + before * (code -
// 1 + k * s). With before = 2, a code 3 at j = 1 of the first slab raises counts[5]. Codes outside
// 1..k, such as 0, are skipped.
void countcats_plain(const int64* codes, long before, long n, long after, long k, double* counts)
{
    for (long s = 0; s < after; ++s)
        for (long p = 0; p < n; ++p) {
            const int64* c = codes + (s * n + p) * before;
            double* r = counts + s * k * before;
            for (long j = 0; j < before; ++j)
                if (c[j] > 0 && c[j] <= k)
                    r[(c[j] - 1) * before + j] += 1.0;
        }
}

void countcats_parallel(const int64* codes, long before, long n, long after, long k, double* counts, int threads)
{
    if (after >= threads) {
        // Each slab of the result has one writer.
#pragma omp parallel for schedule(static) num_threads(threads)
        for (long s = 0; s < after; ++s)
            countcats_plain(codes + s * n * before, before, n, 1, k, counts + s * k * before);
        return;
    }
    if (before >= threads * 64) {
        // Each thread owns a range of offsets j, for every category.
        for (long s = 0; s < after; ++s) {
            const int64* slab = codes + s * n * before;
            double* r = counts + s * k * before;
#pragma omp parallel num_threads(threads)
            {
                const long t = omp_get_thread_num(), nt = omp_get_num_threads();
                // The split uses the team size actually granted, which may be below the one
                // requested. For before = 1000 and nt = 3 the ranges are 0-333, 333-666 and
                // 666-1000, without gap or overlap.
                const long lo = before * t / nt, hi = before * (t + 1) / nt;
                for (long p = 0; p < n; ++p) {
                    const int64* c = slab + p * before;
                    for (long j = lo; j < hi; ++j)
                        if (c[j] > 0 && c[j] <= k)
                            r[(c[j] - 1) * before + j] += 1.0;
                }
            }
        }
        return;
    }
    // Few slabs, short rows: counts of each thread's share, added at the end.
    const long width = k * before;
    for (long s = 0; s < after; ++s) {
        const int64* slab = codes + s * n * before;
        double* r = counts + s * width;
#pragma omp parallel num_threads(threads)
        {
            // Threads here would hit the same result cells, so each counts into its own k * before
            // buffer and adds it under the named critical section.
            std::vector<int64> mine(static_cast<std::size_t>(width), 0);
#pragma omp for schedule(static)
            for (long p = 0; p < n; ++p) {
                const int64* c = slab + p * before;
                for (long j = 0; j < before; ++j)
                    if (c[j] > 0 && c[j] <= k)
                        ++mine[static_cast<std::size_t>((c[j] - 1) * before + j)];
            }
#pragma omp critical(countcats_merge)
            for (long i = 0; i < width; ++i)
                r[i] += static_cast<double>(mine[static_cast<std::size_t>(i)]);
        }
    }
}

void builtin_countcats(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 2, 1, 1);
    const categorical& a = categorical_input(in, 0, categorical_msg::first_arg_categorical);
    dim_vec dims = a.dims();
    long dim = 0;
    if (in.size() == 2) {
        int64 d = 0;
        try {
            d = in[1]->as_int();
        } catch (...) {
            frame::user_error(categorical_msg::bad_dim);
        }
        if (d < 1 || d > countcats_dim_limit)
            frame::user_error(categorical_msg::bad_dim);
        dim = static_cast<long>(d);
    } else {
        // Stays 1 if every dimension is 1; a 1x5 input gives 2.
        dim = 1;
        for (std::size_t i = 0; i < dims.size(); ++i)
            if (dims[i] != 1) {
                dim = static_cast<long>(i) + 1;
                break;
            }
    }
    // A dimension past the last one has length 1, so each element is then counted on its own.
    if (static_cast<long>(dims.size()) < dim)
        dims.resize(static_cast<std::size_t>(dim), 1);
    const long k = static_cast<long>(a.category_names().size()) - 1;
    // n has to be read before the next line replaces the length with k.
    const long n = dims[static_cast<std::size_t>(dim - 1)];
    dims[static_cast<std::size_t>(dim - 1)] = k;
    // For a 2x3x4 array and dim = 2: before = 2, n = 3, after = 4, and the result is 2 x k x 4.
    long before = 1, after = 1;
    for (long i = 0; i < dim - 1; ++i)
        before *= dims[static_cast<std::size_t>(i)];
    for (std::size_t i = static_cast<std::size_t>(dim); i < dims.size(); ++i)
        after *= dims[i];
    auto* r = new matrix<double>(dims, 0.0);
    zo_obj result(tc_double, r);
    const long total = a.numel();
    // Each thread of these teams owns a share that no other takes over: a
    // team no larger than the cores other work leaves free.
    const int threads = static_cast<int>(std::min<long>(std::min(omp_get_max_threads(), frame::free_cores()),
                                                        std::max<long>(1, total / countcats_grain)));
    // Below 2^21 elements the quotient is at most 1 and the serial counter runs; 3 million
    // elements allow two threads.
    if (total <= 1000 || threads <= 1)
        countcats_plain(a.codes().data(), before, n, after, k, r->data());
    else
        countcats_parallel(a.codes().data(), before, n, after, k, r->data(), threads);
    frame::write_result(out, 0, std::move(result));
}

} // namespace zenvol
