// sort: what the case tables cannot show. The result does not depend on the
// number of threads; other builtins call sort directly with one input and
// fresh slots. (The keyed sorters' check against the comparison sort is in
// sort_keyed_*_test.cpp.)
#include <omp.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>

#include "frame/loops.hpp"
#include "sort/dense.hpp"
#include "sort/sort_reference.hpp"
#include "support/library_team.hpp"
#include "support/team_heap.hpp"

namespace {

using namespace sorttest;

// ---- threads ---------------------------------------------------------------------------------

// B and I of a run on one thread and on several are the same, just below and
// above the element count where the slices are shared out.
TEST_F(SortTest, ThreadsChangeNothingAroundTheParallelFloor)
{
    std::mt19937_64 g(99);
    // 100 rows: a team of two starts between the first two widths.
    const long floor_cols = 2 * frame::elements_per_thread / 100;
    for (long cols : {floor_cols, floor_cols + 1, 4000L}) {
        std::vector<double> data(static_cast<std::size_t>(100 * cols));
        for (double& x : data)
            x = static_cast<double>(g() % 5) - 2 + (g() % 11 == 0 ? NAN : 0.0);
        for (int dim : {0, 1}) {
            Ins in{zvtest::array<double>({100, cols}, data), std::make_shared<zo_obj>(double(dim + 1))};
            const int saved = omp_get_max_threads();
            omp_set_num_threads(1);
            Outs one = zv::call("sort", in, 2);
            omp_set_num_threads(std::max(4, saved));
            Outs many = zv::call("sort", in, 2);
            omp_set_num_threads(saved);
            const auto& b1 = one[0]->get<matrix<double>>();
            const auto& bn = many[0]->get<matrix<double>>();
            ASSERT_EQ(0, std::memcmp(b1.data(), bn.data(), sizeof(double) * data.size())) << cols << " dim " << dim;
            const auto& i1 = one[1]->get<matrix<double>>();
            const auto& in_ = many[1]->get<matrix<double>>();
            ASSERT_TRUE(std::equal(i1.begin(), i1.end(), in_.begin())) << cols << " dim " << dim;
        }
    }
}

// A team of `threads` that the sort's team rules see as free cores; it tells
// the threads the library sorts n keys of `width` bytes on now.
class team_of_threads : public zvtest::library_team {
public:
    explicit team_of_threads(int threads) : library_team(threads) {}
    int key_sort_team(std::size_t n, std::size_t width) const
    {
        auto* team =
            zvtest::library_function<int(std::size_t, std::size_t)>(handle(), "_ZN6zenvol5frame13key_sort_teamEmm");
        return team ? team(n, width) : 0;
    }
};

// A long vector's keys are cut into runs sorted apart and merged: B (signed
// zeros and NaNs of either sign included) and I are those of the one-thread sort.
template <class T> class LongVectors : public SortTest {};
using long_vector_classes = ::testing::Types<double, single, int8, int32, int64, uint16, char>;
TYPED_TEST_SUITE(LongVectors, long_vector_classes);

TYPED_TEST(LongVectors, SplitAcrossThreadsLikeOneThread)
{
    std::mt19937_64 g(7);
    // Below and above the length from which the team sorts 16-, 8- and 4-byte keys.
    const long teamed = 600011;
    {
        team_of_threads five(5);
        ASSERT_TRUE(five.pinned());
        for (std::size_t width : {4, 8, 16})
            ASSERT_GT(five.key_sort_team(static_cast<std::size_t>(teamed), width), 1) << width;
    }
    // Floating vectors with no NaN and no infinity are sorted as they are.
    for (const bool finite : {false, true}) {
        if (finite && !is_floating_v<TypeParam>)
            continue;
        for (long n : {1000L, 131101L, teamed}) {
            std::vector<TypeParam> data(static_cast<std::size_t>(n));
            draw_finite = finite;
            for (auto& x : data)
                x = draw<TypeParam>(g);
            draw_finite = false;
            for (const bool ascending : {true, false})
                for (const bool magnitude : {false, true})
                    for (std::size_t outputs : {1, 2}) {
                        SCOPED_TRACE(::testing::Message() << n << (finite ? " finite" : "") << " ascending "
                                                          << ascending << " magnitude " << magnitude << " "
                                                          << outputs);
                        Ins in{zvtest::array<TypeParam>({n, 1}, data),
                               std::make_shared<zo_obj>(ascending ? "ascend" : "descend", tc_char),
                               std::make_shared<zo_obj>("ComparisonMethod", tc_char),
                               std::make_shared<zo_obj>(magnitude ? "abs" : "auto", tc_char)};
                        Outs one, many;
                        {
                            team_of_threads single_thread(1);
                            one = zv::call("sort", in, outputs);
                        }
                        {
                            team_of_threads five(5);
                            many = zv::call("sort", in, outputs);
                        }
                        const TypeParam* b = one[0]->get<matrix<TypeParam>>().data();
                        ASSERT_EQ(0, std::memcmp(b, many[0]->get<matrix<TypeParam>>().data(), sizeof(TypeParam) * n));
                        if (outputs == 2) {
                            const auto& i1 = one[1]->get<matrix<double>>();
                            ASSERT_TRUE(std::equal(i1.begin(), i1.end(), many[1]->get<matrix<double>>().begin()));
                            continue;
                        }
                        // B alone in the one arrangement of the keyed sorters.
                        std::vector<TypeParam> want = data;
                        auto expect = [&]<method M>() {
                            std::stable_sort(want.begin(), want.end(),
                                             order_without_index<TypeParam, missing::high, M>{ascending});
                        };
                        if (magnitude)
                            expect.template operator()<method::magnitude>();
                        else
                            expect.template operator()<method::real>();
                        ASSERT_EQ(0, std::memcmp(b, want.data(), sizeof(TypeParam) * n));
                    }
        }
    }
}

// A string array of many slices is sorted on the calling thread: sorted by
// helpers, each text copied into B took its buffer from a helper's arena,
// which kept it once the caller released B.
TEST_F(SortTest, SlicesOfStringsLeaveNoHeapWithTheHelpers)
{
    const long rows = 500, cols = 1000;
    const W a = zvtest::long_text_array(rows, cols, 8);
    const auto& src = a->get<matrix<std::string>>();
    struct call_case {
        long dim;
        std::size_t outputs;
    };
    for (const call_case c : {call_case{2, 1}, call_case{1, 2}, call_case{1, 1}}) {
        // The first slice: a column along dimension 1, a row along 2.
        const long len = c.dim == 1 ? rows : cols, stride = c.dim == 1 ? 1 : rows;
        std::vector<std::string> want;
        for (long t = 0; t < len; ++t)
            want.push_back(src[t * stride]);
        std::sort(want.begin(), want.end());
        const std::size_t grown = zvtest::heap_growth_on_teams([&] {
            const Outs out = zv::call("sort", {a, std::make_shared<zo_obj>(double(c.dim))}, c.outputs);
            const auto& b = out[0]->get<matrix<std::string>>();
            for (long t = 0; t < len; ++t)
                ASSERT_EQ(b[t * stride], want[static_cast<std::size_t>(t)]) << t;
        });
        EXPECT_LT(grown, zvtest::team_heap_slack) << "dim " << c.dim << ", outputs " << c.outputs;
    }
}

// ---- direct calls ------------------------------------------------------------------------------

// setxor, uniquetol and ismembertol call the callback with A alone and fresh
// slots, and read the slots afterwards.
TEST_F(SortTest, DirectCallWithOneInputAndFreshSlots)
{
    builtin_fn sort = lookup_builtin_function("sort");
    ASSERT_NE(sort, nullptr);
    EXPECT_EQ(sort, lookup_builtin_function("builtin::sort"));
    Ins in{zvtest::array<double>({1, 5}, {3, 1, 3, NAN, 1})};
    Outs two{std::make_shared<zo_obj>(), std::make_shared<zo_obj>()};
    const zo_obj* slot0 = two[0].get();
    sort(in, two);
    EXPECT_EQ(two[0].get(), slot0);
    EXPECT_EQ(two[0]->type, tc_double);
    const auto& b = two[0]->get<matrix<double>>();
    EXPECT_EQ(b.dims(), (dim_vec{1, 5}));
    EXPECT_EQ(std::vector<double>(b.begin(), b.begin() + 4), (std::vector<double>{1, 1, 3, 3}));
    EXPECT_TRUE(std::isnan(b[4]));
    EXPECT_EQ(two[1]->type, tc_double);
    const auto& i = two[1]->get<matrix<double>>();
    EXPECT_EQ(std::vector<double>(i.begin(), i.end()), (std::vector<double>{2, 5, 1, 3, 4}));

    Outs one{std::make_shared<zo_obj>()};
    sort(in, one);
    EXPECT_EQ(one[0]->get<matrix<double>>()[0], 1);

    // The input is left as it was, even when a slot is the input's own value.
    W a = zvtest::array<double>({1, 3}, {2, 1, 0});
    Ins self{a};
    Outs same{a};
    sort(self, same);
    EXPECT_EQ(std::vector<double>(a->get<matrix<double>>().begin(), a->get<matrix<double>>().end()),
              (std::vector<double>{0, 1, 2}));
}

// A cell result is a new value: slot 0 is made to point at it.
TEST_F(SortTest, CellResultReplacesSlotZero)
{
    Ins in{zvtest::cell({zvtest::text("b"), zvtest::text("a")})};
    Outs out{std::make_shared<zo_obj>(), std::make_shared<zo_obj>()};
    const zo_obj* before = out[0].get();
    lookup_builtin_function("sort")(in, out);
    EXPECT_NE(out[0].get(), before);
    ASSERT_EQ(out[0]->type, tc_cell);
    EXPECT_EQ(out[0]->get<cell_array>()[0]->as_string(), "a");
    EXPECT_EQ(out[1]->get<matrix<double>>()[0], 2);
}

// ---- cells of texts ----------------------------------------------------------------------

// A char element of exactly these bytes: 0x0 or 1xn, or another empty shape.
W char_element(const std::string& bytes, const dim_vec& empty_dims = {0, 0})
{
    auto m = std::make_shared<matrix<char>>(bytes.empty() ? empty_dims : dim_vec{1, static_cast<long>(bytes.size())});
    std::copy(bytes.begin(), bytes.end(), m->data());
    return std::make_shared<zo_obj>(tc_char, m);
}

// Texts of many kinds: digits (few values a byte place), any byte (NUL and
// bytes above 0x7F among them, UTF-8 letters), long ones sharing a prefix,
// empty ones of several shapes, and many repeats.
std::string random_text(std::mt19937_64& g, int kind)
{
    const unsigned r = g() % 16;
    if (r == 0)
        return "";
    const std::size_t len = g() % (r < 3 ? 20 : 10);
    std::string t;
    for (std::size_t i = 0; i < len; ++i) {
        if (kind == 0)
            t += static_cast<char>('0' + g() % 10);
        else if (kind == 1)
            t += static_cast<char>(g() % 256);
        else
            t += r < 8 ? std::string("\xc3\xa9") : std::string(1, static_cast<char>("ab\0~"[g() % 4]));
    }
    if (r == 3)
        t = "prefix-shared-by-long-texts" + t;
    return t;
}

// B and I of sort(C, dim, direction) as the stable sort of each slice's
// texts by their bytes gives them, an empty text as the 0x0 char array.
void expect_plain_text_sort(const W& c, long dim, bool ascending, const std::string& what)
{
    const auto& cells = c->get<cell_array>();
    std::vector<std::string> texts;
    for (long k = 0; k < cells.numel(); ++k) {
        const auto& m = cells[k]->get<matrix<char>>();
        texts.emplace_back(m.data(), static_cast<std::size_t>(m.numel()));
    }
    Outs out{std::make_shared<zo_obj>(), std::make_shared<zo_obj>()};
    Ins in{c, zvtest::num(static_cast<double>(dim + 1)), zvtest::text(ascending ? "ascend" : "descend")};
    lookup_builtin_function("sort")(in, out);
    const auto& b = out[0]->get<cell_array>();
    const auto& idx = out[1]->get<matrix<double>>();
    ASSERT_EQ(b.dims(), cells.dims()) << what;
    const dim_vec& d = cells.dims();
    long inner = 1, outer = 1;
    for (long k = 0; k < static_cast<long>(d.size()); ++k) {
        if (k < dim)
            inner *= d[static_cast<std::size_t>(k)];
        else if (k > dim)
            outer *= d[static_cast<std::size_t>(k)];
    }
    const long len = d[static_cast<std::size_t>(dim)];
    for (long q = 0; q < inner * outer; ++q) {
        const long base = (q / inner) * inner * len + q % inner;
        std::vector<long> pos(static_cast<std::size_t>(len));
        std::iota(pos.begin(), pos.end(), 0L);
        auto at = [&](long p) -> const std::string& { return texts[static_cast<std::size_t>(base + p * inner)]; };
        std::stable_sort(pos.begin(), pos.end(), [&](long x, long y) { return ascending ? at(x) < at(y) : at(y) < at(x); });
        for (long t = 0; t < len; ++t) {
            const long k = base + t * inner;
            const std::string& want = at(pos[static_cast<std::size_t>(t)]);
            const auto& m = b[k]->get<matrix<char>>();
            ASSERT_EQ(b[k]->type, tc_char) << what;
            const dim_vec shape = want.empty() ? dim_vec{0, 0} : dim_vec{1, static_cast<long>(want.size())};
            ASSERT_EQ(m.dims(), shape) << what << " at " << k;
            ASSERT_EQ(std::string(m.data(), static_cast<std::size_t>(m.numel())), want) << what << " at " << k;
            ASSERT_EQ(idx[k], static_cast<double>(pos[static_cast<std::size_t>(t)] + 1)) << what << " at " << k;
        }
    }
}

TEST_F(SortTest, CellsOfTextsSortAsTheStableSortOfTheirBytes)
{
    std::mt19937_64 g(52);
    const dim_vec shapes[] = {{1, 7}, {30, 1}, {1, 47}, {48, 1}, {1, 300}, {9, 40}, {40, 9}, {3, 5, 20}, {1, 0}, {0, 4}};
    for (int threads : {1, 4}) {
        const zvtest::library_team team(threads);
        for (int trial = 0; trial < 60; ++trial) {
            dim_vec d = shapes[trial % std::size(shapes)];
            if (trial % 10 == 9)
                d = {1, 200000};
            const int kind = trial % 3;
            std::vector<std::string> pool;
            for (int k = 0; k < 1 + static_cast<int>(g() % 400); ++k)
                pool.push_back(random_text(g, kind));
            auto cells = std::make_shared<cell_array>(d, W());
            for (long k = 0; k < cells->numel(); ++k) {
                const std::string& t = pool[g() % pool.size()];
                (*cells)[k] = char_element(t, g() % 3 == 0 ? dim_vec{1, 0} : g() % 2 ? dim_vec{0, 3} : dim_vec{0, 0});
            }
            const W c = std::make_shared<zo_obj>(tc_cell, cells);
            const long dim = static_cast<long>(g() % d.size());
            const std::string what = "trial " + std::to_string(trial) + " threads " + std::to_string(threads);
            expect_plain_text_sort(c, dim, true, what);
            expect_plain_text_sort(c, dim, false, what + " descending");
        }
    }
}

TEST_F(SortTest, NoOutputSlotIsRefused)
{
    Ins in{zvtest::array<double>({1, 2}, {2, 1})};
    Outs none;
    try {
        lookup_builtin_function("sort")(in, none);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "输出参数过少。");
    }
}

} // namespace
