#pragma once
// The permuting path that shiftdim shares with permute and ipermute.
#include <vector>

#include "zenvol/zenvol.hpp"

namespace zenvol {

// Output 0 = input 0 with its dimensions in this order (0-based, a valid
// permutation at least as long as input 0's dimension vector); inverse undoes it.
void permute_dispatch(const Ins& in, Outs& out, const std::vector<long>& order, bool inverse);

void builtin_shiftdim(Ins& in, Outs& out);

} // namespace zenvol
