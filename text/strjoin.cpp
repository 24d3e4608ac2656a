#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "frame/frame.hpp"
#include "frame/loops.hpp"
#include "frame/team.hpp"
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

// The texts to join and the delimiters between them, read in place; one
// delimiter serves every gap, else delimiter k - 1 stands before text k.
struct join_parts {
    const text_views& texts;
    const text_views& delimiters;
    std::string_view delimiter(long k) const { return delimiters[delimiters.size() == 1 ? 0 : k - 1]; }
};

// The bytes of texts [from, to) with the delimiter before each but text 0.
std::size_t piece_size(const join_parts& p, long from, long to)
{
    std::size_t bytes = 0;
    for (long k = from; k < to; ++k)
        bytes += p.texts[k].size();
    const long gaps = to - std::max(from, 1L);
    if (gaps <= 0)
        return bytes;
    if (p.delimiters.size() == 1)
        return bytes + static_cast<std::size_t>(gaps) * p.delimiters[0].size();
    for (long k = std::max(from, 1L); k < to; ++k)
        bytes += p.delimiter(k).size();
    return bytes;
}

// Writes texts [from, to) from `at` on, each after its delimiter
// (text 0 has none): every byte once, in place.
void write_piece(const join_parts& p, long from, long to, char* at)
{
    long k = from;
    if (k == 0 && k < to)
        at = put_bytes(at, p.texts[k++]);
    if (p.delimiters.size() == 1 && p.delimiters[0].size() == 1) {
        const char d = p.delimiters[0][0];
        for (; k < to; ++k) {
            *at++ = d;
            at = put_bytes(at, p.texts[k]);
        }
        return;
    }
    for (; k < to; ++k) {
        at = put_bytes(at, p.delimiter(k));
        at = put_bytes(at, p.texts[k]);
    }
}

// The joined text measured, then written, piece by piece: the pieces are
// shared by a team for many texts, each writing from where the sizes of the
// pieces before it end.
class joined_text {
public:
    explicit joined_text(const join_parts& p) : parts_(p), n_(p.texts.size())
    {
        const int team = frame::loop_team(n_);
        threads_ = team;
        pieces_ = team > 1 ? 4L * team : 1;
        starts_.assign(static_cast<std::size_t>(pieces_ + 1), 0);
        frame::share_tasks(static_cast<int>(pieces_), threads_, [&](int k) {
            starts_[static_cast<std::size_t>(k + 1)] = piece_size(parts_, from(k), from(k + 1));
        });
        for (long k = 0; k < pieces_; ++k)
            starts_[static_cast<std::size_t>(k + 1)] += starts_[static_cast<std::size_t>(k)];
    }
    std::size_t size() const { return starts_.back(); }
    void write(char* to) const
    {
        frame::share_tasks(static_cast<int>(pieces_), threads_, [&](int k) {
            write_piece(parts_, from(k), from(k + 1), to + starts_[static_cast<std::size_t>(k)]);
        });
    }

private:
    long from(long k) const { return n_ * k / pieces_; }
    const join_parts& parts_;
    long n_, pieces_ = 1;
    int threads_ = 1;
    std::vector<std::size_t> starts_;
};

} // namespace

void builtin_strjoin(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 2, 1, 1);
    if (in[0]->type != tc_string && !in[0]->is_cell_of_char_vector())
        frame::user_error("第一个输入必须为字符串数组或字符向量元胞数组。");
    const text_views texts(in[0], "第一个参数不能转化为字符串数组。");
    if (in.size() == 2 && !internal::isCharArrayOrStringArrayOrCharCellArray(in[1]))
        frame::user_error("分隔符必须为字符向量或字符串数组或字符向量元胞数组。");
    const V delimiter_value = in.size() == 2 ? in[1] : std::make_shared<zo_obj>(std::string(" "));
    const text_views delimiters(delimiter_value, "第二个参数不能转化为字符串数组。");
    if (delimiters.size() != 1 && delimiters.size() + 1 != texts.size())
        frame::user_error("如果分隔符为字符串数组或字符向量元胞数组，则它必须是标量或者比第一个输入少一个元素。");
    const join_parts parts{texts, delimiters};
    const joined_text joined(parts);
    const std::size_t bytes = joined.size();
    if (in[0]->type == tc_string) {
        auto m = make_payload<matrix<std::string>>(1L, 1L);
        std::string& text = (*m)[0];
        text.resize(bytes);
        joined.write(text.data());
        out[0] = std::make_shared<zo_obj>(tc_string, std::move(m));
    } else if (bytes == 0) {
        out[0] = std::make_shared<zo_obj>(char_row_value({}));
    } else {
        auto m = make_payload<matrix<char>>(1L, static_cast<long>(bytes), uninitialized);
        joined.write(m->data());
        out[0] = std::make_shared<zo_obj>(tc_char, std::move(m));
    }
}

} // namespace zenvol
