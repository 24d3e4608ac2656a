// The long texts of a string array that a team makes: each comes from the
// heap of the caller, who frees the result, so calls on teams of any size,
// sharing the texts among their threads as they run, take no fresh heap once
// the first calls are done; and the texts are those one thread makes.
#include <gtest/gtest.h>

#include <malloc.h>

#include <random>

#include "print.hpp"
#include "queries/values.hpp"
#include "support/library_team.hpp"

using namespace qt;

namespace {

class TeamStrings : public ::testing::Test {
protected:
    zv::library lib;
};

// The heap that every thread's arena has taken from the system.
std::size_t heap_bytes() { return mallinfo2().arena; }

// The address sanitizer's heap is its own: the arenas' figures say nothing there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool glibc_heap = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool glibc_heap = false;
#else
constexpr bool glibc_heap = true;
#endif
#else
constexpr bool glibc_heap = true;
#endif

W string_array(const std::vector<std::string>& texts)
{
    auto m = std::make_shared<matrix<std::string>>(dim_vec{static_cast<long>(texts.size()), 1});
    for (std::size_t k = 0; k < texts.size(); ++k)
        (*m)[static_cast<long>(k)] = texts[k];
    return std::make_shared<zo_obj>(tc_string, m);
}

W doubles(std::mt19937& gen, long n)
{
    auto m = std::make_shared<matrix<double>>(dim_vec{n, 1});
    std::uniform_real_distribution<double> d(0, 1);
    for (double& x : *m)
        x = d(gen);
    return std::make_shared<zo_obj>(tc_double, m);
}

TEST_F(TeamStrings, LongTextsTakeNoFreshHeapOnTeamsOfChangingSize)
{
    std::mt19937 gen(5);
    const long n = 200000;
    std::vector<std::string> texts;
    // From 14 bytes to 40 (some fit in the string itself, most do not), and
    // now and then one longer than a chunk of the depot.
    for (long k = 0; k < n; ++k) {
        const std::size_t bytes = k % 997 == 0 ? 20000 : 12 + gen() % 27;
        texts.push_back(std::string(bytes, static_cast<char>('a' + gen() % 26)) + "ab");
    }
    const W s = string_array(texts);
    const W numbers = doubles(gen, n);
    // Every builtin that makes a string array's texts on a team, each text
    // longer than a string holds in itself.
    const std::vector<std::pair<const char*, Ins>> calls = {
        {"pad", {s, std::make_shared<zo_obj>(48.0)}},
        {"replace", {s, text("a"), text("[a]")}},
        {"erase", {s, text("b")}},
        {"insertAfter", {s, text("a"), text("+")}},
        {"upper", {s}},
        {"strtrim", {s}},
        {"reverse", {s}},
        {"strtrim", {s}},
        {"reverse", {s}},
        {"strcat", {s, s}},
        {"string", {numbers}},
        {"compose", {str("item %d of the list"), numbers}},
    };
    // Each result lives until the next call of its builtin, as `r = f(x)` keeps it.
    std::vector<W> kept(calls.size());
    auto call_all = [&] {
        for (std::size_t c = 0; c < calls.size(); ++c)
            kept[c] = call1(calls[c].first, calls[c].second);
    };
    {
        const zvtest::library_team four(4);
        for (int k = 0; k < 3; ++k)
            call_all();
    }
    const std::size_t after_warming = heap_bytes();
    for (int threads : {2, 3, 4, 2, 3}) {
        const zvtest::library_team team(threads);
        call_all();
    }
    // Texts made by the helpers took 76 MB more here; the caller's heap
    // settles within a megabyte.
    if (glibc_heap) {
        EXPECT_LT(heap_bytes() - after_warming, std::size_t(4) << 20);
    }

    // The same texts as on one thread.
    std::vector<W> on_team = kept;
    {
        const zvtest::library_team one(1);
        call_all();
    }
    for (std::size_t c = 0; c < calls.size(); ++c)
        EXPECT_EQ(zv::print(*on_team[c]), zv::print(*kept[c])) << calls[c].first;
}

} // namespace
