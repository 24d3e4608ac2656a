#pragma once
// A sorted datetime or duration array keeps the display format (and the time
// zone) of the array it came from.
#include <string>
#include <type_traits>

#include <unicode/timezone.h>

#include "zenvol/zenvol.hpp"

namespace zenvol::sorting {

template <class C> void carry_display(const C& from, C& to)
{
    if constexpr (std::is_same_v<C, datetime>) {
        to.set_format(from.format_utf8());
        icu::UnicodeString id;
        std::string zone;
        from.timezone().getID(id).toUTF8String(zone);
        to.set_timezone(zone);
    } else {
        to.set_format(from.get_format());
    }
}

} // namespace zenvol::sorting
