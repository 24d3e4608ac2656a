// Structures and cells: slot identity, in-place changes and element sharing,
// which the case tables cannot show.
#include <gtest/gtest.h>

#include "library.hpp"
#include "support/values.hpp"

using namespace zvtest;

namespace {

// `lib` is declared ahead of the lookups because members are initialised in that order and the
// builtins must be registered first.
class CellStruct : public ::testing::Test {
protected:
    zv::library lib;
    builtin_fn setfield_inplace = lookup_builtin_function("setfield_inplace");
    builtin_fn cell_fn = lookup_builtin_function("cell");
};

TEST_F(CellStruct, SetfieldInplaceChangesInputZeroAndLeavesTheSlot)
{
    W s = std::make_shared<zo_obj>(tc_struct, new structure());
    W slot = std::make_shared<zo_obj>(7.0);
    W value = num(5);
    // The names between the target and the value form a path, here s.a.b. Field a doesn't exist
    // yet, so the call has to create it as a struct on the way.
    Ins in{s, text("a"), text("b"), value};
    Outs out{slot};
    setfield_inplace(in, out);
    // The result goes into input zero, and the output slot keeps the 7.0 it came with. A caller
    // that reads the slot for the new struct gets the old value.
    EXPECT_EQ(slot->type, tc_double);
    ASSERT_EQ(s->type, tc_struct);
    W a = s->get<structure>().get_field("a");
    ASSERT_TRUE(a && a->type == tc_struct);
    W b = a->get<structure>().get_field("b");
    ASSERT_TRUE(b);
    // The field is a new object sharing the value's payload, never the value itself.
    EXPECT_NE(b.get(), value.get());
    // Sharing the payload avoids copying the data, while the separate object means that
    // reassigning the field's object doesn't reach the caller's value.
    EXPECT_EQ(b->payload.get(), value->payload.get());
}

TEST_F(CellStruct, SetfieldInplaceTurnsTheVoidPlaceholderIntoAStruct)
{
    W target = zo_obj::make_void(1);
    Outs out{std::make_shared<zo_obj>()};
    Ins in{target, text("x"), num(1)};
    setfield_inplace(in, out);
    // `target` is the same object before and after: its type changes in place from void to struct,
    // so other holders of the pointer see the struct too.
    ASSERT_EQ(target->type, tc_struct);
    EXPECT_TRUE(target->get<structure>().isfield("x"));
}

TEST_F(CellStruct, SetfieldInplaceNeedsOneSlot)
{
    W s = std::make_shared<zo_obj>(tc_struct, new structure());
    Ins in{s, text("a"), num(1)};
    // A slot is demanded even though nothing is written to it.
    Outs none;
    try {
        setfield_inplace(in, none);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "输出参数过少。");
    }
    // The count is checked before any change, so a refused call leaves the struct without the new
    // field.
    EXPECT_FALSE(s->get<structure>().isfield("a"));
}

TEST_F(CellStruct, SetfieldInplaceOfTheTargetItselfMakesNoCycle)
{
    W s = std::make_shared<zo_obj>(tc_struct, new structure());
    s->get<structure>().set_field("a", num(1));
    // Target and value are one object. If field b shared the target's payload, s would contain
    // itself and its reference count could never fall to zero.
    Ins in{s, text("b"), s};
    Outs out{std::make_shared<zo_obj>()};
    setfield_inplace(in, out);
    W b = s->get<structure>().get_field("b");
    ASSERT_TRUE(b && b->type == tc_struct);
    EXPECT_NE(b->payload.get(), s->payload.get());
    // Field b holds s as it was before the assignment, with a but without b.
    EXPECT_FALSE(b->get<structure>().isfield("b"));
}

TEST_F(CellStruct, CellReplacesTheSlotPointer)
{
    W placeholder = zo_obj::make_void(1);
    Outs out{placeholder};
    // A single size of 2 gives a square 2x2 cell.
    Ins in{num(2)};
    cell_fn(in, out);
    // The new cell arrives as a new object in out[0]; the placeholder stays void, so the result
    // can't be read through a pointer saved earlier.
    ASSERT_NE(out[0].get(), placeholder.get());
    EXPECT_EQ(placeholder->type, tc_void);
    ASSERT_EQ(out[0]->type, tc_cell);
    EXPECT_EQ(out[0]->base()->dims(), (dim_vec{2, 2}));
}

TEST_F(CellStruct, VcatSharesOrCopiesTheElementObjects)
{
    W a = cell({num(1), num(2)});
    W b = cell({num(3), num(4)});
    Outs shared = zv::call("cell_vcat_non_copy", {a, b});
    Outs copied = zv::call("cell_vcat_copy", {a, b});
    const auto& s = shared[0]->get<cell_array>();
    const auto& c = copied[0]->get<cell_array>();
    const auto& ea = a->get<cell_array>();
    const auto& eb = b->get<cell_array>();
    // Stacking two 1x2 cells gives a 2x2 one numbered down the columns: index 0 is a's first
    // element, 1 is b's first and 3 is b's second. The non-copy form keeps the very same objects,
    // so changing one in place shows in the source as well.
    EXPECT_EQ(s[0].get(), ea[0].get());
    EXPECT_EQ(s[1].get(), eb[0].get());
    EXPECT_EQ(s[3].get(), eb[1].get());
    // The copying form makes new element objects with equal values.
    EXPECT_NE(c[0].get(), ea[0].get());
    EXPECT_EQ(c[0]->get<matrix<double>>()[0], 1.0);
}

// s.a.b through setfield_inplace, as the interpreter assigns it.
double nested_b(const zo_obj& s)
{
    // Expects field a to be a struct and its field b a double array; the first element is what
    // counts.
    W a = s.get<structure>().get_field("a");
    return a->get<structure>().get_field("b")->get<matrix<double>>()[0];
}

TEST_F(CellStruct, OrderfieldsGivesEveryElementAnObjectOfItsOwn)
{
    W inner = std::make_shared<zo_obj>(tc_struct, new structure());
    inner->get<structure>().set_field("b", num(1));
    W s1 = std::make_shared<zo_obj>(tc_struct, new structure());
    s1->get<structure>().set_field("a", std::make_shared<zo_obj>(*inner));
    s1->get<structure>().set_field("c", num(3));
    // Four ways to ask for an order: none given, a cell of names, a struct as the model and a
    // permutation vector. Each is checked, as each could share the element objects by mistake.
    const std::vector<Ins> forms{{s1}, {s1, cell({text("c"), text("a")})}, {s1, s1}, {s1, array<double>({1, 2}, {2, 1})}};
    for (const Ins& form : forms) {
        Outs r = zv::call("orderfields", form);
        ASSERT_EQ(r[0]->type, tc_struct);
        for (const char* name : {"a", "c"}) {
            const W& from = s1->get<structure>().get_field_table(name)[0];
            const W& to = r[0]->get<structure>().get_field_table(name)[0];
            // The fields are distinct objects over one shared payload: reordering copies no data.
            EXPECT_NE(to.get(), from.get()) << name;
            EXPECT_EQ(to->payload.get(), from->payload.get()) << name;
        }
        // setfield_inplace changes the object it finds at field a. Were that object shared with
        // s1, setting b to 7 in the result would also turn s1.a.b from 1 into 7.
        Ins in{r[0], text("a"), text("b"), num(7)};
        Outs slot{std::make_shared<zo_obj>()};
        setfield_inplace(in, slot);
        EXPECT_EQ(nested_b(*r[0]), 7.0);
        EXPECT_EQ(nested_b(*s1), 1.0) << form.size() << " inputs";
    }
}

TEST_F(CellStruct, FieldnamesFullListsAPropertyOfNoKnownClassPlain)
{
    auto meta = std::make_shared<object_meta>("Orphan", "test.Orphan");
    register_classdef(meta);
    meta->add_property(std::make_shared<object_property>("own", 0, false, meta->classid()));
    // This property carries the class id of the registered class, while "stray" is built from its
    // name alone and so names no class that could be looked up.
    meta->add_property(std::make_shared<object_property>("stray"));
    W obj = std::make_shared<zo_obj>(tc_object, new object(meta));
    Outs r = zv::call("fieldnames", {obj, text("-full")});
    // The class is withdrawn before the assertions, so a fatal one that leaves the test early
    // doesn't keep it registered for later tests.
    unregister_classdef("test.Orphan");
    ASSERT_EQ(r[0]->type, tc_cell);
    const auto& c = r[0]->get<cell_array>();
    ASSERT_EQ(c.numel(), 2);
    EXPECT_EQ(c[0]->as_string(), "own");
    EXPECT_EQ(c[1]->as_string(), "stray");
}

} // namespace
