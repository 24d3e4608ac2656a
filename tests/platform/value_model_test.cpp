// The stand-in's value model: shared shape records, small blocks, and values
// made in them, seen only through the interface builtins use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

#include "zenvol/zenvol.hpp"

using namespace zenvol;

namespace {

dim_vec strides_of(const dim_vec& d)
{
    dim_vec s(d.size(), 1);
    for (std::size_t k = 1; k < d.size(); ++k)
        s[k] = s[k - 1] * d[k - 1];
    return s;
}

void expect_shape(const matrix<double>& m, const dim_vec& d)
{
    EXPECT_EQ(m.dims(), d);
    EXPECT_EQ(m.strides(), strides_of(d));
    EXPECT_EQ(m.numel(), dims_product(d));
}

// Shapes with and without a shared record pass through every operation that
// changes or moves a shape; each keeps its own dims and strides.
TEST(ValueModel, ShapesThroughCopiesMovesAndResizes)
{
    const std::vector<dim_vec> shapes{{0, 0}, {1, 1}, {1, 5}, {7, 1}, {3, 4}, {15, 4095}, {16, 2},
                                      {1, 4096}, {4096, 1}, {2, 3, 4}, {0, 3, 2}, {5000, 2}};
    for (const dim_vec& d : shapes)
        for (const dim_vec& e : shapes) {
            matrix<double> a(d);
            expect_shape(a, d);
            matrix<double> b(a);
            expect_shape(b, d);
            b.resize(e);
            expect_shape(b, e);
            expect_shape(a, d);
            matrix<double> c(std::move(b));
            expect_shape(c, e);
            expect_shape(b, {0, 0});
            c.swap(a);
            expect_shape(a, e);
            expect_shape(c, d);
            a = c;
            expect_shape(a, d);
            a.conservative_resize(e);
            expect_shape(a, e);
            if (a.numel() == c.numel()) {
                c.reshape(e);
                expect_shape(c, e);
            }
            a = std::move(c);
            expect_shape(a, dims_product(e) == dims_product(d) ? e : d);
        }
}

// The elements of a small payload do not move with the payload object: a
// pointer taken before a move stays the payload's.
TEST(ValueModel, SmallElementsStayPutWhenMoved)
{
    matrix<double> a(1, 2, 4.5);
    double* p = a.data();
    matrix<double> b(std::move(a));
    EXPECT_EQ(b.data(), p);
    p[1] = 7;
    EXPECT_EQ(b[1], 7);
    EXPECT_EQ(a.data(), nullptr);
}

TEST(ValueModel, ValuesMadeInSmallBlocks)
{
    W x = make_value_of<matrix<double>>(tc_double, 1L, 1L, 2.5);
    EXPECT_EQ(x->as_double(), 2.5);
    W t = make_value_of<matrix<char>>(tc_char, 1L, 3L, 'z');
    EXPECT_EQ(t->as_string(), "zzz");
    W copy = make_value(*t);
    copy->copy_on_write();
    copy->get<matrix<char>>()[0] = 'a';
    EXPECT_EQ(t->as_string(), "zzz");
    EXPECT_EQ(copy->as_string(), "azz");
    W c = make_value_of<cell_array>(tc_cell, dim_vec{2, 1}, x);
    EXPECT_EQ(c->get<cell_array>()[1]->as_double(), 2.5);
    EXPECT_EQ(zo_obj(tc_double, nullptr).base()->dims(), (dim_vec{0, 0}));
}

// Whether a payload's elements lie in its own block (a room after the payload object).
template <class T> bool elements_in_block(const matrix<T>& m)
{
    const char* at = reinterpret_cast<const char*>(m.data());
    const char* self = reinterpret_cast<const char*>(&m);
    return at >= self + sizeof(matrix<T>) && at < self + sizeof(matrix<T>) + 64;
}

// Scalars and short rows made by make_payload have their elements in their
// payload's block, up to 64 bytes; copies, moves, swaps and resizes give
// every matrix elements of its own and keep the contents.
TEST(ValueModel, FewElementsLieInTheirPayloadsBlock)
{
    struct shape {
        long r, c;
        bool in_block;
    };
    for (const shape& sh : {shape{1, 1, true}, shape{1, 3, true}, shape{2, 4, true}, shape{1, 9, false},
                            shape{0, 0, false}, shape{1, 0, false}}) {
        auto m = make_payload<matrix<double>>(sh.r, sh.c, uninitialized);
        for (long k = 0; k < m->numel(); ++k)
            (*m)[k] = 10.0 + double(k);
        auto expect_values = [&](const matrix<double>& x, const char* what) {
            ASSERT_EQ(x.dims(), (dim_vec{sh.r, sh.c})) << what;
            for (long k = 0; k < x.numel(); ++k)
                ASSERT_EQ(x[k], 10.0 + double(k)) << what << " " << k;
        };
        EXPECT_EQ(m->numel() > 0 && elements_in_block(*m), sh.in_block) << sh.r << "x" << sh.c;
        expect_values(*m, "made");
        matrix<double> copy(*m);
        EXPECT_FALSE(copy.numel() && elements_in_block(copy));
        expect_values(copy, "copy");
        auto cloned = m->clone();
        expect_values(static_cast<const matrix<double>&>(*cloned), "clone");

        matrix<double> other(1, 2, -1.0);
        m->swap(other);
        expect_values(other, "swapped out");
        EXPECT_EQ(m->dims(), (dim_vec{1, 2}));
        EXPECT_EQ((*m)[1], -1.0);
        m->swap(other);
        expect_values(*m, "swapped back");

        matrix<double> moved(std::move(*m));
        expect_values(moved, "moved");
        EXPECT_EQ(m->numel(), 0);
        *m = std::move(moved);
        expect_values(*m, "moved back");
        m->conservative_resize(sh.r, sh.c + 1);
        for (long k = 0; k < sh.r * sh.c; ++k)
            ASSERT_EQ((*m)[k], 10.0 + double(k));
        m->resize(1, 1);
        EXPECT_EQ(m->numel(), 1);
    }
    W row = make_value_of<matrix<char>>(tc_char, 1L, 5L, 'k');
    EXPECT_TRUE(elements_in_block(row->get<matrix<char>>()));
    W shared = make_value(*row);
    shared->copy_on_write();
    shared->get<matrix<char>>()[0] = 'a';
    EXPECT_EQ(row->as_string(), "kkkkk");
    EXPECT_EQ(shared->as_string(), "akkkk");
    EXPECT_FALSE(elements_in_block(*make_payload<matrix<char>>(1L, 65L, uninitialized)));
}

// Short tables of values and strings take small blocks: their elements are
// destroyed with the table, through resizes that cross into and out of
// small blocks, and copies own their elements.
TEST(ValueModel, ShortTablesReleaseTheirElements)
{
    W x = make_value_of<matrix<double>>(tc_double, 1L, 1L, 1.5);
    {
        cell_array c(dim_vec{1, 2}, W());
        c[0] = x;
        c[1] = x;
        cell_array d(c);
        EXPECT_EQ(x.use_count(), 5);
        c.resize(1, 40);
        d.resize(1, 1);
        EXPECT_EQ(x.use_count(), 4);
        EXPECT_EQ(c[1], x);
        EXPECT_EQ(c[39]->type, tc_double);
        c.resize(1, 1);
        EXPECT_EQ(x.use_count(), 3);
    }
    EXPECT_EQ(x.use_count(), 1);

    const std::string longer(40, 'w');
    matrix<std::string> s(1, 3);
    s[0] = longer;
    s[2] = "ab";
    matrix<std::string> t(s);
    s.resize(dim_vec{1, 12});
    t.conservative_resize(dim_vec{2, 3});
    EXPECT_EQ(s[0], longer);
    EXPECT_EQ(s[2], "ab");
    EXPECT_EQ(s[11], "");
    EXPECT_EQ(t[0], longer);
    EXPECT_EQ(t[4], "ab");
    EXPECT_EQ(t[5], "");
}

// Blocks made on one thread and released on another serve both again; every
// value keeps its own contents throughout.
TEST(ValueModel, ValuesCrossThreads)
{
    constexpr long n = 20000;
    std::vector<W> made(n);
    std::thread maker([&] {
        for (long i = 0; i < n; ++i)
            made[static_cast<std::size_t>(i)] = make_value_of<matrix<double>>(tc_double, 1L, 1L, double(i));
    });
    maker.join();
    std::thread releaser([&] {
        for (long i = 0; i < n; i += 2)
            made[static_cast<std::size_t>(i)].reset();
        std::vector<W> again;
        for (long i = 0; i < n; ++i)
            again.push_back(make_value_of<matrix<char>>(tc_char, 1L, 2L, 'q'));
        for (const W& v : again)
            ASSERT_EQ(v->as_string(), "qq");
    });
    releaser.join();
    for (long i = 1; i < n; i += 2)
        ASSERT_EQ(made[static_cast<std::size_t>(i)]->as_double(), double(i));
}

} // namespace

// The outputs and dropped scratch of one large call, a dozen blocks released
// together, all serve the next call: none goes back to the system.
TEST(ValueModel, LargeBlocksOfOneCallAllServeTheNext)
{
#if !defined(__SANITIZE_ADDRESS__)
    constexpr int blocks = 12;
    constexpr std::size_t bytes = std::size_t(22) << 20; // a size no other test releases
    // A kept block still holds what was written into it; fresh pages read as zeros.
    constexpr std::uint64_t mark = 0x5eed5eed5eed5eedULL;
    std::vector<void*> first;
    for (int k = 0; k < blocks; ++k) {
        first.push_back(allocate_large_payload(bytes));
        *static_cast<std::uint64_t*>(first.back()) = mark;
    }
    for (void* p : first)
        release_large_payload(p, bytes);
    std::vector<void*> again;
    for (int k = 0; k < blocks; ++k) {
        again.push_back(allocate_large_payload(bytes));
        EXPECT_NE(std::find(first.begin(), first.end(), again.back()), first.end()) << "block " << k;
        EXPECT_EQ(*static_cast<std::uint64_t*>(again.back()), mark) << "block " << k;
    }
    for (void* p : again)
        release_large_payload(p, bytes);
#endif
}
