/*
 * Finds the part of a text that lies between a start and an end bound, each given as character
 * positions or as texts. parse_between_args checks the inputs and fills a between_args, then
 * resolve_between turns one element of it into a byte range, returning false when there is no
 * match. Positions count characters while the range counts bytes, so the two units are kept apart
 * until the end. A separate helper builds a regular expression for the same kind of search.
 */
#include "text/between.hpp"

#include <stdexcept>

#include "frame/frame.hpp"
#include "text/messages.hpp"
#include "text/regex_engine.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

namespace {

using text_msg::bound_dims;
using text_msg::bound_kind;
using text_msg::option_value_missing;
using text_msg::position_not_positive;
using text_msg::position_unreadable;
constexpr const char* bound_texts = text_msg::not_string_array;
// The text names element 1 whatever the element.
constexpr const char* position_past_end = "数值超过元素 1 中的字符数。";
constexpr const char* positions_reversed = "数值起始位置必须位于数值结束位置之前。";

} // namespace

// Dimensions that cannot be read give a default dim_vec instead of an exception, leaving the size
// comparison in parse_between_args to decide.
dim_vec text_dims(const V& v)
{
    try {
        return internal::getTextDimVec(v);
    } catch (const std::exception&) {
        return dim_vec{};
    }
}

// Not symmetric: two texts accept a single bound, but a single text does not accept two bounds.
bool dims_match_or_scalar(const dim_vec& a, const dim_vec& b) { return a == b || b == dim_vec{1, 1}; }

// Fills either positions or texts, never both. An empty numeric array leaves both empty, which
// resolve_between treats as no match.
between_bound normalize_between_bound(const V& value)
{
    between_bound b;
    if (value->type >= tc_int8 && value->type <= tc_single) {
        W ints;
        try {
            ints = value->as_int_mat();
        } catch (const std::exception&) {
            frame::user_error(position_unreadable);
        }
        for (int32 p : ints->get<matrix<int32>>()) {
            // Positions are 1-based. The check stands outside the try, so its message is not
            // replaced by the one for unreadable positions.
            if (p < 1)
                frame::user_error(position_not_positive);
            b.positions.push_back(p);
        }
        return b;
    }
    if (!internal::isCharArrayOrStringArrayOrCharCellArray(value))
        frame::user_error(bound_kind);
    try {
        internal::as_string_vector(b.texts, value, true);
    } catch (const std::exception&) {
        frame::user_error(bound_texts);
    }
    return b;
}

// Reads the first three inputs without checking the count, so the caller must ensure them. With
// option_index 4, three inputs mean no option, four a name without its value, and five a complete
// option.
void parse_between_args(const Ins& in, between_args& a, std::size_t option_index)
{
    try {
        internal::as_string_vector(a.texts, in[0], true);
    } catch (const std::exception&) {
        frame::user_error(text_msg::first_argument_text);
    }
    const dim_vec d0 = text_dims(in[0]);
    if (!dims_match_or_scalar(d0, text_dims(in[1])) || !dims_match_or_scalar(d0, text_dims(in[2])))
        frame::user_error(bound_dims);
    if (in.size() == option_index)
        frame::user_error(option_value_missing);

    between_bound start = normalize_between_bound(in[1]);
    between_bound end = normalize_between_bound(in[2]);
    // An empty text list is what marks a bound as positions; resolve_between relies on the same
    // sign.
    if (start.texts.empty())
        a.start_positions = std::move(start.positions);
    else
        a.start_texts = std::move(start.texts);
    if (end.texts.empty())
        a.end_positions = std::move(end.positions);
    else
        a.end_texts = std::move(end.texts);

    a.mode = between_default;
    if (in.size() > option_index) {
        // The option's name (the input before its value) is not read.
        internal::StringArgParser parser;
        parser.add_option("boundaries", {"inclusive", "exclusive"});
        const std::map<std::string, int> chosen = parser.parse(in, static_cast<int>(option_index));
        auto it = chosen.find("boundaries");
        // The parser's result 0 is the first listed choice, inclusive.
        a.mode = (it == chosen.end() || it->second == 0) ? between_inclusive : between_exclusive;
    }
}

// The result is the half-open byte range [begin, end), written only on success. In "abcde",
// positions 2 and 4 give "bcd" by default and "c" when exclusive; the texts "b" and "d" give "c"
// by default and "bcd" when inclusive.
bool resolve_between(const between_args& a, std::size_t i, std::size_t& begin, std::size_t& end)
{
    const std::string& t = a.texts[i];
    const long bytes = static_cast<long>(t.size());
    const long chars = internal::Utf8StringLength(t);
    const bool start_is_position = a.start_texts.empty();
    const bool end_is_position = a.end_texts.empty();
    // Neither a position nor a text: a bound array without elements.
    if ((start_is_position && a.start_positions.empty()) || (end_is_position && a.end_positions.empty()))
        return false;
    // A single position serves every element; otherwise the size check in parse_between_args
    // ensures one per element.
    const long p = start_is_position ? a.start_positions[a.start_positions.size() == 1 ? 0 : i] : 0;
    const long e = end_is_position ? a.end_positions[a.end_positions.size() == 1 ? 0 : i] : 0;

    // Text bounds are byte offsets at once; position bounds stay character indices until step 4.
    long from = 0, to = 0;
    if (start_is_position) {
        from = a.mode == between_exclusive ? p : p - 1;
    } else {
        const std::string& s = bound_text(a.start_texts, i);
        std::size_t b = 0;
        // An empty start text matches at offset 0 without a search.
        if (!s.empty()) {
            b = t.find(s);
            if (b == std::string::npos)
                return false;
        }
        from = static_cast<long>(a.mode == between_inclusive ? b : b + s.size());
    }
    if (end_is_position) {
        to = a.mode == between_exclusive ? e - 1 : e;
    } else {
        // p is 0 for a text start, so this stops only a start position beyond the last character.
        // That counts as no match here, whereas to_bytes raises an error.
        if (p > chars)
            return false;
        const std::string& u = bound_text(a.end_texts, i);
        const std::size_t search = static_cast<std::size_t>(internal::CharIndex2ByteIndex(t, bytes, p, 0, 0));
        const std::size_t c = t.find(u, search);
        if (c == std::string::npos)
            return false;
        to = static_cast<long>(a.mode == between_inclusive ? c + u.size() : c);
    }
    // Turns a count of characters into a byte offset. The full count maps straight to the byte
    // length, so the end of the text needs no lookup.
    auto to_bytes = [&](long index) {
        if (index == chars)
            return bytes;
        if (index > chars)
            frame::user_error(position_past_end);
        return internal::CharIndex2ByteIndex(t, bytes, index, 0, 0);
    };
    // Only positions are converted; a text bound is already a byte offset.
    if (start_is_position)
        from = to_bytes(from);
    if (end_is_position)
        to = to_bytes(to);
    // Equal offsets are a valid empty range: default positions 3 and 2 both give 2. Exclusive 3
    // and 3 give 3 and 2, an error. With a text bound, reversed offsets mean no match.
    if (to < from) {
        if (start_is_position && end_is_position)
            frame::user_error(positions_reversed);
        return false;
    }
    begin = static_cast<std::size_t>(from);
    end = static_cast<std::size_t>(to);
    return true;
}

// The bounds are escaped to match literally, and the lazy group stops at the nearest end: "a", "b"
// and "." give a(.*?)b. The quantifier binds to the last item of between_chars, so pass a single
// item such as a character class.
std::string between_pattern(const std::string& start, const std::string& end, const char* between_chars)
{
    return escape_regex_chars(start) + "(" + between_chars + "*?)" + escape_regex_chars(end);
}

const std::map<std::string, long>& between_replace_flags()
{
    static const std::map<std::string, long> flags{{"all", 1}, {"matchcase", 1}, {"noemptymatch", 1}};
    return flags;
}

} // namespace zenvol
