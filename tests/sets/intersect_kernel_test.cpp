// intersect's element kernels, which sort into runs, against the ordered maps
// and sets that the element orders describe, on random lists with
// duplicates, NaN, signed zeros and complex values of equal magnitude and
// angle; and what a direct caller of intersect relies on (the integer
// classes, char and strings: intersect_integer_text_kernel_test.cpp).
#include "intersect_reference_check.hpp"

namespace {

TEST(IntersectElements, DoubleMatchesOrderedMaps) { compare_with_reference<double>(1); }
TEST(IntersectElements, SingleMatchesOrderedMaps) { compare_with_reference<float>(2); }
TEST(IntersectElements, ComplexMatchesOrderedMaps) { compare_with_reference<complex_double>(3); }
TEST(IntersectElements, ComplexSingleMatchesOrderedMaps) { compare_with_reference<complex_single>(4); }

// Long lists take the sort paths that short ones do not (wide keys, many
// runs); from item_team_from items on, both lists are sorted at once and
// their runs cut in pieces by a team. One thread and a team of four, on
// either side of that length and above it.
TEST(IntersectElements, LongListsMatchOrderedMaps)
{
    std::mt19937 g(11);
    std::uniform_int_distribution<int> v(-3000, 3000);
    const long from = sets::item_team_from;
    for (const auto& [na, nb] : {std::pair{20000L, 15000L}, std::pair{from / 2, from / 2 - 1},
                                 std::pair{from / 2, from / 2}, std::pair{70001L, 40000L}}) {
        std::vector<double> a(static_cast<std::size_t>(na)), b(static_cast<std::size_t>(nb));
        for (double& x : a)
            x = v(g) == 0 ? NAN : v(g) * 0.5;
        for (double& x : b)
            x = v(g) == 1 ? -0.0 : v(g) * 0.5;
        for (int threads : {1, 4}) {
            const testing_values::pinned_team team(threads);
            for (bool sorted : {true, false}) {
                std::vector<double> c, rc;
                sets::index_lists idx(2);
                ref_result r;
                sets::intersect_elements<double>(a, b, c, idx, sorted, 2);
                ref_intersect(a, b, rc, r, sorted, 2);
                ASSERT_EQ(c.size(), rc.size()) << na << " " << threads << " " << sorted;
                for (std::size_t k = 0; k < c.size(); ++k)
                    ASSERT_TRUE(same_bits(c[k], rc[k])) << na << " " << threads << " " << sorted << " at " << k;
                EXPECT_EQ(std::vector<double>(idx[0].begin(), idx[0].end()), r.ia) << na << " " << threads;
                EXPECT_EQ(std::vector<double>(idx[1].begin(), idx[1].end()), r.ib) << na << " " << threads;
            }
        }
    }
}

TEST(IntersectFill, SparseRowsAndFullValues)
{
    const sparse_matrix<double> s(std::vector<triplet<double>>{{0, 1, 7}, {1, 0, 4}}, 2, 3);
    std::vector<double> full(6, 0.0);
    sets::sparse_full_values(s, full);
    EXPECT_EQ(full, (std::vector<double>{0, 4, 7, 0, 0, 0}));
    std::vector<std::vector<double>> rows(2, std::vector<double>(3, 0.0));
    sets::sparse_column_vectors(s.transpose(), rows);
    EXPECT_EQ(rows[0], (std::vector<double>{0, 7, 0}));
    EXPECT_EQ(rows[1], (std::vector<double>{4, 0, 0}));
}

TEST(IntersectCommonType, EqualCodesAndSymmetry)
{
    for (int code : {0, 1, 9, 13, 17, 25, 30, 38})
        EXPECT_EQ(intersect_common_type(code, code), code);
    EXPECT_EQ(intersect_common_type(tc_double, tc_sparse_complex_double), tc_sparse_double);
    EXPECT_EQ(intersect_common_type(tc_sparse_complex_double, tc_double), tc_sparse_double);
    EXPECT_EQ(intersect_common_type(tc_complex_double, tc_sparse_double), tc_sparse_double);
    EXPECT_EQ(intersect_common_type(tc_int8, tc_complex_double), tc_int8);
    EXPECT_EQ(intersect_common_type(tc_int8, tc_int16), 0);
    EXPECT_EQ(intersect_common_type(tc_char, tc_logical), 0);
}

// The set builtins that call intersect read the operands it compared.
TEST(IntersectDirectCall, InputsHoldTheComparedOperands)
{
    auto a = zo_obj::make_matrix<int8>(1, 3);
    for (long k = 0; k < 3; ++k)
        a->get<matrix<int8>>()[k] = int8(k + 1);
    auto b = zo_obj::make_matrix<double>(1, 2);
    b->get<matrix<double>>()[0] = 3;
    b->get<matrix<double>>()[1] = 9;
    Ins in{a, b};
    Outs out = frame::fresh_slots(1);
    builtin_intersect(in, out);
    EXPECT_EQ(out[0]->type, tc_int8);
    ASSERT_EQ(out[0]->get<matrix<int8>>().numel(), 1);
    EXPECT_EQ(out[0]->get<matrix<int8>>()[0], 3);
    EXPECT_EQ(in[0]->type, tc_double);
    EXPECT_EQ(in[0]->get<matrix<double>>()[2], 3.0);
    EXPECT_EQ(in[1].get(), b.get());
    // The caller's own value is unchanged.
    EXPECT_EQ(a->type, tc_int8);
}

} // namespace
