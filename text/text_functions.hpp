#pragma once
// What the search, cut, insert and pad builtins share: texts read with the
// caller's message, numeric positions, character counts and the pairing of
// an element with its partner in a broadcast argument.
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "frame/frame.hpp"
#include "text/messages.hpp"
#include "text/threads.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

// int8 to single: the classes a position, width or character code may have.
constexpr bool is_real_number_code(int code) { return code >= tc_int8 && code <= tc_single; }

// The texts of a value; a value that holds other things raises id.
inline std::vector<std::string> read_texts(const V& value, const char* id)
{
    std::vector<std::string> texts;
    try {
        internal::as_string_vector(texts, value, true);
    } catch (const std::exception&) {
        frame::user_error(id);
    }
    return texts;
}

// The text of a char row or string scalar; anything else raises id.
inline std::string read_text_scalar(const V& value, const char* id)
{
    try {
        return value->as_string();
    } catch (const std::exception&) {
        frame::user_error(id);
    }
}

// The texts of a value in storage order, read in place where the storage
// allows it (string arrays, cells of char rows); the rows of a char array are
// copied once. A value that holds other things raises id.
class text_views {
public:
    text_views(const V& value, const char* id);
    long size() const { return static_cast<long>(views_.size()); }
    std::string_view operator[](long i) const { return views_[static_cast<std::size_t>(i)]; }

private:
    std::vector<std::string> rows_;
    std::vector<std::string_view> views_;
};

// Texts this many at least give each thread of a team enough work.
inline constexpr long texts_per_thread = 20000;

// change(view) of every text, on a team of threads for many texts; change
// must not throw.
template <class Change> std::vector<std::string> map_texts(const text_views& texts, Change change)
{
    const long n = texts.size();
    std::vector<std::string> out(static_cast<std::size_t>(n));
#pragma omp parallel for num_threads(texts::team_size(n, texts_per_thread)) schedule(static)
    for (long i = 0; i < n; ++i)
        out[static_cast<std::size_t>(i)] = change(texts[i]);
    return out;
}

// Numeric positions as 32-bit integers (fractions and NaN refused).
W read_positions(const V& value);

// The three arguments of replace and strrep: text, old text, new text.
void check_replacement_args(const Ins& in);

// The logical value of an optional name-value pair at inputs 2 and 3 whose
// name must be exactly name (case-sensitive); false without the pair.
bool read_flag_pair(const Ins& in, const char* name, const char* bad_name, const char* bad_value);

// The size that every argument of other dimensions than 1-by-1 has; 1-by-1
// when there is none. Two such arguments of different sizes raise id.
dim_vec common_size(const std::vector<dim_vec>& dims, const char* id);

// Every text of input 0 (text of any kind) replaced by change(text), written
// back in input 0's kind and text dimensions.
template <class Change> void change_each_text(const Ins& in, Outs& out, const char* not_text, Change change)
{
    if (!internal::isCharArrayOrStringArrayOrCharCellArray(in[0]))
        frame::user_error(not_text);
    std::vector<std::string> texts = map_texts(text_views(in[0], text_msg::not_string_array), change);
    internal::StdStringVec2ZoObj(std::move(texts), in[0]->type, out[0], internal::getTextDimVec(in[0]));
}

// Characters of a text: bytes for ASCII, else UTF-8 code points.
inline long char_count(const std::string& text)
{
    return internal::isASCIIString(text) ? static_cast<long>(text.size()) : internal::Utf8StringLength(text);
}

// Byte offset of the 0-based character index (at most the length).
inline long char_offset(const std::string& text, long chars, long index)
{
    if (chars == static_cast<long>(text.size()))
        return index;
    return internal::CharIndex2ByteIndex(text, static_cast<long>(text.size()), index, 0, 0);
}

// Linear index of element i's partner in an array of dims b, a dimension of
// size 1 serving every index.
inline long partner_index(const dim_vec& a, const dim_vec& b, long i)
{
    if (a == b)
        return i;
    return internal::sub2ind(b, internal::transfer_subscripts(internal::ind2sub(a, i), b));
}

// Whole-length comparison without regard to ASCII case.
inline bool iequals_text(const std::string& text, const char* word)
{
    const std::size_t n = std::strlen(word);
    if (text.size() != n)
        return false;
    for (std::size_t k = 0; k < n; ++k) {
        unsigned char a = static_cast<unsigned char>(text[k]), b = static_cast<unsigned char>(word[k]);
        if ((a >= 'a' && a <= 'z' ? a - 32 : a) != (b >= 'a' && b <= 'z' ? b - 32 : b))
            return false;
    }
    return true;
}

// Exactly one UTF-8 character (its byte length is what its lead byte announces).
inline bool is_one_character(const std::string& text)
{
    return !text.empty() &&
           static_cast<long>(text.size()) == internal::byteCount(static_cast<unsigned char>(text[0]));
}

} // namespace zenvol
