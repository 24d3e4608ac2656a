#pragma once
// The workers of ismissing, shared by its standard, indicator and table paths.
#include "zenvol/zenvol.hpp"

namespace zenvol {

// Gives output 0 its starting value: an all-false logical array of a's
// dimensions, or (tabular) a new table or timetable in slot 0; sparse data
// without tabular leaves the slot untouched.
void ismissing_prepare_output(const V& a, Outs& out, bool tabular);

// The test of input 0's class; count 1 is the standard test, 2 or more takes
// input 1 as indicator. May replace entries of `in` (full copies, text columns).
void ismissing_core(Ins& in, Outs& out, bool tabular, long count, bool in_table);

// Numeric, char and logical data against an indicator of those classes.
void ismissing_indicator_dispatch(const V& data, const V& indicator, Outs& out);

// The walks over the variables of a table or timetable (input 0).
void ismissing_tabular_standard(Ins& in, Outs& out, bool tabular, bool in_table);
void ismissing_tabular_indicator(Ins& in, Outs& out, bool tabular, bool in_table);

} // namespace zenvol
