// horzcat and vertcat: the bracket forms [A, B] and [A; B]. A plug-in value
// among the inputs hands the whole call to the plug-in manager; every other
// call goes to the engines. The help texts are registered by concat/engines.cpp.
#include "concat/concat.hpp"
#include "frame/frame.hpp"
#include "frame/messages.hpp"

namespace zenvol {

namespace {

// Operator identifiers of the extension interface.
constexpr int horzcat_operator = 19;
constexpr int vertcat_operator = 20;

template <int Operator, void (*Entry)(Ins&, Outs&)> void bracket(Ins& in, Outs& out)
{
    // This count text comes from the library's own domain.
    if (out.size() != 1)
        frame::user_error(frame::msg::too_many_outputs);
    if (!frame::hand_to_plugin(Operator, in, out))
        Entry(in, out);
}

} // namespace

void builtin_horzcat(Ins& in, Outs& out) { bracket<horzcat_operator, horzcat_entry>(in, out); }
void builtin_vertcat(Ins& in, Outs& out) { bracket<vertcat_operator, vertcat_entry>(in, out); }

namespace {
ZV_BUILTIN(horzcat);
ZV_BUILTIN(vertcat);
} // namespace

} // namespace zenvol
