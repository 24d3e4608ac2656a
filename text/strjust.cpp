/*
 * Aligns each text within its own length by moving spaces from one end to the other. The builtin
 * checks the class, reads the texts, maps the side word to justify_side with right as the default,
 * and lets justify_text rewrite each text in place. Lengths do not change, and the results go back
 * in the input's class and text dimensions.
 */
#include <string>
#include <vector>

#include "frame/frame.hpp"
#include "text/text_functions.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

ZV_REGISTER(strjust, R"(
strjust 对齐文本。
    S = strjust(STR) 把每个文本末尾的空格移到开头（右对齐）。
    S = strjust(STR, SIDE) 按 'right'、'left' 或 'center' 对齐（不区分大小写，须完整给出）；
    居中时多出的一个空格放在右边。只有空格字符算作空白，每个文本的长度不变。
    示例：
        strjust('a  ')
        strjust(['a  '; 'bb '], 'center')
)");

namespace {

enum justify_side { justify_right, justify_left, justify_center };

void justify_text(std::string& text, int side)
{
    // A text without a non-space character returns here, so the search from the end below is sure
    // to find one.
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return;
    const std::size_t lead = first;
    const std::size_t trail = text.size() - 1 - text.find_last_not_of(' ');
    const std::size_t blanks = lead + trail;
    // Nothing would move in these cases, so the text is left as it is without building a new
    // string.
    if (blanks == 0 || (side == justify_right && trail == 0) || (side == justify_left && lead == 0))
        return;
    const std::string core = text.substr(lead, text.size() - blanks);
    switch (side) {
    case justify_right: text = std::string(blanks, ' ') + core; break;
    case justify_left: text = core + std::string(blanks, ' '); break;
    // Integer division puts the odd space on the right: 'a   ' has three blanks and becomes ' a
    // '.
    default: text = std::string(blanks / 2, ' ') + core + std::string(blanks - blanks / 2, ' '); break;
    }
}

} // namespace

void builtin_strjust(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 2, 1, 1);
    const zo_obj& v = *in[0];
    if (v.type == tc_cell) {
        if (!v.is_cell_of_char_vector())
            frame::user_error("输入暂不支持字符数组元胞数组。");
    } else if (v.type != tc_char && v.type != tc_string) {
        frame::user_error("输入必须为字符串数组、字符数组或字符向量元胞数组。");
    }
    std::vector<std::string> texts = internal::as_string_vector(in[0], false);
    int side = justify_right;
    if (in.size() == 2) {
        // The side word is checked for an empty char array too, since the early return for that
        // input comes later.
        const std::string word = read_text_scalar(in[1], "strjust 的第二个参数必须为字符串标量或字符向量。");
        if (iequals_text(word, "right"))
            side = justify_right;
        else if (iequals_text(word, "left"))
            side = justify_left;
        else if (iequals_text(word, "center"))
            side = justify_center;
        else
            frame::user_error("strjust 的第二个参数必须为以下之一: left、right、center。");
    }
    // A char array keeps its shape: an empty one comes back as it is.
    if (v.type == tc_char && v.base()->is_empty()) {
        frame::write_result(out, 0, v);
        return;
    }
    for (std::string& t : texts)
        justify_text(t, side);
    internal::StdStringVec2ZoObj(std::move(texts), v.type, out[0], internal::getTextDimVec(in[0]));
}

} // namespace zenvol
