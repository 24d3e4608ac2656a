#include <unicode/locid.h>

namespace zenvol::internal {

namespace {

// The host formats and reads dates under one fixed ICU locale, whatever the
// process environment says; the C library's locale is never touched.
struct icu_default_locale {
    icu_default_locale()
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale("en_US_POSIX"), status);
    }
} const fixed_default;

} // namespace

} // namespace zenvol::internal
