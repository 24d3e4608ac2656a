/*
 * Works on UTF-8 text held as plain bytes: character counts, index conversion, searching, escapes
 * and trimming, plus a locale name check. Nearly all of the character walking rests on
 * utf8_char_bytes, which treats a malformed byte as a character of its own, so the loops move
 * forward on any input and no byte is lost. Positions are zero-based, and searches take and return
 * byte offsets, not character indexes.
 */
#include <unicode/locid.h>

#include <algorithm>
#include <cstring>

#include "zenvol/text.hpp"

namespace zenvol::internal {

// Length promised by the lead byte alone; the bytes after it are utf8_char_bytes' concern.
int byteCount(unsigned char lead)
{
    if (lead < 0xC2)
        return 1; // ASCII, continuation bytes and the overlong leads C0, C1
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    if (lead < 0xF5)
        return 4;
    return 1;
}

// n must be at least 1, as p[0] is read first. A sequence cut off by the end, or with a byte that
// is not of the form 10xxxxxx, counts as one byte.
int utf8_char_bytes(const char* p, long n)
{
    const int len = byteCount(static_cast<unsigned char>(p[0]));
    if (len == 1 || len > n)
        return 1;
    for (int k = 1; k < len; ++k)
        if ((static_cast<unsigned char>(p[k]) & 0xC0) != 0x80)
            return 1;
    return len;
}

long Utf8StringLength(const char* text, long bytes)
{
    long count = 0;
    for (long b = 0; b < bytes; ++count) {
        const unsigned char c = static_cast<unsigned char>(text[b]);
        // ASCII is settled inline to spare the call.
        b += c < 0x80 ? 1 : utf8_char_bytes(text + b, bytes - b);
    }
    return count;
}

long Utf8StringLength(const std::string& text) { return Utf8StringLength(text.data(), static_cast<long>(text.size())); }

bool isASCIIString(const std::string& text)
{
    return std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// Byte offset of character idx, or bytes when the text is shorter. from_char and from_byte name an
// already known position to resume from, and they must belong together. In "aéb" (4 bytes), idx 2
// gives byte 3.
long CharIndex2ByteIndex(const char* text, long bytes, long idx, long from_char, long from_byte)
{
    // The walk only goes forward, so a start past the target or outside the text falls back to the
    // beginning.
    if (from_char > idx || from_byte < 0 || from_byte > bytes) {
        from_char = 0;
        from_byte = 0;
    }
    long b = from_byte;
    for (long c = from_char; c < idx && b < bytes; ++c)
        b += utf8_char_bytes(text + b, bytes - b);
    return b;
}

long CharIndex2ByteIndex(const std::string& text, long bytes, long idx, long from_char, long from_byte)
{
    // Limits bytes to what the string holds.
    return CharIndex2ByteIndex(text.data(), std::min(bytes, static_cast<long>(text.size())), idx, from_char,
                               from_byte);
}

// The reverse mapping: how many characters end at or before offset. In "aéb", offset 3 gives 2,
// and offset 2, within é, gives 1.
long ByteIndex2CharIndex(const char* text, long bytes, long offset, long from_char, long from_byte)
{
    if (from_byte > offset || from_byte < 0 || from_char < 0) {
        from_char = 0;
        from_byte = 0;
    }
    long c = from_char;
    long b = from_byte;
    while (b < bytes && b < offset) {
        const long next = b + utf8_char_bytes(text + b, bytes - b);
        if (next > offset)
            break; // offset inside this character
        b = next;
        ++c;
    }
    return c;
}

long ByteIndex2CharIndex(const std::string& text, long bytes, long offset, long from_char, long from_byte)
{
    return ByteIndex2CharIndex(text.data(), std::min(bytes, static_cast<long>(text.size())), offset, from_char,
                               from_byte);
}

// Malformed bytes become one-byte entries, so joining the list with Utf8Char2StdString restores
// the exact text.
std::vector<std::string> StdString2Utf8Char(const std::string& text)
{
    std::vector<std::string> out;
    const long n = static_cast<long>(text.size());
    for (long b = 0; b < n;) {
        const int len = utf8_char_bytes(text.data() + b, n - b);
        out.emplace_back(text, static_cast<std::size_t>(b), static_cast<std::size_t>(len));
        b += len;
    }
    return out;
}

std::string Utf8Char2StdString(const std::vector<std::string>& chars)
{
    std::string out;
    for (const std::string& c : chars)
        out += c;
    return out;
}

namespace {

// Index of the longest text that begins at byte b (the first among equals), or -1.
long text_at(const std::string& text, long b, const std::vector<std::string>& texts)
{
    long which = -1;
    std::size_t best = 0;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        const std::string& t = texts[k];
        // The strict comparison keeps the first of equally long texts and means an empty text
        // never matches. b must not exceed the text's size, or compare throws.
        if (t.size() > best && text.compare(static_cast<std::size_t>(b), t.size(), t) == 0) {
            best = t.size();
            which = static_cast<long>(k);
        }
    }
    return which;
}

} // namespace

long find_first_utf8char_of(const std::string& text, const std::vector<std::string>& texts, long start, long& which)
{
    const long n = static_cast<long>(text.size());
    // Steps by whole characters, so a match is not looked for in the middle of one, provided start
    // is on a boundary.
    for (long b = std::max(start, 0L); b < n; b += utf8_char_bytes(text.data() + b, n - b)) {
        which = text_at(text, b, texts);
        if (which >= 0)
            return b;
    }
    which = -1;
    return -1;
}

long find_first_utf8char_of(const std::string& text, const std::vector<std::string>& texts, long start)
{
    long which = -1;
    return find_first_utf8char_of(text, texts, start, which);
}

// Skips listed texts greedily, longest first: in "aab" with "a" and "aa", it jumps over "aa" and
// returns 2.
long find_first_utf8char_not_of(const std::string& text, const std::vector<std::string>& texts, long start)
{
    const long n = static_cast<long>(text.size());
    long b = std::max(start, 0L);
    while (b < n) {
        const long which = text_at(text, b, texts);
        if (which < 0)
            return b;
        // At least 1, because text_at does not report empty texts.
        b += static_cast<long>(texts[static_cast<std::size_t>(which)].size());
    }
    return -1;
}

namespace {

int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

// Replaces backslash escapes by the bytes they stand for, leaving unknown ones unchanged.
std::string parse_escape_string(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A backslash at the very end has nothing to escape and is copied.
        if (text[i] != '\\' || i + 1 == n) {
            out += text[i];
            continue;
        }
        const char e = text[i + 1];
        // 0 marks "no simple escape", since none of the simple ones yields a zero byte.
        char plain = 0;
        switch (e) {
        case 'a': plain = '\a'; break;
        case 'b': plain = '\b'; break;
        case 'f': plain = '\f'; break;
        case 'n': plain = '\n'; break;
        case 'r': plain = '\r'; break;
        case 't': plain = '\t'; break;
        case 'v': plain = '\v'; break;
        case '\\': plain = '\\'; break;
        default: break;
        }
        if (plain) {
            out += plain;
            ++i;
            continue;
        }
        // Takes one or two hex digits: \x41 gives "A", and \x4G gives byte 4 followed by "G".
        // Without a digit the backslash stays literal.
        if (e == 'x' && i + 2 < n && hex_value(text[i + 2]) >= 0) {
            int v = hex_value(text[i + 2]);
            std::size_t j = i + 3;
            if (j < n && hex_value(text[j]) >= 0)
                v = v * 16 + hex_value(text[j++]);
            out += static_cast<char>(v);
            // One short of the next unread byte, because the loop adds 1.
            i = j - 1;
            continue;
        }
        if (e >= '0' && e <= '7') {
            int v = 0;
            std::size_t j = i + 1;
            // Up to three octal digits, as long as the value fits a byte. \101 gives 65, while
            // \400 stops at 32 because 256 is too large, and the last 0 stays as text.
            while (j < n && j < i + 4 && text[j] >= '0' && text[j] <= '7' && v * 8 + (text[j] - '0') <= 255)
                v = v * 8 + (text[j++] - '0');
            out += static_cast<char>(v);
            i = j - 1;
            continue;
        }
        // Only the backslash is written; the next pass copies the character after it.
        out += '\\'; // not an escape: kept as it stands
    }
    return out;
}

bool is_ascii_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string strtrim_space(const std::string& text)
{
    std::size_t b = 0, e = text.size();
    while (b < e && is_ascii_space(text[b]))
        ++b;
    // The b bound stops this at the front scan's end, so text of spaces alone gives an empty
    // string.
    while (e > b && is_ascii_space(text[e - 1]))
        --e;
    return text.substr(b, e - b);
}

namespace {

// The list must end with a null pointer, as ICU's ISO lists do.
bool listed(const char* const* list, const char* name)
{
    for (; *list; ++list)
        if (std::strcmp(*list, name) == 0)
            return true;
    return false;
}

} // namespace

// Known: a language of ICU's ISO list, with a country of its ISO list when
// one is given ("zh_CN", "de-DE", "fr", "en_US_POSIX").
bool is_valid_locale(const std::string& name)
{
    // Keeps out keyword and encoding suffixes before ICU parses the name.
    if (name.empty() || name.find_first_of(" @=;") != std::string::npos)
        return false;
    std::string id = name;
    std::replace(id.begin(), id.end(), '-', '_');
    const icu::Locale loc(id.c_str());
    if (loc.isBogus() || !*loc.getLanguage() || !listed(icu::Locale::getISOLanguages(), loc.getLanguage()))
        return false;
    // Script and variant parts are not checked against a list.
    return !*loc.getCountry() || listed(icu::Locale::getISOCountries(), loc.getCountry());
}

} // namespace zenvol::internal
