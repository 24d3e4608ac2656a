/*
 * Builds the char rows and the cells of char rows that the cell and struct builtins return as
 * lists of names, and reads the id text of a time zone. The list builders make the cell with null
 * elements first and then fill each one through char_row.
 */
#include "cellstruct/common.hpp"

namespace zenvol::cellstruct {

W char_row(const char* bytes, long n)
{
    // The storage may start uninitialized because the copy writes all n elements.
    W row = make_value_of<matrix<char>>(tc_char, 1L, n, uninitialized);
    std::copy_n(bytes, n, row->get<matrix<char>>().data());
    return row;
}

W char_row(const std::string& text) { return char_row(text.data(), static_cast<long>(text.size())); }

zo_obj text_column(const std::vector<std::string>& texts)
{
    auto* c = new cell_array(dim_vec{static_cast<long>(texts.size()), 1}, W());
    for (std::size_t i = 0; i < texts.size(); ++i)
        (*c)[static_cast<long>(i)] = char_row(texts[i]);
    return zo_obj(tc_cell, c);
}

zo_obj text_row(const std::vector<std::string>& texts)
{
    auto* c = new cell_array(dim_vec{texts.empty() ? 0L : 1L, static_cast<long>(texts.size())}, W());
    for (std::size_t i = 0; i < texts.size(); ++i)
        (*c)[static_cast<long>(i)] = char_row(texts[i]);
    return zo_obj(tc_cell, c);
}

std::string zone_id(const icu::TimeZone& zone)
{
    icu::UnicodeString id;
    zone.getID(id);
    std::string text;
    id.toUTF8String(text);
    return text;
}

} // namespace zenvol::cellstruct
