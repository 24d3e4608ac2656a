/*
 * Finds where a pattern occurs in one text or in each text of an array, and returns the places as
 * 1-based character positions. The builtin settles the early empty results and the argument
 * checks, reads both arguments as std::string and hands each text to strfind_one. That searches by
 * byte and converts a hit to a character position where the text is not plain ASCII. One text
 * gives a double row, while several texts, or a forced cell, give a cell array with one result per
 * text.
 */
#include <cstring>
#include <string>
#include <vector>

#include "frame/frame.hpp"
#include "text/messages.hpp"
#include "text/text_functions.hpp"
#include "zenvol/cell.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

ZV_REGISTER(strfind, R"(
strfind 查找一个文本在另一个文本中的位置。
    K = strfind(STR, PATTERN) 返回 PATTERN 在 STR 中每一处出现的起始字符位置（从 1 开始，
    按字符计数）；重叠的出现也都返回。没有出现时返回 []。
    STR 为字符串数组或字符向量元胞数组时，返回同样大小的元胞数组，每个元素为一行位置。
    K = strfind(STR, PATTERN, 'ForceCellOutput', true) 总是返回元胞数组。
    示例：
        strfind('hello world', 'o')
        strfind({'abc', 'bcb'}, 'b')
)");

namespace {

// The 1-based character positions of every occurrence, overlapping ones included.
zo_obj strfind_one(const std::string& text, const std::string& pattern)
{
    std::vector<double> positions;
    // std::string::find reports an empty pattern at each offset, so it is kept out here and gives
    // no positions.
    if (!pattern.empty() && pattern.size() <= text.size()) {
        const bool ascii = internal::isASCIIString(text);
        const long bytes = static_cast<long>(text.size());
        long last_char = 0, last_byte = 0;
        std::size_t at = text.find(pattern);
        while (at != std::string::npos) {
            const long b = static_cast<long>(at);
            if (ascii) {
                positions.push_back(static_cast<double>(b + 1));
            } else {
                // The conversion is given the character and byte index of the hit before, so the
                // two must be updated as a pair. In 'éab' the pattern 'b' is at byte 3 but
                // character 2, which is stored as 3.
                last_char = internal::ByteIndex2CharIndex(text, bytes, b, last_char, last_byte);
                last_byte = b;
                positions.push_back(static_cast<double>(last_char + 1));
            }
            // Stepping one byte, not the pattern's length, keeps overlapping hits: 'aa' in 'aaa'
            // gives 1 and 2.
            at = text.find(pattern, at + 1);
        }
    }
    const long n = static_cast<long>(positions.size());
    auto m = make_payload<matrix<double>>(n ? dim_vec{1, n} : dim_vec{0, 0}, uninitialized);
    std::copy(positions.begin(), positions.end(), m->data());
    return zo_obj(tc_double, std::move(m));
}

} // namespace

void builtin_strfind(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 2, 4, 1, 1);
    const bool force_cell = read_flag_pair(in, "ForceCellOutput", "输入参数名称必须为文本标量'ForceCellOutput'。",
                                           "'ForceCellOutput' 的值必须为逻辑标量。");
    const zo_obj& first = *in[0];
    if (frame::is_dense_class(first.type) && first.base()->is_empty()) {
        frame::write_result(out, 0, zo_obj(tc_double, nullptr));
        return;
    }
    constexpr const char* first_kind = "第一个参数必须为字符向量、字符串数组或字符向量元胞数组。";
    if (!internal::isCharArrayOrStringArrayOrCharCellArray(in[0]))
        frame::user_error(first_kind);
    // A numeric [] as pattern is answered before the text check below, which would reject it.
    if (frame::is_numeric_class(in[1]->type) && in[1]->base()->is_empty()) {
        frame::write_result(out, 0, zo_obj(tc_double, nullptr));
        return;
    }
    if (!in[1]->is_char_vector() && !(in[1]->type == tc_string && in[1]->base()->numel() == 1))
        frame::user_error("第二个参数必须为字符向量或字符串数组标量。");
    const std::vector<std::string> texts = read_texts(in[0], "第一个参数不能转化为字符串数组。");
    const std::string pattern = read_text_scalar(in[1], "第二个参数必须为文本标量。");
    const bool scalar = first.is_char_vector() || (first.type == tc_string && first.base()->numel() == 1);
    if (!force_cell && scalar) {
        frame::write_result(out, 0, strfind_one(texts[0], pattern));
        return;
    }
    // A char array of several rows is one text per row only in the cell form.
    if (!force_cell && first.type == tc_char)
        frame::user_error(first_kind);
    auto c = std::make_shared<cell_array>(internal::getTextDimVec(in[0]));
    // The cell's element count must equal the number of texts, since one index serves both.
    for (long i = 0; i < c->numel(); ++i)
        (*c)[i] = make_value(strfind_one(texts[static_cast<std::size_t>(i)], pattern));
    frame::write_result(out, 0, zo_obj(tc_cell, std::move(c)));
}

} // namespace zenvol
