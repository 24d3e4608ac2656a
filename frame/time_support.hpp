#pragma once
// What the time builtins share: ICU texts (time zone ids, formatted dates)
// handed on as UTF-8, and the unit of datetimes and durations.
#include <unicode/unistr.h>

#include <string>

namespace zenvol::frame {

// Datetimes and durations count milliseconds.
inline constexpr double ms_per_day = 86400000.0;

inline std::string utf8(const icu::UnicodeString& text)
{
    std::string s;
    text.toUTF8String(s);
    return s;
}

} // namespace zenvol::frame
