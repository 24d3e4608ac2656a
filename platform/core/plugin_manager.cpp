/*
 * Passes operator calls to the one process-wide handler; without a handler, status becomes -1 and
 * the result is null.
 */
#include "zenvol/plugin_manager.hpp"

namespace zenvol::internal {

plugin_manager& plugin_manager::get_instance()
{
    static plugin_manager instance;
    return instance;
}

W plugin_manager::apply_operator(int zqOperatorID, Ins& args, int& status)
{
    if (!handler_) {
        status = -1;
        return nullptr;
    }
    status = 0;
    return handler_(zqOperatorID, args, status);
}

} // namespace zenvol::internal
