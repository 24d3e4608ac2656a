/*
 * Tests each text of the first argument against a list of patterns and returns one logical flag
 * per text. Both builtins check their arguments, read the optional 'IgnoreCase' pair, and pass
 * their own test function to write_flags. That shared routine folds case when asked and runs the
 * test over ranges of texts. Matching works on bytes, and one matching pattern is enough for true.
 */
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "frame/frame.hpp"
#include "text/messages.hpp"
#include "text/text_functions.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

// Declared ahead because the registration table takes their addresses, and outside the unnamed
// namespace so that they name the functions defined at the end.
void builtin_contains(Ins& in, Outs& out);
void builtin_startsWith(Ins& in, Outs& out);

namespace {

constexpr const char* help_contains = R"(
contains 判断文本中是否含有某个模式。
    TF = contains(STR, PAT) 对 STR 的每个文本，若含有 PAT 中的任意一个文本则为 true。
    TF = contains(STR, PAT, 'IgnoreCase', true) 比较时不区分 ASCII 字母的大小写。
    空模式包含在每个文本中；结果为逻辑数组，与 STR 的文本维度相同。
    示例：
        contains('hello world', 'lo w')
        contains({'abc', 'xyz'}, 'b')
)";

constexpr const char* help_startsWith = R"(
startsWith 判断文本是否以某个模式开头。
    TF = startsWith(STR, PAT) 对 STR 的每个文本，若以 PAT 中的任意一个文本开头则为 true。
    TF = startsWith(STR, PAT, 'IgnoreCase', true) 比较时不区分 ASCII 字母的大小写。
    示例：
        startsWith('hello', 'he')
        startsWith(["ab" "cd"], ["c" "a"])
)";


const frame::family_registration contains_family{
    {"contains", &builtin_contains, help_contains},
    {"startsWith", &builtin_startsWith, help_startsWith},
};

// Moves 'A' to 'Z' up by 32, as 65 to 97, whatever the locale. The bytes of multibyte UTF-8
// characters lie outside that range and stay unchanged.
void lower_ascii(std::string& s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
}

// The two early returns give the same answers find would: an empty pattern is found anywhere, a
// pattern longer than the text nowhere.
bool text_contains_pattern(std::string_view text, const std::string& pattern)
{
    if (pattern.empty())
        return true;
    if (pattern.size() > text.size())
        return false;
    return text.find(pattern) != std::string_view::npos;
}

// An empty pattern list gives false, since any_of finds nothing to satisfy.
bool text_contains_any(std::string_view text, const std::vector<std::string>& patterns)
{
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const std::string& p) { return text_contains_pattern(text, p); });
}

bool text_starts_with_any(std::string_view text, const std::vector<std::string>& patterns)
{
    // starts_with, not memcmp: an empty text's view may hold no address at all.
    return std::any_of(patterns.begin(), patterns.end(), [&](const std::string& p) { return text.starts_with(p); });
}

// The flags of every text in storage order; case folded on both sides when asked.
template <class Test>
void write_flags(const text_views& texts, std::vector<std::string>& patterns, bool ignore_case,
                 const dim_vec& dims, Outs& out, Test test)
{
    // Patterns are folded in place once, before the ranges start, so the workers merely read them.
    if (ignore_case) {
        for (std::string& p : patterns)
            lower_ascii(p);
    }
    auto m = std::make_shared<matrix<logical>>(dims);
    // The smaller count keeps both the flags and the texts within bounds when the dimensions and
    // the number of texts differ.
    const long n = std::min(m->numel(), texts.size());
    if (!patterns.empty()) {
        logical* flags = m->data();
        // A range writes just its own flags[k] and keeps its own folded buffer, so ranges share
        // nothing they modify. The buffer is reused from one text to the next.
        texts::split_texts(n, texts_per_thread, [&](long from, long to) {
            std::string folded;
            for (long k = from; k < to; ++k) {
                if (ignore_case) {
                    folded.assign(texts[k]);
                    lower_ascii(folded);
                    flags[k] = test(folded, patterns);
                } else {
                    flags[k] = test(texts[k], patterns);
                }
            }
        });
    }
    frame::write_result(out, 0, zo_obj(tc_logical, std::move(m)));
}

} // namespace

void builtin_contains(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 2, 4, 1, 1);
    // Three arguments pass the count check but leave an option name without its value.
    if (in.size() == 3)
        frame::user_error(text_msg::option_value_missing);
    if (!internal::isCharArrayOrStringArrayOrCharCellArray(in[0]))
        frame::user_error("第一个参数 必须为文本。");
    if (!internal::isCharArrayOrStringArrayOrCharCellArray(in[1]))
        frame::user_error("搜索词 必须为文本或模式数组。");
    bool ignore_case = false;
    if (in.size() == 4) {
        constexpr const char* bad_value = "'IgnoreCase' 值必须为逻辑标量。";
        const std::string name = read_text_scalar(in[2], bad_value);
        // A failed conversion is reported as the option's own error. The value is converted before
        // the name is compared, so a bad value is reported ahead of a wrong name.
        try {
            ignore_case = in[3]->as_bool();
        } catch (const std::exception&) {
            frame::user_error(bad_value);
        }
        // The name must match exactly, including its case.
        if (name != "IgnoreCase")
            frame::user_error("参数名称必须为 'IgnoreCase'。");
    }
    const text_views texts(in[0], text_msg::not_string_array);
    std::vector<std::string> patterns = read_texts(in[1], text_msg::not_string_array);
    // An empty char array counts as one text here and gets a 1-by-1 result; startsWith takes its
    // dimensions from getTextDimVec in all cases.
    const bool empty_char = in[0]->type == tc_char && in[0]->base()->is_empty();
    const dim_vec dims = empty_char ? dim_vec{1, 1} : internal::getTextDimVec(in[0]);
    write_flags(texts, patterns, ignore_case, dims, out, text_contains_any);
}

void builtin_startsWith(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 2, 4, 1, 1);
    const bool ignore_case = read_flag_pair(in, "IgnoreCase", "输入参数名称必须为文本标量'IgnoreCase'。",
                                            "'IgnoreCase' 的值必须为逻辑标量。");
    const text_views texts(in[0], text_msg::first_argument_text);
    std::vector<std::string> patterns = read_texts(in[1], "第二个参数必须为文本。");
    write_flags(texts, patterns, ignore_case, internal::getTextDimVec(in[0]), out, text_starts_with_any);
}

} // namespace zenvol
