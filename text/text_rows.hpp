#pragma once
// Text results built byte by byte: char rows, and the short copies of the
// joining and padding loops.
#include <cstdint>
#include <cstring>
#include <string_view>

#include "zenvol/text_values.hpp"
#include "zenvol/zenvol.hpp"

namespace zenvol {

// A char row of exactly these bytes; the empty text gives the 0x0 char array.
inline zo_obj char_row_value(std::string_view text) { return zo_obj(tc_char, make_char_row_payload(text)); }

// A char array of at most one row: one text, answered as a char row. A char
// array of several rows (even of no columns) holds one text per row.
inline bool is_char_row_text(const zo_obj& v)
{
    return v.type == tc_char && v.base()->ndims() == 2 && v.base()->rows() <= 1;
}

// n bytes (from sizeof(Word) to twice that) as two words that overlap.
template <class Word> inline void copy_two_words(char* to, const char* from, std::size_t n)
{
    Word a, b;
    std::memcpy(&a, from, sizeof a);
    std::memcpy(&b, from + n - sizeof b, sizeof b);
    std::memcpy(to, &a, sizeof a);
    std::memcpy(to + n - sizeof b, &b, sizeof b);
}

// Copies n bytes to `to` and returns the end. Texts of a few bytes are copied
// by two overlapping loads and stores, without a call: a million numbers
// joined or padded spent more on memcpy's calls than on their bytes. Reads
// and writes stay within the n bytes.
inline char* put_bytes(char* to, const char* from, std::size_t n)
{
    if (n > 16) {
        std::memcpy(to, from, n);
    } else if (n >= 8) {
        copy_two_words<std::uint64_t>(to, from, n);
    } else if (n >= 4) {
        copy_two_words<std::uint32_t>(to, from, n);
    } else if (n > 0) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    }
    return to + n;
}

inline char* put_bytes(char* to, std::string_view text) { return put_bytes(to, text.data(), text.size()); }

} // namespace zenvol
