#pragma once
// Arrays of texts (cells of char rows, string arrays) made element by element
// straight from the bytes: a builtin that returns many texts makes each one
// once, where it lies, with no intermediate std::string and no empty value
// made first only to be replaced.
#include <cstring>
#include <string_view>

#include "zenvol/cell.hpp"

namespace zenvol::frame {

// The payload of a char row of exactly these bytes; no bytes give the 0x0
// char array. The one place where the text builtins make a char row.
inline std::shared_ptr<matrix<char>> char_row_payload(std::string_view bytes)
{
    // The payload copies the shape: one kept per thread saves a temporary
    // vector per element.
    thread_local dim_vec row{1, 0};
    thread_local const dim_vec none{0, 0};
    if (bytes.empty())
        return std::make_shared<matrix<char>>(none, uninitialized);
    row[1] = static_cast<long>(bytes.size());
    auto m = std::make_shared<matrix<char>>(row, uninitialized);
    std::memcpy(m->data(), bytes.data(), bytes.size());
    return m;
}

inline W char_row(std::string_view bytes) { return std::make_shared<zo_obj>(tc_char, char_row_payload(bytes)); }

// A cell whose elements the caller sets next, every one of them.
inline std::shared_ptr<cell_array> unfilled_cell(const dim_vec& dims) { return std::make_shared<cell_array>(dims, W()); }

// A cell of char rows of a string array's texts and dimensions.
inline W cell_of_strings(const matrix<std::string>& texts)
{
    auto c = unfilled_cell(texts.dims());
    const long n = texts.numel();
    for (long k = 0; k < n; ++k)
        (*c)[k] = char_row(texts[k]);
    return std::make_shared<zo_obj>(tc_cell, std::move(c));
}

// The texts of one result: a string array (strings) or a cell of char rows,
// of the given dimensions; every element must be set before take().
class text_array {
public:
    text_array(bool strings, const dim_vec& dims) : strings_(strings)
    {
        if (strings) {
            auto m = std::make_shared<matrix<std::string>>(dims);
            string_data_ = m->data();
            value_ = zo_obj(tc_string, std::move(m));
        } else {
            auto c = unfilled_cell(dims);
            cell_data_ = c->data();
            value_ = zo_obj(tc_cell, std::move(c));
        }
    }
    void set(long k, std::string_view text)
    {
        // Made at its size and moved in: one allocation, no growth of an empty string.
        if (strings_)
            string_data_[k] = std::string(text);
        else
            cell_data_[k] = char_row(text);
    }
    long numel() const { return value_.base()->numel(); }
    zo_obj take() { return std::move(value_); }

private:
    bool strings_;
    std::string* string_data_ = nullptr;
    W* cell_data_ = nullptr;
    zo_obj value_;
};

} // namespace zenvol::frame
