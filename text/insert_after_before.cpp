/*
 * Inserts new text into each text of an array, at every occurrence of a pattern or at one
 * character position. The entry template pairs texts, positions or patterns, and new texts by
 * their dimensions, so compatibility is checked before anything is indexed. Each path then hands
 * write_changed_texts a function that builds one changed text at a time. Positions are turned into
 * byte offsets for all texts beforehand, whereas patterns are searched inside that function.
 */
#include <string>
#include <string_view>
#include <vector>

#include "frame/frame.hpp"
#include "text/messages.hpp"
#include "text/text_functions.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

namespace {

constexpr const char* help_insertAfter = R"(
insertAfter 在模式或位置之后插入文本。
    NEWSTR = insertAfter(STR, PAT, NEWTEXT) 在 STR 每个文本中 PAT 的每一处出现之后插入
    NEWTEXT（出现之间不重叠）；PAT 为空文本时在每个字符的前后插入。
    NEWSTR = insertAfter(STR, POS, NEWTEXT) 在第 POS 个字符之后插入（POS 为 0 时插在开头）。
    结果与 STR 的类型相同。
    示例：
        insertAfter('hello world', 'o', '_')
        insertAfter('hello', 5, '!')
)";

constexpr const char* help_insertBefore = R"(
insertBefore 在模式或位置之前插入文本。
    NEWSTR = insertBefore(STR, PAT, NEWTEXT) 在 STR 每个文本中 PAT 的每一处出现之前插入
    NEWTEXT（出现之间不重叠）；PAT 为空文本时在每个字符的前后插入。
    NEWSTR = insertBefore(STR, POS, NEWTEXT) 在第 POS 个字符之前插入（POS 可为字符数加 1）。
    结果与 STR 的类型相同。
    示例：
        insertBefore('hello world', 'o', '_')
        insertBefore('hello', 1, '>')
)";

// Declared here so that the registration can take the address of both instantiations before the
// definition.
template <bool After> void insert_after_before(Ins& in, Outs& out);

const frame::family_registration insert_after_before_family{
    {"insertAfter", &insert_after_before<true>, help_insertAfter},
    {"insertBefore", &insert_after_before<false>, help_insertBefore},
};

// A char vector counts as one text.
dim_vec argument_dims(const V& v)
{
    return v->is_char_vector() ? dim_vec{1, 1} : internal::getTextDimVec(v);
}

// NEW after (or before) every occurrence of P, occurrences not overlapping;
// an empty P puts NEW before every character and at the end. The text itself
// when nothing goes in, else built in out.
std::string_view insert_at_pattern(std::string_view text, const std::string& p, bool after, const std::string& fresh,
                                   std::string& out)
{
    // out is emptied first because its content is built by appending. The returned view points
    // either into text or into out, so it holds only as long as both stay unchanged.
    out.clear();
    if (p.empty()) {
        const long n = static_cast<long>(text.size());
        // With an empty pattern the direction makes no difference: 'ab' with '_' becomes '_a_b_',
        // and an empty text becomes the new text alone.
        out += fresh;
        for (long at = 0; at < n;) {
            // Advancing by whole UTF-8 characters keeps the new text from landing inside a
            // multibyte one.
            const long step = internal::utf8_char_bytes(text.data() + at, n - at);
            out.append(text.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(step)));
            out += fresh;
            at += step;
        }
        return out;
    }
    std::size_t at = find_bytes(text, p, 0);
    if (at == std::string_view::npos)
        return text;
    std::size_t from = 0;
    do {
        // cut is where the new text goes, and from marks what has been copied so far. For 'hello
        // world', 'o' and '_', the cuts after are 5 and 8, giving 'hello_ wo_rld'; the cuts before
        // are 4 and 7, giving 'hell_o w_orld'.
        const std::size_t cut = after ? at + p.size() : at;
        out.append(text.substr(from, cut - from));
        out += fresh;
        from = cut;
        // Searching on from the end of the match, in the original text, keeps matches apart and
        // never finds inserted text: 'aaa' has one match of 'aa'.
        at = find_bytes(text, p, at + p.size());
    } while (at != std::string_view::npos);
    // The rest after the last cut is still uncopied at this point.
    out.append(text.substr(from));
    return out;
}

// The byte offset of each text's numeric position, checked.
std::vector<long> position_offsets(const text_views& texts, const dim_vec& d0, const V& second, bool after)
{
    const W positions = read_positions(second);
    const auto& pos = positions->get<matrix<int32>>();
    std::vector<long> offsets(static_cast<std::size_t>(texts.size()));
    for (long i = 0; i < texts.size(); ++i) {
        const std::string_view t = texts[i];
        const long h = pos[partner_index(d0, pos.dims(), i)];
        const long chars = char_count(t);
        // Both ranges cover each gap of the text, both ends included, but number them differently:
        // for 'hello', 0 to 5 when inserting after and 1 to 6 when inserting before.
        const long low = after ? 0 : 1, high = after ? chars : chars + 1;
        if (h < low)
            frame::user_error(text_msg::position_not_positive);
        if (h > high)
            frame::user_error(text_msg::position_past_end, static_cast<int>(i + 1));
        long b = 0;
        // Inserting after character h means passing its start and then its own bytes: in 'hello',
        // h = 5 gives 4 + 1 = 5. A position of 0 has no character to pass, so b stays 0.
        if (after && h > 0) {
            b = char_offset(t, chars, h - 1);
            b += static_cast<long>(char_bytes_at(t, static_cast<std::size_t>(b)));
        } else if (!after) {
            b = char_offset(t, chars, h - 1);
        }
        // Capping at the text size keeps the later substr(at) valid, since it throws for a start
        // beyond the end.
        offsets[static_cast<std::size_t>(i)] = std::min(b, static_cast<long>(t.size()));
    }
    return offsets;
}

template <bool After> void insert_after_before(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 3, 3, 1, 1);
    if (!internal::isCharArrayOrStringArrayOrCharCellArray(in[0]))
        frame::user_error(text_msg::first_text_any);
    const dim_vec d0 = argument_dims(in[0]), d1 = argument_dims(in[1]), d2 = argument_dims(in[2]);
    // Both other arguments are compared with the texts, not with each other.
    if (!internal::check_dim_compatibility(d0, d1) || !internal::check_dim_compatibility(d0, d2))
        frame::user_error(text_msg::bound_dims);
    const text_views texts(in[0], text_msg::not_string_array);
    const std::vector<std::string> fresh = read_texts(in[2], text_msg::not_string_array);
    const dim_vec text_dims = internal::getTextDimVec(in[0]);
    // Finds the new text paired with text i; a reference is returned so that shared new text is
    // not copied for each one.
    auto fresh_of = [&](long i) -> const std::string& {
        return fresh[static_cast<std::size_t>(partner_index(text_dims, d2, i))];
    };
    if (is_real_number_code(in[1]->type)) {
        // Every position is checked here before any output is written, so a bad one in a later
        // text is found first.
        const std::vector<long> offsets = position_offsets(texts, text_dims, in[1], After);
        write_changed_texts(in[0], texts, out, [&](long i, std::string_view t, std::string& scratch) {
            const std::size_t at = static_cast<std::size_t>(offsets[static_cast<std::size_t>(i)]);
            // assign discards what scratch held before; the returned view refers to scratch, not
            // to a string local to this function.
            scratch.assign(t.substr(0, at));
            scratch += fresh_of(i);
            scratch.append(t.substr(at));
            return std::string_view(scratch);
        });
        return;
    }
    // Only the pattern path reaches this check, as numeric positions have already returned.
    if (!internal::isCharArrayOrStringArrayOrCharCellArray(in[1]))
        frame::user_error(text_msg::bound_kind);
    const std::vector<std::string> patterns = read_texts(in[1], text_msg::not_string_array);
    write_changed_texts(in[0], texts, out, [&](long i, std::string_view t, std::string& scratch) {
        const std::string& p = patterns[static_cast<std::size_t>(partner_index(text_dims, d1, i))];
        return insert_at_pattern(t, p, After, fresh_of(i), scratch);
    });
}

} // namespace

} // namespace zenvol
