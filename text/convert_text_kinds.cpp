#include "frame/frame.hpp"
#include "text/messages.hpp"

namespace zenvol {

void builtin_convertCharsToStrings(Ins& in, Outs& out);
void builtin_convertStringsToChars(Ins& in, Outs& out);
void builtin_convertContainedStringsToChars(Ins& in, Outs& out);

// The three functions first, then the three helps.
const frame::family_registration text_kind_conversions{
    {"convertCharsToStrings", &builtin_convertCharsToStrings, R"(
convertCharsToStrings 将字符数组和字符向量元胞数组转换为字符串数组。
    [B1, ..., Bn] = convertCharsToStrings(A1, ..., An) 将字符数组转换为字符串标量，
    将元素均为字符数组的元胞数组转换为大小相同的字符串数组；
    其他参数原样返回。输出的数目必须与输入的数目相同。
    示例：
        [s, n] = convertCharsToStrings('abc', 5)
)"},
    {"convertStringsToChars", &builtin_convertStringsToChars, R"(
convertStringsToChars 将字符串数组转换为字符数组或字符向量元胞数组。
    [B1, ..., Bn] = convertStringsToChars(A1, ..., An) 将字符串标量转换为字符向量，
    将其他字符串数组转换为大小相同的字符向量元胞数组；
    其他参数（包括元胞数组和结构体）原样返回。输出的数目必须与输入的数目相同。
    示例：
        c = convertStringsToChars(["a" "bc"])
)"},
    {"convertContainedStringsToChars", &builtin_convertContainedStringsToChars, R"(
convertContainedStringsToChars 将元胞数组和结构体中各层的字符串转换为字符数组。
    [B1, ..., Bn] = convertContainedStringsToChars(A1, ..., An) 与
    convertStringsToChars 相同，并且逐层进入元胞数组和结构体的字段，
    将其中的字符串标量转换为字符向量，其他字符串数组转换为字符向量元胞数组。
    示例：
        c = convertContainedStringsToChars({"a", {["b" "c"]}})
)"},
};

namespace {

// No input and no output asked: nothing to do. Otherwise one output per input.
bool outputs_pair_inputs(const Ins& in, const Outs& out)
{
    if (in.empty() && frame::no_output_asked(out))
        return false;
    if (out.size() != in.size())
        frame::user_error(text_msg::outputs_match_inputs);
    return true;
}

// The string of all bytes of a char array, in storage order.
std::string char_bytes(const zo_obj& c)
{
    const auto& m = c.get<matrix<char>>();
    return std::string(m.data(), static_cast<std::size_t>(m.numel()));
}

zo_obj chars_to_strings(const zo_obj& x)
{
    if (x.type == tc_char)
        return zo_obj(char_bytes(x));
    if (x.type != tc_cell)
        return x;
    const auto& c = x.get<cell_array>();
    for (const W& e : c)
        if (e->type != tc_char)
            return x;
    auto s = std::make_shared<matrix<std::string>>(c.dims());
    for (long k = 0; k < c.numel(); ++k)
        (*s)[k] = char_bytes(*c[k]);
    return zo_obj(tc_string, std::move(s));
}

// A char row built from the text up to its first NUL.
W char_row(const std::string& s) { return std::make_shared<zo_obj>(s.c_str(), tc_char); }

W strings_to_cell(const matrix<std::string>& s)
{
    auto c = std::make_shared<cell_array>(s.dims());
    for (long k = 0; k < s.numel(); ++k)
        (*c)[k] = char_row(s[k]);
    return std::make_shared<zo_obj>(tc_cell, std::move(c));
}

zo_obj strings_to_chars(const zo_obj& x)
{
    if (x.type != tc_string)
        return x;
    const auto& s = x.get<matrix<std::string>>();
    return s.numel() == 1 ? *char_row(s[0]) : *strings_to_cell(s);
}

// One value still to convert and the slot its conversion goes to.
struct pending_conversion {
    const zo_obj* from;
    W* slot;
};

// Writes the converted value into the value that slot points to, or makes
// the slot point to a new char row. Cells and structures are made first and
// their elements converted after, from a stack of their own: however deeply
// they nest, the call stack stays flat. Every element slot lies in a payload
// that is never resized afterwards, so the pointers stay valid.
void convert_contained_strings(const zo_obj& x, W& slot)
{
    std::vector<pending_conversion> work{{&x, &slot}};
    while (!work.empty()) {
        const auto [from, to] = work.back();
        work.pop_back();
        switch (from->type) {
        case tc_struct: {
            const auto& src = from->get<structure>();
            W& target = *to;
            target->reset(tc_struct);
            target->copy_on_write();
            auto& dst = target->get<structure>();
            dst.resize(src.dims());
            for (const std::string& name : src.fieldnames()) {
                const matrix<W>& values = src.get_field_table(name);
                matrix<W>& slots = dst.create_field_table(name);
                for (long k = values.numel() - 1; k >= 0; --k)
                    work.push_back({values[k].get(), &slots[k]});
            }
            break;
        }
        case tc_cell: {
            const auto& src = from->get<cell_array>();
            auto dst = std::make_shared<cell_array>(src.dims());
            for (long k = src.numel() - 1; k >= 0; --k)
                work.push_back({src[k].get(), &(*dst)[k]});
            **to = zo_obj(tc_cell, std::move(dst));
            break;
        }
        case tc_string: {
            const auto& s = from->get<matrix<std::string>>();
            if (s.numel() != 1) {
                **to = *strings_to_cell(s);
            } else if (s[0].empty()) {
                (*to)->reset(tc_char);
            } else {
                *to = char_row(s[0]);
            }
            break;
        }
        default: **to = *from;
        }
    }
}

} // namespace

void builtin_convertCharsToStrings(Ins& in, Outs& out)
{
    if (!outputs_pair_inputs(in, out))
        return;
    for (std::size_t i = 0; i < in.size(); ++i)
        frame::write_result(out, i, chars_to_strings(*in[i]));
}

void builtin_convertStringsToChars(Ins& in, Outs& out)
{
    if (!outputs_pair_inputs(in, out))
        return;
    for (std::size_t i = 0; i < in.size(); ++i)
        frame::write_result(out, i, strings_to_chars(*in[i]));
}

void builtin_convertContainedStringsToChars(Ins& in, Outs& out)
{
    if (!outputs_pair_inputs(in, out))
        return;
    for (std::size_t i = 0; i < in.size(); ++i) {
        // The input's payload stays alive while its elements are read, even
        // where the output slot holds the input's own value object.
        const zo_obj source = *in[i];
        convert_contained_strings(source, out[i]);
    }
}

} // namespace zenvol
