#pragma once
// The canonical printer: one literal per value that zv reads back into an
// equal value (given the builtins the literal calls), and readable forms for
// the classes without a literal.
//
//   double          3   -0   NaN   -Inf   1e+20   [1 2;3 4]   []   zeros(0,3)
//   complex         1+2i   [1+2i 3+0i]   complex([1 NaN],[Inf 2])  (non-finite parts)
//   single          single(0.1)   single([1 2])   single(zeros(0,3))
//   integers        int8(-1)   int8([-1 2])   int8(zeros(0,3))   uint64(18446744073709551615)
//   logical         true   false   logical([1 0])   logical(zeros(0,3))
//   char            'it''s'   ['ab';'cd']   ''   char(zeros(1,0))   char([97 10])  (control bytes)
//   string          "abc"   ["a" "b"]   strings(0,3)   string(char([97 10]))
//   cell            {1, 'a'; 2, 'b'}   {}   cell(0,2)
//   N-d             reshape([1 2 3 4 5 6 7 8],[2 2 2])   zeros(0,3,2)   int8(reshape([1 2],[1 1 2]))
//                   reshape(int64([9007199254740993 1]),[1 1 2])  (64-bit classes: the class inside)
//   sparse          sparse([1 3],[1 2],[5 6],3,3)   sparse([],[],logical([]),2,2)
//   struct          struct('a', 1, 'b', {{1, 2}})   struct('a', {1, 2})   struct()
//   function handle @sin   @(x) x+1
//   readable only   <bank.Account handle>  categorical(...)  table(...)  datetime(...) ...
//
// Doubles print as the shortest text that reads back to the same bits; every
// NaN prints as NaN. Singles print as the shortest text that single() of the
// double read back maps to the same float. int64/uint64 print exactly and
// read back exactly as the direct argument of int64()/uint64().
#include <string>

#include "zenvol/zenvol.hpp"

namespace zv {

std::string print(const zenvol::zo_obj& v);

} // namespace zv
