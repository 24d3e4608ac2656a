// The integer setxor workers' helpers: class restoration of a double part,
// and the pruning of ib against A's part with its orientation, also against
// a plain scan on random data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <random>

#include "set_values.hpp"
#include "sets/setxor_impl.hpp"
#include "sets/teams.hpp"

using namespace zenvol;
using zenvol::testing_values::make_value;

namespace {

W positions(const std::vector<double>& q, long rows, long cols)
{
    return std::const_pointer_cast<zo_obj>(make_value<double>(q, rows, cols));
}

std::vector<double> entries(const W& ib) { return {ib->get<matrix<double>>().begin(), ib->get<matrix<double>>().end()}; }

TEST(SetxorHelpers, RoundToClassHalvesAwayFromZeroAndSaturates)
{
    const W r = sets::setxor_round_to_class<int8>(make_value<double>({2.5, -2.5, 7, 0.49999999999999994, 300}, 1, 5));
    ASSERT_EQ(r->type, tc_int8);
    const auto& m = r->get<matrix<int8>>();
    EXPECT_EQ(m.dims(), (dim_vec{1, 5}));
    EXPECT_EQ(std::vector<int>(m.begin(), m.end()), (std::vector<int>{3, -3, 7, 0, 127}));
    const W e = sets::setxor_round_to_class<uint16>(make_value<double>({}, 0, 3));
    EXPECT_EQ(e->type, tc_uint16);
    EXPECT_EQ(e->base()->dims(), (dim_vec{0, 3}));
}

TEST(SetxorHelpers, ElementPruningDropsWhatAsPartHoldsAndSetsTheOrientation)
{
    const V b = make_value<int16>({5, 7, 9, 7}, 1, 4);
    const V part = make_value<int16>({9, 1}, 2, 1);
    // A column keeps its orientation; the entry naming 9 goes, the others keep their order.
    W ib = positions({4, 3, 1}, 3, 1);
    const V caller_copy = std::make_shared<const zo_obj>(*ib); // shares the payload
    sets::setxor_prune_ib_elements<int16>(part, ib, b);
    EXPECT_EQ(entries(ib), (std::vector<double>{4, 1}));
    EXPECT_EQ(ib->base()->dims(), (dim_vec{2, 1}));
    EXPECT_EQ(caller_copy->get<matrix<double>>().numel(), 3); // detached before the change
    // One row stays a row, also when emptied; a 0-by-0 ib becomes 0-by-1.
    ib = positions({3}, 1, 1);
    sets::setxor_prune_ib_elements<int16>(part, ib, b);
    EXPECT_EQ(ib->base()->dims(), (dim_vec{1, 0}));
    ib = positions({2}, 1, 1);
    sets::setxor_prune_ib_elements<int16>(part, ib, b);
    EXPECT_EQ(ib->base()->dims(), (dim_vec{1, 1}));
    ib = positions({}, 0, 0);
    sets::setxor_prune_ib_elements<int16>(part, ib, b);
    EXPECT_EQ(ib->base()->dims(), (dim_vec{0, 1}));
    // An empty part drops nothing; only the orientation changes.
    ib = positions({2, 1}, 1, 2);
    sets::setxor_prune_ib_elements<int16>(make_value<int16>({}, 0, 1), ib, b);
    EXPECT_EQ(entries(ib), (std::vector<double>{2, 1}));
    EXPECT_EQ(ib->base()->dims(), (dim_vec{1, 2}));
}

TEST(SetxorHelpers, RowPruningComparesWholeRows)
{
    // B's rows [1 2], [1 3], [4 2]; A's part holds [1 3] and [4 2].
    const V b = make_value<uint8>({1, 1, 4, 2, 3, 2}, 3, 2);
    const V part = make_value<uint8>({1, 4, 3, 2}, 2, 2);
    W ib = positions({3, 1, 2}, 3, 1);
    sets::setxor_prune_ib_rows<uint8>(part, ib, b);
    EXPECT_EQ(entries(ib), (std::vector<double>{1}));
    EXPECT_EQ(ib->base()->dims(), (dim_vec{1, 1}));
}

// A plain reference of both prunings: a scan of A's part for each entry.
std::vector<double> pruned_by_scan(const matrix<int8>& part, const std::vector<double>& ib, const matrix<int8>& b, bool rows)
{
    std::vector<double> kept;
    const long pr = rows ? part.rows() : part.numel(), cols = rows ? part.cols() : 1;
    const long br = rows ? b.rows() : b.numel();
    for (double q : ib) {
        bool found = false;
        for (long i = 0; i < pr && !found; ++i) {
            bool equal = true;
            for (long c = 0; c < cols; ++c)
                equal = equal && part[c * pr + i] == b[c * br + long(q) - 1];
            found = equal;
        }
        if (!found)
            kept.push_back(q);
    }
    return kept;
}

TEST(SetxorHelpers, PruningAgreesWithAPlainScanOnRandomData)
{
    std::mt19937 g(7);
    std::uniform_int_distribution<int> value(-3, 3), count(0, 12), cols(1, 3), unsorted(0, 1);
    for (int trial = 0; trial < 300; ++trial) {
        const bool rows = trial % 2 == 1;
        const long c = rows ? cols(g) : 1, pr = count(g), br = count(g) + 1;
        std::vector<int8> pv(static_cast<std::size_t>(pr * c)), bv(static_cast<std::size_t>(br * c));
        for (auto& x : pv)
            x = static_cast<int8>(value(g));
        for (auto& x : bv)
            x = static_cast<int8>(value(g));
        if (!rows && unsorted(g) == 0)
            std::sort(pv.begin(), pv.end());
        const V part = make_value<int8>(pv, pr, c), b = make_value<int8>(bv, br, c);
        std::vector<double> q(static_cast<std::size_t>(count(g)));
        for (auto& x : q)
            x = double(std::uniform_int_distribution<long>(1, br)(g));
        const W ib = positions(q, long(q.size()), 1);
        if (rows)
            sets::setxor_prune_ib_rows<int8>(part, ib, b);
        else
            sets::setxor_prune_ib_elements<int8>(part, ib, b);
        EXPECT_EQ(entries(ib), pruned_by_scan(part->get<matrix<int8>>(), q, b->get<matrix<int8>>(), rows)) << trial;
    }
}

} // namespace

namespace {

// C alone of integer and float operands takes a shorter road than
// [C, ia, ib]: both give the same C, bit for bit, of every shape, on random
// data (floats with repeats, both zeros and NaNs of both signs).
template <class T> T random_element(std::mt19937& g)
{
    std::uniform_int_distribution<int> small(0, 5);
    if constexpr (std::is_integral_v<T>) {
        return static_cast<T>(small(g));
    } else {
        const T table[] = {T(1), T(-2.5), T(0), T(-0.0), std::numeric_limits<T>::quiet_NaN(),
                           -std::numeric_limits<T>::quiet_NaN()};
        return table[small(g)];
    }
}

template <class T> void expect_c_alone_as_full_call(std::mt19937& g)
{
    std::uniform_int_distribution<int> count(0, 6);
    const std::vector<std::pair<long, long>> shapes{{1, 0}, {0, 0}, {1, 1}, {1, 4}, {4, 1}, {2, 3}};
    for (int trial = 0; trial < 40; ++trial) {
        const auto [ra, ca] = shapes[static_cast<std::size_t>(trial) % shapes.size()];
        const auto [rb, cb] = shapes[static_cast<std::size_t>(count(g)) % shapes.size()];
        std::vector<T> av(static_cast<std::size_t>(ra * ca)), bv(static_cast<std::size_t>(rb * cb));
        for (auto& x : av)
            x = random_element<T>(g);
        for (auto& x : bv)
            x = random_element<T>(g);
        const bool with_double = trial % 3 == 0;
        Ins in{make_value<T>(av, ra, ca), with_double ? make_value<double>(std::vector<double>(bv.begin(), bv.end()), rb, cb)
                                                       : make_value<T>(bv, rb, cb)};
        Ins in_full = in;
        Outs alone = frame::fresh_slots(1), full = frame::fresh_slots(3);
        builtin_setxor(in, alone);
        builtin_setxor(in_full, full);
        ASSERT_EQ(alone[0]->type, full[0]->type);
        const auto &x = alone[0]->get<matrix<T>>(), &y = full[0]->get<matrix<T>>();
        EXPECT_EQ(x.dims(), y.dims()) << trial;
        ASSERT_EQ(x.numel(), y.numel()) << trial;
        // An empty C may hold no storage at all: memcmp takes no null pointer.
        if (x.numel() > 0) {
            EXPECT_EQ(std::memcmp(x.data(), y.data(), sizeof(T) * static_cast<std::size_t>(x.numel())), 0) << trial;
        }
        if constexpr (std::is_integral_v<T>) {
            EXPECT_TRUE(std::is_sorted(x.begin(), x.end()));
        }
    }
}

TEST(SetxorHelpers, IntegerCAloneIsTheFullCallsC)
{
    std::mt19937 g(11);
    expect_c_alone_as_full_call<int16>(g);
    expect_c_alone_as_full_call<int32>(g);
    expect_c_alone_as_full_call<uint64>(g);
}

TEST(SetxorHelpers, FloatCAloneIsTheFullCallsC)
{
    std::mt19937 g(12);
    expect_c_alone_as_full_call<double>(g);
    expect_c_alone_as_full_call<float>(g);
}

// From item_team_from elements of A and B together, the parts of A and B
// outside the intersection are made at once on a team: the same C, ia and
// ib as on one thread, with NaN, both zeros and many duplicates, on either
// side of that length, sorted and stable.
template <class T> void expect_team_as_one_thread(std::mt19937& g)
{
    const long from = sets::item_team_from;
    for (const auto& [na, nb] : {std::pair{from / 2, from / 2 - 1}, std::pair{from / 2, from / 2},
                                 std::pair{60001L, 50000L}}) {
        std::vector<T> av(static_cast<std::size_t>(na)), bv(static_cast<std::size_t>(nb));
        auto draw = [&](long shift) {
            const unsigned k = g() % 500;
            if constexpr (std::is_floating_point_v<T>)
                if (k < 2)
                    return k == 0 ? std::numeric_limits<T>::quiet_NaN() : -T(0);
            return static_cast<T>(shift + long(g() % 5000));
        };
        for (auto& x : av)
            x = draw(0);
        for (auto& x : bv)
            x = draw(2500);
        for (const char* order : {"sorted", "stable"}) {
            Outs runs[2];
            for (int threads : {1, 4}) {
                const testing_values::pinned_team team(threads);
                Ins in{make_value<T>(av, 1, na), make_value<T>(bv, nb, 1), std::make_shared<zo_obj>(order, tc_char)};
                runs[threads == 4] = frame::fresh_slots(3);
                builtin_setxor(in, runs[threads == 4]);
            }
            const auto &c1 = runs[0][0]->get<matrix<T>>(), &c4 = runs[1][0]->get<matrix<T>>();
            ASSERT_EQ(c1.dims(), c4.dims()) << na << " " << order;
            ASSERT_EQ(std::memcmp(c1.data(), c4.data(), sizeof(T) * static_cast<std::size_t>(c1.numel())), 0)
                << na << " " << order;
            for (int k = 1; k <= 2; ++k) {
                const auto &p1 = runs[0][k]->get<matrix<double>>(), &p4 = runs[1][k]->get<matrix<double>>();
                ASSERT_EQ(p1.dims(), p4.dims()) << na << " " << order << " slot " << k;
                EXPECT_TRUE(std::equal(p1.begin(), p1.end(), p4.begin())) << na << " " << order << " slot " << k;
            }
        }
    }
}

TEST(SetxorOnATeam, MatchesOneThread)
{
    std::mt19937 g(13);
    expect_team_as_one_thread<double>(g);
    expect_team_as_one_thread<int32>(g);
}

} // namespace
