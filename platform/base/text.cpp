/*
 * Flattens text of any class into a list of strings: one per char row, string element or cell
 * element. The core overload appends to the caller's vector, and the others forward to it.
 */
#include <stdexcept>

#include "zenvol/helpers.hpp"

namespace zenvol::internal {

namespace {

// One text per row of a char array; the bytes of row i stand at i, i + rows, ...
void char_rows(std::vector<std::string>& out, const matrix<char>& m)
{
    const long rows = m.rows();
    // A char array without rows still counts as one text, the empty one.
    if (rows == 0) {
        out.emplace_back();
        return;
    }
    // Dividing the element count folds any higher dimensions into the row. A 2x3 array has width
    // 3, and row 1 reads elements 1, 3 and 5.
    const long width = rows > 0 ? m.numel() / rows : 0;
    for (long r = 0; r < rows; ++r) {
        std::string s(static_cast<std::size_t>(width), '\0');
        for (long c = 0; c < width; ++c)
            s[static_cast<std::size_t>(c)] = m[r + c * rows];
        out.push_back(std::move(s));
    }
}

} // namespace

void as_string_vector(std::vector<std::string>& out, const zo_obj& value, bool)
{
    switch (value.type) {
    case tc_char: char_rows(out, value.get<matrix<char>>()); return;
    case tc_string:
        for (const std::string& s : value.get<matrix<std::string>>())
            out.push_back(s);
        return;
    case tc_cell:
        for (const W& e : value.get<cell_array>()) {
            // Empty slots and non-char elements are refused.
            if (!e || e->type != tc_char)
                throw std::invalid_argument(internal::host_text(internal::cell_of_char_rows_id));
            const auto& m = e->get<matrix<char>>();
            // 0x0 passes and gives an empty string.
            if (m.ndims() != 2 || m.rows() > 1)
                throw std::invalid_argument(internal::host_text(internal::cell_of_char_rows_id));
            out.emplace_back(m.data(), m.data() + m.numel());
        }
        return;
    default: throw std::invalid_argument(internal::host_text("输入必须为文本。"));
    }
}

void as_string_vector(std::vector<std::string>& out, const V& value, bool flag) { as_string_vector(out, *value, flag); }

std::vector<std::string> as_string_vector(const V& value, bool flag)
{
    std::vector<std::string> out;
    as_string_vector(out, *value, flag);
    return out;
}

} // namespace zenvol::internal
