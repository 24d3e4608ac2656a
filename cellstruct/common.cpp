#include "cellstruct/common.hpp"

namespace zenvol::cellstruct {

W char_row(const std::string& text)
{
    auto* m = new matrix<char>(1, static_cast<long>(text.size()));
    std::copy(text.begin(), text.end(), m->begin());
    return std::make_shared<zo_obj>(tc_char, m);
}

zo_obj text_column(const std::vector<std::string>& texts)
{
    auto* c = new cell_array(static_cast<long>(texts.size()), 1);
    for (std::size_t i = 0; i < texts.size(); ++i)
        (*c)[static_cast<long>(i)] = char_row(texts[i]);
    return zo_obj(tc_cell, c);
}

zo_obj text_row(const std::vector<std::string>& texts)
{
    auto* c = new cell_array(texts.empty() ? 0 : 1, static_cast<long>(texts.size()));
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
