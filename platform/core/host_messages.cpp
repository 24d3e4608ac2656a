/*
 * Looks up translated messages through gettext, which returns the id itself when it has no
 * translation, and formats them into strings.
 */
#include "zenvol/host_messages.hpp"

#include <cstdarg>
#include <cstdio>
#include <libintl.h>
#include <stdexcept>

namespace zenvol::internal {

const char* host_text(const char* id) { return dgettext("zenvol_builtin", id); }

const char* host_core_text(const char* id) { return dgettext("zenvol_core", id); }

std::string host_format(const char* id, ...)
{
    const char* format = host_text(id);
    va_list args;
    va_start(args, id);
    va_list again;
    // Measuring consumes args, so the second pass that writes the text needs its own copy, ended
    // on both the error and normal paths.
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (n < 0) {
        va_end(again);
        throw std::length_error("host_format: the message cannot be formatted");
    }
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    text.resize(static_cast<std::size_t>(n));
    return text;
}

} // namespace zenvol::internal
