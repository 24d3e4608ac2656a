// subsind and subsindex: plug-in values go to the plug-in manager, every
// other value to the library's default. Functions only; the help of
// subsindex is registered beside the default.
#include "convert/convert.hpp"
#include "frame/frame.hpp"
#include "frame/messages.hpp"

namespace zenvol {
namespace {

void builtin_subsindex(Ins& in, Outs& out);

const frame::registration subsind_registration{"subsind", &builtin_subsindex};
const frame::registration subsindex_registration{"subsindex", &builtin_subsindex};

constexpr int subsindex_operator = 26;

void builtin_subsindex(Ins& in, Outs& out)
{
    // This count text comes from the library's own domain.
    if (out.size() != 1)
        frame::user_error(frame::msg::too_many_outputs);
    if (!frame::hand_to_plugin(subsindex_operator, in, out))
        subsindex_default(in, out);
}

} // namespace
} // namespace zenvol
