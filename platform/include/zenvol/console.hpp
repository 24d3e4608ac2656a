#pragma once
// The host console: ordinary output and the warning channel.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#define ZENVOL_IO_IDENDIFIER 1

namespace zenvol {

void write_to_cout(const std::string& text);
void write_to_cout_flush(const std::string& text);
// Channel ZENVOL_IO_IDENDIFIER (1) carries warnings; any other channel is ordinary output.
void write_io_flush(int channel, const std::string& text);

namespace global {
// Display state; second field == 256 selects the spaced listing.
struct format_flags {
    std::int32_t kind = 0;
    std::int32_t spacing = 0;
};
extern format_flags fmt_fl;
} // namespace global

// Stand-in only: where console text goes. By default ordinary output goes to
// stdout and warnings to stderr (through the warning hook when one is set); a
// capture collects both instead.
struct console_capture {
    console_capture();
    ~console_capture();
    console_capture(const console_capture&) = delete;
    console_capture& operator=(const console_capture&) = delete;
    std::string out;                       // ordinary output
    std::string warnings;                  // channel 1
    std::vector<std::string> warning_list; // channel 1, one entry per write
private:
    console_capture* previous_;
};

// Stand-in only: receives each warning text (one write on channel 1) in place
// of stderr; an empty hook restores stderr. Returns the previous hook.
using warning_hook = std::function<void(const std::string& text)>;
warning_hook set_warning_hook(warning_hook hook);

} // namespace zenvol
