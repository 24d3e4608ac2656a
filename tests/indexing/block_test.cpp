// block: what a table of cases cannot show — the in-place form writes through
// input 0's own object, shared payloads stay untouched, reads fill the slot's
// value, and plug-in values go to the plug-in manager.
#include "indexing/block_values.hpp"

using namespace indexing_test;

namespace {

using Block = BlockCalls;

// Both names must resolve to one function. The help text is checked only at its two ends, so its
// middle may change without touching this test.
TEST_F(Block, RegisteredWithHelp)
{
    EXPECT_EQ(lookup_builtin_function("block"), lookup_builtin_function("builtin::block"));
    const std::string* help = registry::help_text("block");
    ASSERT_NE(help, nullptr);
    // rfind with start position 0 can match only at offset 0, which makes this a prefix test.
    EXPECT_EQ(help->rfind("\nblock 获取或修改矩阵的子块（内部函数，用户不必使用）。\n", 0), 0u);
    // The expected tail is 17 bytes long: a newline, six spaces, the nine characters of the
    // statement and a newline.
    EXPECT_EQ(help->substr(help->size() - 17), "\n      A(1,:)=[]\n");
}

TEST_F(Block, AssignmentWritesThroughInputZeroAfterDetaching)
{
    // Elements are listed column by column, so {1, 3, 2, 4} is the matrix [1 2; 3 4].
    W a = array<double>({2, 2}, {1, 3, 2, 4});
    W other = std::make_shared<zo_obj>(*a); // another variable sharing the payload
    const void* before = a->payload.get();
    assign({a, num(2), num(3), num(7)});
    // A(2,3) = 7 needs a third column. The target moves to a payload of its own, while the sharer
    // keeps the old address and the old 2x2 values. The written element has offset 2*2 + 1 = 5,
    // and A(1,3) at offset 4 is filled with 0.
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
    // Copying a into the argument list adds an owner to the zo_obj and not to its payload. The
    // payload still has one owner, so a write within bounds must not reallocate it.
    assign({a, num(2), num(9)});
    EXPECT_EQ(a->payload.get(), before);
    EXPECT_EQ(elements<double>(*a), (std::vector<double>{1, 9, 3}));
}

TEST_F(Block, RefusedAssignmentLeavesTargetAndSharersAlone)
{
    W a = array<double>({2, 3}, {1, 2, 3, 4, 5, 6});
    W other = std::make_shared<zo_obj>(*a);
    // A(:) selects six elements and the value has five. The sizes have to be compared before
    // anything is stored, or the target would be left half written.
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
    // x(3) = int8(5) on an undefined variable: the object stays at its address, since the caller's
    // variable is that object, and only its class and payload change. Elements 1 and 2 are filled
    // with int8 zeros.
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
    // The class changes inside the same zo_obj. The sharer has its own zo_obj, so it must still be
    // double afterwards.
    assign({a, num(2), std::make_shared<zo_obj>(complex_double(1, 2))});
    EXPECT_EQ(a.get(), object);
    EXPECT_EQ(a->type, tc_complex_double);
    EXPECT_EQ(elements<complex_double>(*a), (std::vector<complex_double>{{1, 0}, {1, 2}, {3, 0}}));
    EXPECT_EQ(other->type, tc_double);
}

TEST_F(Block, ValueThatIsTheTargetItselfIsReadBeforeTheWrite)
{
    W a = array<double>({1, 2}, {1, 2});
    // A([3 4]) = A with A = [1 2]. The value has to be the two elements from before the growth;
    // read afterwards it would have four and no longer fit the two positions.
    assign({a, array<double>({1, 2}, {3, 4}), a});
    EXPECT_EQ(elements<double>(*a), (std::vector<double>{1, 2, 1, 2}));
}

TEST_F(Block, ReadFillsTheValueOfTheSlot)
{
    W a = array<double>({2, 2}, {1, 3, 2, 4});
    Outs out{zo_obj::make_void(1)};
    // The slot's address is kept to show that the result is put into the caller's object and that
    // no new object replaces it in out.
    const zo_obj* slot = out[0].get();
    Ins in{a, num(2), colon()};
    lookup_builtin_function("block")(in, out);
    EXPECT_EQ(out[0].get(), slot);
    EXPECT_EQ(slot->base()->dims(), (dim_vec{1, 2}));
    EXPECT_EQ(elements<double>(*slot), (std::vector<double>{3, 4}));
}

TEST_F(Block, ClassesWithoutParenthesisIndexing)
{
    auto meta = std::make_shared<object_meta>("Account", "bank.Account", true);
    W h = std::make_shared<zo_obj>(tc_handle, new handle(meta));
    EXPECT_EQ(error_of({h, num(1)}, 1), "暂不支持'handle'类型数据的取下标操作。");
    // The payload is null, so the refusal has to come from the type code before the payload is
    // used. The timerange and struct values below rely on the same order.
    W f = std::make_shared<zo_obj>(tc_function_handle, nullptr);
    EXPECT_EQ(error_of({f, num(1)}, 1), "暂不支持'function_handle'类型数据的取下标操作。");
    EXPECT_EQ(error_of({std::make_shared<zo_obj>(tc_timerange, nullptr), num(1), num(2)}, 0),
              "暂不支持'timerange'类型数据的取下标操作。");
    // Here the target is a plain double and the value is void, so the class named in the message
    // is the value's.
    EXPECT_EQ(error_of({num(1), num(1), zo_obj::make_void(1)}, 0), "暂不支持对类型 'void' 取下标。");
    // A value of a class no kernel takes, into a dense target.
    EXPECT_EQ(error_of({array<double>({1, 2}, {1, 2}), num(1), std::make_shared<zo_obj>(tc_struct, nullptr)}, 0),
              "无法从 struct 转换为 double 。");
}

TEST_F(Block, PlugInValuesGoToThePlugInManager)
{
    auto& manager = internal::plugin_manager::get_instance();
    std::vector<int> seen;
    // The handler answers op 27, the read, with the number of arguments it got, and every other op
    // with null. The read of {p, 1, 2} therefore gives 3.
    manager.set_handler([&](int op, Ins& args, int&) -> W {
        seen.push_back(op);
        return op == 27 ? num(double(args.size())) : nullptr;
    });
    W p = std::make_shared<zo_obj>(tc_extern, new plugin_payload("p"));
    W r = read({p, num(1), num(2)});
    EXPECT_EQ(r->as_double(), 3.0);
    // The handler returns null for op 28 and the assignment is still accepted; a null answer is an
    // error only for a read.
    assign({p, num(1), num(5)});
    EXPECT_EQ(seen, (std::vector<int>{27, 28}));
    EXPECT_EQ(p->type, tc_extern);
    // A read that the plug-in answers with nothing is refused, not dereferenced.
    manager.set_handler([](int, Ins&, int&) -> W { return nullptr; });
    EXPECT_EQ(error_of({p, num(1)}, 1), "block: the plug-in returned no value");
    // With no plug-in to answer, an assignment is refused too: it changed nothing.
    manager.set_handler({});
    // Clearing the handler also leaves nothing in the shared manager for the tests that run after
    // this one.
    EXPECT_EQ(error_of({p, num(5), num(5), num(5), num(1)}, 0), "block: the plug-in did not perform the assignment");
    EXPECT_EQ(p->type, tc_extern);
}

TEST_F(Block, AssignmentWithoutValueIsRefused)
{
    // The output count picks the form: no slot is an assignment, one slot a read. Two slots are
    // refused whatever the inputs are.
    EXPECT_EQ(error_of({num(1)}, 0), "输入参数过少。");
    EXPECT_EQ(error_of({}, 1), "输入参数过少。");
    EXPECT_EQ(error_of({num(1), num(1)}, 2), "输出参数过多。");
}

} // namespace
