// Concatenation as other code meets it: the registration order of the
// bracket builtins and their help texts, the plug-in gate, the engines called
// directly (flag, shortened inputs, output counts) and the block transfers
// called as kernels.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "library.hpp"
#include "support/values.hpp"

using namespace zenvol;
using namespace zvtest;

namespace {

template <class F> F library_function(const char* linkage_name)
{
    void* handle = dlopen(zv::library::default_path().c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return nullptr;
    void* f = dlsym(handle, linkage_name);
    dlclose(handle);
    return reinterpret_cast<F>(f);
}

using engine_fn = void (*)(Ins&, Outs&, bool);

std::string error_of(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

TEST(ConcatRegistration, HelpTextsComeBeforeTheFunctions)
{
    registry::clear_journal();
    zv::library lib;
    const auto& j = registry::journal();
    auto at = [&](const std::string& e) { return std::find(j.begin(), j.end(), e) - j.begin(); };
    const auto end = static_cast<long>(j.size());
    // cat's file first, then the engine file's two helps, then the callbacks.
    EXPECT_LT(at("+help cat"), at("+help horzcat"));
    EXPECT_EQ(at("+help vertcat"), at("+help horzcat") + 1);
    EXPECT_LT(at("+help vertcat"), at("+fn horzcat"));
    EXPECT_EQ(at("+fn builtin::horzcat"), at("+fn horzcat") + 1);
    EXPECT_EQ(at("+fn vertcat"), at("+fn horzcat") + 2);
    EXPECT_LT(at("+fn vertcat"), end);
    const std::string* help = registry::help_text("vertcat");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->rfind("\nvertcat 垂直并置。\n", 0), 0u);
    EXPECT_EQ(help->substr(help->size() - 2), "\n\n");
    const std::string& h = *registry::help_text("horzcat");
    EXPECT_EQ(h.substr(h.size() - 13), "空矩阵。\n");
}

TEST(ConcatRegistration, WithdrawnAtUnload)
{
    {
        zv::library lib;
        ASSERT_NE(lookup_builtin_function("horzcat"), nullptr);
    }
    for (const char* name : {"horzcat", "builtin::horzcat", "vertcat", "builtin::vertcat", "cat", "blkdiag"})
        EXPECT_EQ(lookup_builtin_function(name), nullptr) << name;
    EXPECT_EQ(registry::help_text("horzcat"), nullptr);
    EXPECT_EQ(registry::help_text("vertcat"), nullptr);
}

TEST(ConcatPlugin, TheWholeCallGoesToTheManager)
{
    zv::library lib;
    auto& manager = internal::plugin_manager::get_instance();
    int seen_op = 0;
    std::size_t seen_count = 0;
    manager.set_handler([&](int op, Ins& args, int&) {
        seen_op = op;
        seen_count = args.size();
        return num(42);
    });
    auto plugin = std::make_shared<zo_obj>(tc_extern, new plugin_payload("p"));
    Ins in{num(1), plugin, text("abc")};
    Outs out{std::make_shared<zo_obj>()};
    const W slot = out[0];
    lookup_builtin_function("horzcat")(in, out);
    EXPECT_EQ(seen_op, 19);
    EXPECT_EQ(seen_count, 3u);
    EXPECT_EQ(out[0], slot);
    EXPECT_EQ(out[0]->get<matrix<double>>()[0], 42);
    lookup_builtin_function("vertcat")(in, out);
    EXPECT_EQ(seen_op, 20);
    // Two slots are refused before the plug-in is asked.
    Outs two{std::make_shared<zo_obj>(), std::make_shared<zo_obj>()};
    seen_op = 0;
    EXPECT_EQ(error_of([&] { lookup_builtin_function("horzcat")(in, two); }), "输出参数过多。");
    EXPECT_EQ(seen_op, 0);
    manager.set_handler([](int, Ins&, int&) { return W(); });
    EXPECT_EQ(error_of([&] { lookup_builtin_function("horzcat")(in, out); }), "插件运算未返回结果。");
    manager.set_handler({});
}

TEST(ConcatEngines, FlagTestsTheColumnsOfLaterEmptyPieces)
{
    zv::library lib;
    auto vertcat_values = library_function<engine_fn>("_ZN6zenvol14vertcat_valuesERSt6vectorISt10shared_ptrIKNS_6zo_objEESaIS4_EERS0_IS1_IS2_ESaIS8_EEb");
    ASSERT_NE(vertcat_values, nullptr);
    Ins in{array<double>({2, 3}, {1, 2, 3, 4, 5, 6}), array<double>({0, 2}, {})};
    Outs out{std::make_shared<zo_obj>()};
    vertcat_values(in, out, false);
    EXPECT_EQ(out[0]->base()->dims(), (dim_vec{2, 3}));
    EXPECT_EQ(error_of([&] { vertcat_values(in, out, true); }), "要串联的数组维度不一致。");
    Ins fits{array<double>({2, 3}, {1, 2, 3, 4, 5, 6}), array<double>({0, 3}, {})};
    vertcat_values(fits, out, true);
    EXPECT_EQ(out[0]->base()->dims(), (dim_vec{2, 3}));
    // Output counts come from the host's catalogue here.
    Outs none;
    EXPECT_EQ(error_of([&] { vertcat_values(fits, none, false); }), "输出参数过少。");
}

TEST(ConcatEngines, EmptiesBesideAStructAreErasedFromTheCallersVector)
{
    zv::library lib;
    structure* s = new structure(1, 1);
    s->set_field("a", num(1));
    Ins in{array<double>({0, 0}, {}), std::make_shared<zo_obj>(tc_struct, s)};
    Outs out{std::make_shared<zo_obj>()};
    lookup_builtin_function("horzcat")(in, out);
    EXPECT_EQ(in.size(), 1u);
    EXPECT_EQ(out[0]->type, tc_struct);
}

TEST(ConcatEngines, NoInputGivesAnEmptyDouble)
{
    zv::library lib;
    Ins in;
    Outs out{std::make_shared<zo_obj>()};
    lookup_builtin_function("vertcat")(in, out);
    EXPECT_EQ(out[0]->type, tc_double);
    EXPECT_EQ(out[0]->base()->dims(), (dim_vec{0, 0}));
}

// The kernels whose destination a concatenation never reaches with that source.
TEST(BlockTransfer, ConversionsAsKernels)
{
    zv::library lib;
    using to_int8_from_char = void (*)(matrix<int8>&, long, long, const matrix<char>&);
    using to_uint8_from_char = void (*)(matrix<uint8>&, long, long, const matrix<char>&);
    using to_logical_from_double = void (*)(matrix<logical>&, long, long, const matrix<double>&);
    using to_logical_from_complex = void (*)(matrix<logical>&, long, long, const matrix<complex_double>&);
    using to_double_from_uint64 = void (*)(matrix<double>&, long, long, const matrix<uint64>&);
    auto i8c = library_function<to_int8_from_char>("_ZN6zenvol3bltIacEEvRNS_6matrixIT_EEllRKNS1_IT0_EE");
    auto u8c = library_function<to_uint8_from_char>("_ZN6zenvol3bltIhcEEvRNS_6matrixIT_EEllRKNS1_IT0_EE");
    auto ld = library_function<to_logical_from_double>("_ZN6zenvol3bltIbdEEvRNS_6matrixIT_EEllRKNS1_IT0_EE");
    auto lz = library_function<to_logical_from_complex>(
        "_ZN6zenvol3bltIbSt7complexIdEEEvRNS_6matrixIT_EEllRKNS3_IT0_EE");
    auto du = library_function<to_double_from_uint64>("_ZN6zenvol3bltIdmEEvRNS_6matrixIT_EEllRKNS1_IT0_EE");
    ASSERT_TRUE(i8c && u8c && ld && lz && du);

    matrix<char> bytes(1, 2);
    bytes[0] = static_cast<char>(0xC3);
    bytes[1] = 'A';
    matrix<int8> i8(1, 3);
    i8c(i8, 0, 1, bytes);
    EXPECT_EQ(i8[0], 0);
    EXPECT_EQ(i8[1], -61);
    EXPECT_EQ(i8[2], 65);
    matrix<uint8> u8(1, 2);
    u8c(u8, 0, 0, bytes);
    EXPECT_EQ(u8[0], 0);
    EXPECT_EQ(u8[1], 65);

    matrix<double> d(2, 2);
    d[0] = 1;
    d[1] = -0.0;
    d[2] = std::numeric_limits<double>::quiet_NaN();
    d[3] = std::numeric_limits<double>::infinity();
    matrix<logical> l(2, 2);
    ld(l, 0, 0, d);
    EXPECT_EQ(std::vector<bool>(l.begin(), l.end()), (std::vector<bool>{true, false, false, true}));
    matrix<complex_double> z(1, 1, complex_double(0, 5));
    matrix<logical> lone(1, 1);
    lz(lone, 0, 0, z);
    EXPECT_FALSE(lone[0]);

    matrix<uint64> big(1, 2);
    big[0] = std::numeric_limits<uint64>::max();
    big[1] = uint64(1) << 63;
    matrix<double> wide(1, 2);
    du(wide, 0, 0, big);
    EXPECT_EQ(wide[0], 18446744073709551616.0);
    EXPECT_EQ(wide[1], 9223372036854775808.0);
}

TEST(BlockTransfer, ClippedToTheDestination)
{
    zv::library lib;
    using same = void (*)(matrix<double>&, long, long, const matrix<double>&);
    auto dd = library_function<same>("_ZN6zenvol3bltIddEEvRNS_6matrixIT_EEllRKNS1_IT0_EE");
    ASSERT_NE(dd, nullptr);
    matrix<double> src(dim_vec{2, 2, 3}, 7.0);
    matrix<double> dst(2, 3);
    dd(dst, 1, 2, src); // one row, one column, the first page
    EXPECT_EQ(std::vector<double>(dst.begin(), dst.end()), (std::vector<double>{0, 0, 0, 0, 0, 7}));
    dd(dst, 2, 0, src); // nothing falls inside
    EXPECT_EQ(std::vector<double>(dst.begin(), dst.end()), (std::vector<double>{0, 0, 0, 0, 0, 7}));
}

} // namespace
