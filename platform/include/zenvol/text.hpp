#pragma once
// zvbase: conversions between the three text kinds, UTF-8 helpers, escapes,
// and the element pairing that text builtins use to broadcast.
#include <string>
#include <vector>

#include "zenvol/zenvol.hpp"

namespace zenvol::internal {

// ---- text kinds ----------------------------------------------------------------------

// The dimensions of the texts that as_string_vector reads: [r 1] for a char
// array of r rows ([1 1] for no rows), every other value its own dimensions.
dim_vec getTextDimVec(const V& value);
dim_vec getTextDimVec(const zo_obj& value);

// Writes the texts into out as a char array (code 13: one text per row,
// shorter rows filled with blanks; dims are not used), a string array (17) or
// a cell of char rows (25), both with dims. The texts must fill dims exactly;
// another code or count is an internal error (std::runtime_error).
void StdStringVec2ZoObj(const std::vector<std::string>& texts, int code, const W& out, const dim_vec& dims);
void StdStringVec2ZoObj(std::vector<std::string>&& texts, int code, const W& out, const dim_vec& dims);
void StringMatrix2ZoObj(const matrix<std::string>& texts, int code, const W& out);

// One string per row of a char array: 1xN gives 1x1, MxN gives Mx1, no rows a 1x1 "".
W char_as_string_mat(const V& value);
// A cell of char rows as a string array of the same dims; any other value
// throws std::invalid_argument.
W cell_as_string_mat(const V& value);
// A string array as a cell of char rows of the same dims.
W string_mat_as_cell(const V& value);
// One cell element per row of a char array (rx1; no rows: a 1x1 cell of '').
W char_as_cell(const V& value);

// ---- UTF-8 ---------------------------------------------------------------------------
// A byte that starts no well-formed sequence counts as one character of its
// own; nothing here throws on malformed text.

// Length of the sequence that a lead byte announces (1 for ASCII and stray bytes).
int byteCount(unsigned char lead);
// Bytes of the character at p, with n bytes left (1 for a malformed sequence).
int utf8_char_bytes(const char* p, long n);
long Utf8StringLength(const std::string& text);
long Utf8StringLength(const char* text, long bytes);
bool isASCIIString(const std::string& text);
// Byte offset of character index idx (0-based), walking on from a known
// (character, byte) pair; an index past the end gives the byte length.
long CharIndex2ByteIndex(const char* text, long bytes, long idx, long from_char, long from_byte);
long CharIndex2ByteIndex(const std::string& text, long bytes, long idx, long from_char, long from_byte);
// Character index of a byte offset, walking on from a known (character, byte)
// pair; an offset inside a character gives the index of that character.
long ByteIndex2CharIndex(const char* text, long bytes, long offset, long from_char, long from_byte);
long ByteIndex2CharIndex(const std::string& text, long bytes, long offset, long from_char, long from_byte);
// The characters of a text, each as its own string, and back.
std::vector<std::string> StdString2Utf8Char(const std::string& text);
std::string Utf8Char2StdString(const std::vector<std::string>& chars);
// First character boundary at or after start where one of the texts begins
// (which: its index; the longest wins, then the first), or -1. Empty texts never match.
long find_first_utf8char_of(const std::string& text, const std::vector<std::string>& texts, long start, long& which);
long find_first_utf8char_of(const std::string& text, const std::vector<std::string>& texts, long start);
// First character boundary at or after start where none of the texts begins,
// stepping over each text found, or -1.
long find_first_utf8char_not_of(const std::string& text, const std::vector<std::string>& texts, long start);

// ---- escapes, blanks, locales -----------------------------------------------------------

// \a \b \f \n \r \t \v \\, \xH or \xHH, and \o to \ooo (up to 255) expanded;
// every other backslash, and tokens such as $1, kept as they stand.
std::string parse_escape_string(const std::string& text);
// White space is the six ASCII characters " \t\n\v\f\r".
bool is_ascii_space(char c);
std::string strtrim_space(const std::string& text);
// True for a locale name that ICU knows ("en_US", "de-DE", "en_US_POSIX").
bool is_valid_locale(const std::string& name);

// ---- element pairing -------------------------------------------------------------------
// All subscripts are 0-based.

// True when every dimension of b equals a's or is 1 (missing ones are 1).
bool check_dim_compatibility(const dim_vec& a, const dim_vec& b);
// Subscripts of linear position i in an array of these dims.
dim_vec ind2sub(const dim_vec& dims, long i);
// The subscripts of the partner element in b: 0 along b's size-1 dimensions.
dim_vec transfer_subscripts(const dim_vec& subs, const dim_vec& b);
long sub2ind(const dim_vec& dims, const dim_vec& subs);

} // namespace zenvol::internal
