/*
 * Parses trailing call arguments in two styles: bare option words and name-value pairs. Both
 * parsers are declared option by option first, then parse walks the arguments from index first,
 * resolves each word through strings_input_match_prefix and throws std::invalid_argument on the
 * first one it cannot accept. The outcome is kept in options_ as well as returned, so the query
 * methods describe the latest parse, and each new parse resets it.
 */
#include <algorithm>
#include <stdexcept>

#include "zenvol/helpers.hpp"

namespace zenvol::internal {

namespace {

// Folds ASCII only, so bytes of a multi-byte character must match exactly.
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_nocase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return ascii_lower(x) == ascii_lower(y);
           });
}

bool prefix_nocase(const std::string& p, const std::string& s)
{
    return p.size() <= s.size() && equal_nocase(p, s.substr(0, p.size()));
}

// The text of a char row or string scalar; false for anything else.
bool word_of(const zo_obj& v, std::string& text)
{
    // An empty char array of any shape is let through to as_string; a non-empty one must be a
    // single vector.
    if (v.type == tc_char && !v.is_char_vector() && v.base()->numel() != 0)
        return false;
    if (v.type != tc_char && v.type != tc_string)
        return false;
    // Failure to read as one text becomes false, which lets each caller report it in its own
    // words.
    try {
        text = v.as_string();
        return true;
    } catch (const std::invalid_argument&) {
        return false;
    }
}

[[noreturn]] void refuse(const std::string& text) { throw std::invalid_argument(text); }

} // namespace

// Finds text among candidates, ignoring case and accepting an unambiguous abbreviation; flag
// narrows this to exact, case-sensitive equality. On failure idx is -1.
bool strings_input_match_prefix(const std::string& text, const std::vector<std::string>& candidates, int& idx,
                                bool flag)
{
    idx = -1;
    if (text.empty())
        return false;
    // Whole matches go first, or a candidate that begins another could not be chosen: with "row"
    // and "rows", the text "row" would count as ambiguous.
    for (std::size_t k = 0; k < candidates.size(); ++k)
        if (flag ? text == candidates[k] : equal_nocase(text, candidates[k])) {
            idx = static_cast<int>(k);
            return true;
        }
    if (flag)
        return false;
    int found = -1;
    for (std::size_t k = 0; k < candidates.size(); ++k)
        if (prefix_nocase(text, candidates[k])) {
            // A second candidate with this prefix makes it ambiguous: "r" fails for "rows" and
            // "right", while "ro" finds "rows".
            if (found >= 0)
                return false;
            found = static_cast<int>(k);
        }
    idx = found;
    return found >= 0;
}

// ---- StringArgParser ----------------------------------------------------------

void StringArgParser::add_option(const std::string& name) { options_.push_back({name, {}, 0, -1}); }

// The order of words matters, since parse reports a word by its position in this list.
void StringArgParser::add_option(const std::string& name, const std::vector<std::string>& words)
{
    options_.push_back({name, words, 0, -1});
}

std::map<std::string, int> StringArgParser::parse(const Ins& in, int first)
{
    // Each bare word names a flag or a word of one group.
    std::vector<std::string> all;
    // Runs parallel to all: entry i holds the option that word i belongs to and the value it sets.
    // With flag "stable" followed by a group of "rows" and "cols", "cols" is entry 2 and maps to
    // option 1, value 1.
    std::vector<std::pair<std::size_t, int>> owner;
    for (std::size_t o = 0; o < options_.size(); ++o) {
        options_[o].value = 0;
        options_[o].position = -1;
        if (options_[o].words.empty()) {
            all.push_back(options_[o].name);
            owner.emplace_back(o, 1);
        } else {
            for (std::size_t w = 0; w < options_[o].words.size(); ++w) {
                all.push_back(options_[o].words[w]);
                owner.emplace_back(o, static_cast<int>(w));
            }
        }
    }
    for (std::size_t k = first < 0 ? 0 : static_cast<std::size_t>(first); k < in.size(); ++k) {
        std::string word;
        if (!word_of(*in[k], word))
            refuse("选项必须为字符向量或字符串标量。");
        int idx = -1;
        if (!strings_input_match_prefix(word, all, idx, false))
            refuse("无法识别的选项 '" + word + "'。");
        option& o = options_[owner[static_cast<std::size_t>(idx)].first];
        // A later word of the same group replaces an earlier one.
        o.value = owner[static_cast<std::size_t>(idx)].second;
        // The position counts from the start of in, not from first.
        o.position = static_cast<long>(k);
    }
    std::map<std::string, int> result;
    // An absent group reports 0, the same as its first word; is_default_value tells the two apart.
    for (const option& o : options_)
        result[o.name] = o.value;
    return result;
}

bool StringArgParser::is_default_value(const std::string& name) const { return index(name) < 0; }

// Gives -1 both for an option not supplied and for a name never declared.
long StringArgParser::index(const std::string& name) const
{
    for (const option& o : options_)
        if (o.name == name)
            return o.position;
    return -1;
}

// ---- NameValueParser ------------------------------------------------------------

void NameValueParser::add_string_opt_option(const std::string& name, const std::vector<std::string>& words)
{
    // The value is an index into words, and the default 0 means the first word.
    options_.push_back({name, kind::words, words, 0, 0, nullptr, false});
}

void NameValueParser::add_logical_option(const std::string& name, bool dflt, check_fn check)
{
    // check runs on supplied values only; the default is taken as given.
    options_.push_back({name, kind::logical, {}, dflt, dflt, std::move(check), false});
}

void NameValueParser::add_generic_object_option(const std::string& name, V dflt, check_fn check)
{
    options_.push_back({name, kind::object, {}, dflt, dflt, std::move(check), false});
}

std::map<std::string, NameValueParser::value> NameValueParser::parse(const Ins& in, int first)
{
    for (option& o : options_) {
        o.current = o.dflt;
        o.given = false;
    }
    std::vector<std::string> names;
    for (const option& o : options_)
        names.push_back(o.name);
    const std::size_t start = first < 0 ? 0 : static_cast<std::size_t>(first);
    // The size test comes first because the subtraction is unsigned. With first 1 and four
    // arguments, three are left and the call is refused.
    if (in.size() > start && (in.size() - start) % 2 != 0)
        refuse("名称-值参数必须成对出现。");
    for (std::size_t k = start; k + 1 < in.size(); k += 2) {
        std::string name;
        if (!word_of(*in[k], name))
            refuse("参数名称必须为字符向量或字符串标量。");
        int idx = -1;
        if (!strings_input_match_prefix(name, names, idx, false))
            refuse("无法识别的参数名称 '" + name + "'。");
        // names was filled in the order of options_, so idx fits both. A name given twice keeps
        // its last value.
        option& o = options_[static_cast<std::size_t>(idx)];
        const V& v = in[k + 1];
        switch (o.k) {
        case kind::words: {
            std::string word;
            int w = -1;
            if (!word_of(*v, word) || !strings_input_match_prefix(word, o.words, w, false))
                refuse("参数 '" + o.name + "' 的值无效。");
            o.current = w;
            break;
        }
        case kind::logical: {
            // payload is tested before base() is used, and the value must have exactly one
            // element.
            bool ok = v->payload && v->base()->numel() == 1 && (v->type == tc_logical || is_dense_code(v->type));
            double d = 0;
            if (ok) {
                try {
                    d = v->as_double();
                } catch (const std::invalid_argument&) {
                    ok = false;
                }
            }
            // A numeric value must be exactly 0 or 1; a logical one needs no such test.
            if (!ok || (v->type != tc_logical && d != 0 && d != 1))
                refuse("参数 '" + o.name + "' 的值必须为逻辑标量。");
            if (o.check && !o.check(v))
                refuse("参数 '" + o.name + "' 的值无效。");
            o.current = d != 0;
            break;
        }
        // Without a check function, any value is accepted as it comes.
        case kind::object:
            if (o.check && !o.check(v))
                refuse("参数 '" + o.name + "' 的值无效。");
            o.current = v;
            break;
        }
        // Set even when the supplied value equals the default, so is_default_value means "not
        // given".
        o.given = true;
    }
    std::map<std::string, value> result;
    for (const option& o : options_)
        result[o.name] = o.current;
    return result;
}

// Unlike StringArgParser, an undeclared name throws here.
const NameValueParser::option& NameValueParser::find(const std::string& name) const
{
    for (const option& o : options_)
        if (o.name == name)
            return o;
    throw std::invalid_argument(internal::host_format("未声明的参数 '%s'。", name.c_str()));
}

// The getter must fit the kind the option was declared with, or std::get throws.
bool NameValueParser::get_logical(const std::string& name) const { return std::get<bool>(find(name).current); }

int NameValueParser::get_index(const std::string& name) const { return std::get<int>(find(name).current); }

V NameValueParser::get_object(const std::string& name) const { return std::get<V>(find(name).current); }

bool NameValueParser::is_default_value(const std::string& name) const { return !find(name).given; }

} // namespace zenvol::internal
