// The long texts of a string array that a team makes: each becomes a string
// on the caller, who frees the result, so calls on teams of any size,
// sharing the texts among their threads as they run, leave nothing with the
// helpers; and the texts are those one thread makes.
#include <gtest/gtest.h>

#include <random>

#include "print.hpp"
#include "queries/values.hpp"
#include "support/team_heap.hpp"

using namespace qt;

namespace {

class TeamStrings : public ::testing::Test {
protected:
    zv::library lib;
};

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

TEST_F(TeamStrings, LongTextsLeaveNoHeapWithTheHelpers)
{
    std::mt19937 gen(5);
    const long n = 100000;
    // From 14 bytes to 70 (a few fit in the string itself, most do not),
    // and now and then one longer than a chunk of the depot.
    std::vector<std::string> texts;
    for (long k = 0; k < n; ++k) {
        const std::size_t bytes = k % 997 == 0 ? 20000 : 12 + gen() % 57;
        texts.push_back(std::string(bytes, static_cast<char>('a' + gen() % 26)) + "ab");
    }
    const W s = string_array(texts);
    const W numbers = doubles(gen, n);
    // Every builtin that makes a string array's texts on a team, each text
    // longer than a string holds in itself: the cheap texts, which the
    // caller then makes alone, and the dear ones (numbers, and changes that
    // make a string of their own), which the helpers make.
    const std::vector<std::pair<const char*, Ins>> calls = {
        {"pad", {s, std::make_shared<zo_obj>(48.0)}},
        {"replace", {s, text("a"), text("[a]")}},
        {"erase", {s, text("b")}},
        {"insertAfter", {s, text("a"), text("+")}},
        {"upper", {s}},
        {"strtrim", {s}},
        {"reverse", {s}},
        {"strcat", {s, s}},
        {"string", {numbers}},
        {"compose", {str("item %d of the list"), numbers}},
        {"compose", {str("%.12f"), numbers}},
    };
    // Each result lives until the next call of its builtin, as `r = f(x)`
    // keeps it. Texts made by the helpers took 50 MB more of their arenas
    // over these calls. (The caller's own arena settles over a few dozen such
    // calls, as it does on one thread.)
    std::vector<W> kept(calls.size());
    EXPECT_LT(zvtest::heap_growth_on_teams(
                  [&] {
                      for (std::size_t c = 0; c < calls.size(); ++c)
                          kept[c] = call1(calls[c].first, calls[c].second);
                  },
                  zvtest::helper_heap_bytes),
              zvtest::team_heap_slack);
    // The texts one thread makes.
    const zvtest::library_team one(1);
    for (std::size_t c = 0; c < calls.size(); ++c)
        EXPECT_EQ(zv::print(*kept[c]), zv::print(*call1(calls[c].first, calls[c].second))) << calls[c].first;
}

} // namespace
