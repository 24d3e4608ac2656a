/*
 * Turns a format text into typed pieces and tidies the finished text afterwards. Escapes are
 * translated first, the result is then cut into literal runs and conversions, and the last step
 * halves doubled percent signs and backslashes. Doubled characters pass through the first two
 * steps intact, so the last one can still tell them from single ones.
 */
#include "frame/frame.hpp"
#include "text/compose_format.hpp"
#include "text/number_format.hpp"

namespace zenvol {

namespace {

constexpr const char* bad_escape = "转义字符 '\\%c' 无效。有关支持的特殊字符，请参阅帮助文档。";

// Zero has two uses: conversion_end takes it as a letter that ends no conversion, and
// split_format_spec stores it as the type of literal text. No real class may therefore be zero.
int target_of(char letter)
{
    switch (letter) {
    case 'd': case 'i': return tc_int64;
    case 'u': case 'o': case 'x': case 'X': return tc_uint64;
    case 'e': case 'E': case 'f': case 'g': case 'G': return tc_double;
    case 'c': return tc_char;
    case 's': return tc_string;
    default: return 0;
    }
}

// The end of the conversion that opens at p (a '%'): flags among "-+ 0#",
// width digits, an optional point, precision digits, one letter; or npos.
// Greedy scanning finds one exactly when one exists.
std::size_t conversion_end(const std::string& t, std::size_t p)
{
    std::size_t q = p + 1;
    const std::size_t n = t.size();
    while (q < n && numfmt::is_flag(t[q]))
        ++q;
    while (q < n && numfmt::is_digit(t[q]))
        ++q;
    if (q < n && t[q] == '.')
        ++q;
    while (q < n && numfmt::is_digit(t[q]))
        ++q;
    if (q < n && target_of(t[q]) != 0)
        return q + 1;
    return std::string::npos;
}

} // namespace

std::string translate_escapes(const std::string& text)
{
    std::string out;
    // Room for the whole result, since a two-character escape yields one or two characters.
    out.reserve(text.size());
    const std::size_t n = text.size();
    for (std::size_t k = 0; k < n; ++k) {
        const char c = text[k];
        // A backslash in last place has no partner and is copied as it stands.
        if (c != '\\' || k + 1 == n) {
            out += c;
            continue;
        }
        const char b = text[++k];
        switch (b) {
        case '0': out += ' '; break;
        case '\\': out += "\\\\"; break;
        case 'a': out += '\a'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'v': out += '\v'; break;
        default: frame::user_error(bad_escape, b);
        }
    }
    return out;
}

std::vector<format_segment> split_format_spec(const std::string& text, long& count)
{
    std::vector<format_segment> segments;
    std::size_t previous = 0;
    for (std::size_t p = text.find('%'); p != std::string::npos; p = text.find('%', p + 1)) {
        const std::size_t end = conversion_end(text, p);
        // previous stays put, so this '%' joins the next literal run.
        if (end == std::string::npos)
            continue;
        if (previous < p)
            segments.push_back({text.substr(previous, p - previous), 0});
        // The run of '%' that ends here: odd, the conversion stands; even,
        // its '%' is the second half of a "%%".
        std::size_t run = 1;
        // In "%%d" the first '%' opens nothing; the second ends a run of 2, so "%d" is stored with
        // type 0.
        while (run <= p && text[p - run] == '%')
            ++run;
        const bool conversion = run % 2 == 1;
        segments.push_back({text.substr(p, end - p), conversion ? target_of(text[end - 1]) : 0});
        if (conversion)
            ++count;
        previous = end;
        // The next search starts at p + 1, the first character after this piece.
        p = end - 1;
    }
    if (previous < text.size())
        segments.push_back({text.substr(previous), 0});
    return segments;
}

// Appends to out without clearing it; "%%%" adds "%%", one for the pair and one for the single.
void final_unescape(std::string& out, const std::string& text)
{
    const std::size_t n = text.size();
    for (std::size_t k = 0; k < n; ++k) {
        out += text[k];
        if ((text[k] == '%' || text[k] == '\\') && k + 1 < n && text[k + 1] == text[k])
            ++k;
    }
}

} // namespace zenvol
