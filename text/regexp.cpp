/*
 * Turns subject texts and patterns into the seven kinds of match output of two builtins that
 * differ in their default case handling. regexp_common has parse_regexp_options fill a regexp_call
 * with texts, flags and output slots, and run_regexp then matches the pairs of text and pattern
 * into byte extents. build_regexp_outputs cuts values from the subjects only for the outputs that
 * were asked for. Parsing has to finish first, because the later steps read flags and slots whose
 * defaults it has filled in. A pattern's own failure leaves this path and is answered from the
 * parsed slots by empty_output.
 */
#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/frame.hpp"
#include "frame/text_cells.hpp"
#include "indexing/indexing.hpp"
#include "text/messages.hpp"
#include "text/regex_engine.hpp"
#include "text/text.hpp"
#include "text/text_functions.hpp"
#include "zenvol/helpers.hpp"
#include "zenvol/structure.hpp"
#include "zenvol/text_values.hpp"

namespace zenvol {

namespace {

// Users read this text, and its list of outputs is in the order of the selector words below, which
// is also the order of the default outputs.
constexpr const char* help_regexp = R"(
regexp 在文本中匹配正则表达式（区分大小写）。
    [O1, ..., On] = regexp(STR, EXPR, 选项...) 在 STR 的每个文本中查找 EXPR 的匹配。
    输出依次为：匹配起始位置 start、结束位置 end、标记范围 tokenextents、
    匹配文本 match、标记 tokens、命名标记 names、匹配之间的文本 split；
    给出这些选项词时，输出按选项词的顺序排列。位置按 UTF-8 字节计，从 1 开始。
    其他选项：'once'（只找第一个匹配）、'ignorecase'、'emptymatch'、'dotexceptnewline'、
    'lineanchors'、'freespacing'、'warnings'、'forcecelloutput'，选项词可以缩写。
    STR 或 EXPR 含多个文本时，输出为元胞数组，每个元素对应一对文本。
    示例：
        regexp('abcab', 'ab')
        [tok, mat] = regexp('x12y3', '(\d)', 'tokens', 'match')
)";

constexpr const char* help_regexpi = R"(
regexpi 在文本中匹配正则表达式（不区分大小写）。
    [O1, ..., On] = regexpi(STR, EXPR, 选项...) 与 regexp 相同，但默认不区分大小写；
    给出 'matchcase' 时区分大小写。
    示例：
        regexpi('ABC', 'b')
        regexpi('Hello', 'h.', 'match')
)";

// Declared ahead because the registration table takes its address before the definition at the
// end.
void builtin_regexpi(Ins& in, Outs& out);

// Both functions first, then both helps.
const frame::family_registration regexp_family{
    {"regexp", &builtin_regexp, help_regexp},
    {"regexpi", &builtin_regexpi, help_regexpi},
};

constexpr const char* subject_pattern_counts_differ = "当输入文本 str 和正则表达式 expression 的数量都大于 1 时必须相同。";
// %s receives the option as the user typed it, lowered but not completed to the full keyword.
constexpr const char* too_few_outputs_for = "为 '%s' 选项指定的输出数不足。";

// The order decides the role: 0-6 selectors, 7-13 flags, 14-20 their
// opposites (index - 7), 21 forcecelloutput.
const std::vector<std::string>& regexp_keywords()
{
    static const std::vector<std::string> words{
        "start", "end", "tokenextents", "match", "tokens", "names", "split",
        "all", "nowarnings", "matchcase", "noemptymatch", "dotall", "stringanchors", "literalspacing",
        "once", "warnings", "ignorecase", "emptymatch", "dotexceptnewline", "lineanchors", "freespacing",
        "forcecelloutput"};
    return words;
}
// These indices restate the order of the keyword table. Moving or adding a word means changing
// them together, and each flag must stay exactly 7 places before its opposite.
constexpr std::size_t selector_count = 7;
constexpr std::size_t first_flag = 7;
constexpr std::size_t regexp_first_opposite = 14;
constexpr std::size_t force_cell_word = 21;

struct regexp_call {
    // Empty until parse_regexp_options constructs the views from the first argument.
    std::optional<text_views> subjects;
    std::vector<std::string> patterns;
    // Selector word to 0-based output position.
    std::map<std::string, long> output_keys;
    // Keyed by the positive words only: 'once' is kept as "all" = false. While options are read it
    // holds just what the user gave; afterwards it holds all seven flags.
    std::map<std::string, bool> flags;
    bool string_subject = false;
    bool force_cell = false;
};

void parse_regexp_options(const Ins& in, regexp_call& c, std::size_t nout, bool insensitive, const char* name)
{
    c.string_subject = in[0]->type == tc_string;
    // A cell of patterns asks for cell outputs even when it holds a single pattern; the word
    // 'forcecelloutput' sets the same field.
    c.force_cell = in[1]->type == tc_cell && in[1]->is_cell_of_char_vector();
    c.subjects.emplace(in[0], text_msg::regex_subject_text);
    try {
        internal::as_string_vector(c.patterns, in[1], true);
    } catch (const std::exception&) {
        frame::user_error(text_msg::regex_pattern_text);
    }
    const std::size_t subjects = static_cast<std::size_t>(c.subjects->size());
    // A count of 1 is shared by the other side: 3 texts with 1 pattern make 3 pairs, while 3 texts
    // with 2 patterns are refused.
    if (subjects >= 2 && c.patterns.size() >= 2 && subjects != c.patterns.size())
        frame::user_error(subject_pattern_counts_differ);

    const std::vector<std::string>& words = regexp_keywords();
    // Counts the outputs already claimed by selectors, so it is also the position the next
    // selector gets.
    long next_slot = 0;
    for (std::size_t k = 2; k < in.size(); ++k) {
        if (!is_text_scalar(*in[k]))
            frame::user_error(text_msg::regex_option_text);
        std::string text = in[k]->as_string();
        const std::size_t idx = match_option_prefix(text, words, name);
        const std::string& word = words[idx];
        if (idx == force_cell_word) {
            c.force_cell = true;
        } else if (idx < selector_count) {
            if (c.output_keys.count(word))
                frame::user_error(text_msg::regex_option_once, text);
            // With one output, 'match' takes slot 0 and a following 'tokens' finds next_slot equal
            // to nout.
            if (static_cast<std::size_t>(next_slot) == nout)
                frame::user_error(too_few_outputs_for, text);
            // Order of appearance decides the position: 'tokens', 'match' gives tokens slot 0 and
            // match slot 1.
            c.output_keys[word] = next_slot++;
        } else if (idx < regexp_first_opposite) {
            // The stored value tells how the flag was set before: true means this same word came
            // twice, false means its opposite came first, and each case has its own message.
            auto it = c.flags.find(word);
            if (it != c.flags.end()) {
                if (it->second)
                    frame::user_error(text_msg::regex_option_once, text);
                frame::user_error(text_msg::regex_options_clash, word, words[idx + 7]);
            }
            c.flags[word] = true;
        } else {
            // Index 14 'once' maps to 7 'all', and 16 'ignorecase' to 9 'matchcase'. The test
            // below mirrors the one above: here a stored true is the clash and a stored false the
            // repetition.
            const std::string& flag = words[idx - 7];
            auto it = c.flags.find(flag);
            if (it != c.flags.end()) {
                if (it->second)
                    frame::user_error(text_msg::regex_options_clash, word, flag);
                frame::user_error(text_msg::regex_option_once, text);
            }
            c.flags[flag] = false;
        }
    }
    // Slots without a selector take the unused ones in keyword order.
    for (std::size_t s = 0; s < selector_count && static_cast<std::size_t>(next_slot) < nout; ++s)
        if (!c.output_keys.count(words[s]))
            c.output_keys[words[s]] = next_slot++;
    // Flags that were not given become true, except matchcase in the case-insensitive builtin. An
    // explicit 'matchcase' is already in the map and so wins there.
    for (std::size_t f = first_flag; f < regexp_first_opposite; ++f)
        if (!c.flags.count(words[f]))
            c.flags[words[f]] = !(insensitive && words[f] == "matchcase");
}

// ---- values of one pair ------------------------------------------------------------

// Char rows end at their first byte 0, as the host's char-row constructor reads them.
std::string_view cut_at_nul(std::string_view text)
{
    // An empty view may carry a null data pointer, which memchr must not be given.
    if (text.empty())
        return text;
    const void* nul = std::memchr(text.data(), 0, text.size());
    return nul ? text.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - text.data())) : text;
}

// No elements give 0-by-0, not 1-by-0.
dim_vec row_dims(std::size_t n) { return n ? dim_vec{1, static_cast<long>(n)} : dim_vec{0, 0}; }

// The end is exclusive: extent 2 to 5 covers three bytes, and equal ends give the empty text. The
// result is a view into the subject and is valid only as long as it.
std::string_view extent_text(std::string_view subject, const match_extent& e)
{
    return subject.substr(static_cast<std::size_t>(e.start), static_cast<std::size_t>(e.end - e.start));
}

// A row of texts cut from the subject: a string array for string subjects, a
// cell of char rows otherwise.
zo_obj text_row(std::string_view subject, const match_extent* extents, std::size_t count, bool strings, long rows,
                long cols)
{
    // Callers pass rows and cols whose product is count, so the loop sets each element once.
    text_values row(strings, rows, cols);
    for (std::size_t k = 0; k < count; ++k) {
        const std::string_view t = extent_text(subject, extents[k]);
        row.set(static_cast<long>(k), strings ? t : cut_at_nul(t));
    }
    return row.take();
}

// The 0-based exclusive end equals the 1-based inclusive end, so only starts are shifted: extent 0
// to 2 gives 1 and 2. An empty match at byte 3 gives start 4 and end 3.
zo_obj offsets(const match_list<match_extent>& matches, bool starts)
{
    // The elements start uninitialized, which is sound only because the loop writes each of them.
    auto m = std::make_shared<matrix<double>>(row_dims(matches.size()), uninitialized);
    for (std::size_t k = 0; k < matches.size(); ++k)
        (*m)[static_cast<long>(k)] = starts ? static_cast<double>(matches[k].start + 1)
                                            : static_cast<double>(matches[k].end);
    return zo_obj(tc_double, std::move(m));
}

// One cell per match up to the last match that has a token, each a k-by-2 matrix stored column by
// column: the k starts come first, then the k ends. Tokens 0 to 1 and 2 to 4 are stored as 1, 3,
// 1, 4.
zo_obj token_extents(const matchData& d)
{
    auto c = frame::unfilled_cell(row_dims(d.token_rows));
    for (std::size_t i = 0; i < d.token_rows; ++i) {
        const match_extent* list = d.tokens_of(i);
        const long k = static_cast<long>(d.token_count(i));
        // A match without tokens that lies before the last one with tokens gets a 0-by-2 matrix,
        // so cell i still belongs to match i.
        auto m = make_payload<matrix<double>>(k, 2L, uninitialized);
        for (long r = 0; r < k; ++r) {
            (*m)[r] = static_cast<double>(list[r].start + 1);
            (*m)[r + k] = static_cast<double>(list[r].end);
        }
        (*c)[static_cast<long>(i)] = make_value(tc_double, std::move(m));
    }
    return zo_obj(tc_cell, std::move(c));
}

zo_obj token_texts(const matchData& d, std::string_view subject, bool strings)
{
    const std::size_t n = d.matches.size();
    if (n == 0)
        return strings ? zo_obj(tc_string, nullptr) : zo_obj(tc_cell, nullptr);
    // Matches without any token: one empty row per match.
    const bool none = d.token_rows == 0;
    // With 3 matches of which only the first has a token, token_rows is 1 and the cell holds one
    // row. With no token in any match it holds 3 empty rows.
    const std::size_t t = none ? n : d.token_rows;
    auto c = frame::unfilled_cell(dim_vec{1, static_cast<long>(t)});
    for (std::size_t i = 0; i < t; ++i) {
        // A count of 0 keeps text_row from reading the extent pointer, which has nothing behind it
        // when no tokens were recorded.
        const std::size_t count = none ? 0 : d.token_count(i);
        (*c)[static_cast<long>(i)] = make_value(
            text_row(subject, d.tokens_of(i), count, strings, 1, static_cast<long>(count)));
    }
    return zo_obj(tc_cell, std::move(c));
}

zo_obj name_struct(const matchData& d, std::string_view subject, bool strings)
{
    // The struct array is as wide as the longest value list among the named groups; groups without
    // a name have no field and do not count.
    std::size_t w = 0;
    for (const named_token& t : d.names)
        if (!t.name.empty())
            w = std::max(w, t.values.size());
    auto s = std::make_shared<structure>(row_dims(w));
    for (const named_token& t : d.names) {
        if (t.name.empty())
            continue;
        matrix<W>& field = s->create_field_table(t.name);
        for (std::size_t j = 0; j < w; ++j) {
            // A group whose list is shorter than the array is filled up with empty texts, so each
            // field has a value in every element.
            const std::string_view value = j < t.values.size() ? extent_text(subject, t.values[j]) : std::string_view();
            field[static_cast<long>(j)] = strings ? make_value(std::string(value))
                                                  : make_char_row(cut_at_nul(value));
        }
    }
    return zo_obj(tc_struct, std::move(s));
}

// n matches cut the subject into n + 1 pieces, empty ones included. In 'a1b' with the match 1 to
// 2, the pieces are bytes 0 to 1 and 2 to 3, 'a' and 'b'.
zo_obj split_pieces(const matchData& d, std::string_view subject, bool strings)
{
    const std::size_t n = d.matches.size();
    // Without a match the single piece is the whole subject: a plain string for string subjects, a
    // one-element cell otherwise.
    if (n == 0) {
        if (strings)
            return zo_obj(std::string(subject));
        auto c = frame::unfilled_cell(dim_vec{1, 1});
        (*c)[0] = make_char_row(cut_at_nul(subject));
        return zo_obj(tc_cell, std::move(c));
    }
    text_values pieces(strings, dim_vec{1, static_cast<long>(n + 1)});
    std::size_t from = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const match_extent& m = d.matches[k];
        const std::size_t to = static_cast<std::size_t>(m.start);
        // The lengths are unsigned, so a match starting before from would wrap to a huge count;
        // the test gives an empty piece instead.
        const std::string_view t = to > from ? subject.substr(from, to - from) : std::string_view();
        pieces.set(static_cast<long>(k), strings ? t : cut_at_nul(t));
        // The maximum keeps from from moving backwards, whatever the extents are.
        from = std::max(from, static_cast<std::size_t>(m.end));
    }
    // A match that reaches the end of the subject leaves an empty last piece.
    const std::string_view last = from < subject.size() ? subject.substr(from) : std::string_view();
    pieces.set(static_cast<long>(n), strings ? last : cut_at_nul(last));
    return pieces.take();
}

// Selectors come from the keyword table, so the final return stands for "split", the one word not
// tested.
zo_obj regexp_output_value(const match_results& r, const std::string& selector, std::size_t pair,
                           std::string_view subject)
{
    const matchData& d = r.results[pair];
    const bool strings = r.string_subject != 0;
    if (selector == "start" || selector == "end")
        return offsets(d.matches, selector == "start");
    if (selector == "tokenextents")
        return token_extents(d);
    if (selector == "match")
        return text_row(subject, d.matches.data(), d.matches.size(), strings, d.matches.empty() ? 0 : 1,
                        static_cast<long>(d.matches.size()));
    if (selector == "tokens")
        return token_texts(d, subject, strings);
    if (selector == "names")
        return name_struct(d, subject, strings);
    return split_pieces(d, subject, strings);
}

void build_regexp_outputs(const match_results& r, Outs& out, const text_views& subjects,
                          const dim_vec& dims, bool force_cell)
{
    const std::vector<std::string>& words = regexp_keywords();
    const std::size_t pairs = r.results.size();
    for (std::size_t s = 0; s < selector_count; ++s) {
        auto slot = r.output_keys.find(words[s]);
        if (slot == r.output_keys.end())
            continue;
        const std::size_t k = static_cast<std::size_t>(slot->second);
        // A single pair is answered with the bare value; several pairs, or a forced cell, wrap the
        // values in a cell of shape dims.
        if (!force_cell && pairs == 1) {
            frame::write_result(out, k, regexp_output_value(r, words[s], 0, subjects[0]));
            continue;
        }
        auto c = std::make_shared<cell_array>(dims);
        const std::size_t cells = static_cast<std::size_t>(c->numel());
        for (std::size_t i = 0; i < pairs && i < cells; ++i)
            (*c)[static_cast<long>(i)] = make_value(
                regexp_output_value(r, words[s], i, subjects[subjects.size() == 1 ? 0 : static_cast<long>(i)]));
        frame::write_result(out, k, zo_obj(tc_cell, std::move(c)));
    }
}

void run_regexp(Outs& out, regexp_call& c, const dim_vec& dims)
{
    // Lets several groups of one pattern share a name, which PCRE2 otherwise refuses to compile.
    unsigned options = regex_option::dupnames;
    if (!c.flags["matchcase"])
        options |= regex_option::caseless;
    if (c.flags["dotall"])
        options |= regex_option::dotall;
    // This flag and literalspacing work in reverse: the engine bit is set when the flag is off,
    // that is for 'lineanchors' and 'freespacing'.
    if (!c.flags["stringanchors"])
        options |= regex_option::multiline;
    if (!c.flags["literalspacing"])
        options |= regex_option::extended;
    // Translation may throw regex_escape_error; it runs before any output is written, so the
    // caller can still answer with empty outputs.
    for (std::string& p : c.patterns)
        p = translate_regexp_pattern(p);

    const text_views& subjects = *c.subjects;
    const std::size_t ns = static_cast<std::size_t>(subjects.size()), np = c.patterns.size();
    const std::size_t pairs = ns == 0 || np == 0 ? 0 : std::max(ns, np);
    // The lists of extents are kept from one call to the next: a call over a
    // long text finds them grown already.
    thread_local match_results r;
    // r still holds the previous call's data, so each field is set again here, and the lists of
    // each pair are cleared before matching, because regexp_match appends.
    r.string_subject = c.string_subject;
    r.output_keys = c.output_keys;
    r.results.resize(pairs);
    // Only the lists that the selected outputs read.
    unsigned record = 0;
    // start, end, match and split read only the match extents, so they need neither bit.
    if (c.output_keys.count("tokens") || c.output_keys.count("tokenextents"))
        record |= match_record::tokens;
    if (c.output_keys.count("names"))
        record |= match_record::names;
    // Lives for this call only: one pattern over many texts is compiled once per option word.
    regex_cache cache;
    for (std::size_t i = 0; i < pairs; ++i) {
        const std::string_view subject = subjects[ns == 1 ? 0 : static_cast<long>(i)];
        // A single shared subject needs its UTF bits set once, at the first pair. With several
        // subjects they are recomputed for each, since an ASCII text may follow a UTF-8 one.
        if (ns > 1 || i == 0)
            set_regexp_utf_mode(subject, options);
        matchData& d = r.results[i];
        clear_match_data(d);
        regexp_match(subject, c.patterns[np == 1 ? 0 : i], d, options, c.flags, &cache, record);
    }
    // Outputs are built only after all pairs have matched, so a bad pattern in a later pair leaves
    // none of them half written.
    build_regexp_outputs(r, out, subjects, dims, c.force_cell);
}

// The outputs of a call whose matching failed.
zo_obj empty_output(const std::string& selector, bool strings)
{
    if (selector == "start" || selector == "end")
        return zo_obj(tc_double, nullptr);
    if (selector == "tokenextents")
        return zo_obj(tc_cell, nullptr);
    if (selector == "match")
        return strings ? zo_obj(tc_string, nullptr) : zo_obj(tc_cell, nullptr);
    if (selector == "names")
        return zo_obj(tc_struct, std::make_shared<structure>(dim_vec{0, 0}));
    return zo_obj(tc_string, nullptr);
}

void regexp_common(Ins& in, Outs& out, bool insensitive)
{
    frame::check_counts(in, out, 2, 17, 1, 7);
    regexp_call c;
    parse_regexp_options(in, c, out.size(), insensitive, insensitive ? "regexpi" : "regexp");

    // No texts means no matching: each output is an empty-valued cell with the dimensions of the
    // first argument, and the patterns are not even compiled.
    if (c.subjects->size() == 0) {
        const dim_vec d = in[0]->base()->dims();
        for (std::size_t k = 0; k < out.size(); ++k)
            frame::write_result(out, k, zo_obj(tc_cell, std::make_shared<cell_array>(d)));
        return;
    }
    // Texts, not char rows, give the shape: a char array of r rows holds r texts.
    dim_vec dims{1, 1};
    const std::size_t subjects = static_cast<std::size_t>(c.subjects->size());
    // The side with more texts gives the shape: one text against a 2-by-2 cell of patterns gives
    // 2-by-2 outputs. Equal counts take the shape of the patterns.
    if (subjects > 1 || c.patterns.size() > 1)
        dims = subjects > c.patterns.size() ? internal::getTextDimVec(in[0]) : internal::getTextDimVec(in[1]);

    // A pattern that does not compile or translate gives empty outputs; any
    // other failure is raised.
    answer_pattern_faults([&] { run_regexp(out, c, dims); },
                          [&](const char* why) {
                              // nowarnings defaults to true, so the reason is printed only after
                              // an explicit 'warnings'.
                              if (!c.flags["nowarnings"])
                                  write_io_flush(ZENVOL_IO_IDENDIFIER, sprintf_to_string("%s\n", why));
                              // The slots were assigned by the parse, which runs outside the
                              // guarded call; bad options are therefore raised and never answered
                              // with empty outputs.
                              for (const auto& [selector, slot] : c.output_keys)
                                  frame::write_result(out, static_cast<std::size_t>(slot),
                                                      empty_output(selector, c.string_subject));
                          });
}

} // namespace

void builtin_regexp(Ins& in, Outs& out) { regexp_common(in, out, false); }

namespace {
// Has to sit in the unnamed namespace to define the function declared near the top.
void builtin_regexpi(Ins& in, Outs& out) { regexp_common(in, out, true); }
} // namespace

} // namespace zenvol
