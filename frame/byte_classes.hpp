#pragma once
// Byte classes of the C locale, on unsigned bytes, whatever locale the process has.

namespace zenvol::frame {

// The 52 ASCII letters.
constexpr bool is_c_letter(unsigned char b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }

// Space, horizontal tab, line feed, vertical tab, form feed, carriage return.
constexpr bool is_c_space(unsigned char b) { return b == ' ' || (b >= 0x09 && b <= 0x0D); }

} // namespace zenvol::frame
