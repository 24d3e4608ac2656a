/*
 * Sends text to the standard streams or, while a console_capture is alive, into that object's
 * buffers. Captures nest through previous_, so they must be destroyed in reverse order of
 * creation. A warning goes to the active capture first, then to the hook, then to stderr.
 */
#include <cstdio>
#include <utility>

#include "zenvol/console.hpp"

namespace zenvol {

namespace global {
format_flags fmt_fl;
}

namespace {
console_capture* active_capture = nullptr;

warning_hook& hook()
{
    static warning_hook h;
    return h;
}

void emit(FILE* stream, std::string* sink, const std::string& text, bool flush)
{
    if (sink) {
        sink->append(text);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stream);
    if (flush)
        std::fflush(stream);
}
} // namespace

console_capture::console_capture() : previous_(active_capture) { active_capture = this; }
console_capture::~console_capture() { active_capture = previous_; }

void write_to_cout(const std::string& text) { emit(stdout, active_capture ? &active_capture->out : nullptr, text, false); }

void write_to_cout_flush(const std::string& text)
{
    emit(stdout, active_capture ? &active_capture->out : nullptr, text, true);
}

warning_hook set_warning_hook(warning_hook h)
{
    // The moved-from hook is overwritten at once; passing the returned one back in restores it.
    warning_hook previous = std::move(hook());
    hook() = std::move(h);
    return previous;
}

void write_io_flush(int channel, const std::string& text)
{
    if (channel == ZENVOL_IO_IDENDIFIER) {
        // A captured warning never reaches the hook, and is kept both as running text and as a
        // separate entry.
        if (active_capture) {
            active_capture->warnings.append(text);
            active_capture->warning_list.push_back(text);
        } else if (hook()) {
            hook()(text);
        } else {
            emit(stderr, nullptr, text, true);
        }
    } else
        write_to_cout_flush(text);
}

} // namespace zenvol
