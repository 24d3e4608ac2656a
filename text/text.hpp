#pragma once
// Builtins of the text subsystem that other subsystems call directly, with
// one input and one output slot; callers read the slot afterwards (some
// paths replace the slot's pointer).
#include "zenvol/zenvol.hpp"

namespace zenvol {

// A string array of the texts of any supported value (numbers as decimal texts).
void builtin_string(Ins& in, Outs& out);
// A char array of character codes, rows of text, or display texts.
void builtin_char(Ins& in, Outs& out);
// The numbers that texts denote; NaN for what is no number.
void builtin_str2double(Ins& in, Outs& out);

} // namespace zenvol

namespace zenvol {

// Matches of regular expressions in texts, outputs chosen by selector words;
// split calls it with hand-built vectors.
void builtin_regexp(Ins& in, Outs& out);

} // namespace zenvol
