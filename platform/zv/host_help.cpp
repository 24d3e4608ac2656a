// help NAME and help('NAME'): the help text a builtin registered, or the one
// a plug-in's function table gives.
#include <stdexcept>

#include "host_functions.hpp"
#include "plugins.hpp"

namespace zv {

namespace {

using namespace zenvol;

[[noreturn]] void refuse_help(const std::string& why) { throw std::invalid_argument("help: " + why); }

// Shown, or returned as a char row when a value is asked for.
void deliver(Outs& out, std::string text)
{
    if (!out.empty() && !out[0]->is_void()) {
        auto* m = new matrix<char>(text.empty() ? 0L : 1L, static_cast<long>(text.size()));
        std::copy(text.begin(), text.end(), m->data());
        *out[0] = zo_obj(tc_char, m);
        return;
    }
    if (!text.empty() && text.back() != '\n')
        text += '\n';
    write_to_cout(text);
}

void host_help(Ins& in, Outs& out)
{
    if (out.size() > 1)
        refuse_help("too many outputs");
    if (in.empty())
        return deliver(out, "help NAME shows the help text of the builtin NAME; zv --list lists the builtins.\n");
    if (in.size() > 1)
        refuse_help("one name at a time");
    if (in[0]->type != tc_char && in[0]->type != tc_string)
        refuse_help("the name must be text");
    std::string name = in[0]->as_string();
    if (const std::string* text = registry::help_text(name))
        return deliver(out, *text);
    if (lookup_builtin_function(name) || find_host_function(name))
        refuse_help("'" + name + "' has no help text");
    if (const char* text = find_plugin_help(name))
        return deliver(out, text);
    if (find_plugin_function(name))
        refuse_help("'" + name + "' has no help text");
    refuse_help("no builtin named '" + name + "'");
}

} // namespace

ZV_HOST_FUNCTION(help, host_help);

} // namespace zv
