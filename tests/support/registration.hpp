#pragma once
// What loading the library registers: both names of a builtin with its help,
// and the order of the registry's journal.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>

#include "zenvol/zenvol.hpp"

namespace zvtest {

// A builtin's name and the first line of its help text.
using help_first_line = std::pair<const char*, const char*>;

// NAME and "builtin::NAME" call one function, and NAME's help starts with its first line.
inline void expect_registered(std::initializer_list<help_first_line> helps)
{
    for (const auto& [name, first] : helps) {
        zenvol::builtin_fn fn = zenvol::lookup_builtin_function(name);
        EXPECT_NE(fn, nullptr) << name;
        EXPECT_EQ(fn, zenvol::lookup_builtin_function(std::string("builtin::") + name)) << name;
        const std::string* help = zenvol::registry::help_text(name);
        ASSERT_NE(help, nullptr) << name;
        EXPECT_EQ(help->rfind("\n" + std::string(first) + "\n", 0), 0u) << name;
    }
}

// Where an entry ("+fn NAME", "+help NAME", ...) stands in the journal; its
// length when the entry is not there.
inline long journal_place(const std::string& entry)
{
    const auto& j = zenvol::registry::journal();
    return std::find(j.begin(), j.end(), entry) - j.begin();
}

} // namespace zvtest
