/*
 * Keeps the process-wide name tables of builtin functions and help texts, plus a journal that gets
 * one line per registration or withdrawal. Libraries add and withdraw entries by name; lookups
 * search the same tables and answer null for an unknown name. All of this state sits in one object
 * reached through reg().
 */
#include <map>

#include "zenvol/registry.hpp"

namespace zenvol {

namespace {

// Built on first use so that it outlives every library's static objects
// that register or withdraw during their own construction and destruction.
struct tables {
    std::map<std::string, builtin_fn> shared;
    std::map<std::string, builtin_fn> internal;
    // Borrowed pointers: the registered string must stay alive until its help entry is withdrawn
    // or replaced.
    std::map<std::string, const std::string*> help;
    std::vector<std::string> journal;
};

tables& reg()
{
    static tables* t = new tables; // never destroyed: libraries unload after static destruction began
    return *t;
}

void note(const char* what, const char* name) { reg().journal.push_back(std::string(what) + " " + name); }

} // namespace

void register_shared_function(const char* name, builtin_fn fn)
{
    // A second registration under the same name replaces the first, and one withdrawal then
    // removes the name altogether.
    reg().shared[name] = fn;
    note("+fn", name);
}

void unregister_shared_function(const char* name) noexcept
{
    // Erasing an unknown name changes nothing, but the journal still gets its line, e.g. "-fn
    // foo".
    reg().shared.erase(name);
    note("-fn", name);
}

void register_internal_function(const char* name, builtin_fn fn)
{
    reg().internal[name] = fn;
    note("+internal", name);
}

void unregister_internal_function(const char* name) noexcept
{
    reg().internal.erase(name);
    note("-internal", name);
}

void register_help(const char* name, const std::string& text)
{
    reg().help[name] = &text;
    note("+help", name);
}

void unregister_help(const char* name) noexcept
{
    reg().help.erase(name);
    note("-help", name);
}

builtin_fn lookup_builtin_function(const std::string& name)
{
    auto& t = reg();
    // Shared functions win: a name present in both tables resolves to the shared one.
    if (auto it = t.shared.find(name); it != t.shared.end())
        return it->second;
    if (auto it = t.internal.find(name); it != t.internal.end())
        return it->second;
    return nullptr;
}

namespace registry {

const std::string* help_text(const std::string& name)
{
    auto it = reg().help.find(name);
    return it == reg().help.end() ? nullptr : it->second;
}

// Skips the shared table, so it finds an internal function even where a shared one hides it from
// lookup_builtin_function.
builtin_fn internal_function(const std::string& name)
{
    auto it = reg().internal.find(name);
    return it == reg().internal.end() ? nullptr : it->second;
}

std::vector<std::string> shared_names()
{
    std::vector<std::string> v;
    for (const auto& e : reg().shared)
        v.push_back(e.first);
    return v;
}

const std::vector<std::string>& journal() { return reg().journal; }

void clear_journal() { reg().journal.clear(); }

} // namespace registry

} // namespace zenvol
