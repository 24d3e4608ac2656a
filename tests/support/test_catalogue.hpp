#pragma once
// A fixture whose tests see the test catalogue's language "xx": every lookup
// of domains zenvol_core and zenvol_builtin on this thread is translated
// where the catalogue has the id.
#include <gtest/gtest.h>

#include <libintl.h>
#include <locale.h>

#include <cstdlib>

namespace zv::testing {

class catalogue_language : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("LANGUAGE", "xx", 1);
        bindtextdomain("zenvol_core", ZV_TEST_LOCALEDIR);
        bindtextdomain("zenvol_builtin", ZV_TEST_LOCALEDIR);
        messages_ = newlocale(LC_MESSAGES_MASK, "C.UTF-8", static_cast<locale_t>(0));
        ASSERT_NE(messages_, static_cast<locale_t>(0));
        previous_ = uselocale(messages_);
    }
    void TearDown() override
    {
        uselocale(previous_);
        freelocale(messages_);
        unsetenv("LANGUAGE");
    }

private:
    locale_t messages_{}, previous_{};
};

} // namespace zv::testing
