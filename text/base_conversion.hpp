#pragma once
// The base conversions: texts of digits to numbers and back, and IEEE bit
// patterns as hexadecimal texts. One file registers all eight builtins.
#include "zenvol/zenvol.hpp"

namespace zenvol {

void builtin_base2dec(Ins& in, Outs& out);
void builtin_bin2dec(Ins& in, Outs& out);
void builtin_hex2dec(Ins& in, Outs& out);
void builtin_dec2base(Ins& in, Outs& out);
void builtin_dec2bin(Ins& in, Outs& out);
void builtin_dec2hex(Ins& in, Outs& out);
void builtin_num2hex(Ins& in, Outs& out);
void builtin_hex2num(Ins& in, Outs& out);

// 2^53, above which not every integer is a double, and 2^64.
inline constexpr double flintmax = 9007199254740992.0;
inline constexpr double two_to_64 = 18446744073709551616.0;

// Digit d of every radix up to 36 is character d of this alphabet.
inline constexpr const char* base_digit_alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The value of a digit character that passed the checks: '0'..'9', then
// 'A'..'Z' and 'a'..'z' both 10..35.
inline int base_digit_value(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return c - 87;
}

} // namespace zenvol
