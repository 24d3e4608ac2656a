/*
 * Two zones agree when both are ICU's unknown zone or neither is.
 */
#include "zenvol/helpers.hpp"

namespace zenvol::internal {

bool are_timezones_consistent(const icu::TimeZone& a, const icu::TimeZone& b)
{
    const icu::TimeZone& unknown = icu::TimeZone::getUnknown();
    return (a == unknown) == (b == unknown);
}

} // namespace zenvol::internal
