// Loading registers every name and help; unloading withdraws them in reverse order.
#include <gtest/gtest.h>

#include <algorithm>

#include "library.hpp"

using namespace zenvol;

namespace {

// An absent entry gives -1, so the tests assert the first position before comparing neighbours:
// with "+fn class" missing and its twin at 0, the check for fn + 1 would pass by accident.
long index_of(const std::vector<std::string>& v, const std::string& s)
{
    auto it = std::find(v.begin(), v.end(), s);
    return it == v.end() ? -1 : static_cast<long>(it - v.begin());
}

TEST(Registration, LoadRegistersBothNamesAndHelp)
{
    registry::clear_journal();
    {
        zv::library lib;
        builtin_fn plain = lookup_builtin_function("class");
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(plain, lookup_builtin_function("builtin::class"));
        const std::string* help = registry::help_text("class");
        ASSERT_NE(help, nullptr);
        // Searching backwards from position 0 can match only at the very start, so this checks a
        // prefix and leaves the rest of the help text free.
        EXPECT_EQ(help->rfind("\nclass 返回对象类型。\n", 0), 0u);
        EXPECT_EQ(registry::help_text("builtin::class"), nullptr);

        const auto& j = registry::journal();
        long fn = index_of(j, "+fn class"), twin = index_of(j, "+fn builtin::class"), h = index_of(j, "+help class");
        ASSERT_GE(fn, 0);
        EXPECT_EQ(twin, fn + 1);
        EXPECT_EQ(h, twin + 1);
        // Cleared while the library is still loaded, so that below the journal holds only what the
        // unloading writes.
        registry::clear_journal();
    }
    EXPECT_EQ(lookup_builtin_function("class"), nullptr);
    EXPECT_EQ(lookup_builtin_function("builtin::class"), nullptr);
    EXPECT_EQ(registry::help_text("class"), nullptr);
    EXPECT_TRUE(registry::shared_names().empty());

    const auto& j = registry::journal();
    long h = index_of(j, "-help class"), fn = index_of(j, "-fn class"), twin = index_of(j, "-fn builtin::class");
    ASSERT_GE(h, 0);
    EXPECT_EQ(fn, h + 1);
    EXPECT_EQ(twin, fn + 1);
}

TEST(Registration, WithdrawalsMirrorRegistrations)
{
    registry::clear_journal();
    std::vector<std::string> added;
    {
        zv::library lib;
        // A copy, because the journal is cleared next and then filled again by the unloading.
        added = registry::journal();
        registry::clear_journal();
    }
    // Entries are withdrawn in reverse order; a name's pair keeps its own
    // order (NAME, then "builtin::NAME").
    std::vector<std::vector<std::string>> entries;
    for (const std::string& e : added) {
        // An entry joins the group before it only if that group is a lone name equal to its own
        // without the prefix: substr(13) cuts "+fn builtin::class" to "class", which matches "+fn
        // class".
        bool twin = e.rfind("+fn builtin::", 0) == 0 && !entries.empty() && entries.back().size() == 1 &&
                    entries.back()[0] == "+fn " + e.substr(13);
        if (twin)
            entries.back().push_back(e);
        else
            entries.push_back({e});
    }
    std::vector<std::string> expected;
    // Groups run backwards, names within a group forwards: "+fn class", "+fn builtin::class",
    // "+help class" become "-help class", "-fn class", "-fn builtin::class".
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        for (std::string e : *it) {
            e[0] = '-';
            expected.push_back(e);
        }
    EXPECT_EQ(registry::journal(), expected);
}

TEST(Registration, BothNamesBehaveAlike)
{
    zv::library lib;
    Ins in{std::make_shared<zo_obj>(1.0)};
    auto a = zv::call("class", in);
    auto b = zv::call("builtin::class", in);
    EXPECT_EQ(a[0]->as_string(), "double");
    EXPECT_EQ(b[0]->as_string(), "double");
}

} // namespace
