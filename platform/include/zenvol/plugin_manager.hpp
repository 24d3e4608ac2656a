#pragma once
// Plug-in values (code 21) are served by the plug-in manager.
#include <functional>

#include "zenvol/types.hpp"

namespace zenvol::internal {

class plugin_manager {
public:
    using handler = std::function<W(int op, Ins& args, int& status)>;
    static plugin_manager& get_instance();
    // Hands the inputs to the plug-in for operator op; null and status -1 when none serves it.
    W apply_operator(int zqOperatorID, Ins& args, int& status);
    // Stand-in only: the handler that plays the plug-in (empty = none).
    void set_handler(handler h) { handler_ = std::move(h); }

private:
    handler handler_;
};

} // namespace zenvol::internal
