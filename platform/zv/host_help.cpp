// help NAME and help('NAME'): the help text a builtin registered, or the one
// a plug-in's function table gives.
#include <stdexcept>

#include "host_functions.hpp"
#include "messages.hpp"
#include "plugins.hpp"

namespace zv {

namespace {

using namespace zenvol;

[[noreturn]] void refuse_help(const std::string& why) { throw std::invalid_argument(why); }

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
        refuse_help(internal::host_core_text(internal::too_many_outputs_id));
    if (in.empty())
        return deliver(out, internal::host_text(msg::help_usage));
    if (in.size() > 1)
        refuse_help(internal::host_text(msg::help_one_name));
    if (in[0]->type != tc_char && in[0]->type != tc_string)
        refuse_help(internal::host_text(msg::help_name_text));
    std::string name = in[0]->as_string();
    if (const std::string* text = registry::help_text(name))
        return deliver(out, *text);
    if (lookup_builtin_function(name) || find_host_function(name))
        refuse_help(internal::host_format(msg::no_help_text, name.c_str()));
    if (const char* text = find_plugin_help(name))
        return deliver(out, text);
    if (find_plugin_function(name))
        refuse_help(internal::host_format(msg::no_help_text, name.c_str()));
    refuse_help(internal::host_format(msg::no_builtin, name.c_str()));
}

} // namespace

ZV_HOST_FUNCTION(help, host_help);

} // namespace zv
