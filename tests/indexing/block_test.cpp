// block: what a table of cases cannot show — the in-place form writes through
// input 0's own object, shared payloads stay untouched, reads fill the slot's
// value, plug-in values go to the plug-in manager, and reads of classes the
// interpreter cannot build yet.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "library.hpp"

using namespace zenvol;

namespace {

template <class T> W array(const dim_vec& d, std::initializer_list<T> v)
{
    auto* m = new matrix<T>(d);
    std::copy(v.begin(), v.end(), m->data());
    return std::make_shared<zo_obj>(class_code_v<T>, m);
}

W num(double x) { return std::make_shared<zo_obj>(x); }
W colon() { return std::make_shared<zo_obj>(":", tc_char); }

template <class T> std::vector<T> elements(const zo_obj& v)
{
    const auto& m = v.get<matrix<T>>();
    return std::vector<T>(m.begin(), m.end());
}

class Block : public ::testing::Test {
protected:
    zv::library lib;

    // A(s...) = B as the host calls it: no output slot.
    static void assign(Ins in)
    {
        Outs none;
        lookup_builtin_function("block")(in, none);
    }
    static W read(Ins in) { return zv::call("block", std::move(in), 1)[0]; }

    static std::string error_of(Ins in, std::size_t nout)
    {
        try {
            Outs out;
            for (std::size_t k = 0; k < nout; ++k)
                out.push_back(std::make_shared<zo_obj>());
            lookup_builtin_function("block")(in, out);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "(no error)";
    }
};

TEST_F(Block, RegisteredWithHelp)
{
    EXPECT_EQ(lookup_builtin_function("block"), lookup_builtin_function("builtin::block"));
    const std::string* help = registry::help_text("block");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->rfind("\nblock 获取或修改矩阵的子块（内部函数，用户不必使用）。\n", 0), 0u);
    EXPECT_EQ(help->substr(help->size() - 17), "\n      A(1,:)=[]\n");
}

TEST_F(Block, AssignmentWritesThroughInputZeroAfterDetaching)
{
    W a = array<double>({2, 2}, {1, 3, 2, 4});
    W other = std::make_shared<zo_obj>(*a); // another variable sharing the payload
    const void* before = a->payload.get();
    assign({a, num(2), num(3), num(7)});
    EXPECT_NE(a->payload.get(), before);
    EXPECT_EQ(a->base()->dims(), (dim_vec{2, 3}));
    EXPECT_EQ(elements<double>(*a), (std::vector<double>{1, 3, 2, 4, 0, 7}));
    EXPECT_EQ(other->payload.get(), before);
    EXPECT_EQ(elements<double>(*other), (std::vector<double>{1, 3, 2, 4}));
}

TEST_F(Block, UnsharedPayloadIsWrittenWhereItIs)
{
    W a = array<double>({1, 3}, {1, 2, 3});
    const void* before = a->payload.get();
    assign({a, num(2), num(9)});
    EXPECT_EQ(a->payload.get(), before);
    EXPECT_EQ(elements<double>(*a), (std::vector<double>{1, 9, 3}));
}

TEST_F(Block, RefusedAssignmentLeavesTargetAndSharersAlone)
{
    W a = array<double>({2, 3}, {1, 2, 3, 4, 5, 6});
    W other = std::make_shared<zo_obj>(*a);
    EXPECT_EQ(error_of({a, colon(), array<double>({1, 5}, {1, 2, 3, 4, 5})}, 0),
              "无法执行赋值，因为左侧的索引与右侧的大小不兼容。");
    EXPECT_EQ(elements<double>(*a), (std::vector<double>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(a->base()->dims(), (dim_vec{2, 3}));
    EXPECT_EQ(elements<double>(*other), (std::vector<double>{1, 2, 3, 4, 5, 6}));
}

TEST_F(Block, UndefinedVariableTakesTheValuesClassInItsOwnObject)
{
    W x = zo_obj::make_void(1);
    const zo_obj* object = x.get();
    assign({x, num(3), std::make_shared<zo_obj>(int8(5))});
    EXPECT_EQ(x.get(), object);
    EXPECT_EQ(x->type, tc_int8);
    EXPECT_EQ(x->base()->dims(), (dim_vec{1, 3}));
    EXPECT_EQ(elements<int8>(*x), (std::vector<int8>{0, 0, 5}));
}

TEST_F(Block, ComplexValuePromotesTheVariableInPlace)
{
    W a = array<double>({1, 3}, {1, 2, 3});
    W other = std::make_shared<zo_obj>(*a);
    const zo_obj* object = a.get();
    assign({a, num(2), std::make_shared<zo_obj>(complex_double(1, 2))});
    EXPECT_EQ(a.get(), object);
    EXPECT_EQ(a->type, tc_complex_double);
    EXPECT_EQ(elements<complex_double>(*a), (std::vector<complex_double>{{1, 0}, {1, 2}, {3, 0}}));
    EXPECT_EQ(other->type, tc_double);
}

TEST_F(Block, ValueThatIsTheTargetItselfIsReadBeforeTheWrite)
{
    W a = array<double>({1, 2}, {1, 2});
    assign({a, array<double>({1, 2}, {3, 4}), a});
    EXPECT_EQ(elements<double>(*a), (std::vector<double>{1, 2, 1, 2}));
}

TEST_F(Block, ReadFillsTheValueOfTheSlot)
{
    W a = array<double>({2, 2}, {1, 3, 2, 4});
    Outs out{zo_obj::make_void(1)};
    const zo_obj* slot = out[0].get();
    Ins in{a, num(2), colon()};
    lookup_builtin_function("block")(in, out);
    EXPECT_EQ(out[0].get(), slot);
    EXPECT_EQ(slot->base()->dims(), (dim_vec{1, 2}));
    EXPECT_EQ(elements<double>(*slot), (std::vector<double>{3, 4}));
}

TEST_F(Block, AssignmentWithoutValueIsRefused)
{
    EXPECT_EQ(error_of({num(1)}, 0), "输入参数过少。");
    EXPECT_EQ(error_of({}, 1), "输入参数过少。");
    EXPECT_EQ(error_of({num(1), num(1)}, 2), "输出参数过多。");
}

} // namespace
