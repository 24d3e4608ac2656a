/*
 * Removes unwanted characters from the ends of texts for three registered functions. strtrim
 * passes a trimming lambda to change_each_text. strip first turns its optional arguments into a
 * side and a strip_set, then applies strip_text to each text of a string array, a char value or a
 * cell of char vectors. deblank walks nested cells with deblank_value and hands each value that is
 * not a cell to deblank_text, which trims strings one by one but char matrices by whole columns.
 */
#include <cstring>
#include <string>
#include <vector>

#include "frame/frame.hpp"
#include "text/messages.hpp"
#include "text/text_functions.hpp"
#include "text/text_rows.hpp"
#include "zenvol/cell.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

// Declared ahead because trim_family takes their addresses before the definitions at the end.
void builtin_strtrim(Ins& in, Outs& out);
void builtin_strip(Ins& in, Outs& out);
void builtin_deblank(Ins& in, Outs& out);

namespace {

constexpr const char* help_strtrim = R"(
strtrim 删除文本首尾的空白字符。
    S = strtrim(STR) 删除 STR 每个文本开头和末尾的空白字符（空格、\t、\n、\v、\f、\r）。
    结果与 STR 的类型和文本维度相同。
    示例：
        strtrim('  ab  ')
        strtrim({' a', 'b '})
)";

constexpr const char* help_strip = R"(
strip 删除文本首尾的空白或指定字符。
    S = strip(STR) 删除 STR 每个文本开头和末尾的空白字符。
    S = strip(STR, SIDE) 只删除 'left'（开头）、'right'（末尾）或 'both'（两端，默认）的空白。
    S = strip(STR, CH) 或 strip(STR, SIDE, CH) 删除的是字符 CH 而非空白。
    SIDE 不区分大小写，但必须完整给出。
    示例：
        strip('  ab  ', 'left')
        strip('--a--', 'right', '-')
)";

constexpr const char* help_deblank = R"(
deblank 删除文本末尾的空白字符和空字符。
    S = deblank(STR) 删除字符串数组每个元素末尾的空白和 NUL 字符；对字符矩阵删除
    每一行都为空白的末尾各列；对元胞数组逐个元素（包括嵌套的元胞数组）处理。
    示例：
        deblank('ab  ')
        deblank({'a ', {'b '}})
)";


const frame::family_registration trim_family{
    {"strtrim", &builtin_strtrim, help_strtrim},
    {"strip", &builtin_strip, help_strip},
    {"deblank", &builtin_deblank, help_deblank},
};

constexpr const char* unsupported_input = "不支持这种输入。";

enum strip_side { side_both = 0, side_left = 1, side_right = 2 };

// What strip removes: one character's whole sequence, or (when empty) any
// byte of the six white-space characters.
struct strip_set {
    // Kept as a string because one character may take several bytes; it is matched and removed
    // whole, never byte by byte.
    std::string character;

    // Bytes of a removable character starting at i, or 0.
    std::size_t at(const std::string& t, std::size_t i) const
    {
        // strchr also finds the terminating NUL of its list, so the extra test on t[i] keeps a NUL
        // byte from counting as white space.
        if (character.empty())
            return std::strchr(" \t\n\r\f\v", t[i]) && t[i] ? 1 : 0;
        return t.compare(i, character.size(), character) == 0 ? character.size() : 0;
    }
    // Bytes of a removable character ending at end, or 0.
    std::size_t before(const std::string& t, std::size_t begin, std::size_t end) const
    {
        const std::size_t n = character.empty() ? 1 : character.size();
        // Keeps the match inside [begin, end): with 2 bytes left, a 3-byte character cannot match
        // by reaching back over bytes already stripped from the left.
        if (end - begin < n)
            return 0;
        return at(t, end - n);
    }
};

// Narrows the half-open range [begin, end) from the left, then from the right. For "--a--" with
// '-' on both sides, begin goes 0 to 2 and end 5 to 3, leaving "a". The right pass stops at begin,
// so a text made only of removable characters gives an empty string.
std::string strip_text(const std::string& text, int side, const strip_set& set)
{
    std::size_t begin = 0, end = text.size();
    if (side != side_right) {
        while (begin < end) {
            const std::size_t n = set.at(text, begin);
            if (!n)
                break;
            begin += n;
        }
    }
    if (side != side_left) {
        while (end > begin) {
            const std::size_t n = set.before(text, begin, end);
            if (!n)
                break;
            end -= n;
        }
    }
    return text.substr(begin, end - begin);
}

// Writes side and set only for arguments that are present, so the caller must preset them to both
// sides and white space.
void parse_strip_args(const Ins& in, int& side, strip_set& set)
{
    if (in.size() < 2)
        return;
    const std::string word = read_text_scalar(in[1], text_msg::side_or_character);
    if (iequals_text(word, "both")) {
        side = side_both;
    } else if (iequals_text(word, "left")) {
        side = side_left;
    } else if (iequals_text(word, "right")) {
        side = side_right;
    } else {
        // A second argument that is no side word must be the character itself, and then nothing
        // may follow it: strip(s, '-', 'x') is an error.
        if (!is_one_character(word) || in.size() != 2)
            frame::user_error(text_msg::side_or_character);
        set.character = word;
        return;
    }
    if (in.size() == 3) {
        set.character = read_text_scalar(in[2], "必须为文本标量。");
        if (!is_one_character(set.character))
            frame::user_error("必须恰好为一个字符。");
    }
}

// NUL and the C locale's white space; bytes from 0x80 up are never blank.
bool is_blank_or_nul(char c) { return c == 0 || internal::is_ascii_space(c); }

void deblank_text(const zo_obj& value, zo_obj& result);

// Cells in cells are walked from a stack of their own, in the order a
// recursive walk would take (so the first bad element is the one reported),
// however deeply they nest.
void deblank_value(const zo_obj& value, zo_obj& result)
{
    // Each pair holds a source value and the object that receives its result.
    std::vector<std::pair<const zo_obj*, zo_obj*>> work{{&value, &result}};
    while (!work.empty()) {
        const auto [from, to] = work.back();
        work.pop_back();
        if (from->type != tc_cell) {
            deblank_text(*from, *to);
            continue;
        }
        const cell_array& cells = from->get<cell_array>();
        auto r = std::make_shared<cell_array>(cells.dims(), W());
        // Pushed last to first, so that element 0 is popped first and its whole subtree is
        // finished before element 1.
        for (long i = cells.numel() - 1; i >= 0; --i) {
            (*r)[i] = std::make_shared<zo_obj>();
            // The raw pointers stay good after r is moved below: they address the element objects,
            // which the new cell array keeps alive, not its slots.
            work.push_back({cells[i].get(), (*r)[i].get()});
        }
        *to = zo_obj(tc_cell, std::move(r));
    }
}

void deblank_text(const zo_obj& value, zo_obj& result)
{
    if (value.type == tc_string) {
        const auto& texts = value.get<matrix<std::string>>();
        auto r = std::make_shared<matrix<std::string>>(texts.dims());
        for (long i = 0; i < texts.numel(); ++i) {
            const std::string& t = texts[i];
            std::size_t end = t.size();
            // Trims each string on its own, so elements of one array may lose different numbers of
            // bytes.
            while (end > 0 && is_blank_or_nul(t[end - 1]))
                --end;
            (*r)[i] = t.substr(0, end);
        }
        result = zo_obj(tc_string, std::move(r));
    } else if (value.type == tc_char) {
        const auto& m = value.get<matrix<char>>();
        if (m.ndims() != 2)
            frame::user_error("输入必须为字符矩阵。");
        // Set before the early returns below, so an empty matrix, or one with nothing to drop,
        // comes back as it was given.
        result = value;
        if (m.is_empty())
            return;
        const long rows = m.rows();
        long cols = m.cols();
        // Data is stored column by column, so the last column is one contiguous run. For the 2x3
        // rows "ab " and "c  ", offsets 4 and 5 are blank and column 3 goes; column 2 holds 'b'
        // and stays, giving 2x2.
        while (cols > 0) {
            const char* col = m.data() + (cols - 1) * rows;
            if (!std::all_of(col, col + rows, is_blank_or_nul))
                break;
            --cols;
        }
        if (cols == m.cols())
            return;
        // A matrix that is blank throughout becomes 0x0, not rows x 0. Otherwise the kept columns
        // are a prefix of the data, and the single copy below fills every uninitialized element.
        auto r = std::make_shared<matrix<char>>(cols ? dim_vec{rows, cols} : dim_vec{0, 0}, uninitialized);
        std::copy(m.data(), m.data() + rows * cols, r->data());
        result = zo_obj(tc_char, std::move(r));
    } else {
        frame::user_error("输入必须为字符串数组，字符数组，或包含上述两种数据的元胞数组。");
    }
}

} // namespace

void builtin_strtrim(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, 1, 1);
    // The host's white space, read off the texts in place.
    change_each_text(in, out, text_msg::first_text_any, [](std::string_view t) {
        std::size_t begin = 0, end = t.size();
        while (begin < end && internal::is_ascii_space(t[begin]))
            ++begin;
        while (end > begin && internal::is_ascii_space(t[end - 1]))
            --end;
        // The view is only read; the lambda returns an owned copy of the remaining range.
        return std::string(t.substr(begin, end - begin));
    });
}

void builtin_strip(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 3, 1, 1);
    // These starting values are the defaults parse_strip_args relies on: both sides, and an empty
    // set meaning white space.
    int side = side_both;
    strip_set set;
    parse_strip_args(in, side, set);
    const zo_obj& v = *in[0];
    if (v.type == tc_string) {
        const auto& texts = v.get<matrix<std::string>>();
        auto r = std::make_shared<matrix<std::string>>(texts.dims());
        for (long i = 0; i < texts.numel(); ++i)
            (*r)[i] = strip_text(texts[i], side, set);
        frame::write_result(out, 0, zo_obj(tc_string, std::move(r)));
    } else if (v.type == tc_char) {
        // The row is built anew from the stripped bytes, so a char value stripped to nothing
        // becomes a 0x0 char, as does a cell element below.
        out[0] = std::make_shared<zo_obj>(char_row_value(strip_text(read_text_scalar(in[0], unsupported_input), side, set)));
    } else if (v.is_cell_of_char_vector()) {
        const cell_array& cells = v.get<cell_array>();
        auto r = std::make_shared<cell_array>(cells.dims());
        for (long i = 0; i < cells.numel(); ++i)
            (*r)[i] = make_value(char_row_value(strip_text(cells[i]->as_string(), side, set)));
        out[0] = std::make_shared<zo_obj>(tc_cell, std::move(r));
    } else {
        frame::user_error(unsupported_input);
    }
}

void builtin_deblank(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, 1, 1);
    zo_obj result;
    // The walk fills a local value, and the output is written only after every nested element has
    // been handled.
    deblank_value(*in[0], result);
    frame::write_result(out, 0, std::move(result));
}

} // namespace zenvol
