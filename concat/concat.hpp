#pragma once
// The concatenation engine as other subsystems call it.
#include <string>
#include <utility>
#include <vector>

#include "zenvol/zenvol.hpp"

namespace zenvol {

// The callbacks of horzcat and vertcat (plug-in values go to the plug-in manager).
void builtin_horzcat(Ins& in, Outs& out);
void builtin_vertcat(Ins& in, Outs& out);

// [A, B, ...] and [A; B; ...] with one output slot; callers read the slot
// afterwards. The inputs vector may come back shorter (empty operands beside
// a struct are erased).
void horzcat_entry(Ins& in, Outs& out);
void vertcat_entry(Ins& in, Outs& out);

// The engines themselves; flag set only when the variables of stacked
// tables are joined (an empty operand must then have the others' columns).
void horzcat_values(Ins& in, Outs& out, bool flag);
void vertcat_values(Ins& in, Outs& out, bool flag);

// cat(dim, A1, ..., An).
void builtin_cat(Ins& in, Outs& out);

// The class of concatenating the operands (a type code), or 0 with the
// translated reason in message. On success the empty operands that stood
// beside a struct have been erased from the vector.
int concat_result_class(Ins& operands, std::string& message);

// (row offset, column offset) of each operand's first element, 0-based.
using block_offsets = std::vector<std::pair<long, long>>;

// A new sparse value of class kind (26..30), rows x cols, with every operand
// (dense double, single, complex, logical or sparse) placed at its offsets
// and converted; null for any other kind. Blocks must lie inside the result,
// and operands sharing columns come in ascending row order.
W sparse_concat(int kind, long rows, long cols, const block_offsets& offsets, const Ins& operands);

// Places src into the block of dst that starts at (row, col), page by page
// for the pages both have, clipped to dst, each element converted to dst's
// class; nothing outside the block is written. Members: the fourteen dense
// classes among themselves, and cells, strings and calendarDuration elements
// each with their own class (concat/blt_family.hpp lists them all).
template <class D, class S> void blt(matrix<D>& dst, long row, long col, const matrix<S>& src);

} // namespace zenvol
