// Reads of struct, cell, time and categorical arrays keep what the class
// carries; duration targets take days; the other non-dense targets refuse the
// values they cannot hold.
#include "indexing/block_values.hpp"

using namespace indexing_test;

namespace {

using Containers = BlockCalls;

// A 1x3 struct array with x = 1, 2, 3 and the char "t" in every y. Two fields are needed so that a
// read can be checked for field order.
W row_of_structs()
{
    auto s = std::make_shared<structure>(1, 3);
    auto& x = s->create_field_table("x");
    auto& y = s->create_field_table("y");
    for (long k = 0; k < 3; ++k) {
        x[k] = num(double(k + 1));
        y[k] = std::make_shared<zo_obj>("t", tc_char);
    }
    return std::make_shared<zo_obj>(tc_struct, s);
}

TEST_F(Containers, StructReadKeepsFieldsInOrderAndSharesValues)
{
    W a = row_of_structs();
    // The subscript [3 1] is out of order on purpose: the result has to follow the subscript,
    // giving x = 3, 1.
    W r = read({a, array<double>({1, 2}, {3, 1})});
    ASSERT_EQ(r->type, tc_struct);
    const auto& s = r->get<structure>();
    EXPECT_EQ(s.dims(), (dim_vec{1, 2}));
    EXPECT_EQ(s.fieldnames(), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(s.get_field_table("x")[0]->as_double(), 3.0);
    EXPECT_EQ(s.get_field_table("x")[1]->as_double(), 1.0);
    const auto& source = a->get<structure>().get_field_table("x");
    // Each value gets an object of its own over the shared payload, so reading copies no data and
    // a later write can detach.
    EXPECT_NE(s.get_field_table("x")[0].get(), source[2].get());
    EXPECT_EQ(s.get_field_table("x")[0]->payload, source[2]->payload);

    W none = read({a, array<double>({1, 0}, {})});
    // Selecting nothing still gives a struct array with both fields. The names belong to the
    // array, not to its elements, and must not vanish with them.
    EXPECT_EQ(none->get<structure>().dims(), (dim_vec{1, 0}));
    EXPECT_EQ(none->get<structure>().fieldnames(), (std::vector<std::string>{"x", "y"}));
}

TEST_F(Containers, CellReadSharesPayloadsInNewObjects)
{
    auto c = std::make_shared<cell_array>(1, 2);
    (*c)[0] = array<double>({1, 3}, {1, 2, 3});
    (*c)[1] = std::make_shared<zo_obj>("ab", tc_char);
    W a = std::make_shared<zo_obj>(tc_cell, c);
    // Parentheses on a cell give a cell, so the selected value is element 0 of the result and not
    // the result itself.
    W r = read({a, num(1)});
    ASSERT_EQ(r->type, tc_cell);
    const auto& e = r->get<cell_array>()[0];
    EXPECT_NE(e.get(), (*c)[0].get());
    EXPECT_EQ(e->payload, (*c)[0]->payload);
}

TEST_F(Containers, TimeReadsCarryFormatAndZoneAlsoWhenEmpty)
{
    auto d = std::make_shared<datetime>(1, 3);
    d->data()[0] = 0;
    // 86400000 is one day in milliseconds, and NaN is the stored form of a missing time.
    d->data()[1] = 86400000;
    d->data()[2] = std::nan("");
    d->set_format("uuuu-MM-dd");
    d->set_timezone("Asia/Shanghai");
    W a = std::make_shared<zo_obj>(tc_datetime, d);
    // The second subscript selects nothing. Format and time zone are kept once per array, so they
    // have to be copied even when there is no element to copy.
    for (W sub : {array<double>({1, 2}, {2, 3}), array<double>({1, 0}, {})}) {
        W r = read({a, sub});
        ASSERT_EQ(r->type, tc_datetime);
        const auto& t = r->get<datetime>();
        EXPECT_EQ(t.format_utf8(), "uuuu-MM-dd");
        EXPECT_TRUE(t.has_timezone());
        icu::UnicodeString id;
        t.timezone().getID(id);
        EXPECT_TRUE(id == icu::UnicodeString("Asia/Shanghai"));
    }
    W two = read({a, array<double>({1, 2}, {2, 3})});
    EXPECT_EQ(two->get<datetime>().data()[0], 86400000.0);
    // NaN is not equal to itself, so an equality check would fail here even for a correct read.
    EXPECT_TRUE(datetime::is_NaT(two->get<datetime>().data()[1]));

    auto u = std::make_shared<duration>(2, 1);
    u->data()[1] = 5000;
    u->set_format("mm:ss");
    W r = read({std::make_shared<zo_obj>(tc_duration, u), num(2), num(1)});
    EXPECT_EQ(r->get<duration>().get_format(), "mm:ss");
    EXPECT_EQ(r->get<duration>().data()[0], 5000.0);

    auto c = std::make_shared<calendar_duration>(1, 2);
    c->data()[1].months = 7;
    c->set_format("md");
    // Row colon, column 2 picks the single element whose months field was set to 7.
    r = read({std::make_shared<zo_obj>(tc_calendar_duration, c), colon(), num(2)});
    EXPECT_EQ(r->get<calendar_duration>().get_format(), "md");
    EXPECT_EQ(r->get<calendar_duration>().data()[0].months, 7);
}

TEST_F(Containers, CategoricalReadKeepsCategoriesFlagsAndCodes)
{
    const std::vector<std::string> names{"low", "high"};
    auto c = std::make_shared<categorical>(dim_vec{1, 3}, false, &names, categorical::ordinal);
    c->codes()[0] = 2;
    c->codes()[1] = 0;
    c->codes()[2] = 1;
    W r = read({std::make_shared<zo_obj>(tc_categorical, c), array<double>({1, 2}, {2, 1})});
    ASSERT_EQ(r->type, tc_categorical);
    const auto& k = r->get<categorical>();
    EXPECT_EQ(k.category_names(), (std::vector<std::string>{"", "low", "high"}));
    EXPECT_TRUE(k.is_ordinal());
    EXPECT_TRUE(k.is_protected());
    // The subscript [2 1] takes codes 0 and 2 from {2, 0, 1}. Codes are copied as they are, which
    // is right only because the result keeps the same category list.
    EXPECT_EQ(elements(k.codes()), (std::vector<int64>{0, 2}));
}

TEST_F(Containers, DurationTakesDurationsAndDays)
{
    auto d = std::make_shared<duration>(1, 2);
    d->set_format("hh:mm");
    W a = std::make_shared<zo_obj>(tc_duration, d);
    // A plain number counts as days: int8(2) is stored as 2 * 86400000 = 172800000 milliseconds.
    // The write to element 3 grows the 1x2 array, and the target keeps its own format.
    assign({a, num(3), std::make_shared<zo_obj>(int8(2))});
    EXPECT_EQ(elements(a->get<duration>().data()), (std::vector<double>{0, 0, 2 * 86400000.0}));
    EXPECT_EQ(a->get<duration>().get_format(), "hh:mm");

    auto b = std::make_shared<duration>(1, 1);
    b->data()[0] = 1500;
    b->set_format("mm:ss");
    W x = zo_obj::make_void(1);
    // An undefined target has no format of its own, so it takes the value's along with its class.
    // The skipped first element becomes 0.
    assign({x, num(2), std::make_shared<zo_obj>(tc_duration, b)});
    ASSERT_EQ(x->type, tc_duration);
    EXPECT_EQ(x->get<duration>().get_format(), "mm:ss");
    EXPECT_EQ(elements(x->get<duration>().data()), (std::vector<double>{0, 1500}));

    // Only real numeric values count as days. Logical, char and complex values are all refused
    // with this one message.
    const char* refusal = "duration 的取下标赋值操作，等号右侧必须为 duration 数组或表示天数的数值数组。";
    EXPECT_EQ(error_of({a, num(1), std::make_shared<zo_obj>(true)}, 0), refusal);
    EXPECT_EQ(error_of({a, num(1), std::make_shared<zo_obj>("a", tc_char)}, 0), refusal);
    EXPECT_EQ(error_of({a, num(1), std::make_shared<zo_obj>(complex_double(1, 1))}, 0), refusal);
}

TEST_F(Containers, NonDenseTargetsRefuseWhatTheyCannotHold)
{
    EXPECT_EQ(error_of({row_of_structs(), num(1), num(5)}, 0), "无法从 double 转换为 struct 。");
    W s = std::make_shared<zo_obj>("abc");
    // The cell has a null payload, so the refusal has to follow from the classes of the two sides,
    // before the value's contents are read.
    EXPECT_EQ(error_of({s, num(1), std::make_shared<zo_obj>(tc_cell, nullptr)}, 0), "无法从 cell 转换为 string 。");
    W cd = std::make_shared<zo_obj>(tc_calendar_duration, new calendar_duration(1, 1));
    EXPECT_EQ(error_of({cd, num(1), num(1)}, 0), "无法从 double 转换为 calendarDuration 。");

    auto zoned = std::make_shared<datetime>(1, 1);
    zoned->set_timezone("Europe/Paris");
    W t = std::make_shared<zo_obj>(tc_datetime, zoned);
    EXPECT_EQ(error_of({t, num(1), num(1)}, 0), "无法从 double 转换为 datetime 。");
    // The target has a time zone and the value has none, which counts as different zones.
    EXPECT_EQ(error_of({t, num(1), std::make_shared<zo_obj>(tc_datetime, new datetime(1, 1))}, 0),
              "不能将具有不同时区的日期时间数组进行赋值。");

    // The target has no categories, yet the class of the value alone decides: a number and a cell
    // get the same refusal, which names the two kinds that are accepted.
    W k = std::make_shared<zo_obj>(tc_categorical, new categorical(1, 1, false, nullptr, 0));
    EXPECT_EQ(error_of({k, num(1), num(1)}, 0), "categorical 数组赋值的右侧必须为 categorical 或表示类别名称的文本。");
    EXPECT_EQ(error_of({k, num(1), std::make_shared<zo_obj>(tc_cell, nullptr)}, 0),
              "categorical 数组赋值的右侧必须为 categorical 或表示类别名称的文本。");
}

} // namespace
