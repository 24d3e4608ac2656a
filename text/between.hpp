#pragma once
// What eraseBetween, extractBetween and replaceBetween share: their
// arguments, the bounds of one text as a byte range, and the pattern of two
// text bounds.
#include <map>
#include <string>
#include <vector>

#include "zenvol/zenvol.hpp"

namespace zenvol {

// One bound as given: texts or 1-based character positions (neither for a
// text array of no elements).
struct between_bound {
    std::vector<std::string> texts;
    std::vector<long> positions;
};

// The Boundaries option: 0 not given, 1 "exclusive", 2 "inclusive".
enum between_mode { between_default = 0, between_exclusive = 1, between_inclusive = 2 };

struct between_args {
    std::vector<std::string> texts;
    std::vector<long> start_positions, end_positions;
    std::vector<std::string> start_texts, end_texts;
    int mode = between_default;
    // Both bounds are texts: the pattern path.
    bool text_bounds() const { return !start_texts.empty() && !end_texts.empty(); }
};

// The dimensions of a value's texts; none for a value without a shape.
dim_vec text_dims(const V& v);

// Same dimensions, or b exactly [1 1].
bool dims_match_or_scalar(const dim_vec& a, const dim_vec& b);

between_bound normalize_between_bound(const V& value);

// option_index: one more than the number of positional inputs (4 or 5).
void parse_between_args(const Ins& in, between_args& a, std::size_t option_index);

// The byte range [begin, end) of text i between its bounds (at least one of
// them a position); false when the text has no such range and stays as it is.
bool resolve_between(const between_args& a, std::size_t i, std::size_t& begin, std::size_t& end);

// Escaped start text, a lazy group, escaped end text: group 1 is the text
// between the bounds. between_chars: what the group may hold.
std::string between_pattern(const std::string& start, const std::string& end, const char* between_chars = ".");

// The start or end text of text i (one text serves all).
inline const std::string& bound_text(const std::vector<std::string>& texts, std::size_t i)
{
    return texts[texts.size() < 2 ? 0 : i];
}

// The option set under which eraseBetween and replaceBetween replace: every
// non-empty match, case-sensitive.
const std::map<std::string, long>& between_replace_flags();

} // namespace zenvol
