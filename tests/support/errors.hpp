#pragma once
// The message a call raises, for tests that check exact error texts.
#include <exception>
#include <functional>
#include <string>

namespace zvtest {

// The text of what the call throws; empty when it returns.
inline std::string thrown_message(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

} // namespace zvtest
