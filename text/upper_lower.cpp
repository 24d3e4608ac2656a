#include <string>

#include "frame/frame.hpp"
#include "text/team_strings.hpp"
#include "text/text_functions.hpp"
#include "zenvol/cell.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

void builtin_upper(Ins& in, Outs& out);
void builtin_lower(Ins& in, Outs& out);

namespace {

// Both help texts are registered as they stand, without a catalogue lookup.
const frame::builtin_entry upper_functions{"upper", "builtin::upper", &builtin_upper};
const frame::help_text upper_text{R"(
upper 把文本转换为大写。
    U = upper(STR) 把字符数组、字符串数组或字符向量元胞数组中的 ASCII 小写字母 a-z
    换成大写，其他字符（包括多字节 UTF-8 字符）不变。其他类型的值原样返回。
    示例：
        upper('Stream.tar.gz')
)",
                                   false};
const frame::help_entry upper_help{"upper", upper_text};
const frame::builtin_entry lower_functions{"lower", "builtin::lower", &builtin_lower};
const frame::help_text lower_text{R"(
lower 把文本转换为小写。
    L = lower(STR) 把字符数组、字符串数组或字符向量元胞数组中的 ASCII 大写字母 A-Z
    换成小写，其他字符（包括多字节 UTF-8 字符）不变。其他类型的值原样返回。
    示例：
        lower(["DATA.xlsx"; "PACK.docx"])
)",
                                   false};
const frame::help_entry lower_help{"lower", lower_text};

// Bytes read as unsigned: only the ASCII letters of one case move.
template <bool Upper> void change_bytes(char* p, std::size_t n)
{
    constexpr unsigned char from = Upper ? 'a' : 'A';
    for (std::size_t k = 0; k < n; ++k) {
        const unsigned char c = static_cast<unsigned char>(p[k]);
        if (static_cast<unsigned char>(c - from) < 26)
            p[k] = static_cast<char>(Upper ? c - 32 : c + 32);
    }
}

template <bool Upper> void change_char_value(zo_obj& v)
{
    v.copy_on_write();
    auto& m = v.get<matrix<char>>();
    change_bytes<Upper>(m.data(), static_cast<std::size_t>(m.numel()));
}

// The result is a detached copy: the caller's value, and the element objects
// of a cell, never change.
template <bool Upper> void change_case(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 1, 1, 1);
    zo_obj result = *in[0];
    switch (result.type) {
    case tc_char: change_char_value<Upper>(result); break;
    case tc_string: {
        // A fresh array, filled on a team of threads for many texts.
        const auto& source = in[0]->get<matrix<std::string>>();
        auto m = std::make_shared<matrix<std::string>>(source.dims());
        const long n = source.numel();
        texts::make_each_string(m->data(), n, texts_per_thread, texts::text_cost::cheap,
                                [&](long i, std::string& s) -> std::string_view {
            s = source[i];
            change_bytes<Upper>(s.data(), s.size());
            return s;
        });
        result = zo_obj(tc_string, std::move(m));
        break;
    }
    case tc_cell: {
        result.copy_on_write();
        for (W& e : result.get<cell_array>()) {
            if (!e || e->type != tc_char)
                frame::user_error("元胞元素必须为字符数组。");
            change_char_value<Upper>(*e);
        }
        break;
    }
    default: break;
    }
    frame::write_result(out, 0, std::move(result));
}

} // namespace

void builtin_upper(Ins& in, Outs& out) { change_case<true>(in, out); }
void builtin_lower(Ins& in, Outs& out) { change_case<false>(in, out); }

} // namespace zenvol
