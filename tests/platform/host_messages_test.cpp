// The host's own messages come from the library's catalogue: the same
// domains, looked up the same way, in the language the host selects.
#include <gtest/gtest.h>

#include <cmath>

#include "host_functions.hpp"
#include "zv/error_text.hpp"
#include "support/test_catalogue.hpp"
#include "zenvol/zenvol.hpp"

using namespace zenvol;

namespace {

class HostCatalogue : public zv::testing::catalogue_language {
protected:
    static std::string error_of(void (*fn)(Ins&, Outs&), Ins in, std::size_t outputs = 1)
    {
        Outs out;
        for (std::size_t k = 0; k < outputs; ++k)
            out.push_back(std::make_shared<zo_obj>());
        try {
            fn(in, out);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "(no error)";
    }
};

TEST_F(HostCatalogue, ValueReadersAndHostFunctionsSpeakTheCataloguesLanguage)
{
    const zo_obj big(std::ldexp(1.0, 63));
    try {
        (void)big.as_int();
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "The integer is beyond the range of int64.");
    }
    // A translated word inside a translated format.
    zv::host_fn sparse = zv::find_host_function("sparse");
    ASSERT_NE(sparse, nullptr);
    EXPECT_EQ(error_of(sparse, {std::make_shared<zo_obj>(1.0), std::make_shared<zo_obj>(std::ldexp(1.0, 64)),
                                std::make_shared<zo_obj>(1.0)}),
              "The column indices of sparse lie beyond the largest size of an array.");
    // The argument counts come from the core domain, as the library's do.
    EXPECT_EQ(error_of(sparse, {std::make_shared<zo_obj>(1.0)}, 2), "Too many output arguments.");
    // Running out of memory is answered in the catalogue's words too.
    zv::session s;
    EXPECT_EQ(zv::testing::error_text(s, "Z = zeros(1e7,1e7)"), "Out of memory: 800000000000000 bytes cannot be allocated.");
}

TEST(HostMessages, UntranslatedIdsAreShownAsTheyStand)
{
    const zo_obj fraction(2.5);
    EXPECT_THROW(
        {
            try {
                (void)fraction.as_int();
            } catch (const std::invalid_argument& e) {
                EXPECT_STREQ(e.what(), "值必须为整数标量。");
                throw;
            }
        },
        std::invalid_argument);
    EXPECT_EQ(internal::host_format("%1$s 与 %2$s", "a", "b"), "a 与 b");
}

} // namespace
