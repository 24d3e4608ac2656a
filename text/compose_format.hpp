#pragma once
// compose's format texts: escape sequences translated, the text cut into
// literal runs and conversions, and the doubled "%%" and backslashes made
// single again in the finished texts.
#include <string>
#include <vector>

namespace zenvol {

struct format_segment {
    std::string text;
    // 0 literal text; else the class a value becomes before it is written:
    // 4 signed integer (d i), 8 unsigned integer (u o x X), 9 floating
    // (e E f g G), 13 one character (c), 17 text (s).
    int type = 0;
};

// \a \b \f \n \r \t \v as their control characters, \0 as a blank, \\ kept
// doubled until the final unescaping; any other escape raises
// "转义字符 '\%c' 无效。有关支持的特殊字符，请参阅帮助文档。".
std::string translate_escapes(const std::string& text);

// The segments of a translated format in text order; adds one to count per
// conversion. A '%' escaped by the '%' before it opens no conversion.
std::vector<format_segment> split_format_spec(const std::string& text, long& count);

// "%%" as '%' and "\\" as one backslash; pairs do not overlap.
void final_unescape(std::string& out, const std::string& text);

} // namespace zenvol
