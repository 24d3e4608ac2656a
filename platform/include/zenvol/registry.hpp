#pragma once
// The host's function registry (zvworker).
#include <string>
#include <vector>

#include "zenvol/types.hpp"

namespace zenvol {

using builtin_fn = void (*)(Ins&, Outs&);

void register_shared_function(const char* name, builtin_fn fn);
void unregister_shared_function(const char* name) noexcept;
void register_internal_function(const char* name, builtin_fn fn);
void unregister_internal_function(const char* name) noexcept;
// The registry keeps a reference to text; it must live until unregister_help.
void register_help(const char* name, const std::string& text);
void unregister_help(const char* name) noexcept;

// Shared functions first, then internal ones; null when absent.
builtin_fn lookup_builtin_function(const std::string& name);

bool R5MQueryInplace(const char* name, void* in, void* out);
bool R5MQuery(const char* name, void* block);

// Stand-in only: inspection of the registry by tests and zv.
namespace registry {
const std::string* help_text(const std::string& name);
builtin_fn internal_function(const std::string& name);
std::vector<std::string> shared_names();
// Every registry change in order: "+fn NAME", "-fn NAME", "+internal NAME",
// "-internal NAME", "+help NAME", "-help NAME".
const std::vector<std::string>& journal();
void clear_journal();
} // namespace registry

} // namespace zenvol
