// typecast: a failed element-count check leaves output 0 as it was.
#include <gtest/gtest.h>

#include "convert/values.hpp"
#include "library.hpp"

using namespace convert_test;

namespace {

TEST(Typecast, CountCheckComesBeforeOutputZeroIsTouched)
{
    zv::library lib;
    W slot = std::make_shared<zo_obj>(4.0);
    Outs out{slot};
    // Three uint8 elements are 3 bytes, not a whole number of 4-byte singles, so the count check
    // has to throw.
    Ins in{dense<uint8>({1, 3}, {1, 2, 3}), std::make_shared<zo_obj>("single", tc_char)};
    EXPECT_THROW(lookup_builtin_function("typecast")(in, out), std::invalid_argument);
    EXPECT_EQ(out[0].get(), slot.get());
    // Asserted rather than expected, because the next line reads the value as doubles.
    ASSERT_EQ(slot->type, tc_double);
    EXPECT_EQ(elements<double>(slot)[0], 4.0);
}

} // namespace
