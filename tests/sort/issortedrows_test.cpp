// issortedrows on sparse matrices walks stored entries only and remembers
// which pairs of rows an earlier key column has settled: on random matrices
// it must answer as the dense twin does, except that a strict direction fails
// on a key column with two or more implicit zeros.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <string>
#include <vector>

#include "library.hpp"
#include "support/values.hpp"

namespace {

using namespace zenvol;

class IssortedrowsTest : public ::testing::Test {
protected:
    zv::library lib;
};

W text_of(const std::string& s) { return std::make_shared<zo_obj>(s.c_str(), tc_char); }

template <class T> void check_sparse_against_dense(const std::vector<T>& pool, bool with_nan, std::uint64_t seed)
{
    std::mt19937_64 g(seed);
    const char* words[] = {"ascend", "descend", "monotonic", "strictascend", "strictdescend", "strictmonotonic"};
    const char* methods[] = {"auto", "real", "abs"};
    const char* placements[] = {"auto", "first", "last"};
    for (int trial = 0; trial < 400; ++trial) {
        const long n = 2 + long(g() % 6), m = 1 + long(g() % 3);
        std::vector<T> dense(std::size_t(n * m));
        std::vector<triplet<T>> stored;
        // Mostly sorted rows, so that answers of both kinds occur.
        for (long c = 0; c < m; ++c)
            for (long r = 0; r < n; ++r) {
                const T x = g() % 3 == 0 ? T{} : pool[g() % pool.size()];
                dense[std::size_t(c * n + r)] = x;
                if (x != T{} || x != x)
                    stored.push_back({r, c, x});
            }
        std::vector<double> columns;
        for (long c = 1; c <= m; ++c)
            if (g() % 3 != 0)
                columns.push_back(double(c));
        if (columns.empty())
            columns.push_back(1);
        // A single monotonic word shared by every key column is decided in
        // row order by the dense walk and in column order by the sparse one:
        // with missing values the two may place them differently.
        std::vector<std::string> directions;
        const bool per_column = g() % 2 == 0;
        if (per_column) {
            for (std::size_t k = 0; k < columns.size(); ++k)
                directions.push_back(words[g() % 6]);
        } else {
            int w = int(g() % 6);
            if (with_nan && w == 2)
                w = 0;
            directions.push_back(words[w]);
        }
        auto dirs = std::make_shared<cell_array>(dim_vec{1, long(directions.size())});
        for (std::size_t k = 0; k < directions.size(); ++k)
            (*dirs)[long(k)] = text_of(directions[k]);
        const int method = int(g() % 3), missing = int(g() % 3);
        auto ask = [&](const W& a) {
            Ins in{a,
                   zvtest::array<double>({1, long(columns.size())}, columns),
                   std::make_shared<zo_obj>(tc_cell, dirs),
                   text_of("ComparisonMethod"),
                   text_of(methods[method]),
                   text_of("MissingPlacement"),
                   text_of(placements[missing])};
            return zv::call("issortedrows", in, 1)[0]->get<matrix<bool>>()[0];
        };
        const bool from_dense = ask(zvtest::array<T>({n, m}, dense));
        const bool from_sparse = ask(zvtest::sparse<T>(n, m, stored));
        bool strict_rule = false;
        for (std::size_t k = 0; k < columns.size(); ++k) {
            const std::string& word = directions[per_column ? k : 0];
            const long c = long(columns[k]) - 1;
            long nnz = 0;
            for (const auto& t : stored)
                nnz += t.col == c;
            strict_rule = strict_rule || (word.rfind("strict", 0) == 0 && nnz < n - 1);
        }
        ASSERT_EQ(from_sparse, from_dense && !strict_rule) << "trial " << trial;
    }
}

TEST_F(IssortedrowsTest, SparseAnswersAsItsDenseTwin)
{
    check_sparse_against_dense<double>({1.0, -1.0, 2.0, -0.5, 1.0, 2.0}, false, 3);
    check_sparse_against_dense<double>({1.0, -1.0, 2.0, NAN}, true, 5);
    check_sparse_against_dense<std::complex<double>>({{1, 0}, {-1, 0}, {0, 1}, {1, 1}, {1, -1}}, false, 7);
    check_sparse_against_dense<std::complex<double>>({{1, 0}, {0, -1}, {NAN, 1}, {1, NAN}}, true, 9);
    check_sparse_against_dense<bool>({true}, false, 11);
}

} // namespace
