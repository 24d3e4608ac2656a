// uniquetol with ByRows against the scan of every later row that is not yet
// taken, on random rows with duplicates, near values, NaN and infinities.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <random>

#include "frame/frame.hpp"
#include "sets/sets.hpp"

using namespace zenvol;

namespace {

// Checks builtin_uniquetol against scan_rows, a direct quadratic grouping of the same matrix, and
// covers data_scale_max_abs and the output slots in small tests of their own. scan_rows sorts the
// rows, lets each row not yet taken start a group, and gathers the rows within tolerance of that
// start. The result holds one row per group in c, column by column, the one-based input row it
// came from in ia, and for each input row its one-based group in ic.
struct groups_ref {
    std::vector<double> c, ia, ic;
};

// The rows sorted by their columns in turn (NaN last, equal rows in place),
// then every start compared with every row not yet taken.
groups_ref scan_rows(const std::vector<double>& a, long m, long k, const std::vector<double>& t, bool highest)
{
    // p maps a sorted position to an input row. In belongs and in the group lists, r and s are
    // sorted positions; p turns them back into rows only when values are read or results written.
    std::vector<long> p(static_cast<std::size_t>(m));
    std::iota(p.begin(), p.end(), 0);
    auto at = [&](long r, long j) { return a[std::size_t(j * m + r)]; };
    std::stable_sort(p.begin(), p.end(), [&](long x, long y) {
        for (long j = 0; j < k; ++j) {
            const double u = at(x, j), v = at(y, j);
            // Comparing NaN with < would break the strict weak ordering std::stable_sort relies
            // on, so one NaN goes last and two count as equal in this column.
            if (std::isnan(u) || std::isnan(v)) {
                if (std::isnan(u) != std::isnan(v))
                    return std::isnan(v);
                continue;
            }
            if (u != v)
                return u < v;
        }
        return false;
    });
    auto belongs = [&](long r, long s) {
        for (long j = 0; j < k; ++j) {
            if (t[std::size_t(j)] == INFINITY)
                continue;
            const double d = std::fabs(at(p[std::size_t(r)], j) - at(p[std::size_t(s)], j));
            // A NaN difference passes, as from NaN against a number or INFINITY minus INFINITY,
            // and so does a NaN tolerance. With tolerance 0.03, 2 and 2.02 go together but 1.05
            // and 1.1 do not; with -1, even a difference of 0 fails.
            if (!(d <= t[std::size_t(j)] || std::isnan(d) || std::isnan(t[std::size_t(j)])))
                return false;
        }
        return true;
    };
    std::vector<bool> taken(static_cast<std::size_t>(m));
    std::vector<std::vector<long>> g;
    for (long i = 0; i < m; ++i) {
        const long s = highest ? m - 1 - i : i;
        if (taken[std::size_t(s)])
            continue;
        taken[std::size_t(s)] = true;
        g.push_back({s});
        // Rows are measured against the start only, so groups do not chain: with tolerance 1, the
        // values 0, 0.9 and 1.8 give {0, 0.9} and {1.8}, or {1.8, 0.9} and {0} when starting from
        // the top.
        for (long q = 1; q < m - i; ++q) {
            const long r = highest ? s - q : s + q;
            if (!taken[std::size_t(r)] && belongs(r, s)) {
                taken[std::size_t(r)] = true;
                g.back().push_back(r);
            }
        }
    }
    // Starts were found from the last sorted row down; reversing puts the groups in ascending
    // order and leaves the start at the front of each.
    if (highest)
        std::reverse(g.begin(), g.end());
    groups_ref out;
    out.ic.resize(std::size_t(m));
    const long gn = long(g.size());
    out.c.resize(std::size_t(gn * k));
    for (long q = 0; q < gn; ++q) {
        const long row = p[std::size_t(g[std::size_t(q)].front())];
        out.ia.push_back(double(row + 1));
        for (long j = 0; j < k; ++j)
            out.c[std::size_t(j * gn + q)] = at(row, j);
        for (long r : g[std::size_t(q)])
            out.ic[std::size_t(p[std::size_t(r)])] = double(q + 1);
    }
    return out;
}

std::vector<double> doubles(const W& v)
{
    const auto& m = v->get<matrix<double>>();
    return {m.begin(), m.end()};
}

// NaN matches NaN, which the == of vectors would refuse; c can hold NaN, while ia and ic cannot.
bool same(const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i]))))
            return false;
    return true;
}

TEST(UniquetolRows, WindowMatchesTheScanOfEveryRow)
{
    std::mt19937_64 g(17);
    const double pool[] = {NAN, INFINITY, -INFINITY, 0, 1, 1.05, 1.1, 2, 2.02, 5};
    for (long m : {1L, 5L, 60L, 400L})
        for (long k : {1L, 2L, 3L}) {
            std::vector<double> a(static_cast<std::size_t>(m * k));
            for (double& x : a)
                x = g() % 6 == 0 ? pool[g() % 10] : double(g() % 4) + 0.01 * double(g() % 20);
            for (double tol : {0.0, 0.03, 1.0, -1.0, double(NAN), double(INFINITY)})
                for (bool highest : {false, true}) {
                    // A unit data scale, one column ignored now and then.
                    std::vector<double> scale(static_cast<std::size_t>(k), 1.0);
                    if (k > 1 && g() % 3 == 0)
                        scale[g() % std::size_t(k)] = INFINITY;
                    std::vector<double> t(static_cast<std::size_t>(k));
                    // An infinite scale sets the tolerance directly, since -1 * INFINITY would be
                    // -INFINITY and 0 * INFINITY would be NaN.
                    for (long j = 0; j < k; ++j)
                        t[std::size_t(j)] = std::isinf(scale[std::size_t(j)]) ? INFINITY : tol * scale[std::size_t(j)];
                    auto* am = new matrix<double>(dim_vec{m, k});
                    std::copy(a.begin(), a.end(), am->begin());
                    auto* sm = new matrix<double>(dim_vec{1, k});
                    std::copy(scale.begin(), scale.end(), sm->begin());
                    Ins in{std::make_shared<zo_obj>(tc_double, am), std::make_shared<zo_obj>(tol),
                           std::make_shared<zo_obj>(highest ? "highest" : "lowest", tc_char),
                           std::make_shared<zo_obj>("ByRows", tc_char), std::make_shared<zo_obj>(true),
                           std::make_shared<zo_obj>("DataScale", tc_char), std::make_shared<zo_obj>(tc_double, sm)};
                    Outs out = frame::fresh_slots(3);
                    builtin_uniquetol(in, out);
                    const groups_ref ref = scan_rows(a, m, k, t, highest);
                    ASSERT_TRUE(same(doubles(out[0]), ref.c)) << m << "x" << k << " tol " << tol << " " << highest;
                    ASSERT_EQ(doubles(out[1]), ref.ia) << m << "x" << k << " tol " << tol << " " << highest;
                    ASSERT_EQ(doubles(out[2]), ref.ic) << m << "x" << k << " tol " << tol << " " << highest;
                }
        }
}

TEST(DataScaleMaxAbs, StorageOrderAndNaN)
{
    auto value = [](std::vector<double> x) {
        auto* m = new matrix<double>(dim_vec{1, long(x.size())});
        std::copy(x.begin(), x.end(), m->begin());
        return V(std::make_shared<zo_obj>(tc_double, m));
    };
    EXPECT_EQ(data_scale_max_abs(value({})), 1.0);
    EXPECT_EQ(data_scale_max_abs(value({-3, 2, NAN})), 3.0);
    EXPECT_EQ(data_scale_max_abs(value({1, NAN, -7})), 7.0);
    // A NaN after the first element is passed over in the cases above, but a leading one is
    // expected as the result.
    EXPECT_TRUE(std::isnan(data_scale_max_abs(value({NAN, 5}))));
    EXPECT_EQ(data_scale_max_abs(value({-INFINITY, 1})), INFINITY);
    EXPECT_EQ(data_scale_max_abs(std::make_shared<zo_obj>(tc_string, new matrix<std::string>(0, 3))), 1.0);
}

TEST(UniquetolSlots, EveryOutputIsANewValue)
{
    Ins in{std::make_shared<zo_obj>(2.0)};
    Outs out = frame::fresh_slots(3);
    // Holding the old slots keeps their objects alive, so a new value cannot reuse an old address
    // and compare equal by chance.
    const Outs before = out;
    builtin_uniquetol(in, out);
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_NE(out[k].get(), before[k].get());
}

} // namespace
