#pragma once
// The structure builtins registered together by the struct file.
#include "zenvol/zenvol.hpp"

namespace zenvol {

void builtin_struct(Ins& in, Outs& out);
void builtin_isfield(Ins& in, Outs& out);
void builtin_getfield(Ins& in, Outs& out);
void builtin_setfield(Ins& in, Outs& out);
void builtin_setfield_inplace(Ins& in, Outs& out);
void builtin_rmfield(Ins& in, Outs& out);
void builtin_fieldnames(Ins& in, Outs& out);

namespace cellstruct {

// Text of a field-name input, or "参数 %d 不是合法字符串或字符矩阵。" with its 1-based position.
std::string field_name_argument(const zo_obj& v, int position);
// A char array that is empty or one row of two dimensions, or a string scalar.
bool is_name_text(const zo_obj& v);

} // namespace cellstruct
} // namespace zenvol
