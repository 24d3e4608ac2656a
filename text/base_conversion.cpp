/*
 * Registers eight builtins that convert between numbers and their digit texts or bit patterns, and
 * attaches a Chinese help text to each. The help constants come first because the ZV_HELP lines
 * name them; the builtins themselves are declared in the included header.
 */
#include "frame/frame.hpp"
#include "text/base_conversion.hpp"

namespace zenvol {

namespace {

// The example works out as 35 × 36 + 35 = 1295, the letter z being digit 35.
const frame::help_text help_base2dec{R"(
base2dec 将以 N 为基数的数字的文本表示形式转换为十进制数字。
    D = base2dec(T, N) 将 T 中以 N 为基数（2 到 36）的数字文本转换为双精度值。
    T 可以为字符数组（每行一个数字）、字符串数组或字符向量元胞数组。
    大于 10 的数位用字母表示，'A' 与 'a' 都表示 10。
    示例：
        base2dec('zz', 36)      % 返回 1295
)"};
// A suffix is accepted only after the 0b prefix. Eight ones fill s8, so 255 is read as 255 - 256 =
// -1; '0b101s8' has only three digits and stays 5.
const frame::help_text help_bin2dec{R"(
bin2dec 将二进制数字的文本表示形式转换为十进制数字。
    D = bin2dec(T) 将二进制文本 T 转换为双精度值。文本可以带前缀 0b，以及 s8、u16
    等类型后缀；带 s 后缀且位数与后缀宽度相同的文本按二进制补码读取。
    示例：
        bin2dec('0b101')        % 返回 5
        bin2dec('0b11111111s8') % 返回 -1
)"};
const frame::help_text help_hex2dec{R"(
hex2dec 将十六进制数字的文本表示形式转换为十进制数字。
    D = hex2dec(T) 将十六进制文本 T 转换为双精度值。文本可以带前缀 0x，以及 s8、u16
    等类型后缀；带 s 后缀且位数与后缀宽度相符的文本按二进制补码读取。
    示例：
        hex2dec('FF')           % 返回 255
        hex2dec('0xFFs8')       % 返回 -1
)"};
const frame::help_text help_dec2base{R"(
dec2base 将十进制数字转换为以 N 为基数的数字的文本表示形式。
    T = dec2base(D, N) 将不大于 flintmax 的非负整数 D 写成以 N 为基数（2 到 36）的
    数字，每个元素一行，左侧补 '0' 使各行等宽。
    T = dec2base(D, N, MINDIGITS) 至少写出 MINDIGITS 位。
    示例：
        dec2base(10, 12)        % 返回 'A'
)"};
const frame::help_text help_dec2bin{R"(
dec2bin 将十进制数字转换为其二进制表示形式。
    T = dec2bin(D) 将 D 的每个元素写成一行二进制数字；负数写成能容纳它的最小的
    8 位倍数宽度的二进制补码。
    T = dec2bin(D, MINDIGITS) 至少写出 MINDIGITS 位。
    示例：
        dec2bin(10)             % 返回 '1010'
        dec2bin(-1)             % 返回 '11111111'
)"};
const frame::help_text help_dec2hex{R"(
dec2hex 将十进制数字转换为其十六进制表示形式。
    T = dec2hex(D) 将整数 D 的每个元素写成一行十六进制数字（大写字母）；负数写成
    二进制补码。
    T = dec2hex(D, MINDIGITS) 至少写出 MINDIGITS 位。
    示例：
        dec2hex(255)            % 返回 'FF'
)"};
// Padding on the right keeps the leading sign and exponent digits in place, so '4' stands for
// 4000000000000000, which is 2. The 8 digits num2hex writes for a single therefore do not read
// back as the same number.
const frame::help_text help_hex2num{R"(
hex2num 将 IEEE 十六进制格式转换为双精度数字。
    X = hex2num(T) 将最多 16 位的十六进制文本读作双精度值的 64 位模式；较短的文本
    在右侧补 0。
    示例：
        hex2num('400921fb54442d18')   % 返回 pi
)"};
const frame::help_text help_num2hex{R"(
num2hex 将数字转换为 IEEE 十六进制格式。
    T = num2hex(X) 将双精度或单精度数组 X 的每个元素的位模式写成一行十六进制
    数字（双精度 16 位，单精度 8 位，小写字母）。
    示例：
        num2hex(1)              % 返回 '3ff0000000000000'
)"};

} // namespace

ZV_BUILTIN(base2dec);
ZV_HELP(base2dec, help_base2dec);
ZV_BUILTIN(dec2base);
ZV_HELP(dec2base, help_dec2base);
ZV_BUILTIN(hex2dec);
ZV_HELP(hex2dec, help_hex2dec);
ZV_BUILTIN(dec2hex);
ZV_HELP(dec2hex, help_dec2hex);
ZV_BUILTIN(bin2dec);
ZV_HELP(bin2dec, help_bin2dec);
ZV_BUILTIN(dec2bin);
ZV_HELP(dec2bin, help_dec2bin);
ZV_BUILTIN(hex2num);
ZV_HELP(hex2num, help_hex2num);
ZV_BUILTIN(num2hex);
ZV_HELP(num2hex, help_num2hex);

} // namespace zenvol
