#pragma once
// Builtins of the subscripting engine that other builtins call directly, and
// the pieces of the engine that other subsystems build their own subscripts
// and assignments with (table subscripts, the text functions' arguments).
#include <cstdint>
#include <vector>

#include "zenvol/zenvol.hpp"

namespace zenvol {

// B = A(s...) with one output slot; A(s...) = B and A(s...) = [] in place
// with none (input 0 is the variable's own object).
void builtin_block(Ins& in, Outs& out);

// C{s...}: one element as itself, any other number as a comma-separated list.
void builtin_brace_get(Ins& in, Outs& out);
// C{s...} = v for one element, growing C; one output slot, left untouched.
void builtin_brace_set(Ins& in, Outs& out);
// C{s...} on a left side that indexes further: the element, or nothing
// written when it does not exist yet.
void builtin_brace_get_lhs(Ins& in, Outs& out);
// [C{s...}] = ...: a list of references to C's own elements, C grown first.
void builtin_brace_get_ref(Ins& in, Outs& out);

// s(subs) = t where t may bring fields s lacks; no output slot.
void builtin_struct_set_merge(Ins& in, Outs& out);

// The same field names (in any order of creation).
bool field_names_equal(const std::map<std::string, matrix<W>>& a, const std::map<std::string, matrix<W>>& b);

// ---- subscripts ------------------------------------------------------------------

enum subscript_mode : std::int32_t {
    mode_none = -1,
    mode_colon = 0,       // A(:) on at most two dimensions
    mode_colon_colon = 1, // A(:,:) on at most two dimensions
    mode_colon_cols = 2,  // A(:,c): positions are column numbers
    mode_rows_colon = 3,  // A(r,:): positions are row numbers
    mode_rows_cols = 4,   // A(r,c): linear positions, columns outer
    mode_linear = 5,      // one non-colon subscript
    mode_numeric = 6,     // kind of one subscript only
    mode_logical = 7,     // kind of one subscript only
    mode_whole = 8,       // no subscript, or only colons on the N-d way
    mode_nd = 9,          // N-d way with a non-colon subscript
};

// Appends the 0-based positions one subscript selects and stores its kind
// (mode_colon, mode_numeric or mode_logical); returns the largest position
// appended, -1 when none. Subscripts are read as 64-bit integers.
long parse_subscript(std::vector<long>& positions, const zo_obj& sub, std::int32_t& kind, bool check_bounds, long bound);

void sort_unique_positions(std::vector<long>& positions);

// Rows and columns of an indexable value; anything else is left untouched.
void object_rows_cols(const zo_obj& v, long& rows, long& cols);

// ---- assignment ------------------------------------------------------------------

// The value an assignment changes: input 0 itself, written in place, or a
// value of its own while input 0 is undefined or its class is being promoted.
class working_target {
public:
    explicit working_target(V input0) : input_(std::move(input0)) {}

    const zo_obj& value() const { return own_ ? *own_ : *input_; }
    int type() const { return value().type; }
    V shared() const { return own_ ? V(own_) : input_; }

    // An undefined variable starts as a fresh empty value of the class.
    void start_as(int code);
    // A promoted value replaces the target until settle().
    void replace(W v) { own_ = std::move(v); }
    // Detaches a shared payload and hands out the value to write into.
    zo_obj& detach();
    // A value of its own becomes input 0's value; the variable keeps its object.
    void settle();

private:
    V input_;
    W own_;
};

// Brings target and value to a pair some kernel takes: converts the value
// (a new value only this call sees), promotes a real target to complex, or
// refuses the pair. Nothing of the target is written.
void convert_assign_rhs(working_target& target, V& value, bool target_exists);

// A char value that is empty or one row, or a string scalar.
bool is_text_scalar(const zo_obj& v);

// The 0-by-0 double of A(s) = [].
bool is_deletion_value(const zo_obj& v);

} // namespace zenvol

// The engine's texts that other subsystems raise for the same faults; the
// rest are in indexing/messages.hpp.
namespace zenvol::msg {

inline constexpr const char* size_mismatch = "无法执行赋值，因为左侧的索引与右侧的大小不兼容。";
inline constexpr const char* invalid_mode = "无效的索引类型。";
inline constexpr const char* delete_from_undefined = "必须从现有变量中删除。";
inline constexpr const char* struct_fields_differ = "不允许在不同结构体之间进行下标赋值。";

} // namespace zenvol::msg
