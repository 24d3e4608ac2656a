#pragma once
// ICU texts (time zone ids, formatted dates) handed on as UTF-8.
#include <unicode/unistr.h>

#include <string>

namespace zenvol::frame {

inline std::string utf8(const icu::UnicodeString& text)
{
    std::string s;
    text.toUTF8String(s);
    return s;
}

} // namespace zenvol::frame
