/*
 * Defines the sparse, time, table and timetable pairs that the engine's join calls; each raises an
 * internal error and leaves its arguments alone. sparse_concat returns null for every kind.
 */
#include "concat/layout.hpp"
#include "frame/frame.hpp"
namespace zenvol::concat {
void join_sparse(int, Ins&, Outs&, bool, bool) { frame::internal_error("concat: sparse results are not joined yet"); }
void join_time(int, Ins&, Outs&, bool, bool) { frame::internal_error("concat: time results are not joined yet"); }
void join_table(Ins&, Outs&, bool, bool) { frame::internal_error("concat: tables are not joined yet"); }
void join_timetable(Ins&, Outs&, bool, bool) { frame::internal_error("concat: timetables are not joined yet"); }
} // namespace zenvol::concat
zenvol::W zenvol::sparse_concat(int, long, long, const block_offsets&, const Ins&) { return nullptr; }
