#pragma once
// What the search, cut, insert and pad builtins share: texts read with the
// caller's message, numeric positions, character counts and the pairing of
// an element with its partner in a broadcast argument.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "frame/frame.hpp"
#include "frame/intrinsics.hpp"
#include "frame/scratch.hpp"
#include "text/messages.hpp"
#include "text/team_strings.hpp"
#include "text/threads.hpp"
#include "zenvol/helpers.hpp"
#include "zenvol/text_values.hpp"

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
// allows it (string arrays, cells of char rows, a char array of one row); the
// rows of a char array of several rows are copied once. A value that holds other things raises id.
class text_views {
public:
    text_views(const V& value, const char* id);
    long size() const { return size_; }
    std::string_view operator[](long i) const
    {
        return strings_ ? std::string_view(strings_[i]) : views_[static_cast<std::size_t>(i)];
    }

private:
    const std::string* strings_ = nullptr; // a string array's elements, read as they lie
    long size_ = 0;
    std::vector<std::string> rows_;
    // From the scratch pool: the views of 1e7 texts are 160 MB, which the
    // heap mapped afresh and faulted in on every call.
    frame::scratch_vector<std::string_view> views_;
};

// How many texts ahead a loop over texts asks for the bytes it reads next.
inline constexpr long prefetch_distance = 8;

// Texts this many at least give each thread of a team enough work.
inline constexpr long texts_per_thread = 20000;

// The texts of value (a text of any kind, read as texts), each replaced by
// change(i, text, scratch) for text i: the new text, a view of the old one or of the
// thread's scratch string (kept from one text to the next). The new texts are
// written straight into the result, of value's kind and text dimensions, a
// string array's on a team of threads for many texts; change must not throw.
template <class Change> void write_changed_texts(const V& value, const text_views& texts, Outs& out, Change change)
{
    const long n = texts.size();
    if (value->type == tc_char) {
        // Rows of a char array are padded to the longest: the texts come first.
        std::vector<std::string> rows(static_cast<std::size_t>(n));
        std::string scratch;
        for (long i = 0; i < n; ++i)
            rows[static_cast<std::size_t>(i)] = std::string(change(i, texts[i], scratch));
        internal::StdStringVec2ZoObj(std::move(rows), tc_char, out[0], dim_vec{n, 1});
        return;
    }
    const dim_vec dims = internal::getTextDimVec(value);
    if (dims_product(dims) != n)
        frame::internal_error("write_changed_texts: the texts do not fill the dimensions");
    auto change_texts = [&](long from, long to, auto& result) {
        std::string scratch;
        for (long i = from; i < to; ++i) {
            // Each text's bytes lie apart: asked for a few texts ahead, they are in cache when read.
            if (i + prefetch_distance < to)
                __builtin_prefetch(texts[i + prefetch_distance].data());
            result.set(i, change(i, texts[i], scratch));
        }
    };
    if (value->type == tc_string) {
        auto m = make_payload<matrix<std::string>>(dims);
        texts::make_strings(m->data(), n, texts_per_thread, texts::text_cost::cheap, change_texts);
        frame::write_result(out, 0, zo_obj(tc_string, std::move(m)));
        return;
    }
    // A cell's rows are made on the calling thread. Each is small blocks from
    // the lists of the thread that makes it, and goes back to the lists of
    // the thread that releases it: made by helpers, a cell released by the
    // caller left the helpers to take fresh memory for every call, never
    // given back (500 MB a call for 1e7 texts on four cores).
    text_values result(false, dims);
    change_texts(0, n, result);
    frame::write_result(out, 0, result.take());
}

// Bytes 1 to m - 2 of a place whose first and last bytes matched a short
// needle: compared inline, so that the search loop around it calls nothing
// and keeps its vectors in registers.
inline bool inner_bytes_equal(const char* at, const char* needle, std::size_t m)
{
    for (std::size_t k = 1; k + 1 < m; ++k)
        if (at[k] != needle[k])
            return false;
    return true;
}

// The first occurrence of needle in text at or after from (npos when none).
// A needle of two to eight bytes: sixteen places at a time are tested for
// its first and last byte, and only the places that have both are compared
// in full; one byte: memchr; longer: memmem. Each is linear in the text.
inline std::size_t find_bytes(std::string_view text, std::string_view needle, std::size_t from)
{
    const std::size_t m = needle.size();
    if (from > text.size() || text.size() - from < m)
        return std::string_view::npos;
    if (m == 0)
        return from;
    const char* const base = text.data();
    const char* const end = base + text.size();
    const char* p = base + from;
    if (m == 1) {
        const void* at = std::memchr(p, needle[0], static_cast<std::size_t>(end - p));
        return at ? static_cast<std::size_t>(static_cast<const char*>(at) - base) : std::string_view::npos;
    }
    if (m > 8) {
        const void* at = ::memmem(p, static_cast<std::size_t>(end - p), needle.data(), m);
        return at ? static_cast<std::size_t>(static_cast<const char*>(at) - base) : std::string_view::npos;
    }
    const char* const pattern = needle.data();
    const char first = pattern[0], final = pattern[m - 1];
#if defined(__SSE2__)
    const __m128i firsts = _mm_set1_epi8(first), finals = _mm_set1_epi8(final);
    // Both loads of a block stay inside the text.
    for (; static_cast<std::size_t>(end - p) >= 16 + m - 1; p += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + m - 1));
        unsigned both = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, firsts), _mm_cmpeq_epi8(b, finals))));
        while (both) {
            const char* at = p + __builtin_ctz(both);
            if (inner_bytes_equal(at, pattern, m))
                return static_cast<std::size_t>(at - base);
            both &= both - 1;
        }
    }
#endif
    for (const char* last = end - m; p <= last; ++p)
        if (p[0] == first && p[m - 1] == final && inner_bytes_equal(p, pattern, m))
            return static_cast<std::size_t>(p - base);
    return std::string_view::npos;
}

// found(at, 1) for each place of the byte in the text, left to right. Sixteen
// bytes are tested at a time and every place found in them is reported: a
// search per place (memchr) costs a call for each field of a few bytes.
template <class Found> void for_each_byte(std::string_view text, char byte, Found found)
{
    const char* const base = text.data();
    const std::size_t n = text.size();
    std::size_t p = 0;
#if defined(__SSE2__)
    const __m128i bytes = _mm_set1_epi8(byte);
    for (; p + 16 <= n; p += 16) {
        unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(base + p)), bytes)));
        while (hits) {
            found(p + static_cast<std::size_t>(__builtin_ctz(hits)), std::size_t(1));
            hits &= hits - 1;
        }
    }
#endif
    for (; p < n; ++p)
        if (base[p] == byte)
            found(p, std::size_t(1));
}

// found(at, size) for each occurrence of the delimiters in the text, left to
// right: the earliest occurrence of any of them, the first listed where
// several start at the same byte, and the search goes on after it. None of
// the delimiters may be empty. Each delimiter's next occurrence is kept and
// sought again only once the search has passed it, so a long text is read
// about once per delimiter.
template <class Found>
void for_each_delimiter(std::string_view text, const std::vector<std::string>& delimiters, Found found)
{
    const std::size_t none = std::string_view::npos;
    if (delimiters.size() == 1 && delimiters[0].size() == 1) {
        for_each_byte(text, delimiters[0][0], found);
        return;
    }
    if (delimiters.size() == 1) {
        const std::string_view d = delimiters[0];
        for (std::size_t p = 0, at; (at = find_bytes(text, d, p)) != none; p = at + d.size())
            found(at, d.size());
        return;
    }
    std::vector<std::size_t> next(delimiters.size(), 0);
    std::vector<bool> sought(delimiters.size(), false);
    std::size_t p = 0;
    for (;;) {
        std::size_t at = none, which = 0;
        for (std::size_t d = 0; d < delimiters.size(); ++d) {
            if (!sought[d] || (next[d] != none && next[d] < p)) {
                next[d] = find_bytes(text, delimiters[d], p);
                sought[d] = true;
            }
            if (next[d] < at) {
                at = next[d];
                which = d;
            }
        }
        if (at == none)
            return;
        found(at, delimiters[which].size());
        p = at + delimiters[which].size();
    }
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
    const text_views texts(in[0], text_msg::not_string_array);
    auto changed_text = [&](long i, std::string& scratch) -> std::string_view {
        scratch = change(texts[i]);
        return scratch;
    };
    const dim_vec dims = internal::getTextDimVec(in[0]);
    if (in[0]->type == tc_string) {
        auto m = make_payload<matrix<std::string>>(dims);
        texts::make_each_string(m->data(), texts.size(), texts_per_thread, texts::text_cost::dear, changed_text);
        frame::write_result(out, 0, zo_obj(tc_string, std::move(m)));
        return;
    }
    std::vector<std::string> changed(static_cast<std::size_t>(texts.size()));
    texts::make_each_string(changed.data(), texts.size(), texts_per_thread, texts::text_cost::dear, changed_text);
    internal::StdStringVec2ZoObj(std::move(changed), in[0]->type, out[0], dims);
}

// No byte from 0x80 up; eight bytes at a time, for texts of megabytes. The
// last bytes are read as a word that overlaps the ones before (or as two
// halves of one for a short text), not byte by byte: most texts are short.
inline bool ascii_only(std::string_view s)
{
    const char* p = s.data();
    std::size_t n = s.size();
    std::uint64_t any = 0, w;
    if (n >= 8) {
        for (; n > 8; p += 8, n -= 8) {
            std::memcpy(&w, p, 8);
            any |= w;
        }
        std::memcpy(&w, p + n - 8, 8);
        any |= w;
    } else if (n >= 4) {
        std::uint32_t a, b;
        std::memcpy(&a, p, 4);
        std::memcpy(&b, p + n - 4, 4);
        any = a | b;
    } else {
        for (; n > 0; ++p, --n)
            any |= static_cast<unsigned char>(*p);
    }
    return (any & 0x8080808080808080ULL) == 0;
}

// Characters of a text: bytes for ASCII, else UTF-8 code points.
inline long char_count(std::string_view text)
{
    return ascii_only(text) ? static_cast<long>(text.size())
                            : internal::Utf8StringLength(text.data(), static_cast<long>(text.size()));
}

// Byte offset of the 0-based character index (at most the length).
inline long char_offset(std::string_view text, long chars, long index)
{
    if (chars == static_cast<long>(text.size()))
        return index;
    return internal::CharIndex2ByteIndex(text.data(), static_cast<long>(text.size()), index, 0, 0);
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

// Bytes of the character at byte b (below the length) as strlength counts
// characters: a byte that starts no well-formed sequence is one of its own,
// whatever length its lead byte announces.
inline std::size_t char_bytes_at(std::string_view text, std::size_t b)
{
    return static_cast<std::size_t>(internal::utf8_char_bytes(text.data() + b, static_cast<long>(text.size() - b)));
}

// Exactly one character, as strlength counts them.
inline bool is_one_character(const std::string& text)
{
    return !text.empty() && char_bytes_at(text, 0) == text.size();
}

} // namespace zenvol
