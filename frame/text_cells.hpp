#pragma once
// Arrays of texts (cells of char rows, string arrays) made element by element
// straight from the bytes: a builtin that returns many texts makes each one
// once, where it lies, with no intermediate std::string and no empty value
// made first only to be replaced.
#include <string_view>

#include "zenvol/cell.hpp"
#include "zenvol/text_values.hpp"

namespace zenvol::frame {

// The text builtins make their char rows with the host's makers
// (zenvol/text_values.hpp): value, payload and bytes in its small blocks.
inline std::shared_ptr<matrix<char>> char_row_payload(std::string_view bytes) { return make_char_row_payload(bytes); }

inline W char_row(std::string_view bytes) { return make_char_row(bytes); }

// A cell whose elements the caller sets next, every one of them.
inline std::shared_ptr<cell_array> unfilled_cell(const dim_vec& dims) { return make_payload<cell_array>(dims, W()); }

// A cell of char rows of a string array's texts and dimensions.
inline W cell_of_strings(const matrix<std::string>& texts)
{
    auto c = unfilled_cell(texts.dims());
    const long n = texts.numel();
    for (long k = 0; k < n; ++k)
        (*c)[k] = char_row(texts[k]);
    return make_value(tc_cell, std::move(c));
}

} // namespace zenvol::frame
