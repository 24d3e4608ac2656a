/*
 * Moves text between its three classes: char arrays, string matrices and cells of char rows. Char
 * storage is column by column, so building or reading a row strides by the row count, and widths
 * are counted in bytes. The StdStringVec2ZoObj and StringMatrix2ZoObj functions overwrite the
 * object behind out, while the others return a new one. Bad user input throws
 * std::invalid_argument; a wrong class code or count from the calling code throws
 * std::runtime_error.
 */
#include <algorithm>
#include <stdexcept>

#include "zenvol/helpers.hpp"
#include "zenvol/text.hpp"

namespace zenvol::internal {

namespace {

[[noreturn]] void internal_fault(const char* what) { throw std::runtime_error(what); }

// A char row of the text's bytes; the empty text is the 0x0 char ''.
W char_row(const std::string& s)
{
    const long n = static_cast<long>(s.size());
    // Separate shapes, because {1, n} with n of 0 would give 1x0.
    auto m = n ? std::make_shared<matrix<char>>(dim_vec{1, n}, uninitialized)
               : std::make_shared<matrix<char>>(dim_vec{0, 0}, uninitialized);
    std::copy(s.begin(), s.end(), m->data());
    return std::make_shared<zo_obj>(tc_char, std::move(m));
}

std::shared_ptr<matrix<char>> char_matrix(const std::vector<std::string>& texts)
{
    const long rows = static_cast<long>(texts.size());
    std::size_t width = 0;
    for (const std::string& s : texts)
        width = std::max(width, s.size());
    // Every row gets the longest text's width, with spaces filling the shorter ones: "ab" and "c"
    // become a 2x2 array stored as a, c, b, space. An empty list gives 0x0.
    auto m = std::make_shared<matrix<char>>(dim_vec{rows, static_cast<long>(width)}, ' ');
    char* d = m->data();
    for (long r = 0; r < rows; ++r) {
        const std::string& s = texts[static_cast<std::size_t>(r)];
        for (std::size_t c = 0; c < s.size(); ++c)
            d[r + static_cast<long>(c) * rows] = s[c];
    }
    return m;
}

// Guards the copy and the cell fill that follow, both of which rely on the texts matching the
// element count.
void check_count(std::size_t count, const dim_vec& dims)
{
    if (static_cast<long>(count) != dims_product(normalise_dims(dims)))
        internal_fault("StdStringVec2ZoObj: the texts do not fill the dimensions");
}

// Reads one text per element of dims, so texts must hold at least that many.
std::shared_ptr<cell_array> cell_of_rows(const std::string* texts, const dim_vec& dims)
{
    auto c = std::make_shared<cell_array>(dims);
    const long n = c->numel();
    W* d = c->data();
    for (long k = 0; k < n; ++k)
        d[k] = char_row(texts[k]);
    return c;
}

// The bytes of a cell element that must be a char row.
const matrix<char>& char_row_of(const W& e)
{
    if (!e || e->type != tc_char)
        throw std::invalid_argument(internal::host_text(internal::cell_of_char_rows_id));
    const auto& m = e->get<matrix<char>>();
    if (m.ndims() != 2 || m.rows() > 1)
        throw std::invalid_argument(internal::host_text(internal::cell_of_char_rows_id));
    return m;
}

} // namespace

// Shape of the value when counted in texts. A char array is a column with one text per row, and
// with no rows it still counts as one, in line with as_string_vector.
dim_vec getTextDimVec(const zo_obj& value)
{
    if (value.type == tc_char) {
        const long rows = value.base()->rows();
        return dim_vec{rows > 0 ? rows : 1, 1};
    }
    return getDimVec(value);
}

dim_vec getTextDimVec(const V& value) { return getTextDimVec(*value); }

void StdStringVec2ZoObj(std::vector<std::string>&& texts, int code, const W& out, const dim_vec& dims)
{
    switch (code) {
    // dims plays no part for char: the texts are stacked as rows in list order.
    case tc_char: *out = zo_obj(tc_char, char_matrix(texts)); return;
    case tc_string: {
        check_count(texts.size(), dims);
        auto m = std::make_shared<matrix<std::string>>(dims);
        // The strings are moved out, so the caller's vector is left with unspecified contents.
        std::move(texts.begin(), texts.end(), m->data());
        *out = zo_obj(tc_string, std::move(m));
        return;
    }
    case tc_cell:
        check_count(texts.size(), dims);
        *out = zo_obj(tc_cell, cell_of_rows(texts.data(), dims));
        return;
    default: internal_fault("StdStringVec2ZoObj: no text class");
    }
}

void StdStringVec2ZoObj(const std::vector<std::string>& texts, int code, const W& out, const dim_vec& dims)
{
    // The char case only reads the texts, so it is handled here without the copy that the moving
    // overload needs for the other classes.
    if (code == tc_char) {
        *out = zo_obj(tc_char, char_matrix(texts));
        return;
    }
    StdStringVec2ZoObj(std::vector<std::string>(texts), code, out, dims);
}

void StringMatrix2ZoObj(const matrix<std::string>& texts, int code, const W& out)
{
    switch (code) {
    case tc_char: {
        // Elements become rows in storage order, so the matrix shape is lost; the string and cell
        // cases keep it.
        std::vector<std::string> v(texts.begin(), texts.end());
        *out = zo_obj(tc_char, char_matrix(v));
        return;
    }
    case tc_string: *out = zo_obj(tc_string, std::make_shared<matrix<std::string>>(texts)); return;
    case tc_cell: *out = zo_obj(tc_cell, cell_of_rows(texts.data(), texts.dims())); return;
    default: internal_fault("StringMatrix2ZoObj: no text class");
    }
}

// The value must be char. Each row becomes one element of a column: a 3x4 array gives 3x1 strings
// of 4 bytes, trailing spaces included.
W char_as_string_mat(const V& value)
{
    const auto& m = value->get<matrix<char>>();
    const long rows = m.rows();
    // Also keeps the division below from having a zero divisor.
    if (rows == 0)
        return std::make_shared<zo_obj>(tc_string, std::make_shared<matrix<std::string>>(dim_vec{1, 1}));
    const long width = m.numel() / rows;
    auto out = std::make_shared<matrix<std::string>>(dim_vec{rows, 1});
    const char* d = m.data();
    for (long r = 0; r < rows; ++r) {
        std::string& s = (*out)[r];
        s.resize(static_cast<std::size_t>(width));
        for (long c = 0; c < width; ++c)
            s[static_cast<std::size_t>(c)] = d[r + c * rows];
    }
    return std::make_shared<zo_obj>(tc_string, std::move(out));
}

// Keeps the cell's shape. A single element that is not a char row fails the whole conversion.
W cell_as_string_mat(const V& value)
{
    if (value->type != tc_cell)
        throw std::invalid_argument(internal::host_text(internal::cell_of_char_rows_id));
    const auto& c = value->get<cell_array>();
    auto out = std::make_shared<matrix<std::string>>(c.dims());
    const long n = c.numel();
    for (long k = 0; k < n; ++k) {
        // The length is passed explicitly, so zero bytes inside the text survive.
        const matrix<char>& m = char_row_of(c[k]);
        (*out)[k].assign(m.data(), static_cast<std::size_t>(m.numel()));
    }
    return std::make_shared<zo_obj>(tc_string, std::move(out));
}

W string_mat_as_cell(const V& value)
{
    const auto& s = value->get<matrix<std::string>>();
    return std::make_shared<zo_obj>(tc_cell, cell_of_rows(s.data(), s.dims()));
}

// rows holds at least one text for a char value, so '' becomes a 1x1 cell, not an empty one.
W char_as_cell(const V& value)
{
    std::vector<std::string> rows;
    as_string_vector(rows, *value, true);
    return std::make_shared<zo_obj>(tc_cell, cell_of_rows(rows.data(), dim_vec{static_cast<long>(rows.size()), 1}));
}

} // namespace zenvol::internal
