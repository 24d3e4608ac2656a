#pragma once
// The common flow of the class predicates: one input, a logical scalar answer.
#include "frame/frame.hpp"

namespace zenvol::frame {

template <class Test> void answer_predicate(Ins& in, Outs& out, Test&& test)
{
    check_counts(in, out, 1, 1, 0, 1);
    write_result(out, 0, zo_obj(static_cast<bool>(test(*in[0]))));
}

} // namespace zenvol::frame
