// A small library for trying the zv program: builtins that write to the console.
#include "zenvol/zenvol.hpp"

namespace {

using namespace zenvol;

// zv_warn(text, newlines): one warning, the text followed by that many newlines.
void builtin_zv_warn(Ins& in, Outs&)
{
    std::string text = in.at(0)->as_string();
    if (in.size() > 1)
        text.append(static_cast<std::size_t>(in[1]->as_double()), '\n');
    write_io_flush(ZENVOL_IO_IDENDIFIER, text);
}

// zv_say(text): ordinary console output.
void builtin_zv_say(Ins& in, Outs&) { write_to_cout(in.at(0)->as_string()); }

const std::string help_zv_say = "zv_say(text) writes the text to the console.\n";

struct registration {
    registration()
    {
        register_shared_function("zv_warn", builtin_zv_warn);
        register_shared_function("zv_say", builtin_zv_say);
        register_shared_function("builtin::zv_say", builtin_zv_say);
        register_help("zv_say", help_zv_say);
    }
    ~registration()
    {
        unregister_help("zv_say");
        unregister_shared_function("builtin::zv_say");
        unregister_shared_function("zv_say");
        unregister_shared_function("zv_warn");
    }
} registered;

} // namespace
