#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <set>
#include <stdexcept>

#include "frame/frame.hpp"
#include "text/messages.hpp"
#include "text/regex_engine.hpp"
#include "text/text_functions.hpp"
#include "zenvol/text.hpp"

namespace zenvol {

static_assert(regex_option::caseless == PCRE2_CASELESS && regex_option::dotall == PCRE2_DOTALL &&
              regex_option::dupnames == PCRE2_DUPNAMES && regex_option::extended == PCRE2_EXTENDED &&
              regex_option::multiline == PCRE2_MULTILINE && regex_option::ucp == PCRE2_UCP &&
              regex_option::utf == PCRE2_UTF);

namespace {

constexpr const char* compile_failed = "正则表达式编译失败，位置 %1$d : %2$s";
constexpr const char* match_failed = "正则匹配过程中发生未知错误。";
constexpr const char* octal_malformed = "八进制转义序列 '\\o' 格式不正确。";
constexpr const char* octal_range = "八进制转义序列 '\\o' 超出 ASCII 编码范围。";
constexpr const char* octal_brace = "八进制转义序列 '\\o' 格式不正确，缺失 '}' 。";
constexpr const char* invalid_option = "%1$s 的选项无效：%2$s。";

// Patterns come from users: one that tries exponentially many ways (nested
// repeats that fail) must end in an error that says so, not hang the host;
// one that does steady work on each character must succeed however long the
// text, as it does in other engines. A repeated group keeps a backtracking
// point a repeat: two steps and about 300 bytes of the interpreter's heap a
// character.
// Match limit, the steps of one match attempt: PCRE2's documented default,
// or 8 a byte of the text searched on a longer one (a failing nested repeat
// over 1e7 bytes then ends in about two seconds). Depth: no bound of its own
// (its points are counted in the steps and in the heap). Heap of the
// backtracking points: the machine's physical memory; what fits succeeds.
constexpr std::uint32_t least_match_limit = 10'000'000;
constexpr std::uint64_t steps_per_byte = 8;

std::uint32_t match_limit_for(std::size_t length)
{
    const std::uint64_t steps = std::max<std::uint64_t>(least_match_limit, steps_per_byte * length);
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(steps, std::numeric_limits<std::uint32_t>::max()));
}

std::uint32_t heap_limit_kib()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES), page = ::sysconf(_SC_PAGESIZE);
    const std::uint64_t most = std::numeric_limits<std::uint32_t>::max();
    if (pages <= 0 || page <= 0)
        return static_cast<std::uint32_t>(most);
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(static_cast<std::uint64_t>(pages) / 1024 * static_cast<std::uint64_t>(page), most));
}

struct context_deleter {
    void operator()(pcre2_match_context* c) const { pcre2_match_context_free(c); }
};

// The limits for a match over length bytes, and the compiled matcher's stack
// (null: its small default one). One context a thread: both are set for each
// attempt.
pcre2_match_context* limited_context(std::size_t length, pcre2_jit_stack* stack)
{
    static const std::uint32_t heap_limit = heap_limit_kib();
    thread_local const std::unique_ptr<pcre2_match_context, context_deleter> context = [] {
        pcre2_match_context* c = pcre2_match_context_create(nullptr);
        if (!c)
            throw std::bad_alloc();
        pcre2_set_depth_limit(c, std::numeric_limits<std::uint32_t>::max());
        pcre2_set_heap_limit(c, heap_limit);
        return std::unique_ptr<pcre2_match_context, context_deleter>(c);
    }();
    pcre2_set_match_limit(context.get(), match_limit_for(length));
    pcre2_jit_stack_assign(context.get(), nullptr, stack);
    return context.get();
}

std::string pcre2_text(int code)
{
    PCRE2_UCHAR buffer[256];
    if (pcre2_get_error_message(code, buffer, sizeof buffer) < 0)
        return std::string();
    return reinterpret_cast<const char*>(buffer);
}

PCRE2_SPTR bytes(const std::string& s) { return reinterpret_cast<PCRE2_SPTR>(s.data()); }

constexpr std::uint32_t no_utf_check = PCRE2_NO_UTF_CHECK;

// Bytes of the character at offset pos: one in byte mode, and one at the end
// (the subject is a view of the bytes alone, with no terminating zero to read).
std::size_t char_step(std::string_view s, std::size_t pos, bool utf)
{
    if (!utf || pos >= s.size())
        return 1;
    return static_cast<std::size_t>(internal::utf8_char_bytes(s.data() + pos, static_cast<long>(s.size() - pos)));
}

long flag_value(const std::map<std::string, long>& flags, const char* key)
{
    auto it = flags.find(key);
    return it == flags.end() ? 1 : it->second;
}

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }

// A group's extents, each pair recorded once per match.
class seen_pairs {
public:
    bool insert(PCRE2_SIZE s, PCRE2_SIZE e)
    {
        const std::pair<PCRE2_SIZE, PCRE2_SIZE> p{s, e};
        if (std::find(pairs_.begin(), pairs_.end(), p) != pairs_.end())
            return false;
        if (pairs_.size() < 16) {
            pairs_.push_back(p);
            return true;
        }
        return more_.insert(p).second;
    }

    // Forgets the pairs and keeps the storage for the next match.
    void clear()
    {
        pairs_.clear();
        more_.clear();
    }

private:
    std::vector<std::pair<PCRE2_SIZE, PCRE2_SIZE>> pairs_;
    std::set<std::pair<PCRE2_SIZE, PCRE2_SIZE>> more_;
};

} // namespace

void raise_match_failure(int rc)
{
    switch (rc) {
    case PCRE2_ERROR_NOMEMORY: throw std::bad_alloc();
    case PCRE2_ERROR_MATCHLIMIT: frame::user_error(text_msg::regex_step_limit);
    case PCRE2_ERROR_DEPTHLIMIT:
    case PCRE2_ERROR_HEAPLIMIT: frame::user_error(text_msg::regex_memory_limit);
    default: throw std::runtime_error(frame::tr(match_failed));
    }
}

// ---- compiled patterns ----------------------------------------------------------

struct regex_cache::entry {
    pcre2_code* code = nullptr;
    pcre2_match_data* data = nullptr;
    pcre2_jit_stack* stack = nullptr; // made when the default one was too small
    bool utf = false;
    bool jit_tried = false;
    std::size_t bytes_offered = 0;
    entry() = default;
    entry(const entry&) = delete;
    entry& operator=(const entry&) = delete;
    ~entry()
    {
        pcre2_jit_stack_free(stack);
        pcre2_match_data_free(data);
        pcre2_code_free(code);
    }
};

namespace {

std::unique_ptr<regex_cache::entry> compile_pattern(const std::string& pattern, unsigned options, bool whole_text)
{
    auto e = std::make_unique<regex_cache::entry>();
    int error = 0;
    PCRE2_SIZE offset = 0;
    // In UTF mode a byte that starts no well-formed sequence matches nothing
    // and the rest of the text matches as usual.
    if (options & PCRE2_UTF)
        options |= PCRE2_MATCH_INVALID_UTF;
    e->code = pcre2_compile(bytes(pattern), whole_text ? pattern.size() : PCRE2_ZERO_TERMINATED, options, &error,
                            &offset, nullptr);
    if (!e->code) {
        if (error == PCRE2_ERROR_HEAP_FAILED)
            throw std::bad_alloc();
        const std::string why = pcre2_text(error);
        throw regex_pattern_error(sprintf_to_string(frame::tr(compile_failed), static_cast<int>(offset), why));
    }
    e->data = pcre2_match_data_create_from_pattern(e->code, nullptr);
    if (!e->data)
        throw std::bad_alloc();
    e->utf = (options & PCRE2_UTF) != 0;
    return e;
}

// The cached entry, or a fresh one held by local.
regex_cache::entry& obtain(regex_cache* cache, std::unique_ptr<regex_cache::entry>& local, const std::string& pattern,
                           unsigned options, bool whole_text = false)
{
    if (cache)
        return cache->get(pattern, options, whole_text);
    local = compile_pattern(pattern, options, whole_text);
    return *local;
}

// Once this many subject bytes have been offered to a pattern (one long text
// or many short ones), it is matched by PCRE2's compiled matcher: the
// interpreter looks for a caseless first letter in both cases to the end of
// the subject on every attempt, which costs time quadratic in the matches, and
// on many texts the compiled matcher repays its compilation.
constexpr std::size_t jit_from_length = 4096;

void prepare_for(regex_cache::entry& re, std::size_t length)
{
    if (re.jit_tried)
        return;
    re.bytes_offered += length;
    if (re.bytes_offered < jit_from_length)
        return;
    re.jit_tried = true;
    // Without JIT support the interpreter does it all.
    pcre2_jit_compile(re.code, PCRE2_JIT_COMPLETE);
}

// The compiled matcher's default stack (32 KB) holds a few thousand
// backtracking points; a repeated group over a long text needs a point a
// repeat, about 20 bytes where the interpreter's take 300. The larger stack
// is reserved once such a match needs it, for the rest of the call, and its
// pages are touched only as they are used.
constexpr std::size_t jit_stack_most = std::size_t(1) << 30;

bool grow_jit_stack(regex_cache::entry& re)
{
    if (re.stack)
        return false;
    re.stack = pcre2_jit_stack_create(64 * 1024, jit_stack_most, nullptr);
    return re.stack != nullptr;
}

// The compiled matcher has no depth or heap limit; where it gives up, even
// on the larger stack, the interpreter with its limits decides, so the
// results are the interpreter's.
bool retry_interpreted(int rc) { return rc == PCRE2_ERROR_JIT_STACKLIMIT || rc == PCRE2_ERROR_MATCHLIMIT; }

// A substitution whose replacement text is malformed fails as the pattern's
// own fault; one whose matching failed as a match does.
[[noreturn]] void raise_substitute_failure(int rc)
{
    switch (rc) {
    case PCRE2_ERROR_BADREPLACEMENT:
    case PCRE2_ERROR_BADREPESCAPE:
    case PCRE2_ERROR_REPMISSINGBRACE:
    case PCRE2_ERROR_BADSUBSTITUTION:
    case PCRE2_ERROR_BADSUBSPATTERN:
    case PCRE2_ERROR_NOSUBSTRING:
    case PCRE2_ERROR_UNSET: throw regex_pattern_error(pcre2_text(rc));
    default:
        // In UTF mode the replacement text must be UTF-8 (the subject need not).
        if (rc <= PCRE2_ERROR_UTF8_ERR1 && rc >= PCRE2_ERROR_UTF8_ERR21)
            throw regex_pattern_error(pcre2_text(rc));
        raise_match_failure(rc);
    }
}

// One match attempt from start: PCRE2's count of groups set (one more than
// the highest group that took part), 0 when nothing matches; any other
// failure throws. The subject's UTF-8 is not checked: in UTF mode a
// malformed sequence matches nothing.
int match_from(regex_cache::entry& re, const char* subject, std::size_t length, std::size_t start,
                std::uint32_t options)
{
    prepare_for(re, length);
    auto attempt = [&](std::uint32_t more) {
        return pcre2_match(re.code, reinterpret_cast<PCRE2_SPTR>(subject), length, start, options | more,
                           re.data, limited_context(length - start, re.stack));
    };
    int rc = attempt(0);
    if (rc == PCRE2_ERROR_JIT_STACKLIMIT && re.jit_tried && grow_jit_stack(re))
        rc = attempt(0);
    if (retry_interpreted(rc) && re.jit_tried)
        rc = attempt(PCRE2_NO_JIT);
    if (rc == PCRE2_ERROR_NOMATCH)
        return 0;
    if (rc < 0)
        raise_match_failure(rc);
    return std::max(rc, 1);
}

} // namespace

regex_cache::regex_cache() = default;
regex_cache::~regex_cache() = default;

regex_cache::entry& regex_cache::get(const std::string& pattern, unsigned options, bool whole_text)
{
    const auto key = std::make_pair(pattern, static_cast<unsigned long>(options) | (whole_text ? 1UL << 40 : 0));
    auto it = entries_.find(key);
    if (it != entries_.end())
        return *it->second;
    std::unique_ptr<entry> e = compile_pattern(pattern, options, whole_text);
    entry& ref = *e;
    entries_.emplace(key, std::move(e));
    return ref;
}

// ---- result sets -----------------------------------------------------------------

void clear_match_data(matchData& d)
{
    d.matches.clear();
    d.tokens.clear();
    d.token_first.clear();
    d.token_rows = 0;
    d.names.clear();
}

// ---- matching --------------------------------------------------------------------

namespace {

// The lists of a subject of this many bytes or more are reserved whole.
constexpr std::size_t reserved_from = std::size_t(1) << 20;
// At most this many entries a list (1 GB of extents) are reserved at once;
// a longer one grows from there.
constexpr std::size_t most_reserved = std::size_t(1) << 26;

// Room for every match a subject of n bytes can have (one a byte and one at
// its end) and for their tokens, taken at once: the storage of long lists is
// whole huge pages that are faulted in only as entries are written, so the
// room beyond the last entry costs nothing, while lists that grew by
// doubling moved each time to memory never touched before (a first call over
// a 10 MB text faulted in 105 MB of lists for 37 MB of entries).
void reserve_lists(matchData& d, std::size_t n, std::uint32_t groups)
{
    const std::size_t matches = std::min(n + 1, most_reserved);
    if (d.matches.capacity() < matches)
        d.matches.reserve(matches);
    if (groups == 0)
        return;
    const std::size_t tokens = std::min(matches * groups, most_reserved);
    if (d.tokens.capacity() < tokens)
        d.tokens.reserve(tokens);
    if (d.token_first.capacity() < matches + 1)
        d.token_first.reserve(matches + 1);
}

} // namespace

void regexp_match(std::string_view subject, const std::string& pattern, matchData& out, unsigned options,
                  std::map<std::string, bool>& flags, regex_cache* cache, unsigned record)
{
    const bool want_tokens = (record & match_record::tokens) != 0;
    // An empty array's bytes may have no address: PCRE2 gets an empty text that has one.
    if (subject.data() == nullptr)
        subject = std::string_view("", 0);
    std::unique_ptr<regex_cache::entry> local;
    regex_cache::entry& re = obtain(cache, local, pattern, options);

    // The name table: PCRE2 keeps it in name order, duplicates in pattern order.
    std::uint32_t name_count = 0, entry_size = 0;
    PCRE2_SPTR table = nullptr;
    if (record & match_record::names)
        pcre2_pattern_info(re.code, PCRE2_INFO_NAMECOUNT, &name_count);
    pcre2_pattern_info(re.code, PCRE2_INFO_NAMEENTRYSIZE, &entry_size);
    pcre2_pattern_info(re.code, PCRE2_INFO_NAMETABLE, &table);
    std::vector<std::pair<std::size_t, std::string>> named;
    for (std::uint32_t k = 0; k < name_count; ++k) {
        PCRE2_SPTR p = table + static_cast<std::size_t>(k) * entry_size;
        named.emplace_back((static_cast<std::size_t>(p[0]) << 8) | p[1], reinterpret_cast<const char*>(p + 2));
    }

    const std::uint32_t mopts = flags["noemptymatch"] ? PCRE2_NOTEMPTY : 0;
    const bool all = flags["all"];
    const std::size_t n = subject.size();
    std::size_t pos = 0;
    std::size_t k = 0;
    seen_pairs seen;
    if (all && n >= reserved_from) {
        std::uint32_t groups = 0;
        if (want_tokens)
            pcre2_pattern_info(re.code, PCRE2_INFO_CAPTURECOUNT, &groups);
        reserve_lists(out, n, want_tokens ? groups : 0);
    }
    if (want_tokens)
        out.token_first.assign(1, 0);
    for (;;) {
        const int rc = match_from(re, subject.data(), n, pos, mopts);
        if (rc == 0)
            break;
        const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(re.data);
        const std::size_t s = ov[0], e = std::max(ov[0], ov[1]);
        out.matches.push_back({static_cast<std::int64_t>(s), static_cast<std::int64_t>(e)});

        std::size_t next = e;
        if (s == e) {
            next = s + char_step(subject, s, re.utf);
            if (next >= n) {
                if (want_tokens)
                    out.token_first.push_back(out.tokens.size());
                break;
            }
        }

        if (want_tokens) {
            seen.clear();
            for (int g = 1; g < rc; ++g) {
                const PCRE2_SIZE ts = ov[2 * g], te = ov[2 * g + 1];
                if (!seen.insert(ts, te) || ts == PCRE2_UNSET || te == PCRE2_UNSET)
                    continue;
                out.tokens.push_back({static_cast<std::int64_t>(ts), static_cast<std::int64_t>(te)});
            }
            if (out.tokens.size() > out.token_first.back())
                out.token_rows = k + 1;
            out.token_first.push_back(out.tokens.size());
        }

        for (const auto& [group, name] : named) {
            if (static_cast<int>(group) >= rc || ov[2 * group] == PCRE2_UNSET)
                continue;
            auto slot = std::find_if(out.names.begin(), out.names.end(),
                                     [&name = name](const named_token& t) { return t.name == name; });
            if (slot == out.names.end()) {
                if (out.names.size() < group)
                    out.names.resize(group);
                slot = out.names.begin() + static_cast<long>(group - 1);
                slot->name = name;
                slot->values.clear();
            }
            slot->values.resize(k);
            slot->values.push_back(
                {static_cast<std::int64_t>(ov[2 * group]), static_cast<std::int64_t>(ov[2 * group + 1])});
        }

        if (!all)
            break;
        ++k;
        pos = next;
    }
}

std::vector<iterator_match> regexp_iterate(const std::string& subject, regex_cache::entry& re)
{
    std::vector<iterator_match> found;
    const std::size_t n = subject.size();
    auto record = [&] {
        const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(re.data);
        iterator_match m;
        m.whole = subject.substr(ov[0], ov[1] - ov[0]);
        if (pcre2_get_ovector_count(re.data) > 1 && ov[2] != PCRE2_UNSET)
            m.group1 = subject.substr(ov[2], ov[3] - ov[2]);
        found.push_back(std::move(m));
        return std::make_pair(static_cast<std::size_t>(ov[0]), static_cast<std::size_t>(ov[1]));
    };
    auto attempt = [&](std::size_t from, std::uint32_t opts) {
        return match_from(re, subject.data(), n, from, opts) != 0;
    };
    bool more = attempt(0, 0);
    while (more) {
        auto [s, e] = record();
        if (s != e) {
            more = attempt(e, 0);
            continue;
        }
        if (s >= n)
            break;
        // After an empty match: a non-empty one at the same place, else move on.
        if (attempt(s, PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED))
            continue;
        more = attempt(s + 1, 0);
    }
    return found;
}

// ---- replacing -------------------------------------------------------------------

namespace {

// One call of pcre2_substitute into out, sized to capacity for the usual
// case (its storage is kept from one call to the next); a buffer too small
// is regrown to the length PCRE2 asks for.
void substitute(regex_cache::entry& re, const char* subject, std::size_t length, std::size_t start,
                std::uint32_t options, const std::string& replacement, std::size_t capacity, std::string& out)
{
    options |= PCRE2_SUBSTITUTE_OVERFLOW_LENGTH | PCRE2_SUBSTITUTE_UNKNOWN_UNSET | PCRE2_SUBSTITUTE_UNSET_EMPTY;
    if ((options & PCRE2_SUBSTITUTE_MATCHED) == 0)
        prepare_for(re, length);
    // Only the guess is given: growing to the storage kept from a long text
    // would write zeros over all of it for every short one.
    out.resize(std::max(capacity, std::size_t(1)));
    for (;;) {
        PCRE2_SIZE out_length = out.size();
        const int rc = pcre2_substitute(re.code, reinterpret_cast<PCRE2_SPTR>(subject), length, start, options,
                                        re.data, limited_context(length - start, re.stack),
                                        reinterpret_cast<PCRE2_SPTR>(replacement.c_str()), PCRE2_ZERO_TERMINATED,
                                        reinterpret_cast<PCRE2_UCHAR*>(out.data()), &out_length);
        // The result's length when the buffer was too small; a match that
        // ran out of memory leaves no length.
        if (rc == PCRE2_ERROR_NOMEMORY && out_length != PCRE2_UNSET && out_length > out.size()) {
            out.resize(out_length);
            continue;
        }
        if (rc == PCRE2_ERROR_JIT_STACKLIMIT && re.jit_tried && (options & PCRE2_NO_JIT) == 0 && grow_jit_stack(re))
            continue;
        if (retry_interpreted(rc) && re.jit_tried && (options & PCRE2_NO_JIT) == 0) {
            options |= PCRE2_NO_JIT;
            continue;
        }
        if (rc < 0)
            raise_substitute_failure(rc);
        out.resize(out_length);
        return;
    }
}

std::string substitute(regex_cache::entry& re, const char* subject, std::size_t length, std::size_t start,
                       std::uint32_t options, const std::string& replacement, std::size_t capacity)
{
    std::string out;
    substitute(re, subject, length, start, options, replacement, capacity, out);
    return out;
}

// 'preservecase': each replacement takes the case form of the text it
// replaces, and the next match is sought in the text as changed so far. One
// pass: the text is matched in place, with the changed bytes just before the
// position written over the consumed bytes of a working copy, as far back as
// any assertion of the pattern can look.
void replace_preserving_case(regex_cache::entry& re, std::string_view subject, std::size_t start, std::uint32_t mopts,
                             const std::string& replacement, long nth, bool all, std::string& out)
{
    std::uint32_t lookbehind = 0;
    pcre2_pattern_info(re.code, PCRE2_INFO_MAXLOOKBEHIND, &lookbehind);
    // Two characters more than the longest lookbehind: \b, ^ and line ends look one or two back.
    const std::size_t context_chars = static_cast<std::size_t>(lookbehind) + 2;
    const std::size_t room = context_chars * (re.utf ? 4 : 1);

    const std::size_t n = subject.size();
    // The working copy is kept from one call to the next, as the result's
    // storage is (regex_replacer): a long text's copies are not faulted in
    // afresh on every call.
    thread_local std::string work;
    work.assign(room, '\0');
    work += subject;
    out.reserve(n + n / 8);
    out.assign(subject.substr(0, start));
    std::size_t cur = start; // position in subject of the next unread byte
    std::uint32_t sub_checked = 0;
    for (;;) {
        // The last context_chars characters of the changed text go before cur.
        std::size_t begin = out.size();
        for (std::size_t c = 0; c < context_chars && begin > 0; ++c) {
            --begin;
            for (int tail = 0; re.utf && tail < 3 && begin > 0 && (static_cast<unsigned char>(out[begin]) & 0xC0) == 0x80;
                 ++tail)
                --begin;
        }
        const std::size_t keep = out.size() - begin;
        char* window = work.data() + room + cur - keep;
        std::copy(out.end() - static_cast<long>(keep), out.end(), window);
        const std::size_t length = n - cur + keep;

        if (match_from(re, window, length, keep, mopts) == 0)
            break;
        const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(re.data);
        const std::size_t ms = ov[0], me = std::max(ov[0], ov[1]);
        if (ms < keep)
            throw std::runtime_error(pcre2_text(PCRE2_ERROR_INTERNAL));
        const std::string matched(window + ms, window + me);
        std::string inserted =
            substitute(re, window, length, keep,
                       mopts | sub_checked | PCRE2_SUBSTITUTE_MATCHED | PCRE2_SUBSTITUTE_REPLACEMENT_ONLY,
                       replacement, replacement.size() + (me - ms) * 2 + 16);
        // The replacement text was checked once.
        if (re.utf)
            sub_checked = no_utf_check;

        const int from = classify_text_case(matched);
        if (from != classify_text_case(inserted)) {
            switch (from) {
            case 1: std::transform(inserted.begin(), inserted.end(), inserted.begin(), ascii_lower); break;
            case 2: std::transform(inserted.begin(), inserted.end(), inserted.begin(), ascii_upper); break;
            case 3: {
                bool word_start = true;
                for (char& c : inserted) {
                    if (c == ' ') {
                        word_start = true;
                        continue;
                    }
                    c = word_start ? ascii_upper(c) : ascii_lower(c);
                    word_start = false;
                }
                break;
            }
            case 4:
                for (std::size_t b = 0; b < inserted.size() && inserted[b] != ' '; ++b)
                    inserted[b] = b == 0 ? ascii_upper(inserted[b]) : ascii_lower(inserted[b]);
                break;
            default: break;
            }
        }
        out.append(window + keep, window + ms);
        out += inserted;
        cur += me - keep;
        if (ms == me) {
            if (cur >= n)
                break;
            const std::size_t step = char_step(subject, cur, re.utf);
            out.append(subject, cur, step);
            cur += step;
            if (cur >= n)
                break;
        }
        if (!(nth < 1 && all))
            break;
    }
    out.append(subject, cur, std::string::npos);
}

// The storage of the results of the last replacer on this thread: the next
// one starts with it.
thread_local std::string kept_result;

} // namespace

regex_replacer::regex_replacer(const std::string& pattern, std::string replacement,
                               const std::map<std::string, long>& flags, long nth, regex_cache& cache)
    : pattern_(pattern), replacement_(std::move(replacement)), cache_(cache), nth_(nth),
      preserve_(flag_value(flags, "matchcase") == 2), all_(flag_value(flags, "all") != 0),
      match_options_(flag_value(flags, "noemptymatch") != 0 ? PCRE2_NOTEMPTY : 0)
{
    if (!pattern_.empty() && (pattern_[0] == '+' || pattern_[0] == '*' || pattern_[0] == '?'))
        pattern_.insert(pattern_.begin(), '\\');
    out_.swap(kept_result);
}

regex_replacer::~regex_replacer()
{
    if (out_.capacity() > kept_result.capacity())
        out_.swap(kept_result);
}

regex_cache::entry& regex_replacer::compiled(unsigned options)
{
    for (const auto& [o, e] : compiled_)
        if (e && o == options)
            return *e;
    regex_cache::entry& e = cache_.get(pattern_, options);
    compiled_[next_slot_] = {options, &e};
    next_slot_ = (next_slot_ + 1) % compiled_.size();
    return e;
}

std::string_view regex_replacer::apply(std::string_view subject, unsigned options)
{
    // An empty text is answered before the pattern is compiled.
    if (subject.empty())
        return std::string_view();
    regex_cache::entry& re = compiled(options);
    std::uint32_t captures = 0;
    if (pcre2_pattern_info(re.code, PCRE2_INFO_CAPTURECOUNT, &captures) != 0)
        return subject;

    const std::size_t n = subject.size();
    std::size_t start = 0;
    for (long skip = 1; skip < nth_; ++skip) {
        if (match_from(re, subject.data(), n, start, match_options_) == 0)
            break;
        const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(re.data);
        start = std::max(ov[0], ov[1]);
        if (ov[0] == ov[1]) {
            start = ov[0] + char_step(subject, ov[0], re.utf);
            if (start >= n)
                break;
        }
    }

    if (preserve_) {
        replace_preserving_case(re, subject, start, match_options_, replacement_, nth_, all_, out_);
        return out_;
    }
    const std::uint32_t sopts = match_options_ | (all_ ? PCRE2_SUBSTITUTE_GLOBAL : 0);
    // A first guess that serves the usual case in one call; PCRE2 tells the
    // whole length when the result needs more. The guess never exceeds a few
    // times what the call was given: the replacement times the groups of a
    // pattern of thousands of groups would ask for gigabytes.
    const std::size_t given = n + replacement_.size();
    const std::size_t capacity =
        given + std::min(replacement_.size() * (std::max<std::size_t>(captures, 1) - 1), 2 * given + 4096);
    substitute(re, subject.data(), n, start, sopts, replacement_, capacity, out_);
    return out_;
}

std::string regexp_replace(const std::string& subject, const std::string& pattern, const std::string& replacement,
                           unsigned options, const std::map<std::string, long>& flags, long nth, regex_cache* cache)
{
    regex_cache local;
    regex_replacer replacer(pattern, replacement, flags, nth, cache ? *cache : local);
    return std::string(replacer.apply(subject, options));
}

// ---- small services ----------------------------------------------------------------

void set_regexp_utf_mode(std::string_view subject, unsigned& options)
{
    if (ascii_only(subject))
        options &= ~static_cast<unsigned>(PCRE2_UTF | PCRE2_UCP);
    else
        options |= PCRE2_UTF | PCRE2_UCP;
}

std::string translate_regexp_pattern(const std::string& pattern)
{
    std::string out;
    out.reserve(pattern.size());
    const std::size_t n = pattern.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = pattern[i];
        if (c != '\\' || i + 1 == n) {
            out += c;
            continue;
        }
        const char next = pattern[i + 1];
        if (next == '<') {
            out += "(?<=\\W|^)";
            ++i;
        } else if (next == '>') {
            out += "(?=\\W|$)";
            ++i;
        } else if (next == 'o') {
            std::size_t j = i + 2;
            if (j >= n)
                throw regex_escape_error(frame::tr(octal_malformed));
            const bool braced = pattern[j] == '{';
            if (braced)
                ++j;
            int value = 0;
            for (int digits = 0; digits < 3 && j < n && pattern[j] >= '0' && pattern[j] <= '7'; ++digits, ++j)
                value = value * 8 + (pattern[j] - '0');
            if (value >= 127)
                throw regex_escape_error(frame::tr(octal_range));
            if (braced) {
                if (j >= n || pattern[j] != '}')
                    throw regex_escape_error(frame::tr(octal_brace));
                ++j;
            }
            out += static_cast<char>(value);
            i = j - 1;
        } else {
            out += c;
            out += next;
            ++i;
        }
    }
    return out;
}

namespace {
bool is_metachar(char c)
{
    static const std::string meta = ".*+?|{}[]()^$\\";
    return meta.find(c) != std::string::npos;
}
} // namespace

std::string escape_regex_chars(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (char c : text) {
        if (is_metachar(c))
            out += '\\';
        out += c;
    }
    return out;
}

std::string literal_replacement(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '$')
            out += '$';
        out += c;
    }
    return out;
}

std::size_t match_option_prefix(std::string& text, const std::vector<std::string>& keywords,
                                const std::string& function_name)
{
    std::transform(text.begin(), text.end(), text.begin(), ascii_lower);
    bool found = false;
    std::size_t index = 0;
    for (std::size_t k = 0; k < keywords.size(); ++k) {
        const std::string& word = keywords[k];
        if (text.size() > word.size() || word.compare(0, text.size(), text) != 0)
            continue;
        if (found)
            throw std::invalid_argument(sprintf_to_string(frame::tr(invalid_option), function_name, text));
        if (word.size() == text.size())
            return k;
        found = true;
        index = k;
    }
    if (!found)
        throw std::invalid_argument(sprintf_to_string(frame::tr(invalid_option), function_name, text));
    return index;
}

int classify_text_case(const std::string& text)
{
    if (text.empty())
        return 0;
    bool all_upper = true, no_mixed = true, title = true;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        while (i < n && internal::is_ascii_space(text[i]))
            ++i;
        if (i == n)
            break;
        const std::size_t begin = i;
        std::size_t uppers = 0;
        while (i < n && !internal::is_ascii_space(text[i])) {
            if (is_upper(text[i]))
                ++uppers;
            ++i;
        }
        const std::size_t length = i - begin;
        if (uppers != length)
            all_upper = false;
        if (uppers != 0 && uppers != length)
            no_mixed = false;
        if (is_lower(text[begin]))
            title = false;
    }
    if (all_upper)
        return 2;
    if (no_mixed)
        return 1;
    if (title)
        return 3;
    return is_lower(text[0]) ? 5 : 4;
}

} // namespace zenvol
