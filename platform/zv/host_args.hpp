#pragma once
// Argument readers shared by the stand-in's value constructors.
#include <stdexcept>
#include <string>
#include <vector>

#include "messages.hpp"
#include "zenvol/helpers.hpp"

namespace zv::args {

[[noreturn]] inline void refuse(const std::string& text) { throw std::invalid_argument(text); }

// Every element of a real numeric or logical value as a double.
std::vector<double> numbers(const zenvol::zo_obj& v, const char* what);

// Texts of a char row, string array or cell of char vectors.
inline std::vector<std::string> texts(const zenvol::V& v, const char* what)
{
    try {
        return zenvol::internal::as_string_vector(v, true);
    } catch (const std::invalid_argument&) {
        refuse(zenvol::internal::host_format(msg::expected_text, what));
    }
}

// Splits trailing name-value pairs whose names are among `names` off the inputs.
std::vector<std::pair<std::string, zenvol::V>> take_options(zenvol::Ins& in, const std::vector<std::string>& names);

} // namespace zv::args
