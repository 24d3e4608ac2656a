// ismembertol with ByRows against the plain scan of every pair of rows, on
// random rows with repeats, NaN, infinities, -0, differences exactly at the
// tolerance, negative, infinite and NaN tolerances, both outputs.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

#include "library.hpp"
#include "support/library_team.hpp"
#include "support/values.hpp"

using namespace zenvol;

namespace {

struct tol_rows_answer {
    std::vector<double> lia, locb;
    std::vector<std::vector<double>> all;
};

// Every row of B in its sortrows order tested against every row of A.
tol_rows_answer scan_tol_rows(const matrix<double>& a, const matrix<double>& b, const std::vector<double>& tols)
{
    const W order = zv::call("sortrows", {std::make_shared<zo_obj>(tc_double, new matrix<double>(b))}, 2)[1];
    const auto& o = order->get<matrix<double>>();
    const long ra = a.rows(), rb = b.rows(), cols = a.cols();
    tol_rows_answer r;
    for (long i = 0; i < ra; ++i) {
        std::vector<double> found;
        for (long l = 0; l < rb; ++l) {
            const long q = static_cast<long>(o[l]) - 1;
            bool match = true;
            for (long c = 0; c < cols; ++c) {
                const double t = tols[static_cast<std::size_t>(c)];
                if (t >= INFINITY)
                    continue;
                match = match && !(std::fabs(a[i + c * ra] - b[q + c * rb]) > t);
            }
            if (match)
                found.push_back(double(q + 1));
        }
        r.lia.push_back(found.empty() ? 0 : 1);
        r.locb.push_back(found.empty() ? 0 : found.front());
        std::sort(found.begin(), found.end());
        r.all.push_back(found.empty() ? std::vector<double>{0} : found);
    }
    return r;
}

// The largest absolute value, first element first: a NaN first element gives NaN.
double largest_magnitude(const matrix<double>& m)
{
    double s = m.numel() ? std::fabs(m[0]) : 1;
    for (long k = 1; k < m.numel(); ++k)
        if (std::fabs(m[k]) > s)
            s = std::fabs(m[k]);
    return s;
}

W tol_sample_rows(long rows, long cols, const std::vector<double>& pool, std::mt19937& gen, const W& from = nullptr)
{
    auto* m = new matrix<double>(rows, cols);
    std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
    std::uniform_int_distribution<long> copy_of(0, from ? from->base()->rows() - 1 : 0);
    for (long i = 0; i < rows; ++i) {
        // A quarter of the rows repeat a row of `from`.
        const bool repeat = from && gen() % 4 == 0;
        const long q = repeat ? copy_of(gen) : 0;
        for (long c = 0; c < cols; ++c)
            (*m)[i + c * rows] = repeat ? from->get<matrix<double>>()[q + c * from->base()->rows()] : pool[pick(gen)];
    }
    return std::make_shared<zo_obj>(tc_double, m);
}

std::string against_tol_scan(const W& a, const W& b, const std::vector<double>& tols, Ins options)
{
    const tol_rows_answer want = scan_tol_rows(a->get<matrix<double>>(), b->get<matrix<double>>(), tols);
    std::ostringstream fault;
    Ins in{a, b};
    in.insert(in.end(), options.begin(), options.end());
    in.push_back(zvtest::text("ByRows"));
    in.push_back(std::make_shared<zo_obj>(true));
    const Outs first = zv::call("ismembertol", in, 2);
    in.push_back(zvtest::text("OutputAllIndices"));
    in.push_back(std::make_shared<zo_obj>(true));
    const Outs all = zv::call("ismembertol", in, 2);
    const auto& lia = first[0]->get<matrix<logical>>();
    const auto& locb = first[1]->get<matrix<double>>();
    const auto& lists = all[1]->get<cell_array>();
    for (std::size_t i = 0; i < want.lia.size(); ++i) {
        const long k = static_cast<long>(i);
        const auto& got = lists[k]->get<matrix<double>>();
        if (lia[k] != (want.lia[i] != 0) || locb[k] != want.locb[i] ||
            std::vector<double>(got.begin(), got.end()) != want.all[i] ||
            all[0]->get<matrix<logical>>()[k] != lia[k]) {
            fault << "row " << i + 1 << ": LocB " << locb[k] << " for " << want.locb[i];
            break;
        }
    }
    return fault.str();
}

TEST(IsmembertolRows, MatchesThePlainScanOfEveryPair)
{
    zv::library lib;
    std::mt19937 gen(5);
    // Quarters: differences land exactly on tolerances that are quarters.
    std::vector<double> coarse{NAN, INFINITY, -INFINITY, -0.0};
    for (int k = -4; k <= 4; ++k)
        coarse.push_back(k * 0.25);
    std::vector<double> fine{NAN, INFINITY, -0.0};
    for (int k = 0; k < 400; ++k)
        fine.push_back(k * 0.25);
    const W one = std::make_shared<zo_obj>(1.0);
    for (const auto* pool : {&coarse, &fine})
        for (long cols : {1L, 2L, 3L}) {
            const W b = tol_sample_rows(200, cols, *pool, gen);
            const W a = tol_sample_rows(300, cols, *pool, gen, b);
            for (double tol : {0.0, 0.25, 0.5, -1.0, 10.0}) {
                const std::vector<double> tols(static_cast<std::size_t>(cols), tol);
                EXPECT_EQ(against_tol_scan(a, b, tols, {std::make_shared<zo_obj>(tol), zvtest::text("DataScale"), one}), "")
                    << cols << " columns, tolerance " << tol;
            }
            // Per column: an infinite scale skips its column, a NaN one passes every difference.
            std::vector<double> scales{0.5, INFINITY, NAN};
            scales.resize(static_cast<std::size_t>(cols));
            const W ds = zvtest::array<double>({1, cols}, scales);
            std::vector<double> tols;
            for (double s : scales)
                tols.push_back(std::isinf(s) ? INFINITY : 0.5 * s);
            EXPECT_EQ(against_tol_scan(a, b, tols, {std::make_shared<zo_obj>(0.5), zvtest::text("DataScale"), ds}), "")
                << cols << " columns, scales per column";
            // The default tolerance, 1e-12 of the largest magnitude (NaN or infinite here or there).
            const double sa = largest_magnitude(a->get<matrix<double>>()), sb = largest_magnitude(b->get<matrix<double>>());
            EXPECT_EQ(against_tol_scan(a, b, std::vector<double>(static_cast<std::size_t>(cols), 1e-12 * (sb > sa ? sb : sa)), {}),
                      "")
                << cols << " columns, default tolerance";
        }
}

// A grid coarse enough that the first column rarely tells rows apart and
// the others are searched too.
TEST(IsmembertolRows, LongRunsMatchThePlainScan)
{
    zv::library lib;
    std::mt19937 gen(6);
    std::vector<double> pool{NAN};
    for (int k = 0; k < 6; ++k)
        pool.push_back(k);
    const W b = tol_sample_rows(1000, 3, pool, gen);
    const W a = tol_sample_rows(1500, 3, pool, gen, b);
    for (double tol : {0.0, 1.0})
        EXPECT_EQ(against_tol_scan(a, b, std::vector<double>(3, tol),
                          {std::make_shared<zo_obj>(tol), zvtest::text("DataScale"), std::make_shared<zo_obj>(1.0)}),
                  "")
            << "tolerance " << tol;
}

// Rows of A long enough that pieces of them are swept on the team, each
// piece's first row searched afresh: LIA and LocB are one thread's.
TEST(IsmembertolRows, ATeamFindsWhatOneThreadFinds)
{
    zv::library lib;
    std::mt19937 gen(7);
    std::vector<double> pool{NAN, -0.0};
    for (int k = 0; k < 400; ++k)
        pool.push_back(k * 0.25);
    const W b = tol_sample_rows(20000, 2, pool, gen);
    const W a = tol_sample_rows(70001, 2, pool, gen, b);
    const Ins in{a, b, std::make_shared<zo_obj>(0.25), zvtest::text("DataScale"), std::make_shared<zo_obj>(1.0),
                 zvtest::text("ByRows"), std::make_shared<zo_obj>(true)};
    Outs one, many;
    {
        zvtest::library_team single_thread(1);
        one = zv::call("ismembertol", in, 2);
    }
    {
        zvtest::library_team four(4);
        ASSERT_TRUE(four.pinned());
        many = zv::call("ismembertol", in, 2);
    }
    const auto& lia1 = one[0]->get<matrix<logical>>();
    const auto& lia4 = many[0]->get<matrix<logical>>();
    const auto& locb1 = one[1]->get<matrix<double>>();
    const auto& locb4 = many[1]->get<matrix<double>>();
    ASSERT_EQ(lia1.numel(), lia4.numel());
    long found = 0;
    for (long i = 0; i < lia1.numel(); ++i) {
        ASSERT_EQ(lia1[i], lia4[i]) << "row " << i + 1;
        ASSERT_EQ(locb1[i], locb4[i]) << "row " << i + 1;
        found += lia1[i] != 0;
    }
    EXPECT_GT(found, 0);
    EXPECT_LT(found, lia1.numel());
}

} // namespace
