/*
 * Turns the arguments of text builtins into forms their loops can read, and raises a user error
 * where one does not fit. The reader of texts picks the cheapest access the storage allows and
 * copies only as a last resort. The checks run before any work on the texts and index the inputs
 * directly.
 */
#include "text/text_functions.hpp"

#include "text/messages.hpp"
#include "zenvol/cell.hpp"

namespace zenvol {

// Either strings_ or views_ serves the reads afterwards. Both point into storage they do not own,
// so value must outlive this object.
text_views::text_views(const V& value, const char* id)
{
    if (value->type == tc_string) {
        const auto& m = value->get<matrix<std::string>>();
        strings_ = m.data();
        size_ = m.numel();
        return;
    }
    if (value->type == tc_cell) {
        const cell_array& cells = value->get<cell_array>();
        views_.reserve(static_cast<std::size_t>(cells.numel()));
        for (const W& e : cells) {
            if (!e || e->type != tc_char)
                frame::user_error(id);
            const auto& row = e->get<matrix<char>>();
            // A 0-by-0 char element passes as an empty text; a 3-by-1 column is refused.
            if (row.ndims() != 2 || row.rows() > 1)
                frame::user_error(id);
            views_.emplace_back(row.data(), static_cast<std::size_t>(row.numel()));
        }
        size_ = static_cast<long>(views_.size());
        return;
    }
    // A char array of one row holds its text contiguously, in place.
    if (value->type == tc_char && value->base()->rows() == 1) {
        const auto& m = value->get<matrix<char>>();
        views_.emplace_back(m.data(), static_cast<std::size_t>(m.numel()));
        size_ = 1;
        return;
    }
    rows_ = read_texts(value, id);
    // These views point into rows_, which must stay unchanged from here on.
    views_.assign(rows_.begin(), rows_.end());
    size_ = static_cast<long>(views_.size());
}

W read_positions(const V& value)
{
    try {
        return value->as_int_mat();
    } catch (const std::exception&) {
        frame::user_error(text_msg::position_unreadable);
    }
}

// The first unfit argument decides the message. The caller must have made sure of three inputs.
void check_replacement_args(const Ins& in)
{
    if (!internal::isCharArrayOrStringArrayOrCharCellArray(in[0]))
        frame::user_error(text_msg::first_argument_text);
    if (!internal::isCharArrayOrStringArrayOrCharCellArray(in[1]))
        frame::user_error(text_msg::old_text_kind);
    if (!internal::isCharArrayOrStringArrayOrCharCellArray(in[2]))
        frame::user_error(text_msg::new_text_kind);
}

bool read_flag_pair(const Ins& in, const char* name, const char* bad_name, const char* bad_value)
{
    if (in.size() == 3)
        frame::user_error(text_msg::name_needs_value);
    if (in.size() < 4)
        return false;
    // An input that is no text and a wrong name raise the same message.
    if (read_text_scalar(in[2], bad_name) != name)
        frame::user_error(bad_name);
    try {
        return in[3]->as_bool();
    } catch (const std::exception&) {
        frame::user_error(bad_value);
    }
}

// Sizes 1-by-1, 3-by-2, 1-by-1 give 3-by-2; 3-by-2 with 1-by-2 raises id, since a single dimension
// of 1 does not stretch here.
dim_vec common_size(const std::vector<dim_vec>& dims, const char* id)
{
    const dim_vec scalar{1, 1};
    const dim_vec* size = nullptr;
    for (const dim_vec& d : dims) {
        if (d == scalar)
            continue;
        if (!size)
            size = &d;
        else if (d != *size)
            frame::user_error(id);
    }
    return size ? *size : scalar;
}

} // namespace zenvol
