#pragma once
// Texts made one by one as values of a large result (a cell of a million
// char rows, a string array): each in small blocks, straight from its bytes.
#include <cstring>
#include <string>
#include <string_view>

#include "zenvol/cell.hpp"

namespace zenvol {

// The payload of a char row of exactly these bytes; no bytes give the 0x0
// char array. Header, control block and bytes come from the small blocks.
inline std::shared_ptr<matrix<char>> make_char_row_payload(std::string_view bytes)
{
    if (bytes.empty())
        return make_payload<matrix<char>>(0L, 0L, uninitialized);
    auto m = make_payload<matrix<char>>(1L, static_cast<long>(bytes.size()), uninitialized);
    std::memcpy(m->data(), bytes.data(), bytes.size());
    return m;
}

inline W make_char_row(std::string_view bytes) { return make_value(tc_char, make_char_row_payload(bytes)); }

// The texts of one result: a string array (strings) or a cell of char rows,
// of the given dimensions; every element must be set before take(). set()
// may run on several threads at once for distinct elements.
class text_values {
public:
    text_values(bool strings, const dim_vec& dims) : strings_(strings)
    {
        if (strings)
            hold(make_payload<matrix<std::string>>(dims));
        else
            hold(make_payload<cell_array>(dims, W()));
    }
    // r-by-c texts (a row of a few, made for each match of a long text).
    text_values(bool strings, long r, long c) : strings_(strings)
    {
        if (strings)
            hold(make_payload<matrix<std::string>>(r, c));
        else
            hold(make_payload<cell_array>(r, c, W()));
    }
    void set(long k, std::string_view text)
    {
        // Made at its size and moved in: one allocation, no growth of an empty string.
        if (strings_)
            string_data_[k] = std::string(text);
        else
            cell_data_[k] = make_char_row(text);
    }
    long numel() const { return value_.base()->numel(); }
    zo_obj take() { return std::move(value_); }

private:
    void hold(std::shared_ptr<matrix<std::string>> m)
    {
        string_data_ = m->data();
        value_ = zo_obj(tc_string, std::move(m));
    }
    void hold(std::shared_ptr<cell_array> c)
    {
        cell_data_ = c->data();
        value_ = zo_obj(tc_cell, std::move(c));
    }

    bool strings_;
    std::string* string_data_ = nullptr;
    W* cell_data_ = nullptr;
    zo_obj value_;
};

} // namespace zenvol
