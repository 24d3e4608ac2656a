#pragma once
// The calling frame every builtin stands on: messages, errors, warnings,
// argument-count checks, results and registration.
#include <stdexcept>
#include <string>

#include "frame/format.hpp"
#include "zenvol/zenvol.hpp"

namespace zenvol::frame {

inline constexpr const char* builtin_domain = "zenvol_builtin";
inline constexpr const char* core_domain = "zenvol_core";

// Catalogue lookups: the translated text, or the id itself.
const char* tr(const char* id);
const char* tr_core(const char* id);

// ---- errors and warnings --------------------------------------------------------

// A user error whose text is the catalogue lookup of id.
[[noreturn]] void user_error(const char* id);
// A user error formatted from the looked-up id and the arguments.
template <class... Args> [[noreturn]] void user_error(const char* id, const Args&... args)
{
    throw std::invalid_argument(sprintf_to_string(tr(id), args...));
}
// An internal error with exactly this text (no lookup).
[[noreturn]] void internal_error(const std::string& text);
// Prints the looked-up warning on channel 1 and goes on.
void warning(const char* id);
template <class... Args> void warning(const char* id, const Args&... args)
{
    write_io_flush(ZENVOL_IO_IDENDIFIER, sprintf_to_string(tr(id), args...));
}

// ---- counts ----------------------------------------------------------------------

inline constexpr int unbounded = -1;

// Inputs first, lower bound before upper; an empty outputs vector is refused
// unless out_lo is `unbounded` (the in-place forms).
void check_counts(const Ins& in, const Outs& out, int in_lo, int in_hi, int out_lo, int out_hi);

// The exact test for "no output asked".
inline bool is_void_placeholder(const zo_obj& v)
{
    return v.type == tc_void && v.payload && (v.get<void_payload>().flags() & 1) != 0;
}
inline bool no_output_asked(const Outs& out) { return out.size() == 1 && out[0] && is_void_placeholder(*out[0]); }

// Writes a result into the value that slot k points to; the slot's pointer stays.
inline void write_result(Outs& out, std::size_t k, zo_obj&& v) { *out[k] = std::move(v); }
inline void write_result(Outs& out, std::size_t k, const zo_obj& v) { *out[k] = v; }

// Fresh output slots and argument vectors for calling another builtin directly.
Outs fresh_slots(std::size_t n);

// A builtin looked up by name once; every call that finds none raises the internal error.
builtin_fn require_builtin(builtin_fn cached, const char* quoted_name);

// ---- registration ----------------------------------------------------------------

// A help text translated while the library loads.
struct help_text {
    explicit help_text(const char* literal, bool translate = true);
    std::string text;
};

// NAME and "builtin::NAME"; withdrawn in that order when the library unloads.
struct builtin_entry {
    builtin_entry(const char* name, const char* twin, builtin_fn fn);
    ~builtin_entry();
    builtin_entry(const builtin_entry&) = delete;
    builtin_entry& operator=(const builtin_entry&) = delete;
    const char* name;
    const char* twin;
};

struct internal_entry {
    internal_entry(const char* name, builtin_fn fn);
    ~internal_entry();
    internal_entry(const internal_entry&) = delete;
    internal_entry& operator=(const internal_entry&) = delete;
    const char* name;
};

struct help_entry {
    help_entry(const char* name, const help_text& help);
    ~help_entry();
    help_entry(const help_entry&) = delete;
    help_entry& operator=(const help_entry&) = delete;
    const char* name;
};

} // namespace zenvol::frame

// Registration entries are namespace-scope objects: constructed in source
// order while the library loads, destroyed in reverse order at unload.
#define ZV_BUILTIN(NAME) \
    const ::zenvol::frame::builtin_entry zv_builtin_entry_##NAME{#NAME, "builtin::" #NAME, &builtin_##NAME}
#define ZV_BUILTIN_AS(NAME, FN) \
    const ::zenvol::frame::builtin_entry zv_builtin_entry_##NAME{#NAME, "builtin::" #NAME, &FN}
#define ZV_INTERNAL(NAME) const ::zenvol::frame::internal_entry zv_internal_entry_##NAME{#NAME, &builtin_##NAME}
#define ZV_HELP(NAME, TEXT) const ::zenvol::frame::help_entry zv_help_entry_##NAME{#NAME, TEXT}
