// ismissing: tabular results that replace the slot, table metadata kept, the
// direct calls with one reused slot that the categorical constructor makes,
// and the searched indicator against a comparison with each of its values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include "queries/values.hpp"

using namespace qt;

namespace {

const double qnan = std::numeric_limits<double>::quiet_NaN();

class IsMissing : public ::testing::Test {
protected:
    zv::library lib;
};

// Calls the builtin directly with the caller's own slots, so a test can see whether the slot was
// pointed at a new value or its old value was written to.
W ismissing(Ins in, Outs& out)
{
    lookup_builtin_function("ismissing")(in, out);
    return out[0];
}

TEST_F(IsMissing, TabularResultIsANewTableWithTheInputsNames)
{
    V t = host("table", {array<double>({2, 1}, {qnan, 1}), cell_column({text(""), text("a")}), text("VariableNames"),
                         cell({text("x"), text("c")}), text("RowNames"), cell({text("r1"), text("r2")})});
    // The local pointer keeps the first value alive through the call, so a new table cannot land
    // at the same address and the pointer comparison means something.
    W placeholder = std::make_shared<zo_obj>();
    Outs out{placeholder};
    W r = ismissing({t, text("OutputFormat"), text("tabular")}, out);
    EXPECT_NE(r.get(), placeholder.get()); // the slot points at a new value
    ASSERT_EQ(r->type, tc_table);
    const table& result = r->get<table>();
    EXPECT_EQ(result.col_names(), (std::vector<std::string>{"x", "c"}));
    EXPECT_EQ(result.row_names(), (std::vector<std::string>{"r1", "r2"}));
    // Row 1 holds NaN in x and an empty text in c, and both count as missing.
    EXPECT_EQ(marks(result.column(0)), "2x1:10");
    EXPECT_EQ(marks(result.column(1)), "2x1:10");

    Outs plain{placeholder};
    // The digits run down the columns: 1, 0 for x and then 1, 0 for c.
    EXPECT_EQ(marks(ismissing({t}, plain)), "2x2:1010");
    EXPECT_EQ(plain[0].get(), placeholder.get()); // written into the slot's value
}

TEST_F(IsMissing, SparseVariableGivesSparseColumn)
{
    // The NaN is stored at zero-based row 1, which marks shows as "(2,1)". The second variable is
    // two columns wide, {1, 2, 3} and {4, NaN, 6}, and a row is missing when one of its columns
    // is, so it gives 3x1:010.
    V t = host("table", {sparse<double>(3, 1, {{1, 0, qnan}}), array<double>({3, 2}, {1, 2, 3, 4, qnan, 6})});
    Outs out{std::make_shared<zo_obj>()};
    W r = ismissing({t, text("OutputFormat"), text("tabular")}, out);
    EXPECT_EQ(marks(r->get<table>().column(0)), "sparse 3x1:(2,1)");
    EXPECT_EQ(marks(r->get<table>().column(1)), "3x1:010");
    Outs logical_out{std::make_shared<zo_obj>()};
    // Without the tabular format the sparse variable and the full one go into one full array, with
    // a column for each variable.
    EXPECT_EQ(marks(ismissing({t}, logical_out)), "3x2:010010");
    // With a cell indicator the sparse variable is made full and gets a dense column.
    Outs with_cell{std::make_shared<zo_obj>()};
    W c = ismissing({t, cell({num(qnan)}), text("OutputFormat"), text("tabular")}, with_cell);
    EXPECT_EQ(marks(c->get<table>().column(0)), "3x1:010");
}

TEST_F(IsMissing, TimetableKeepsRowTimesFormatAndZone)
{
    V times = host("datetime", {cell({text("2024-01-01 10:00:00"), text("2024-01-02 10:00:00")}), text("TimeZone"),
                                text("Asia/Tokyo")});
    V tt = host("timetable", {times, array<double>({2, 1}, {1, qnan})});
    Outs out{std::make_shared<zo_obj>()};
    W r = ismissing({tt, text("OutputFormat"), text("tabular")}, out);
    ASSERT_EQ(r->type, tc_timetable);
    const timetable& src = tt->get<timetable>();
    const timetable& got = r->get<timetable>();
    EXPECT_TRUE(got.is_row_names_datetime());
    EXPECT_EQ(got.row_names(), src.row_names());
    EXPECT_EQ(got.format(), src.format());
    icu::UnicodeString zone;
    // getID writes the zone's name into the string passed to it, so zone has to be read after this
    // call.
    got.timezone().getID(zone);
    EXPECT_TRUE(zone == icu::UnicodeString("Asia/Tokyo"));
    EXPECT_EQ(marks(got.column(0)), "2x1:01");
}

TEST_F(IsMissing, DirectCallsWithOneReusedSlot)
{
    // The categorical constructor keeps one input and one output slot across calls.
    Ins in{nullptr};
    // The slot is made once, outside the loop, so each call finds the result of the one before.
    // The cases switch between full and sparse and change shape, which would reveal anything left
    // over.
    Outs out{std::make_shared<zo_obj>()};
    const std::vector<std::pair<V, std::string>> cases{
        {row({qnan, 1}), "1x2:10"},
        {array<int8>({1, 3}, {1, 2, 3}), "1x3:000"},
        {sparse<double>(1, 3, {{0, 2, qnan}}), "sparse 1x3:(1,3)"},
        {cell({text("a"), text("")}), "1x2:01"},
        {array<std::string>({2, 1}, {"", "b"}), "2x1:10"},
        {array<logical>({1, 2}, {true, false}), "1x2:00"},
        {sparse<logical>(2, 2, {{0, 0, true}}), "sparse 2x2:"},
    };
    for (const auto& [value, expected] : cases) {
        in[0] = value;
        lookup_builtin_function("ismissing")(in, out);
        EXPECT_EQ(marks(out[0]), expected);
    }
}

TEST_F(IsMissing, SparseDataWithIndicatorIsMadeFullInTheInputs)
{
    V s = sparse<double>(2, 2, {{0, 0, 5}, {1, 1, qnan}});
    // The inputs are a named variable because the call changes them, and the last check reads
    // in[0] afterwards.
    Ins in{s, num(5)};
    Outs out{std::make_shared<zo_obj>()};
    lookup_builtin_function("ismissing")(in, out);
    // Given an indicator, the call marks what equals it and nothing else: the 5 is marked, while
    // the NaN in the last element is not.
    EXPECT_EQ(marks(out[0]), "2x2:1000");
    EXPECT_EQ(in[0]->type, tc_double); // the full copy took the sparse value's place
}

} // namespace

namespace {

// Each pair of classes compares in its own type: integers wrap into wider
// unsigned classes, int64 rounds to double, double data against a complex
// single indicator compares in float.
TEST_F(IsMissing, IndicatorComparisonTypes)
{
    // The class of the one-element array follows the type of the argument, so int8(-1) makes an
    // int8 indicator and 0.1f wrapped in single makes a single one.
    auto one = [](auto x) { return array<decltype(x)>({1, 1}, {x}); };
    // The int64 value 2^53 + 1 rounds to 2^53 as a double and so matches. 0.1 differs from 0.1f
    // when both are doubles, but matches once both are floats, as against a complex single. NaN
    // matches a NaN indicator, and complex values must agree in both parts.
    const std::vector<std::tuple<V, V, std::string>> cases{
        {array<int8>({1, 3}, {-1, 0, 1}), num(1.5), "1x3:000"},
        {array<int8>({1, 3}, {-1, 0, 1}), one(int8(-1)), "1x3:100"},
        {one(int64((1LL << 53) + 1)), num(9007199254740992.0), "1x1:1"},
        {one(~uint64(0)), num(18446744073709551616.0), "1x1:1"},
        {num(0.1), one(single(0.1f)), "1x1:0"},
        {num(0.1), one(complex_single(0.1f, 0)), "1x1:1"},
        {array<single>({1, 2}, {0.5f, NAN}), num(NAN), "1x2:01"},
        {array<complex_single>({1, 2}, {complex_single(2, 0), complex_single(2, 1)}), one(complex_double(2, 1)), "1x2:01"},
        {array<logical>({1, 2}, {true, false}), one(true), "1x2:10"},
    };
    for (const auto& [data, indicator, expected] : cases)
        EXPECT_EQ(marks(call1("ismissing", {data, indicator})), expected) << expected;
}

} // namespace

namespace {

// Values of each class that sit on the edges of the comparisons: NaN, -0,
// extremes, wrap-arounds, integers beyond float and double precision.
template <class T> std::vector<T> edge_values()
{
    // bool and char are integral types too, so their branches must come before the general integer
    // one.
    if constexpr (std::is_same_v<T, bool>) {
        return {false, true};
    } else if constexpr (std::is_same_v<T, char>) {
        return {'a', ' ', '\0', char(-1), char(-128), char(127), 'b', '1'};
    } else if constexpr (std::is_integral_v<T>) {
        using L = std::numeric_limits<T>;
        // For unsigned types the cast of -1 wraps to the maximum and the minimum equals 0, so the
        // list then holds duplicates. That does no harm in a pool to draw from.
        std::vector<T> v{L::min(), L::max(), T(0), T(1), T(2), static_cast<T>(-1), T(100), T(L::max() - 1)};
        // 16777217 is 2^24 + 1, the first whole number a float cannot hold; it rounds to 16777216.
        if constexpr (sizeof(T) >= 4)
            v.push_back(T(16777217));
        // These two differ as 64-bit integers but become the same double, so a comparison in the
        // wrong type would show.
        if constexpr (sizeof(T) == 8) {
            v.push_back(T((1LL << 53) + 1));
            v.push_back(T(1LL << 53));
        }
        return v;
    } else if constexpr (std::is_floating_point_v<T>) {
        // 0.1 and 0.1f are two values for double and one for single. -0.0 and 0 are both present
        // because they compare equal although their bits differ.
        return {T(qnan), T(-0.0), T(0), T(0.1), T(0.1f), T(1), T(2), T(-1), T(INFINITY), T(-INFINITY),
                T(9007199254740992.0), T(16777217.0), T(255), T(65535), T(4294967295.0), T(1.5), T(-128),
                T(18446744073709551616.0)};
    } else {
        using F = typename T::value_type;
        // Each of the 18 real values is paired with 4 imaginary ones, which gives 72 values. A NaN
        // can thus stand in the real part, the imaginary part or both.
        std::vector<T> v;
        for (F re : edge_values<F>())
            for (F im : {F(0), F(-0.0), F(1), F(qnan)})
                v.emplace_back(re, im);
        return v;
    }
}

// Whole numbers from a short range, which a table of the range can hold.
template <class T> std::vector<T> short_range()
{
    std::vector<T> v;
    // Signed types, floating ones included, get -6 to 14, and unsigned types get 0 to 20, so no
    // value wraps.
    for (int k = 0; k <= 20; ++k)
        v.push_back(static_cast<T>(std::is_signed_v<T> ? k - 6 : k));
    return v;
}

template <class T> std::vector<T> draws_from(const std::vector<T>& pool, long n, std::mt19937& gen)
{
    // The pool must not be empty, since size() - 1 would wrap to a huge bound. Values are drawn
    // with replacement, so repeats are expected.
    std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
    std::vector<T> v(static_cast<std::size_t>(n));
    // auto&& is needed for bool, because std::vector<bool> yields temporary proxies that a plain
    // auto& cannot bind to.
    for (auto&& x : v)
        x = pool[pick(gen)];
    return v;
}

template <class T> W drawn(long n, std::mt19937& gen, bool near = false)
{
    return array<T>({1, n}, draws_from(near ? short_range<T>() : edge_values<T>(), n, gen));
}

// ismissing(X, indicator) against the union of ismissing(X, v) over the
// indicator's values v one at a time, which compares value by value.
std::string against_one_at_a_time(const V& data, const V& indicator, const std::function<V(long)>& value)
{
    // This is the answer under test, with the whole indicator passed at once. It must come back as
    // a full logical array, since the elements are read from matrix<logical> below.
    const W got = call1("ismissing", {data, indicator});
    std::vector<bool> want(static_cast<std::size_t>(data->base()->numel()), false);
    for (long j = 0; j < indicator->base()->numel(); ++j) {
        // value(j) has to return the value in the indicator's own class, because the class decides
        // the type in which the comparison is made.
        const W one = call1("ismissing", {data, value(j)});
        for (std::size_t i = 0; i < want.size(); ++i)
            want[i] = want[i] || one->get<matrix<logical>>()[static_cast<long>(i)];
    }
    // Reports the first differing element, counted from 1; an empty string means that the two ways
    // agree.
    for (std::size_t i = 0; i < want.size(); ++i)
        if (got->get<matrix<logical>>()[static_cast<long>(i)] != want[i])
            return "element " + std::to_string(i + 1) + " differs";
    return "";
}

// The indicator's values repeated, in another order, to `m` values: as many
// as the search hashes rather than sorts.
template <class I> W repeated(const matrix<I>& v, long m, std::mt19937& gen)
{
    std::vector<I> r(static_cast<std::size_t>(m));
    std::uniform_int_distribution<long> pick(0, v.numel() - 1);
    // The first v.numel() places take each value once, so none is lost, and the rest are random
    // repeats. This holds only while m is at least v.numel().
    for (long j = 0; j < m; ++j)
        r[static_cast<std::size_t>(j)] = j < v.numel() ? v[j] : v[pick(gen)];
    std::shuffle(r.begin(), r.end(), gen);
    return array<I>({1, m}, r);
}

template <class D, class I> void check_pair(std::mt19937& gen, long n, bool near = false)
{
    // The data and the indicator come from the same kind of pool, so matches are frequent. A fresh
    // pair is drawn for each of the two sizes.
    for (long m : {8L, 40L}) {
        const W indicator = drawn<I>(m, gen, near);
        const auto& v = indicator->get<matrix<I>>();
        const W data = drawn<D>(n, gen, near);
        // v refers into the indicator's own storage, which lives until the end of this pass,
        // longer than the lambda that reads it.
        const std::string fault = against_one_at_a_time(data, indicator, [&](long j) { return array<I>({1, 1}, {v[j]}); });
        EXPECT_EQ(fault, "") << type_str(class_code_v<D>) << " data, " << type_str(class_code_v<I>) << " indicator, "
                             << m << " values" << (near ? " from a short range" : "");
        // Repeating and reordering values does not change which ones are present, so 1500 values
        // made from 8 or 40 must give the same marks.
        EXPECT_EQ(marks(call1("ismissing", {data, repeated(v, 1500, gen)})), marks(call1("ismissing", {data, indicator})))
            << type_str(class_code_v<D>) << " data, " << type_str(class_code_v<I>) << " indicator, " << m
            << " values repeated" << (near ? " from a short range" : "");
    }
}

// The fold makes four checks for each class: against its own class and against double, first with
// edge values and then with the short range.
template <class... D> void check_integer_data(std::mt19937& gen)
{
    ((check_pair<D, D>(gen, 300), check_pair<D, double>(gen, 300), check_pair<D, D>(gen, 300, true),
      check_pair<D, double>(gen, 300, true)),
     ...);
}

// The first type is the data's class and the rest are indicator classes, so a list starting with
// double, double, single tests double data against double and then single.
template <class D, class... I> void check_float_data(std::mt19937& gen) { (check_pair<D, I>(gen, 300), ...); }

// Every pair of classes the indicator test accepts, the searched indicator
// against a plain comparison with each value.
TEST_F(IsMissing, SearchedIndicatorAgreesWithEachValueAlone)
{
    // The seed is fixed so that a failure can be repeated. One generator runs through all the
    // checks, so adding or moving a check changes the values drawn by those after it.
    std::mt19937 gen(42);
    check_integer_data<int8, int16, int32, int64, uint8, uint16, uint32, uint64>(gen);
    check_float_data<double, double, single, complex_double, complex_single, logical>(gen);
    check_float_data<single, double, single, complex_double, complex_single, logical>(gen);
    check_float_data<complex_double, double, single, complex_double, complex_single, logical>(gen);
    check_float_data<complex_single, double, single, complex_double, complex_single, logical>(gen);
    check_pair<char, char>(gen, 300);
    check_float_data<logical, double, logical>(gen);
}

// Long data, whose lookups the team may share: the hashed search of many
// indicator values against the sorted search of their distinct ones.
TEST_F(IsMissing, LongDataHashedLikeSorted)
{
    std::mt19937 gen(44);
    const auto same_marks = [&](auto data_tag, auto indicator_tag) {
        using D = decltype(data_tag);
        using I = decltype(indicator_tag);
        const W data = drawn<D>(140003, gen);
        const W indicator = drawn<I>(40, gen);
        // Here both sides search, one among 3000 values and the other among the 40 they were made
        // from. The comparison with single values is left to the shorter arrays above.
        EXPECT_EQ(marks(call1("ismissing", {data, repeated(indicator->get<matrix<I>>(), 3000, gen)})),
                  marks(call1("ismissing", {data, indicator})))
            << type_str(class_code_v<D>) << " data, " << type_str(class_code_v<I>) << " indicator";
    };
    same_marks(double(), double());
    same_marks(single(), double());
    same_marks(complex_double(), single());
    same_marks(int64(), int64());
}

TEST_F(IsMissing, SearchedTimeIndicatorAgreesWithEachValueAlone)
{
    std::mt19937 gen(43);
    // The numbers become hours, with minutes and seconds given as a scalar 0.
    const auto as_duration = [](const std::vector<double>& h) {
        return host("duration", {array<double>({1, static_cast<long>(h.size())}, h), num(0), num(0)});
    };
    const std::vector<double> hours{qnan, -0.0, 0, 1, 1.5, -2, INFINITY, 1e9};
    // Thirty draws from eight values must contain repeats, so the indicator holds duplicates even
    // before it is lengthened.
    const std::vector<double> wanted = draws_from(hours, 30, gen);
    const V data = as_duration(draws_from(hours, 500, gen));
    // Each wanted value is wrapped as a one-element duration, so the single comparisons use the
    // same class as the full indicator.
    EXPECT_EQ(against_one_at_a_time(data, as_duration(wanted),
                                    [&](long j) { return as_duration({wanted[static_cast<std::size_t>(j)]}); }),
              "");
    // As many values as the search hashes: the same marks.
    EXPECT_EQ(marks(call1("ismissing", {data, as_duration(draws_from(wanted, 1500, gen))})),
              marks(call1("ismissing", {data, as_duration(wanted)})));

    // calendarDuration: every component decides, a NaN day makes the element missing.
    const auto calendar = [](const std::vector<double>& y, const std::vector<double>& d) {
        // The length is taken from y alone, so y and d must be equally long. The months are a
        // scalar 0 for the whole array.
        const long n = static_cast<long>(y.size());
        return host("calendarDuration", {array<double>({1, n}, y), num(0), array<double>({1, n}, d)});
    };
    const std::vector<double> few{0, 1, qnan, -0.0};
    const std::vector<double> wy = draws_from(few, 20, gen), wd = draws_from(few, 20, gen);
    const V spans = calendar(draws_from(few, 400, gen), draws_from(few, 400, gen));
    EXPECT_EQ(against_one_at_a_time(spans, calendar(wy, wd),
                                    [&](long j) {
                                        // Year and day are taken at the same j, since an indicator
                                        // value is the pair and not either number alone.
                                        return calendar({wy[static_cast<std::size_t>(j)]},
                                                        {wd[static_cast<std::size_t>(j)]});
                                    }),
              "");
    std::vector<double> many_y, many_d;
    // Whole lists are appended 80 times, giving 1600 pairs. Place 20 * k + j holds wy[j] and wd[j]
    // together; shuffling the two lists separately would create pairs that the short indicator
    // does not have.
    for (int k = 0; k < 80; ++k) {
        many_y.insert(many_y.end(), wy.begin(), wy.end());
        many_d.insert(many_d.end(), wd.begin(), wd.end());
    }
    EXPECT_EQ(marks(call1("ismissing", {spans, calendar(many_y, many_d)})),
              marks(call1("ismissing", {spans, calendar(wy, wd)})));
}

} // namespace
