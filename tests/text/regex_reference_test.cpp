// The fast paths of the regular-expression builtins against plain references
// on random data: 'preservecase' in one pass against one substitution per
// match over the whole changed text, matching that checks the subject's
// UTF-8 once against matching that checks it on every attempt, and
// extractBetween on PCRE2 against the standard library's regex iterator.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <gtest/gtest.h>

#include <random>
#include <regex>

#include "queries/values.hpp"

using namespace qt;

namespace {

class RegexReference : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so the library object is constructed
    // before every test body and destroyed after it.
    zv::library lib;
};

// `max_chars` counts fragments, not bytes: "ab" and "AB" add two letters and "é" and "Ü" two bytes
// each, so a limit of 14 can give 28 bytes. A count of 0 gives the empty text, which callers must
// expect.
std::string random_text(std::mt19937& gen, int max_chars)
{
    static const std::vector<std::string> fragments{"a", "A", "b", "B", " ", "x", "ab", "AB", "é", "Ü", "\n"};
    std::uniform_int_distribution<int> count(0, max_chars), pick(0, static_cast<int>(fragments.size()) - 1);
    std::string s;
    for (int k = count(gen); k > 0; --k)
        s += fragments[static_cast<std::size_t>(pick(gen))];
    return s;
}

bool ascii(const std::string& s)
{
    // The bytes are read as unsigned char because a signed char could never reach 0x80. An empty
    // text counts as ASCII.
    for (unsigned char c : s)
        if (c >= 0x80)
            return false;
    return true;
}

// Owns the compiled pattern and its match data. Don't copy it: both copies would free the same
// pointers. A failed compilation leaves both null, which the PCRE2 free functions accept, so
// callers need only check `code` before matching.
struct code_holder {
    pcre2_code* code = nullptr;
    pcre2_match_data* data = nullptr;
    code_holder(const std::string& pattern, std::uint32_t options)
    {
        int error;
        PCRE2_SIZE offset;
        code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.c_str()), PCRE2_ZERO_TERMINATED, options, &error,
                             &offset, nullptr);
        // Sizing the match data from the pattern leaves room for the offsets of every group.
        if (code)
            data = pcre2_match_data_create_from_pattern(code, nullptr);
    }
    ~code_holder()
    {
        pcre2_match_data_free(data);
        pcre2_code_free(code);
    }
};

// Tells the search loops how far to step after an empty match. In UTF mode it adds the
// continuation bytes (10xxxxxx), so "é", bytes C3 A9, gives 2. At the end of the text it still
// returns 1, which moves the caller past the end and stops its loop.
std::size_t char_bytes(const std::string& s, std::size_t at, bool utf)
{
    if (!utf)
        return 1;
    std::size_t n = 1;
    while (at + n < s.size() && (static_cast<unsigned char>(s[at + n]) & 0xC0) == 0x80)
        ++n;
    return n;
}

// Sorts a text by the case of its blank-separated words, looking at ASCII letters only. 0 is
// empty, 2 all capitals, 1 no word of mixed case, 3 no word starting with a small letter, 5 a
// small first letter, 4 the rest. "ab CD" is 1, "Ab Cd" 3, "Ab cd" 4 and "aB" 5.
int case_class(const std::string& t)
{
    if (t.empty())
        return 0;
    bool all_upper = true, no_mixed = true, title = true;
    std::size_t i = 0;
    auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (i < t.size()) {
        while (i < t.size() && space(t[i]))
            ++i;
        if (i == t.size())
            break;
        std::size_t b = i, up = 0;
        // Digits, signs and the bytes of "é" are word characters that are not capitals, so one of
        // them is enough to keep a word from being all capitals.
        for (; i < t.size() && !space(t[i]); ++i)
            up += t[i] >= 'A' && t[i] <= 'Z';
        all_upper = all_upper && up == i - b;
        no_mixed = no_mixed && (up == 0 || up == i - b);
        title = title && !(t[b] >= 'a' && t[b] <= 'z');
    }
    // The order of the tests decides: "AB" meets all three conditions and must come out as 2. A
    // text of blanks alone has no word to clear a flag, so it is 2 as well.
    return all_upper ? 2 : no_mixed ? 1 : title ? 3 : (t[0] >= 'a' && t[0] <= 'z') ? 5 : 4;
}

// One substitution per match on the whole changed text, as plainly as it can be said.
std::string preserve_reference(const std::string& subject, const std::string& pattern, const std::string& replacement,
                               std::uint32_t options, bool noempty, bool all, bool& failed)
{
    failed = false;
    // This return comes before the compilation, so an empty subject never reports a bad pattern.
    if (subject.empty())
        return subject;
    // The mode is chosen once, from the original subject. Inserting "é" into an ASCII subject
    // later doesn't switch to UTF, and such a run goes on byte by byte.
    if (!ascii(subject))
        options |= PCRE2_UTF | PCRE2_UCP;
    const bool utf = (options & PCRE2_UTF) != 0;
    code_holder re(pattern, options);
    if (!re.code) {
        failed = true;
        return subject;
    }
    const std::uint32_t mopts = noempty ? PCRE2_NOTEMPTY : 0;
    std::string w = subject;
    std::size_t p = 0;
    // Each turn searches the text as already changed, so lookbehinds and \b see earlier
    // insertions. With pattern \ba, replacement "!" and subject "aa", the first turn gives "!a";
    // the second "a" now follows a non-word character and matches too, giving "!!".
    for (;;) {
        const int rc = pcre2_match(re.code, reinterpret_cast<PCRE2_SPTR>(w.data()), w.size(), p, mopts, re.data, nullptr);
        if (rc == PCRE2_ERROR_NOMATCH)
            return w;
        if (rc < 0) {
            failed = true;
            return subject;
        }
        const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(re.data);
        const std::size_t i = ov[0], end = ov[1];
        // The extra 4096 bytes hold what the replacement adds and the terminating zero. A result
        // that doesn't fit makes the substitution return a negative code, which counts as a
        // failure.
        std::string n(w.size() + 4096, '\0');
        PCRE2_SIZE length = n.size();
        // PCRE2_SUBSTITUTE_MATCHED reuses the match just found, so text, start and match options
        // must equal those of the pcre2_match call. Without the global option one match is
        // replaced, and the output is the whole text. The two unset options turn missing groups
        // into empty text.
        const int sc = pcre2_substitute(re.code, reinterpret_cast<PCRE2_SPTR>(w.data()), w.size(), p,
                                        mopts | PCRE2_SUBSTITUTE_MATCHED | PCRE2_SUBSTITUTE_UNKNOWN_UNSET |
                                            PCRE2_SUBSTITUTE_UNSET_EMPTY,
                                        re.data, nullptr, reinterpret_cast<PCRE2_SPTR>(replacement.c_str()),
                                        PCRE2_ZERO_TERMINATED, reinterpret_cast<PCRE2_UCHAR*>(n.data()), &length);
        if (sc < 0) {
            failed = true;
            return subject;
        }
        n.resize(length);
        // Length of the inserted text: the new size less the unchanged parts on both sides.
        // Replacing bytes 1 to 2 of "baa" by "YY" gives 4 - 3 + 1 = 2. With an empty replacement,
        // 2 - 3 wraps around in unsigned arithmetic and adding 1 brings it back to 0.
        const std::size_t s = n.size() - w.size() + (end - i);
        const int from = case_class(w.substr(i, end - i));
        std::string ins = n.substr(i, s);
        // The insertion is recased only when its class differs from that of the matched text.
        // Classes 0 and 5 have no branch below, so after an empty match the replacement stays as
        // written. For a matched "A", "Ab cD" becomes "AB CD"; for "a" it becomes "ab cd".
        if (from != case_class(ins)) {
            bool start = true;
            for (std::size_t b = 0; b < ins.size(); ++b) {
                char& c = ins[b];
                auto up = [](char x) { return x >= 'a' && x <= 'z' ? static_cast<char>(x - 32) : x; };
                auto low = [](char x) { return x >= 'A' && x <= 'Z' ? static_cast<char>(x + 32) : x; };
                if (from == 1)
                    c = low(c);
                else if (from == 2)
                    c = up(c);
                else if (from == 3) {
                    // Only a blank starts a new word here, while case_class also splits at tabs
                    // and line ends. For a matched "Ab", "Ab cD" becomes "Ab Cd".
                    if (c == ' ') {
                        start = true;
                        continue;
                    }
                    c = start ? up(c) : low(c);
                    start = false;
                } else if (from == 4) {
                    // Stops at the first blank and leaves the rest as it is: "q Q" becomes "Q Q".
                    // Without a blank, find returns npos, which is never below b + 1.
                    if (ins.find(' ') < b + 1)
                        break;
                    c = b == 0 ? up(c) : low(c);
                }
            }
        }
        w = n.substr(0, i) + ins + n.substr(i + s);
        // The next search starts behind the insertion, so inserted text is seen by lookbehinds but
        // never replaced itself.
        p = i + s;
        // After an empty match the search must step over one character, or it would find the same
        // empty match forever. Pattern x* with replacement "x" turns "ab" into "xab", then "xaxb",
        // and returns there: no empty match is tried at the very end.
        if (i == end) {
            if (p >= w.size())
                return w;
            p += char_bytes(w, p, utf);
            if (p >= w.size())
                return w;
        }
        if (!all)
            return w;
    }
}

TEST_F(RegexReference, PreserveCaseOnePassMatchesPlainReference)
{
    const std::vector<std::string> patterns{"a",        "ab",       "[a-z]+",   "(a)(b)?", "\\ba",  "(?<=b)a",
                                            "(?<=ab )x", "x*",      "a|",       "^a",      "a$",    "\\w+",
                                            "(?<!a)b",  "é",        "\\s+",     "(?<n>a)b", "b\\b", "(*COMMIT)a"};
    // "$1", "$2" and "${n}" also meet patterns without such groups, where they must read as empty.
    // On (a)(b)? and "ab", "$2$1" gives "ba".
    const std::vector<std::string> replacements{"x", "YY", "$1z", "Ab cD", "é", "", "${n}!", "q Q", "$2$1"};
    std::mt19937 gen(11);
    std::uniform_int_distribution<int> pp(0, static_cast<int>(patterns.size()) - 1);
    std::uniform_int_distribution<int> rp(0, static_cast<int>(replacements.size()) - 1);
    std::uniform_int_distribution<int> coin(0, 3);
    for (int trial = 0; trial < 1500; ++trial) {
        // Every 60th trial doubles its text until it has 5000 to 9999 bytes. An empty text is left
        // out, since doubling it would never end.
        std::string subject = random_text(gen, 14);
        // Some long subjects, which PCRE2's compiled matcher takes.
        while (trial % 60 == 0 && !subject.empty() && subject.size() < 5000)
            subject += subject;
        const std::string& pattern = patterns[static_cast<std::size_t>(pp(gen))];
        const std::string& replacement = replacements[static_cast<std::size_t>(rp(gen))];
        const bool emptymatch = coin(gen) == 0, lineanchors = coin(gen) == 0, once = coin(gen) == 0;
        Ins in{text(subject.c_str()), text(pattern.c_str()), text(replacement.c_str()), text("preservecase")};
        if (emptymatch)
            in.push_back(text("emptymatch"));
        if (lineanchors)
            in.push_back(text("lineanchors"));
        if (once)
            in.push_back(text("once"));
        const W got = call1("regexprep", in);
        // These options must mirror what the builtin is asked for, or the two sides would match
        // differently. The UTF options are added by preserve_reference itself.
        std::uint32_t options = PCRE2_DUPNAMES | PCRE2_CASELESS | PCRE2_DOTALL | (lineanchors ? PCRE2_MULTILINE : 0);
        bool failed = false;
        const std::string want =
            preserve_reference(subject, pattern, replacement, options, !emptymatch, !once, failed);
        ASSERT_EQ(got->type, tc_char);
        const auto& m = got->get<matrix<char>>();
        // When the reference can't compile, match or substitute, the builtin is expected to return
        // the subject unchanged.
        EXPECT_EQ(std::string(m.begin(), m.end()), failed ? subject : want)
            << "subject '" << subject << "' pattern '" << pattern << "' replacement '" << replacement << "'"
            << (emptymatch ? " emptymatch" : "") << (lineanchors ? " lineanchors" : "") << (once ? " once" : "");
    }
}

TEST_F(RegexReference, MatchingChecksUtf8OnceWithTheSameMatches)
{
    const std::vector<std::string> patterns{".", "\\w+", "[éÜ]", "a|", "(?<=é)b", "\\b", "x*"};
    std::mt19937 gen(5);
    std::uniform_int_distribution<int> pp(0, static_cast<int>(patterns.size()) - 1);
    for (int trial = 0; trial < 800; ++trial) {
        std::string subject = random_text(gen, 30);
        while (trial % 40 == 0 && !subject.empty() && subject.size() < 5000)
            subject += subject;
        const std::string& pattern = patterns[static_cast<std::size_t>(pp(gen))];
        const zenvol::Outs got = zv::call("regexp", {text(subject.c_str()), text(pattern.c_str()), text("emptymatch")}, 2);
        // Plain: every attempt checks the whole subject.
        std::uint32_t options = PCRE2_DUPNAMES | PCRE2_DOTALL | (ascii(subject) ? 0 : PCRE2_UTF | PCRE2_UCP);
        code_holder re(pattern, options);
        ASSERT_TRUE(re.code);
        std::vector<double> starts, ends;
        std::size_t p = 0;
        for (;;) {
            const int rc =
                pcre2_match(re.code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), p, 0, re.data, nullptr);
            // A negative code is no match or an error; both end the reference lists.
            if (rc < 0)
                break;
            const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(re.data);
            // PCRE2 gives zero-based byte offsets with an exclusive end, the builtin one-based
            // positions with an inclusive end, so only the start is shifted. "é" at the front
            // gives 1 and 2, and an empty match at offset 3 gives 4 and 3.
            starts.push_back(static_cast<double>(ov[0] + 1));
            ends.push_back(static_cast<double>(ov[1]));
            p = ov[1];
            // Pattern a| on "b" matches empty at 0 and stops, as the step reaches the end. On "a"
            // it matches the letter first, and since p moved without a step, the empty match at
            // the end is still recorded as start 2, end 1.
            if (ov[0] == ov[1]) {
                p = ov[0] + char_bytes(subject, ov[0], (options & PCRE2_UTF) != 0);
                if (p >= subject.size())
                    break;
            }
        }
        const auto& s = got[0]->get<matrix<double>>();
        const auto& e = got[1]->get<matrix<double>>();
        EXPECT_EQ(std::vector<double>(s.begin(), s.end()), starts) << subject << " / " << pattern;
        EXPECT_EQ(std::vector<double>(e.begin(), e.end()), ends) << subject << " / " << pattern;
    }
}

// Puts a backslash before each character special to the ECMAScript grammar, so that a boundary
// such as "b]" or "$" is searched for literally.
std::string escaped(const std::string& t)
{
    std::string out;
    for (char c : t) {
        if (std::string(".*+?|{}[]()^$\\").find(c) != std::string::npos)
            out += '\\';
        out += c;
    }
    return out;
}

TEST_F(RegexReference, ExtractBetweenMatchesTheStandardIterator)
{
    // The line ends matter because the dot of the standard grammar doesn't match them, so the
    // reference finds no field that runs across one.
    static const std::vector<std::string> fragments{"a", "b", "[", "]", "\n", "\r", "ab", ".", "é", "$", "\\"};
    static const std::vector<std::string> bounds{"", "a", "[", "]", "ab", ".", "é", "$", "\\", "b]"};
    std::mt19937 gen(3);
    std::uniform_int_distribution<int> count(0, 12), pick(0, static_cast<int>(fragments.size()) - 1);
    std::uniform_int_distribution<int> bound(0, static_cast<int>(bounds.size()) - 1), coin(0, 1);
    for (int trial = 0; trial < 1500; ++trial) {
        std::string subject;
        for (int k = count(gen); k > 0; --k)
            subject += fragments[static_cast<std::size_t>(pick(gen))];
        const std::string& s = bounds[static_cast<std::size_t>(bound(gen))];
        const std::string& u = bounds[static_cast<std::size_t>(bound(gen))];
        const bool inclusive = coin(gen) == 1;
        const std::regex re(escaped(s) + "(.*?)" + escaped(u));
        std::vector<std::string> want;
        // After an empty match the iterator first tries a non-empty one at the same place. With
        // both boundaries empty, "ab" therefore gives "", "a", "", "b", "", and extractBetween has
        // to list the same.
        for (auto it = std::sregex_iterator(subject.begin(), subject.end(), re); it != std::sregex_iterator(); ++it)
            want.push_back(inclusive ? it->str(0) : it->str(1));
        Ins in{str(subject.c_str()), str(s.c_str()), str(u.c_str())};
        if (inclusive) {
            in.push_back(text("Boundaries"));
            in.push_back(text("inclusive"));
        }
        const W got = call1("extractBetween", in);
        ASSERT_EQ(got->type, tc_string);
        const auto& m = got->get<matrix<std::string>>();
        EXPECT_EQ(std::vector<std::string>(m.begin(), m.end()), want)
            << "subject '" << subject << "' start '" << s << "' end '" << u << "'";
    }
}

// A subject of more matches than the lists' first storage holds: every match
// and token is kept as the lists move to larger storage, on a first call and
// on the next one, which finds them grown.
TEST_F(RegexReference, LongSubjectsKeepEveryMatchAndToken)
{
    constexpr long n = 300000;
    std::string subject;
    std::vector<double> starts;
    for (long i = 0; i < n; ++i) {
        // Taken before the item is appended, plus one for one-based positions. "k0=0;" has five
        // bytes, so the first starts are 1 and 6.
        starts.push_back(static_cast<double>(subject.size() + 1));
        subject += "k" + std::to_string(i % 10) + "=" + std::to_string(i) + ";";
    }
    for (int call = 0; call < 2; ++call) {
        const zenvol::Outs got =
            zv::call("regexp", {text(subject.c_str()), text("(\\w)\\d=(\\d+)"), text("tokens"), text("start")}, 2);
        const auto& tokens = got[0]->get<cell_array>();
        ASSERT_EQ(tokens.numel(), n);
        // Tokens are checked at both ends and on the two sides of 262144, which is 2 to the 18th;
        // the starts below are compared in full.
        for (long i : {0L, 262143L, 262144L, n - 1}) {
            const auto& row = tokens[i]->get<cell_array>();
            ASSERT_EQ(row.numel(), 2);
            EXPECT_EQ(row[0]->as_string(), "k");
            EXPECT_EQ(row[1]->as_string(), std::to_string(i));
        }
        const auto& s = got[1]->get<matrix<double>>();
        EXPECT_EQ(std::vector<double>(s.begin(), s.end()), starts);
    }
}

} // namespace
