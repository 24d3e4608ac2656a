#pragma once
// The regular-expression engine of the text builtins, on the 8-bit PCRE2
// library. Texts are UTF-8 in std::string; every position is a 0-based byte
// offset into the subject.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zenvol/matrix.hpp"

namespace zenvol {

// The failures that are the pattern's own: it does not compile, its
// replacement text is malformed, or an escape of the language does not
// translate. regexp, regexpi and regexprep answer these, and only these, with
// empty results or the text unchanged; every other failure (a limit of the
// engine reached, memory exhausted) is raised to their caller.
class regex_pattern_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
class regex_escape_error : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// work(); a failure of the pattern's own is answered by fault(its text) instead.
template <class Work, class Fault> void answer_pattern_faults(Work&& work, Fault&& fault)
{
    try {
        work();
    } catch (const regex_pattern_error& e) {
        fault(e.what());
    } catch (const regex_escape_error& e) {
        fault(e.what());
    }
}

// A match attempt that returned the PCRE2 error rc: std::bad_alloc when
// memory ran out, an error that names the limit reached, or the engine's
// unknown failure.
[[noreturn]] void raise_match_failure(int rc);

// The extent of a match or token: byte offsets into the subject.
struct match_extent {
    std::int64_t start = 0; // first byte
    std::int64_t end = 0;   // just past the last byte
};

struct named_token {
    std::string name;
    std::vector<match_extent> values; // value k: the extent of match k (empty where the group took no part)
};

// One pattern against one subject, as extents: the texts are cut from the
// subject only where an output is made of them. The tokens of match k are
// tokens[token_first[k]] up to tokens[token_first[k + 1]]; token_rows is one
// more than the last match that has a token (0 when none has). names has one
// slot per group number (group g in slot g-1), unnamed slots keep an empty
// name.
// Storage of the lists of a long subject: from a few MB on, whole huge pages
// that are kept for the next payloads when released, so a first call over a
// long text does not fault in its lists 4 KB at a time as they grow.
template <class T> struct list_allocator {
    using value_type = T;
    list_allocator() noexcept = default;
    template <class U> list_allocator(const list_allocator<U>&) noexcept {}
    T* allocate(std::size_t n)
    {
        if (n >= large_payload_bytes / sizeof(T))
            return allocate_large_elements<T>(n);
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        if (n >= large_payload_bytes / sizeof(T))
            release_large_payload(p, n * sizeof(T));
        else
            std::allocator<T>().deallocate(p, n);
    }
    template <class U> bool operator==(const list_allocator<U>&) const noexcept { return true; }
};
template <class T> using match_list = std::vector<T, list_allocator<T>>;

struct matchData {
    match_list<match_extent> matches;
    match_list<match_extent> tokens;
    match_list<std::size_t> token_first;
    std::size_t token_rows = 0;
    std::vector<named_token> names;

    std::size_t token_count(std::size_t k) const
    {
        return k + 1 < token_first.size() ? token_first[k + 1] - token_first[k] : 0;
    }
    const match_extent* tokens_of(std::size_t k) const { return tokens.data() + (k < token_first.size() ? token_first[k] : 0); }
};

// The pairs of one regexp call.
struct match_results {
    std::int64_t string_subject = 0;
    std::map<std::string, long> output_keys;
    std::vector<matchData> results;
};

// Empties the lists and keeps their storage.
void clear_match_data(matchData& d);

// PCRE2 option bits, named once for the callers that build option words.
namespace regex_option {
inline constexpr unsigned caseless = 0x8;
inline constexpr unsigned dotall = 0x20;
inline constexpr unsigned dupnames = 0x40;
inline constexpr unsigned extended = 0x80;
inline constexpr unsigned multiline = 0x400;
inline constexpr unsigned ucp = 0x20000;
inline constexpr unsigned utf = 0x80000;
} // namespace regex_option

// Compiled patterns kept for the length of one builtin call, so that a
// pattern applied to many texts is compiled once per option word.
class regex_cache {
public:
    regex_cache();
    ~regex_cache();
    regex_cache(const regex_cache&) = delete;
    regex_cache& operator=(const regex_cache&) = delete;

    struct entry;
    // The compiled pattern: the text up to its first byte 0, or all of its
    // bytes with whole_text. A pattern that does not compile throws the
    // engine's compile error.
    entry& get(const std::string& pattern, unsigned options, bool whole_text = false);

private:
    std::map<std::pair<std::string, unsigned long>, std::unique_ptr<entry>> entries_;
};

// What regexp_match records besides the extents of the matches; a caller
// that reads only some lists may leave the others empty.
namespace match_record {
inline constexpr unsigned tokens = 2; // the token lists
inline constexpr unsigned names = 4;  // the named tokens
inline constexpr unsigned all = 6;
} // namespace match_record

// Appends every match of the pattern in the subject to out. Reads (and may
// insert) flags "noemptymatch" and "all". Throws regex_pattern_error for a
// pattern that does not compile, and raise_match_failure's errors for a
// failed match attempt.
void regexp_match(std::string_view subject, const std::string& pattern, matchData& out, unsigned options,
                  std::map<std::string, bool>& flags, regex_cache* cache = nullptr,
                  unsigned record = match_record::all);

// The subject with the replacement (PCRE2 substitution syntax) applied.
// Flags "all", "matchcase" (2: preserve case) and "noemptymatch"; a missing
// key counts as 1. nth >= 2 replaces the nth match. A reference to a group
// that does not exist or took no part inserts the empty text; a malformed
// replacement text throws regex_pattern_error with PCRE2's text, a failed
// match raise_match_failure's errors.
std::string regexp_replace(const std::string& subject, const std::string& pattern, const std::string& replacement,
                           unsigned options, const std::map<std::string, long>& flags, long nth,
                           regex_cache* cache = nullptr);

// One pattern and one replacement applied to text after text, as
// regexp_replace applies them: the flags are read once, the compiled pattern
// is looked up once per option word, and each result is written into storage
// kept from one text to the next.
class regex_replacer {
public:
    regex_replacer(const std::string& pattern, std::string replacement, const std::map<std::string, long>& flags,
                   long nth, regex_cache& cache);
    ~regex_replacer();
    regex_replacer(const regex_replacer&) = delete;
    regex_replacer& operator=(const regex_replacer&) = delete;
    // The subject with the replacement applied: valid until the next call.
    std::string_view apply(std::string_view subject, unsigned options);

private:
    regex_cache::entry& compiled(unsigned options);

    std::string pattern_, replacement_;
    regex_cache& cache_;
    long nth_;
    bool preserve_, all_;
    std::uint32_t match_options_;
    // The entries of the last option words (a UTF text and an ASCII one).
    std::array<std::pair<unsigned, regex_cache::entry*>, 2> compiled_{};
    std::size_t next_slot_ = 0;
    std::string out_;
};

// Every match as the standard library's regex iterator walks them (after an
// empty match a non-empty one is tried at the same place, then the search
// moves one byte on); the pattern is used with its full length. Each entry
// holds the whole match (group 0) and group 1, or the empty text where
// group 1 took no part.
struct iterator_match {
    std::string whole;
    std::string group1;
};
std::vector<iterator_match> regexp_iterate(const std::string& subject, regex_cache::entry& re);

// PCRE2_UTF and PCRE2_UCP set when the subject holds a byte from 0x80 up, cleared otherwise.
void set_regexp_utf_mode(std::string_view subject, unsigned& options);

// The PCRE2 form of a pattern of the language: \< and \> as word bounds,
// \oNNN and \o{NNN} as the byte they name (regex_escape_error for a malformed one).
std::string translate_regexp_pattern(const std::string& pattern);

// A backslash before each of . * + ? | { } [ ] ( ) ^ $ and backslash.
std::string escape_regex_chars(const std::string& text);

// Every '$' doubled: the text stands for itself as a replacement.
std::string literal_replacement(const std::string& text);

// The index of the keyword the text names by a unique prefix (whole words
// win at once); lowers the text in place. Otherwise std::invalid_argument
// "%1$s 的选项无效：%2$s。" with the function's name and the lowered text.
std::size_t match_option_prefix(std::string& text, const std::vector<std::string>& keywords,
                                const std::string& function_name);

// 0 empty; 1 lower words; 2 all upper; 3 title words; 4 first upper; 5 other.
int classify_text_case(const std::string& text);

} // namespace zenvol
