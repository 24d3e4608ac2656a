// unique against plain references written as the set engine's orders read:
// ordered maps of positions for the element kernels, a lexicographic row
// sort for the dense row kernels and the ordered row list for the sparse
// ones, on random data with duplicates, NaN, signed zeros and complex ties.
// Also what direct callers rely on: which slots get new values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <list>
#include <map>
#include <random>

#include "frame/frame.hpp"
#include "sets/sets.hpp"
#include "reference_orders.hpp"

using namespace zenvol;
using set_reference::ref_less;
using set_reference::ref_nan;

namespace {

struct ref_result {
    std::vector<std::int64_t> c_pos; // the position whose element C holds (element kernels), or row
    std::vector<double> ia, ic;
};

// The element kernels as ordered maps: C keeps the key met first, in stable
// order every element takes the entry that recorded it.
template <class T> ref_result ref_elements(const std::vector<T>& x, bool sorted, bool first)
{
    std::map<T, std::vector<std::int64_t>, ref_less<T>> map;
    std::map<T, std::int64_t, ref_less<T>> key_pos;
    std::vector<std::int64_t> nans;
    for (std::int64_t j = 0; j < std::int64_t(x.size()); ++j) {
        if (ref_nan(x[std::size_t(j)])) {
            nans.push_back(j);
            continue;
        }
        map[x[std::size_t(j)]].push_back(j);
        key_pos.emplace(x[std::size_t(j)], j);
    }
    std::vector<std::pair<std::int64_t, std::vector<std::int64_t>>> groups; // (C's position, members)
    for (auto& [k, list] : map)
        groups.push_back({key_pos[k], list});
    for (std::int64_t p : nans)
        groups.push_back({p, {p}});
    if (!sorted)
        std::stable_sort(groups.begin(), groups.end(),
                         [](const auto& a, const auto& b) { return a.second.front() < b.second.front(); });
    ref_result r;
    r.ic.resize(x.size());
    for (std::size_t k = 0; k < groups.size(); ++k) {
        r.c_pos.push_back(groups[k].first);
        r.ia.push_back(double((first || !sorted ? groups[k].second.front() : groups[k].second.back()) + 1));
        for (std::int64_t p : groups[k].second)
            r.ic[std::size_t(p)] = double(k + 1);
    }
    return r;
}

// ---- calling unique ----------------------------------------------------------------------------

template <class T> W dense(const dim_vec& d, const std::vector<T>& x)
{
    auto* m = new matrix<T>(d);
    std::copy(x.begin(), x.end(), m->begin());
    return std::make_shared<zo_obj>(class_code_v<T>, m);
}

// The three settings a kernel sees: sorted with first (mode 0) or last
// (mode 1) occurrence, and stable (mode 2); 'rows' in front when asked.
std::vector<const char*> mode_words(int mode, bool rows)
{
    std::vector<const char*> words;
    if (rows)
        words.push_back("rows");
    if (mode == 1)
        words.push_back("last");
    if (mode == 2)
        words.push_back("stable");
    return words;
}

Outs run_unique(const W& a, std::vector<const char*> words)
{
    Ins in{a};
    for (const char* w : words)
        in.push_back(std::make_shared<zo_obj>(w, tc_char));
    Outs out = frame::fresh_slots(3);
    builtin_unique(in, out);
    return out;
}

std::vector<double> doubles(const W& v)
{
    const auto& m = v->get<matrix<double>>();
    return {m.begin(), m.end()};
}

template <class T> bool same_bits(const T& a, const T& b)
{
    if constexpr (std::is_same_v<T, std::string>)
        return a == b;
    else
        return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// ---- random data -------------------------------------------------------------------------------

template <class T> T draw(std::mt19937_64& g);
template <class F> F draw_real(std::mt19937_64& g)
{
    static const F pool[] = {F(NAN), F(0), -F(0), F(INFINITY), -F(INFINITY), F(1), F(-1), F(2), F(0.5)};
    const unsigned r = unsigned(g() % 14);
    return r < std::size(pool) ? pool[r] : F(int(g() % 9) - 4);
}
template <> double draw<double>(std::mt19937_64& g) { return draw_real<double>(g); }
template <> single draw<single>(std::mt19937_64& g) { return draw_real<single>(g); }
template <class F> std::complex<F> draw_complex(std::mt19937_64& g)
{
    // Values that share magnitude and angle with others: 1i and 1e-20+1i, Inf with any finite part.
    static const std::complex<F> pool[] = {{0, 1}, {F(1e-20), 1}, {F(INFINITY), 0}, {F(INFINITY), 1}, {0, 0},
                                           {-F(0), 0}, {1, 0}, {-1, 0}, {-1, -F(0)}, {0, -F(0)}, {0, -1}, {F(NAN), 1}, {3, 4}, {-5, 0}};
    const unsigned r = unsigned(g() % 18);
    return r < std::size(pool) ? pool[r] : std::complex<F>(F(int(g() % 3)), F(int(g() % 3) - 1));
}
template <> complex_double draw<complex_double>(std::mt19937_64& g) { return draw_complex<double>(g); }
template <> complex_single draw<complex_single>(std::mt19937_64& g) { return draw_complex<float>(g); }
template <> int8 draw<int8>(std::mt19937_64& g) { return int8(int(g() % 7) - 3 + (g() % 5 == 0 ? -125 : 0)); }
template <> int32 draw<int32>(std::mt19937_64& g) { return int32(g() % 4 == 0 ? std::int64_t(g() % 200000) - 100000 : std::int64_t(g() % 9)); }
template <> uint64 draw<uint64>(std::mt19937_64& g) { return g() % 3 == 0 ? ~uint64(g() % 4) : uint64(g() % 9); }
template <> char draw<char>(std::mt19937_64& g) { return static_cast<char>(g() % 6 * 50); }
template <> logical draw<logical>(std::mt19937_64& g) { return (g() & 1) != 0; }
template <> std::string draw<std::string>(std::mt19937_64& g)
{
    static const char* pool[] = {"", "a", "ab", "B", "\xc3\xa9", "b", "abc"};
    return pool[g() % std::size(pool)];
}

template <class T> class UniqueElements : public ::testing::Test {};
using element_classes =
    ::testing::Types<double, single, complex_double, complex_single, int8, int32, uint64, char, logical, std::string>;
TYPED_TEST_SUITE(UniqueElements, element_classes);

TYPED_TEST(UniqueElements, MatchTheOrderedMaps)
{
    std::mt19937_64 g(11);
    for (long n : {1L, 2L, 7L, 300L, 20000L}) {
        std::vector<TypeParam> x(static_cast<std::size_t>(n));
        for (std::size_t i = 0; i < x.size(); ++i)
            x[i] = draw<TypeParam>(g);
        for (int mode = 0; mode < 3; ++mode) {
            const bool sorted = mode != 2, first = mode != 1;
            const std::vector<const char*> words = mode_words(mode, false);
            const Outs out = run_unique(dense<TypeParam>({n, 1}, x), words);
            const ref_result ref = ref_elements(x, sorted, first);
            const auto& c = out[0]->get<matrix<TypeParam>>();
            ASSERT_EQ(c.numel(), long(ref.c_pos.size())) << n << " mode " << mode;
            for (long k = 0; k < c.numel(); ++k)
                ASSERT_TRUE(same_bits<TypeParam>(c[k], x[std::size_t(ref.c_pos[std::size_t(k)])])) << n << " mode " << mode << " at " << k;
            ASSERT_EQ(doubles(out[1]), ref.ia) << n << " mode " << mode;
            ASSERT_EQ(doubles(out[2]), ref.ic) << n << " mode " << mode;
        }
    }
}

// ---- rows ----------------------------------------------------------------------------------------

// Element order of the row sort: NaN after numbers (two NaNs go by row),
// complex values of equal magnitude and angle by real then imaginary part.
template <class T> int ref_row_sign(const T& a, const T& b, bool& stop)
{
    const bool na = ref_nan(a), nb = ref_nan(b);
    if (na || nb) {
        stop = na && nb;
        return na == nb ? 0 : (na ? 1 : -1);
    }
    if constexpr (is_complex_v<T>) {
        // Equal parts are one key; signed zero parts count as +0 in the order.
        if (a == b)
            return 0;
        using F = typename T::value_type;
        auto plus = [](const T& z) { return T(z.real() == 0 ? F(0) : z.real(), z.imag() == 0 ? F(0) : z.imag()); };
        if (ref_less<T>{}(plus(a), plus(b)))
            return -1;
        if (ref_less<T>{}(plus(b), plus(a)))
            return 1;
        if (a.real() != b.real())
            return a.real() < b.real() ? -1 : 1;
        if (a.imag() != b.imag())
            return a.imag() < b.imag() ? -1 : 1;
        return 0;
    }
    if (ref_less<T>{}(a, b))
        return -1;
    if (ref_less<T>{}(b, a))
        return 1;
    return 0;
}

template <class T> ref_result ref_rows(const std::vector<T>& x, long m, long n, bool sorted, bool first)
{
    std::vector<std::int64_t> rows(static_cast<std::size_t>(m));
    for (long r = 0; r < m; ++r)
        rows[std::size_t(r)] = r;
    auto sign = [&](std::int64_t a, std::int64_t b) {
        for (long j = 0; j < n; ++j) {
            bool stop = false;
            const int s = ref_row_sign(x[std::size_t(j * m + a)], x[std::size_t(j * m + b)], stop);
            if (s != 0 || stop)
                return s;
        }
        return 0;
    };
    auto equal = [&](std::int64_t a, std::int64_t b) {
        for (long j = 0; j < n; ++j) {
            const T& u = x[std::size_t(j * m + a)];
            const T& v = x[std::size_t(j * m + b)];
            if (ref_nan(u) || !(u == v))
                return false;
        }
        return true;
    };
    std::stable_sort(rows.begin(), rows.end(), [&](std::int64_t a, std::int64_t b) { return sign(a, b) < 0; });
    std::vector<std::vector<std::int64_t>> groups;
    for (std::int64_t r : rows)
        if (!groups.empty() && equal(groups.back().front(), r))
            groups.back().push_back(r);
        else
            groups.push_back({r});
    if (!sorted)
        std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.front() < b.front(); });
    ref_result out;
    out.ic.resize(std::size_t(m));
    for (std::size_t k = 0; k < groups.size(); ++k) {
        const std::int64_t pick = first || !sorted ? groups[k].front() : groups[k].back();
        out.c_pos.push_back(pick);
        out.ia.push_back(double(pick + 1));
        for (std::int64_t r : groups[k])
            out.ic[std::size_t(r)] = double(k + 1);
    }
    return out;
}

template <class T> class UniqueRows : public ::testing::Test {};
TYPED_TEST_SUITE(UniqueRows, element_classes);

TYPED_TEST(UniqueRows, MatchTheLexicographicSort)
{
    std::mt19937_64 g(5);
    for (long m : {1L, 3L, 40L, 5000L})
        for (long n : {1L, 2L, 3L}) {
            std::vector<TypeParam> x(static_cast<std::size_t>(m * n));
            for (std::size_t i = 0; i < x.size(); ++i)
                x[i] = draw<TypeParam>(g);
            for (int mode = 0; mode < 3; ++mode) {
                const bool sorted = mode != 2, first = mode != 1;
                const std::vector<const char*> words = mode_words(mode, true);
                const Outs out = run_unique(dense<TypeParam>({m, n}, x), words);
                const ref_result ref = ref_rows(x, m, n, sorted, first);
                const auto& c = out[0]->get<matrix<TypeParam>>();
                const long u = long(ref.c_pos.size());
                ASSERT_EQ(c.numel(), u * n) << m << "x" << n << " mode " << mode;
                for (long k = 0; k < u; ++k)
                    for (long j = 0; j < n; ++j)
                        ASSERT_TRUE(same_bits<TypeParam>(c[j * u + k], x[std::size_t(j * m + ref.c_pos[std::size_t(k)])]))
                            << m << "x" << n << " mode " << mode;
                ASSERT_EQ(doubles(out[1]), ref.ia) << m << "x" << n << " mode " << mode;
                ASSERT_EQ(doubles(out[2]), ref.ic) << m << "x" << n << " mode " << mode;
            }
        }
}

// ---- sparse --------------------------------------------------------------------------------------

template <class T> W sparse_of(long r, long c, const std::vector<T>& x)
{
    std::vector<triplet<T>> t;
    for (long j = 0; j < c; ++j)
        for (long i = 0; i < r; ++i)
            t.push_back({i, j, x[std::size_t(j * r + i)]});
    return std::make_shared<zo_obj>(sparse_code<T>::value, new sparse_matrix<T>(t, r, c));
}

template <class T> std::vector<T> full_of(const W& v)
{
    const auto& s = v->get<sparse_matrix<T>>();
    std::vector<T> x(static_cast<std::size_t>(s.numel()), T{});
    for (long j = 0; j < s.cols(); ++j)
        for (long k = s.jc()[j]; k < s.jc()[j + 1]; ++k)
            x[std::size_t(j * s.rows() + s.ir()[k])] = s.pr()[k];
    return x;
}

// Sparse elements: the dense map reference with every zero one value, met
// where the first zero stands (stored values first in the map, so a zero's
// entry is keyed by +0).
template <class T> ref_result ref_sparse_elements(const std::vector<T>& x, bool sorted, bool first)
{
    std::vector<T> y = x;
    for (std::size_t i = 0; i < y.size(); ++i)
        if (!ref_nan(T(y[i])) && !(T(y[i]) != T{}))
            y[i] = T{};
    return ref_elements(y, sorted, first);
}

// Sparse rows: the ordered row list, each row inserted from the head; an
// equal row joins its group wherever that stands.
template <class T> ref_result ref_sparse_rows(const std::vector<T>& x, long m, long n, bool sorted, bool first)
{
    auto at = [&](std::int64_t r, long j) { return x[std::size_t(j * m + r)]; };
    // -1, 0 or 1 with R being placed; nan_pair when two NaNs met.
    auto cmp = [&](std::int64_t r, std::int64_t g, bool& nan_pair) {
        for (long j = 0; j < n; ++j) {
            const T a = at(r, j), b = at(g, j);
            const bool na = ref_nan(a), nb = ref_nan(b);
            if (na && nb) {
                nan_pair = true;
                continue;
            }
            if (na || nb)
                return na ? 1 : -1;
            if (a == b)
                continue;
            auto plus = [](const T& z) {
                if constexpr (is_complex_v<T>) {
                    using F = typename T::value_type;
                    return T(z.real() == 0 ? F(0) : z.real(), z.imag() == 0 ? F(0) : z.imag());
                } else {
                    return z;
                }
            };
            if (ref_less<T>{}(plus(a), plus(b)))
                return -1;
            if (ref_less<T>{}(plus(b), plus(a)))
                return 1;
            return -1;
        }
        return 0;
    };
    auto empty = [&](std::int64_t r) {
        for (long j = 0; j < n; ++j)
            if (at(r, j) != T{})
                return false;
        return true;
    };
    std::list<std::vector<std::int64_t>> groups;
    std::int64_t e0 = -1, e1 = -1;
    for (std::int64_t r = 0; r < m; ++r)
        if (empty(r)) {
            e0 = e0 < 0 ? r : e0;
            e1 = r;
        }
    if (e0 >= 0)
        groups.push_back({e0, e1});
    for (std::int64_t r = 0; r < m; ++r) {
        if (empty(r))
            continue;
        auto it = groups.begin();
        for (; it != groups.end(); ++it) {
            bool nan_pair = false;
            if (cmp(r, it->front(), nan_pair) == 0 && !nan_pair)
                break;
        }
        if (it != groups.end()) {
            it->push_back(r);
            continue;
        }
        for (it = groups.begin(); it != groups.end(); ++it) {
            bool nan_pair = false;
            if (cmp(r, it->front(), nan_pair) < 0)
                break;
        }
        groups.insert(it, std::vector<std::int64_t>{r});
    }
    std::vector<std::vector<std::int64_t>> list(groups.begin(), groups.end());
    auto smallest = [](const std::vector<std::int64_t>& g) { return *std::min_element(g.begin(), g.end()); };
    if (!sorted)
        std::stable_sort(list.begin(), list.end(), [&](const auto& a, const auto& b) { return smallest(a) < smallest(b); });
    ref_result out;
    out.ic.assign(std::size_t(m), 0);
    for (std::size_t k = 0; k < list.size(); ++k) {
        const auto [lo, hi] = std::minmax_element(list[k].begin(), list[k].end());
        out.c_pos.push_back(list[k].front());
        out.ia.push_back(double((first || !sorted ? *lo : *hi) + 1));
        for (std::int64_t r : list[k])
            out.ic[std::size_t(r)] = double(k + 1);
    }
    for (std::int64_t r = 0; r < m; ++r)
        if (empty(r))
            out.ic[std::size_t(r)] = out.ic[std::size_t(e0)];
    return out;
}

template <class T> T sparse_draw(std::mt19937_64& g) { return g() % 3 == 0 ? T{} : draw<T>(g); }

template <class T> class UniqueSparse : public ::testing::Test {};
using sparse_classes = ::testing::Types<double, single, complex_double, complex_single, logical>;
TYPED_TEST_SUITE(UniqueSparse, sparse_classes);

TYPED_TEST(UniqueSparse, ElementsMatchTheOrderedMaps)
{
    std::mt19937_64 g(3);
    for (auto [r, c] : {std::pair{1L, 6L}, std::pair{4L, 3L}, std::pair{50L, 40L}, std::pair{3L, 2L}}) {
        std::vector<TypeParam> x(static_cast<std::size_t>(r * c));
        for (std::size_t i = 0; i < x.size(); ++i)
            x[i] = sparse_draw<TypeParam>(g);
        for (int mode = 0; mode < 3; ++mode) {
            const bool sorted = mode != 2, first = mode != 1;
            const std::vector<const char*> words = mode_words(mode, false);
            const Outs out = run_unique(sparse_of<TypeParam>(r, c, x), words);
            const ref_result ref = ref_sparse_elements(x, sorted, first);
            const std::vector<TypeParam> cfull = full_of<TypeParam>(out[0]);
            ASSERT_EQ(cfull.size(), ref.c_pos.size());
            for (std::size_t k = 0; k < cfull.size(); ++k) {
                const TypeParam want = x[std::size_t(ref.c_pos[k])];
                ASSERT_TRUE(same_bits(cfull[k], want) || (!(want != TypeParam{}) && cfull[k] == TypeParam{}))
                    << r << "x" << c << " mode " << mode << " at " << k;
            }
            ASSERT_EQ(doubles(out[1]), ref.ia) << r << "x" << c << " mode " << mode;
            ASSERT_EQ(doubles(out[2]), ref.ic) << r << "x" << c << " mode " << mode;
        }
    }
}

TYPED_TEST(UniqueSparse, RowsMatchTheOrderedRowList)
{
    std::mt19937_64 g(8);
    for (auto [m, n] : {std::pair{1L, 3L}, std::pair{6L, 1L}, std::pair{60L, 2L}, std::pair{300L, 3L}}) {
        std::vector<TypeParam> x(static_cast<std::size_t>(m * n));
        for (std::size_t i = 0; i < x.size(); ++i)
            x[i] = g() % 2 ? TypeParam{} : draw<TypeParam>(g);
        for (int mode = 0; mode < 3; ++mode) {
            const bool sorted = mode != 2, first = mode != 1;
            const std::vector<const char*> words = mode_words(mode, true);
            const Outs out = run_unique(sparse_of<TypeParam>(m, n, x), words);
            const ref_result ref = ref_sparse_rows(x, m, n, sorted, first);
            const std::vector<TypeParam> cfull = full_of<TypeParam>(out[0]);
            const long u = long(ref.c_pos.size());
            ASSERT_EQ(long(cfull.size()), u * n) << m << "x" << n << " mode " << mode;
            for (long k = 0; k < u; ++k)
                for (long j = 0; j < n; ++j) {
                    const TypeParam want = x[std::size_t(j * m + ref.c_pos[std::size_t(k)])];
                    ASSERT_TRUE(same_bits(cfull[std::size_t(j * u + k)], want) || (!(want != TypeParam{}) && cfull[std::size_t(j * u + k)] == TypeParam{}))
                        << m << "x" << n << " mode " << mode;
                }
            ASSERT_EQ(doubles(out[1]), ref.ia) << m << "x" << n << " mode " << mode;
            ASSERT_EQ(doubles(out[2]), ref.ic) << m << "x" << n << " mode " << mode;
        }
    }
}

// ---- slots of direct callers -----------------------------------------------------------------

TEST(UniqueSlots, DenseCIsWrittenIntoSlotZerosValue)
{
    Ins in{dense<double>({1, 3}, {3, 1, 3})};
    Outs out = frame::fresh_slots(3);
    const Outs before = out;
    builtin_unique(in, out);
    EXPECT_EQ(out[0].get(), before[0].get());
    EXPECT_NE(out[1].get(), before[1].get());
    EXPECT_NE(out[2].get(), before[2].get());
    EXPECT_EQ(doubles(out[0]), (std::vector<double>{1, 3}));
    // A's value is read, never changed.
    EXPECT_EQ(doubles(std::const_pointer_cast<zo_obj>(in[0])), (std::vector<double>{3, 1, 3}));
}

TEST(UniqueSlots, SparseAndCellResultsAreNewValues)
{
    for (W a : {sparse_of<double>(1, 3, {0, 2, 0}),
                std::make_shared<zo_obj>(tc_cell, new cell_array(std::vector<W>{
                                                      std::make_shared<zo_obj>("b", tc_char),
                                                      std::make_shared<zo_obj>("a", tc_char)}))}) {
        Ins in{a};
        Outs out = frame::fresh_slots(3);
        const Outs before = out;
        builtin_unique(in, out);
        EXPECT_NE(out[0].get(), before[0].get());
        EXPECT_EQ(out[0]->type, a->type);
        EXPECT_NE(out[1].get(), before[1].get());
        EXPECT_NE(out[2].get(), before[2].get());
    }
}

TEST(UniqueSlots, EmptyInputKeepsEverySlotsValue)
{
    Ins in{dense<int8>({0, 3}, {})};
    Outs out = frame::fresh_slots(3);
    const Outs before = out;
    builtin_unique(in, out);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(out[k].get(), before[k].get());
        EXPECT_EQ(out[k]->base()->dims(), (dim_vec{0, 1}));
    }
    EXPECT_EQ(out[0]->type, tc_int8);
    EXPECT_EQ(out[1]->type, tc_double);
}

TEST(UniqueSlots, OneSlotTakesOnlyC)
{
    Ins in{dense<double>({2, 2}, {4, 2, 2, 4}), std::make_shared<zo_obj>("rows", tc_char)};
    Outs out = frame::fresh_slots(1);
    builtin_unique(in, out);
    EXPECT_EQ(doubles(out[0]), (std::vector<double>{2, 4, 4, 2}));
}

TEST(UniqueSlots, ErrorsLeaveTheSlotsAlone)
{
    Ins in{dense<double>({2, 2, 2}, {1, 2, 3, 4, 5, 6, 7, 8}), std::make_shared<zo_obj>("rows", tc_char)};
    Outs out = frame::fresh_slots(2);
    const Outs before = out;
    EXPECT_THROW(builtin_unique(in, out), std::invalid_argument);
    EXPECT_EQ(out[0].get(), before[0].get());
    EXPECT_EQ(out[1].get(), before[1].get());
    EXPECT_EQ(out[0]->type, before[0]->type);
}

} // namespace
