/*
 * Rewrites the matches of one or more patterns in each text of the first argument and returns a
 * value of the same kind. regexprep_options gathers texts, flags and the occurrence number in a
 * regexprep_call, and regexprep_run turns these into engine options and translated patterns.
 * text_replacer then holds a chain of regex_replacer steps that each text passes through, the
 * output of one step being the input of the next. The compiled patterns are shared through one
 * cache, which must outlive the chain. A pattern's own failure gives back the first argument as it
 * was.
 */
#include <deque>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "frame/frame.hpp"
#include "indexing/indexing.hpp"
#include "text/messages.hpp"
#include "text/regex_engine.hpp"
#include "text/text_functions.hpp"
#include "text/text_rows.hpp"
#include "zenvol/helpers.hpp"
#include "zenvol/text_values.hpp"

namespace zenvol {

ZV_REGISTER(regexprep, R"(
regexprep 用正则表达式替换文本。
    NEWSTR = regexprep(STR, EXPR, REPLACE, 选项...) 将 STR 每个文本中 EXPR 的匹配替换为 REPLACE。
    REPLACE 中 $N 表示第 N 个标记的文本，${name} 表示命名标记，$$ 表示一个 '$'；
    引用不存在或未参与匹配的标记时代入空文本。
    EXPR 含多个表达式时依次应用，每个使用 REPLACE 中对应的文本（只有一个时共用）。
    选项：'once' 只替换第一个匹配，整数 N 只替换第 N 个匹配，'ignorecase'，
    'preservecase'（替换文本采用被替换文本的大小写形式），'emptymatch'，
    'dotexceptnewline'，'lineanchors'，'freespacing'，'warnings'；选项词可以缩写。
    结果与 STR 的类型相同：字符行向量、字符串数组或字符向量元胞数组。
    示例：
        regexprep('abcabc', 'b', 'X')
        regexprep('abc', '(b)', '[$1]')
        regexprep('Hello World', 'world', 'there', 'preservecase')
)");

namespace {

constexpr const char* replace_text = "替代文本 replace 必须为字符向量、字符向量元胞数组或字符串数组。";
constexpr const char* pattern_replace_counts_differ = "当输入正则表达式 expression 和替代文本 replace 的数量都大于 1 时必须相同。";
// Each conflict has two texts, one for each order of the options; the option given later is named
// first.
constexpr const char* nth_with_all = "无法将 'Nth occurrence' 选项与 'all' 选项结合使用。";
constexpr const char* nth_with_once = "无法将 'Nth occurrence' 选项与 'once' 选项结合使用。";
constexpr const char* all_with_nth = "无法将 'all' 选项与 'Nth occurrence' 选项结合使用。";
constexpr const char* once_with_nth = "无法将 'once' 选项与 'Nth occurrence' 选项结合使用。";
constexpr const char* nth_twice = "匹配项替换下标只能出现一次。";
constexpr const char* preserve_with_matchcase = "无法将 'preservecase' 选项与 'matchcase' 选项结合使用。";
constexpr const char* preserve_with_ignorecase = "无法将 'preservecase' 选项与 'ignorecase' 选项结合使用。";
constexpr const char* matchcase_with_preserve = "无法将 'matchcase' 选项与 'preservecase' 选项结合使用。";
constexpr const char* ignorecase_with_preserve = "无法将 'ignorecase' 选项与 'preservecase' 选项结合使用。";

// 0-6 flags set to 1, 7-13 their opposites (index - 7) set to 0, 14 preservecase.
const std::vector<std::string>& regexprep_keywords()
{
    static const std::vector<std::string> words{
        "all", "nowarnings", "matchcase", "noemptymatch", "dotall", "stringanchors", "literalspacing",
        "once", "warnings", "ignorecase", "emptymatch", "dotexceptnewline", "lineanchors", "freespacing",
        "preservecase"};
    return words;
}
// The distance between a flag and its opposite as well as the first index of the opposites, so
// both halves of the table must keep the same order.
constexpr std::size_t regexprep_first_opposite = 7;
constexpr std::size_t preservecase_word = 14;
constexpr std::size_t all_word = 0, matchcase_word = 2, once_word = 7, ignorecase_word = 9;

struct regexprep_call {
    std::optional<text_views> subjects;
    std::vector<std::string> patterns, replacements;
    // Values are 0 or 1, except "matchcase", where 2 stands for 'preservecase'.
    std::map<std::string, long> flags;
    bool string_subject = false;
    // 0 replaces by the "all" flag; a positive number picks that one occurrence.
    long nth = 0;
};

void regexprep_options(const Ins& in, regexprep_call& c)
{
    c.string_subject = in[0]->type == tc_string;
    c.subjects.emplace(in[0], text_msg::regex_subject_text);
    c.patterns = read_texts(in[1], text_msg::regex_pattern_text);
    c.replacements = read_texts(in[2], replace_text);
    // Two patterns with three replacements are refused, but one pattern may have several:
    // text_replacer decides how they are used.
    if (c.replacements.size() >= 2 && c.patterns.size() > 1 && c.replacements.size() != c.patterns.size())
        frame::user_error(pattern_replace_counts_differ);

    const std::vector<std::string>& words = regexprep_keywords();
    bool nth_given = false;
    for (std::size_t k = 3; k < in.size(); ++k) {
        std::int64_t number = 0;
        bool numeric = true;
        // An option that as_int refuses is not an error yet; it is read as an option word below.
        try {
            number = in[k]->as_int();
        } catch (const std::exception&) {
            numeric = false;
        }
        if (numeric) {
            // Defaults are added only after this loop, so finding "all" here means the user gave
            // 'all' (1) or 'once' (0).
            auto all = c.flags.find("all");
            if (all != c.flags.end())
                frame::user_error(all->second == 1 ? nth_with_all : nth_with_once);
            if (nth_given)
                throw std::runtime_error(frame::tr(nth_twice));
            // Kept apart from c.nth, which is 0 both when no number was given and when the number
            // given is 0.
            nth_given = true;
            c.nth = static_cast<long>(number);
            continue;
        }
        if (!is_text_scalar(*in[k]))
            frame::user_error(text_msg::regex_option_text);
        std::string text = in[k]->as_string();
        const std::size_t idx = match_option_prefix(text, words, "regexprep");
        const std::string& word = words[idx];
        // Looked up before the word is acted on, because 'matchcase', 'ignorecase' and
        // 'preservecase' share this one flag with the values 1, 0 and 2.
        auto matchcase = c.flags.find("matchcase");
        if (idx == preservecase_word) {
            if (matchcase != c.flags.end()) {
                if (matchcase->second == 2)
                    frame::user_error(text_msg::regex_option_once, word);
                frame::user_error(matchcase->second == 1 ? preserve_with_matchcase : preserve_with_ignorecase);
            }
            c.flags["matchcase"] = 2;
            continue;
        }
        // Caught ahead of the general flag code, which would take the 2 for an earlier 'matchcase'
        // and report a repetition or the wrong pair of options.
        if ((idx == matchcase_word || idx == ignorecase_word) && matchcase != c.flags.end() && matchcase->second == 2)
            frame::user_error(idx == matchcase_word ? matchcase_with_preserve : ignorecase_with_preserve);
        if (c.nth > 0 && idx == all_word)
            frame::user_error(all_with_nth);
        if (c.nth > 0 && idx == once_word)
            frame::user_error(once_with_nth);
        if (idx < regexprep_first_opposite) {
            auto it = c.flags.find(word);
            if (it != c.flags.end()) {
                if (it->second != 0)
                    frame::user_error(text_msg::regex_option_once, word);
                frame::user_error(text_msg::regex_options_clash, word, words[idx + regexprep_first_opposite]);
            }
            c.flags[word] = 1;
        } else {
            // 'once', index 7, is stored as "all" = 0, and 'ignorecase', index 9, as "matchcase" =
            // 0.
            const std::string& flag = words[idx - regexprep_first_opposite];
            auto it = c.flags.find(flag);
            if (it != c.flags.end()) {
                if (it->second != 0)
                    frame::user_error(text_msg::regex_options_clash, word, flag);
                frame::user_error(text_msg::regex_option_once, word);
            }
            c.flags[flag] = 0;
        }
    }
    // A positive number excludes both 'all' and 'once' in either order, so this overwrites no
    // choice of the user.
    if (c.nth > 0)
        c.flags["all"] = 0;
    // emplace leaves flags that were given alone; the others become 1, which means case-sensitive,
    // all matches, no warnings. Later code reads the flags with at and relies on all seven being
    // there.
    for (std::size_t f = 0; f < regexprep_first_opposite; ++f)
        c.flags.emplace(words[f], 1);
}

// Every pattern applies to every text, in order; a pattern with several
// replacement texts ('once' or an occurrence) takes each in turn.
class text_replacer {
public:
    text_replacer(const regexprep_call& c, regex_cache& cache)
    {
        // Without a pattern or a replacement there are no steps, and apply returns its text as it
        // came.
        if (c.patterns.empty() || c.replacements.empty())
            return;
        if (c.patterns.size() == 1) {
            // 'once' or an occurrence: each replacement text takes the next first match.
            const bool each = c.nth >= 1 || c.flags.at("all") == 0;
            // With 'once', pattern 'a' and replacements 'x' and 'y', 'aaa' becomes 'xaa' and then
            // 'xya'. When all matches are replaced, the first step leaves nothing for the others,
            // so only the first replacement is used.
            for (std::size_t k = 0; k < (each ? c.replacements.size() : 1); ++k)
                steps_.emplace_back(c.patterns[0], c.replacements[k], c.flags, c.nth, cache);
            return;
        }
        // Pattern k takes replacement k, or the only one there is; the counts were checked in
        // regexprep_options.
        for (std::size_t k = 0; k < c.patterns.size(); ++k)
            steps_.emplace_back(c.patterns[k], c.replacements[c.replacements.size() == 1 ? 0 : k], c.flags, c.nth,
                                cache);
    }

    // The text with every step applied: valid until the next call.
    std::string_view apply(std::string_view text, unsigned options)
    {
        if (steps_.empty())
            return text;
        // options is a copy, so the UTF bits chosen for this text do not reach the next one.
        set_regexp_utf_mode(text, options);
        std::string_view result = steps_.front().apply(text, options);
        for (std::size_t k = 1; k < steps_.size(); ++k) {
            // The next step reads the previous result while writing its own storage.
            result = steps_[k].apply(result, options);
        }
        return result;
    }

private:
    // A deque, because regex_replacer can be neither copied nor moved, and a vector would have to
    // relocate its elements as it grows.
    std::deque<regex_replacer> steps_;
};

void regexprep_run(Outs& out, regexprep_call& c, const V& subject)
{
    unsigned options = regex_option::dupnames;
    // 'preservecase' also matches without regard to case; the value 2 reaches the steps through
    // the flags, where it selects the case form of the replacement.
    const long matchcase = c.flags.at("matchcase");
    if (matchcase == 0 || matchcase == 2)
        options |= regex_option::caseless;
    if (c.flags.at("dotall") != 0)
        options |= regex_option::dotall;
    if (c.flags.at("stringanchors") == 0)
        options |= regex_option::multiline;
    if (c.flags.at("literalspacing") == 0)
        options |= regex_option::extended;
    // Patterns and replacements are rewritten in place before text_replacer is built, since its
    // steps are constructed from these texts.
    for (std::string& p : c.patterns)
        p = translate_regexp_pattern(p);
    for (std::string& r : c.replacements)
        r = internal::parse_escape_string(r);

    // Declared before the replacer so that it is destroyed after it: each step keeps a reference
    // to this cache.
    regex_cache cache;
    text_replacer replacer(c, cache);
    const text_views& texts = *c.subjects;
    const long n = texts.size();

    // A char row (or the empty char array) stays one; a char array of several
    // rows gives a column cell, one text per row.
    if (!c.string_subject && is_char_row_text(*subject)) {
        frame::write_result(out, 0, char_row_value(replacer.apply(texts[0], options)));
        return;
    }
    text_values result(c.string_subject,
                             c.string_subject ? internal::getDimVec(subject) : internal::getTextDimVec(subject));
    // The loop sets one element per text by linear index, so a different count would miss elements
    // or run past the end.
    if (result.numel() != n)
        frame::internal_error("regexprep: the texts do not fill the dimensions");
    for (long k = 0; k < n; ++k) {
        // Only a hint to load the bytes of a text some iterations ahead; the bound keeps the index
        // inside the views.
        if (k + prefetch_distance < n)
            __builtin_prefetch(texts[k + prefetch_distance].data());
        // The view from apply is valid until the next call, so each result is stored before the
        // next text is processed.
        result.set(k, replacer.apply(texts[k], options));
    }
    // Written once all texts are done, so a failure at a later text leaves the output to the fault
    // handler.
    frame::write_result(out, 0, result.take());
}

} // namespace

void builtin_regexprep(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 3, 10, 1, 1);
    regexprep_call c;
    // Runs outside the guarded call: wrong options are raised to the user and do not return the
    // input.
    regexprep_options(in, c);
    // A pattern that does not compile or translate, or a malformed
    // replacement text, leaves the input unchanged; any other failure is raised.
    answer_pattern_faults([&] { regexprep_run(out, c, in[0]); },
                          [&](const char* why) {
                              // Silent unless 'warnings' was given, which stores 0 here.
                              if (c.flags.at("nowarnings") == 0)
                                  write_io_flush(ZENVOL_IO_IDENDIFIER, sprintf_to_string("%s\n", why));
                              // The whole first argument comes back, so one bad pattern among
                              // several also drops the replacements of the good ones.
                              frame::write_result(out, 0, *in[0]);
                          });
}

} // namespace zenvol
