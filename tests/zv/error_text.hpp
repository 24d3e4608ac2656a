#pragma once
// The message of the error a program raises in a session ("(no error)" when none).
#include <string>

#include "session.hpp"

namespace zv::testing {

inline std::string error_text(zv::session& s, const std::string& program)
{
    try {
        s.run(program);
    } catch (const zv::error& e) {
        return e.what();
    }
    return "(no error)";
}

} // namespace zv::testing
