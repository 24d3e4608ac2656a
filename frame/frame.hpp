#pragma once
// The calling frame every builtin stands on: messages, errors, warnings,
// argument-count checks, results and registration.
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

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

// The count errors, from the host's catalogue: raised here and nowhere else.
[[noreturn]] void too_few_inputs();
[[noreturn]] void too_many_inputs();
[[noreturn]] void too_few_outputs();
[[noreturn]] void too_many_outputs();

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

// A call with a plug-in value (code 21) among its inputs goes whole to the
// plug-in manager with operator op; its value lands in output slot 0 (none is
// an internal error). False, with nothing done, when no input is one.
bool hand_to_plugin(int op, Ins& in, Outs& out);

// A builtin looked up by name once; every call that finds none raises the internal error.
builtin_fn require_builtin(builtin_fn cached, const char* quoted_name);

// ---- arguments -------------------------------------------------------------------

// Input k (0-based) as text: a char row vector or a string scalar; any other
// value raises the user error id (the builtin's own wording).
std::string text_argument(const Ins& in, std::size_t k, const char* id);

// ---- registration ----------------------------------------------------------------

// A help text translated while the library loads.
struct help_text {
    explicit help_text(const char* literal, bool translate = true);
    std::string text;
};

// NAME and "builtin::NAME"; withdrawn in that order when the library unloads.
struct builtin_entry {
    builtin_entry(const char* name, builtin_fn fn);
    builtin_entry(const char* name, const char* twin, builtin_fn fn);
    ~builtin_entry();
    builtin_entry(const builtin_entry&) = delete;
    builtin_entry& operator=(const builtin_entry&) = delete;
    const char* name;
    std::string twin;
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

// ---- the registration form -------------------------------------------------------

// One builtin: NAME and "builtin::NAME", then its help text (translated while
// the library loads); withdrawn in the reverse order when it unloads.
// Without a help text only the functions are registered.
class registration {
public:
    registration(const char* name, builtin_fn fn, const char* help);
    registration(const char* name, builtin_fn fn);

private:
    builtin_entry functions_;
    std::optional<help_text> text_;
    std::optional<help_entry> help_;
};

// One member of a family: the members share one template callback.
struct family_member {
    const char* name;
    builtin_fn fn;
    const char* help;
};

// A family registers every member's functions first, then every member's
// help, and withdraws them in the reverse order.
class family_registration {
public:
    family_registration(std::initializer_list<family_member> members);
    ~family_registration();
    family_registration(const family_registration&) = delete;
    family_registration& operator=(const family_registration&) = delete;

private:
    std::vector<std::unique_ptr<builtin_entry>> functions_;
    std::vector<std::unique_ptr<help_text>> texts_;
    std::vector<std::unique_ptr<help_entry>> helps_;
};

} // namespace zenvol::frame

// A builtin file registers its callback builtin_NAME with one declaration at
// the top:  ZV_REGISTER(NAME, R"(help text)");  it declares the callback, which
// the file defines below. Registration objects are namespace-scope objects:
// constructed in source order while the library loads, destroyed in reverse
// order at unload.
#define ZV_REGISTER(NAME, HELP)                                       \
    void builtin_##NAME(::zenvol::Ins& in, ::zenvol::Outs& out); \
    const ::zenvol::frame::registration zv_registration_##NAME{#NAME, &builtin_##NAME, HELP}

// The primitives under the form, for a name without help (an alias) or a
// help registered apart from its function.
#define ZV_BUILTIN(NAME) \
    const ::zenvol::frame::builtin_entry zv_builtin_entry_##NAME{#NAME, "builtin::" #NAME, &builtin_##NAME}
#define ZV_BUILTIN_AS(NAME, FN) \
    const ::zenvol::frame::builtin_entry zv_builtin_entry_##NAME{#NAME, "builtin::" #NAME, &FN}
#define ZV_INTERNAL(NAME) const ::zenvol::frame::internal_entry zv_internal_entry_##NAME{#NAME, &builtin_##NAME}
#define ZV_HELP(NAME, TEXT) const ::zenvol::frame::help_entry zv_help_entry_##NAME{#NAME, TEXT}
