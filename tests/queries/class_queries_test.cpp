// Class metadata queries: console listings, metadata that a table cannot
// build (cycles, expired superclasses), and the cached keyword list.
#include <gtest/gtest.h>

#include "queries/values.hpp"

using namespace qt;

namespace {

class ClassQueries : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so no two tests share this library
    // object.
    zv::library lib;
    // The spacing is a global that outlives the fixture. SpacedListingLayout sets it to 256, and
    // TearDown runs after a failed expectation too, so the next test starts from 0 again.
    void TearDown() override { global::fmt_fl.spacing = 0; }

    static std::string listing(const char* name, V arg)
    {
        // The capture has to exist before the call, since the listing is printed while the call
        // runs.
        console_capture capture;
        // Asking for 0 results selects the printed listing. The call still hands back one slot,
        // which must stay void.
        Outs out = zv::call(name, {arg}, 0);
        EXPECT_TRUE(out[0]->is_void()) << "nothing is returned when the listing is printed";
        return capture.out;
    }
    static std::vector<std::string> names(const char* name, V arg)
    {
        return internal::as_string_vector(call1(name, {arg}), true);
    }
};

TEST_F(ClassQueries, ListingsWithoutOutput)
{
    V point = host("make_object", {text("Point")});
    EXPECT_EQ(listing("methods", point), "类 'Point' 包含如下方法：\n    Point\n    norm\n    scale\n    area\n    describe\n    label\n");
    EXPECT_EQ(listing("properties", text("Shape")), "类 'Shape' 包含如下属性：\n    name\n    id\n");
    EXPECT_EQ(listing("superclasses", point), "类 Point 的超类：\n    Shape\n    Base\n    Mark\n");
    EXPECT_EQ(listing("superclasses", text("Base")), "没有 Base 类的超类。\n");
    EXPECT_EQ(listing("methods", num(1)), "类 'double' 不包含公有非隐藏方法。\n");
    EXPECT_EQ(listing("properties", text("Plain")), "类 'Plain' 不包含公有非隐藏属性。\n");
}

TEST_F(ClassQueries, SpacedListingLayout)
{
    // With this spacing a listing gains a blank line before its heading, after it and at the end.
    // The one-sentence message gains one before and one after.
    global::fmt_fl.spacing = 256;
    EXPECT_EQ(listing("properties", host("make_object", {text("Point")})), "\n类 'Point' 包含如下属性：\n\n    x\n    y\n    name\n    id\n\n");
    EXPECT_EQ(listing("superclasses", text("Base")), "\n没有 Base 类的超类。\n\n");
}

TEST_F(ClassQueries, NamesAsCellColumn)
{
    W p = call1("properties", {text("Point")});
    EXPECT_EQ(p->base()->dims(), (dim_vec{4, 1}));
    EXPECT_EQ(names("methods", text("Shape")), (std::vector<std::string>{"Shape", "area", "describe"}));
    EXPECT_EQ(names("methods", text("bank.Account")),
              (std::vector<std::string>{"Account", "deposit", "withdraw"}));
    // A class without superclasses gives an empty 0x1 column, not an error.
    EXPECT_EQ(call1("superclasses", {num(1)})->base()->dims(), (dim_vec{0, 1}));
}

TEST_F(ClassQueries, SuperclassCycleAndExpiredParent)
{
    auto a = std::make_shared<object_meta>("A", "A");
    auto b = std::make_shared<object_meta>("B", "B");
    a->add_superclass(b);
    b->add_superclass(a); // a cycle in the metadata
    V obj = std::make_shared<zo_obj>(tc_object, new object(a));
    // The walk starts at A, finds B, then finds A again through B and stops there. The starting
    // class is therefore listed once, as its own ancestor.
    EXPECT_EQ(names("superclasses", obj), (std::vector<std::string>{"B", "A"}));
    // C is not in the cycle, so this search ends only if classes already visited are not entered
    // again.
    EXPECT_FALSE(call1("isa", {obj, text("C")})->as_bool());
    EXPECT_TRUE(call1("isa", {obj, text("B")})->as_bool());
    EXPECT_FALSE(call1("ismethod", {obj, text("m")})->as_bool());

    auto child = std::make_shared<object_meta>("Child", "Child");
    {
        auto gone = std::make_shared<object_meta>("Gone", "Gone");
        gone->add_superclass(b);
        child->add_superclass(gone);
        // B is also a direct parent, so it stays reachable once Gone is destroyed at the end of
        // this block, where its last owner goes.
        child->add_superclass(b);
    }
    V c = std::make_shared<zo_obj>(tc_object, new object(child));
    EXPECT_EQ(names("superclasses", c), (std::vector<std::string>{"B", "A"}));
}

TEST_F(ClassQueries, IsPropAnswersHandleAndValueObjectsFromMetadata)
{
    for (const char* cls : {"bank.Account", "Point"}) {
        V obj = host("make_object", {text(cls)});
        EXPECT_EQ(marks(call1("isprop", {obj, text("nothing")})), "1x1:0") << cls;
    }
    EXPECT_EQ(marks(call1("isprop", {host("make_object", {text("bank.Account")}), text("Owner")})), "1x1:1");
    // The properties listing of Point shows x, y, name and id but not token, yet isprop answers
    // true for it.
    EXPECT_EQ(marks(call1("isprop", {host("make_object", {text("Point")}), text("token")})), "1x1:1");
    // Data that is not an object gets a false for each element, in the shape of the input.
    EXPECT_EQ(marks(call1("isprop", {array<double>({2, 3}, {}), text("x")})), "2x3:000000");
}

TEST_F(ClassQueries, KeywordListIsOneCachedValue)
{
    Outs first = zv::call("iskeyword", {}, 1);
    Outs second = zv::call("iskeyword", {}, 0);
    // Both calls return the same object, so a change made through one result would show in the
    // other.
    EXPECT_EQ(first[0].get(), second[0].get());
    EXPECT_EQ(first[0]->base()->dims(), (dim_vec{18, 1}));
    std::vector<std::string> words = internal::as_string_vector(first[0], true);
    EXPECT_EQ(words.front(), "break");
    EXPECT_EQ(words.back(), "while");
    EXPECT_TRUE(std::is_sorted(words.begin(), words.end()));
}

} // namespace
