/*
 * Turns message ids into translated text, throws or prints that text, checks argument counts and
 * registers builtins. User errors leave as std::invalid_argument, internal ones as
 * std::runtime_error. Each registration object registers in its constructor and unregisters in its
 * destructor, so names stay known just as long as the object lives.
 */
#include <algorithm>

#include <libintl.h>

#include "frame/frame.hpp"
#include "frame/messages.hpp"

// The library's version mark.
__attribute__((section("__zv_version"), used)) static const char zv_version_mark[7] = {'5', '.', '0', '.', '3', '5', '\n'};

namespace zenvol::frame {

const char* tr(const char* id) { return dgettext(builtin_domain, id); }

const char* tr_core(const char* id) { return dgettext(core_domain, id); }

void user_error(const char* id) { throw std::invalid_argument(tr(id)); }

void internal_error(const std::string& text) { throw std::runtime_error(text); }

void warning(const char* id) { write_io_flush(ZENVOL_IO_IDENDIFIER, tr(id)); }

void check_counts(const Ins& in, const Outs& out, int in_lo, int in_hi, int out_lo, int out_hi)
{
    const long nin = static_cast<long>(in.size());
    const long nout = static_cast<long>(out.size());
    if (in_lo > 0 && nin < in_lo)
        too_few_inputs();
    if (in_hi != unbounded && nin > in_hi)
        too_many_inputs();
    // std::max raises a lower bound of 0 to 1: with out_lo 0 and an empty out, 0 < 1 throws, so a
    // builtin that passes 0 can still write slot 0.
    if (out_lo != unbounded && nout < std::max(out_lo, 1))
        too_few_outputs();
    if (out_hi != unbounded && nout > out_hi)
        too_many_outputs();
}

void too_few_inputs() { throw std::invalid_argument(tr_core(msg::too_few_inputs)); }

void too_many_inputs() { throw std::invalid_argument(tr_core(msg::too_many_inputs)); }

void too_few_outputs() { throw std::invalid_argument(tr_core(msg::too_few_outputs)); }

void too_many_outputs() { throw std::invalid_argument(tr_core(msg::too_many_outputs)); }

std::string text_argument(const Ins& in, std::size_t k, const char* id)
{
    // Any std::exception from at(k) or as_string() is replaced by the caller's message, so its own
    // text is lost.
    try {
        return in.at(k)->as_string();
    } catch (const std::exception&) {
        user_error(id);
    }
}

Outs fresh_slots(std::size_t n)
{
    Outs out;
    out.reserve(n);
    // Each slot gets an object of its own: write_result assigns through the pointer, so slots
    // sharing one object would overwrite each other.
    for (std::size_t k = 0; k < n; ++k)
        out.push_back(std::make_shared<zo_obj>());
    return out;
}

bool hand_to_plugin(int op, Ins& in, Outs& out)
{
    // The first plug-in value found sends the whole call, so several of them still cause one
    // dispatch. Slot 0 of out must already hold an object, since the result is moved into it.
    for (const V& x : in)
        if (x->type == tc_extern) {
            int status = 0;
            W result = internal::plugin_manager::get_instance().apply_operator(op, in, status);
            if (!result)
                internal_error(tr(msg::plugin_no_result));
            *out[0] = std::move(*result);
            return true;
        }
    return false;
}

builtin_fn require_builtin(builtin_fn cached, const char* quoted_name)
{
    if (!cached)
        internal_error(sprintf_to_string("内置函数 [%s] 未找到。", quoted_name));
    return cached;
}

help_text::help_text(const char* literal, bool translate) : text(translate ? tr(literal) : literal) {}

builtin_entry::builtin_entry(const char* n, builtin_fn fn) : builtin_entry(n, ("builtin::" + std::string(n)).c_str(), fn) {}

// The twin is copied into a std::string because the two-argument constructor passes a pointer into
// a temporary, and the destructor needs the text again. The name is kept as a bare pointer and
// must outlive the entry.
builtin_entry::builtin_entry(const char* n, const char* t, builtin_fn fn) : name(n), twin(t)
{
    register_shared_function(name, fn);
    register_shared_function(twin.c_str(), fn);
}

builtin_entry::~builtin_entry()
{
    unregister_shared_function(name);
    unregister_shared_function(twin.c_str());
}

internal_entry::internal_entry(const char* n, builtin_fn fn) : name(n) { register_internal_function(name, fn); }

internal_entry::~internal_entry() { unregister_internal_function(name); }

help_entry::help_entry(const char* n, const help_text& help) : name(n) { register_help(name, help.text); }

help_entry::~help_entry() { unregister_help(name); }

registration::registration(const char* name, builtin_fn fn, const char* help) : functions_(name, fn)
{
    // The text has to exist before help_ is built from it. Members are destroyed in reverse order
    // of declaration, so the help is withdrawn before the functions.
    text_.emplace(help);
    help_.emplace(name, *text_);
}

registration::registration(const char* name, builtin_fn fn) : functions_(name, fn) {}

family_registration::family_registration(std::initializer_list<family_member> members)
{
    for (const family_member& m : members)
        functions_.push_back(std::make_unique<builtin_entry>(m.name, m.fn));
    for (const family_member& m : members) {
        texts_.push_back(std::make_unique<help_text>(m.help));
        helps_.push_back(std::make_unique<help_entry>(m.name, *texts_.back()));
    }
}

family_registration::~family_registration()
{
    // The standard does not fix the order in which a vector destroys its elements, so they are
    // popped from the back. For members a, b this withdraws help b, help a, functions b, functions
    // a.
    while (!helps_.empty())
        helps_.pop_back();
    while (!functions_.empty())
        functions_.pop_back();
}

} // namespace zenvol::frame
