#include <string>
#include <vector>

#include "frame/frame.hpp"
#include "text/text_functions.hpp"
#include "text/text_rows.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

ZV_REGISTER(strjoin, R"(
strjoin 把多个文本连接成一个文本。
    STR = strjoin(C) 按列优先顺序连接字符向量元胞数组或字符串数组 C 的所有文本，
    相邻文本之间加一个空格。
    STR = strjoin(C, DELIMITER) 用 DELIMITER 分隔；DELIMITER 可以是一个文本，也可以为
    每个间隔各给一个文本（比 C 少一个）。分隔符按原样使用，不翻译转义序列。
    C 为元胞数组时结果为字符行向量，为字符串数组时结果为字符串标量。
    示例：
        strjoin({'one', 'two', 'three'})
        strjoin({'a', 'b', 'c'}, {' + ', ' = '})
)");

namespace {

std::string join_with_delimiters(const std::vector<std::string>& texts, const std::vector<std::string>& delimiters)
{
    std::string r;
    if (texts.empty())
        return r;
    r = texts[0];
    for (std::size_t k = 1; k < texts.size(); ++k) {
        r += delimiters[delimiters.size() == 1 ? 0 : k - 1];
        r += texts[k];
    }
    return r;
}

} // namespace

void builtin_strjoin(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 2, 1, 1);
    if (in[0]->type != tc_string && !in[0]->is_cell_of_char_vector())
        frame::user_error("第一个输入必须为字符串数组或字符向量元胞数组。");
    const std::vector<std::string> texts = read_texts(in[0], "第一个参数不能转化为字符串数组。");
    std::vector<std::string> delimiters{" "};
    if (in.size() == 2) {
        if (!internal::isCharArrayOrStringArrayOrCharCellArray(in[1]))
            frame::user_error("分隔符必须为字符向量或字符串数组或字符向量元胞数组。");
        delimiters = read_texts(in[1], "第二个参数不能转化为字符串数组。");
    }
    if (delimiters.size() != 1 && delimiters.size() + 1 != texts.size())
        frame::user_error("如果分隔符为字符串数组或字符向量元胞数组，则它必须是标量或者比第一个输入少一个元素。");
    const std::string joined = join_with_delimiters(texts, delimiters);
    out[0] = std::make_shared<zo_obj>(in[0]->type == tc_string ? zo_obj(joined) : char_row_value(joined));
}

} // namespace zenvol
