#include <string>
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

std::vector<long> pattern_offsets(const std::string& text, const std::string& p, bool after)
{
    std::vector<long> offsets;
    if (p.empty()) {
        const long n = static_cast<long>(text.size());
        offsets.push_back(0);
        for (long at = 0; at < n;) {
            at += internal::utf8_char_bytes(text.data() + at, n - at);
            offsets.push_back(at);
        }
        return offsets;
    }
    for (std::size_t at = text.find(p); at != std::string::npos; at = text.find(p, at + p.size()))
        offsets.push_back(static_cast<long>(after ? at + p.size() : at));
    return offsets;
}

std::vector<std::vector<long>> insertion_offsets(const std::vector<std::string>& texts, const dim_vec& d0,
                                                 const V& second, const dim_vec& d1, bool after)
{
    std::vector<std::vector<long>> offsets(texts.size());
    if (!is_real_number_code(second->type)) {
        if (!internal::isCharArrayOrStringArrayOrCharCellArray(second))
            frame::user_error(text_msg::bound_kind);
        const std::vector<std::string> patterns = read_texts(second, text_msg::not_string_array);
        for (std::size_t i = 0; i < texts.size(); ++i)
            offsets[i] = pattern_offsets(texts[i], patterns[static_cast<std::size_t>(partner_index(d0, d1, static_cast<long>(i)))], after);
        return offsets;
    }
    const W positions = read_positions(second);
    const auto& pos = positions->get<matrix<int32>>();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string& t = texts[i];
        const long h = pos[partner_index(d0, pos.dims(), static_cast<long>(i))];
        const long chars = char_count(t);
        const long low = after ? 0 : 1, high = after ? chars : chars + 1;
        if (h < low)
            frame::user_error(text_msg::position_not_positive);
        if (h > high)
            frame::user_error(text_msg::position_past_end, static_cast<int>(i + 1));
        long b = 0;
        if (after && h > 0) {
            b = char_offset(t, chars, h - 1);
            b += internal::byteCount(static_cast<unsigned char>(t[static_cast<std::size_t>(b)]));
        } else if (!after) {
            b = char_offset(t, chars, h - 1);
        }
        offsets[i].push_back(std::min(b, static_cast<long>(t.size())));
    }
    return offsets;
}

// One pass: the stretches of the unchanged text with the new text between them.
void insert_text_at_offsets(std::string& text, const std::vector<long>& offsets, const std::string& fresh)
{
    if (offsets.empty())
        return;
    std::string result;
    result.reserve(text.size() + offsets.size() * fresh.size());
    long from = 0;
    for (long at : offsets) {
        result.append(text, static_cast<std::size_t>(from), static_cast<std::size_t>(at - from));
        result += fresh;
        from = at;
    }
    result.append(text, static_cast<std::size_t>(from), std::string::npos);
    text = std::move(result);
}

template <bool After> void insert_after_before(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 3, 3, 1, 1);
    if (!internal::isCharArrayOrStringArrayOrCharCellArray(in[0]))
        frame::user_error(text_msg::first_text_any);
    const dim_vec d0 = argument_dims(in[0]), d1 = argument_dims(in[1]), d2 = argument_dims(in[2]);
    if (!internal::check_dim_compatibility(d0, d1) || !internal::check_dim_compatibility(d0, d2))
        frame::user_error(text_msg::bound_dims);
    std::vector<std::string> texts = read_texts(in[0], text_msg::not_string_array);
    const std::vector<std::string> fresh = read_texts(in[2], text_msg::not_string_array);
    const dim_vec text_dims = internal::getTextDimVec(in[0]);
    const std::vector<std::vector<long>> offsets = insertion_offsets(texts, text_dims, in[1], d1, After);
    for (std::size_t i = 0; i < texts.size(); ++i)
        insert_text_at_offsets(texts[i], offsets[i], fresh[static_cast<std::size_t>(partner_index(text_dims, d2, static_cast<long>(i)))]);
    internal::StdStringVec2ZoObj(std::move(texts), in[0]->type, out[0], text_dims);
}

} // namespace

} // namespace zenvol
