/*
 * Writes values as literals of the language. print() gives a value that holds no others to
 * leaf_text(), which picks a writer by type tag and returns a string. Containers go through
 * container_text() into a literal_sink, which writes straight to the output until it meets a
 * nested container and collects pieces from then on. print() works through those pieces from its
 * own stack, so they come out in order without recursion. Most array writers share grid_into(),
 * which turns column-major storage into rows, and write empty arrays themselves beforehand.
 */
#include <charconv>
#include <cmath>
#include <stdexcept>

#include <unicode/timezone.h>

#include "print.hpp"
#include "session.hpp"
#include "zenvol/number_text.hpp"

namespace zv {

namespace {

using namespace zenvol;

// ---- element texts ---------------------------------------------------------------

std::string text_of(double v) { return format_number(v); }

// The shortest text of the float whose double reading single() maps back to it;
// else the double's own shortest text (always exact, floats being doubles).
std::string text_of(float v)
{
    std::string s = format_number(v);
    // NaN and Inf skip the check, since NaN never equals itself and would always fail it. For
    // finite values the sign is compared as well, because 0 == -0 would let a lost minus sign
    // pass.
    if (std::isfinite(v)) {
        double back = 0;
        auto r = std::from_chars(s.data(), s.data() + s.size(), back);
        if (r.ec != std::errc() || static_cast<float>(back) != v || std::signbit(back) != std::signbit(v))
            s = format_number(static_cast<double>(v));
    }
    return s;
}

template <class I> std::string integer_text(I v)
{
    // The longest 64-bit integers take 20 characters, sign included, so to_chars() cannot run out
    // of room and its error code needs no test.
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

template <class F> std::string complex_text(const std::complex<F>& z)
{
    // The sign is taken from the sign bit and the size from fabs(), so the imaginary part brings
    // no second sign and -0 keeps its minus: (1,-2) gives "1-2i" and (1,-0.0) gives "1-0i".
    // Callers pass finite parts only.
    return text_of(z.real()) + (std::signbit(z.imag()) ? "-" : "+") + text_of(std::fabs(z.imag())) + "i";
}

bool is_control(char c)
{
    // Where char is signed, the bytes of UTF-8 text beyond ASCII are negative and would pass the <
    // 32 test. The cast keeps them out, so such text stays in quotes.
    unsigned char u = static_cast<unsigned char>(c);
    return u < 32 || u == 127;
}

bool has_control(const char* b, const char* e)
{
    for (; b != e; ++b)
        if (is_control(*b))
            return true;
    return false;
}

std::string quoted(const std::string& s, char q)
{
    // A quote inside the text is doubled, so that it does not end the literal: it's becomes
    // 'it''s'.
    std::string out(1, q);
    for (char c : s) {
        out += c;
        if (c == q)
            out += q;
    }
    out += q;
    return out;
}

// ---- shapes ----------------------------------------------------------------------

std::string join_dims(const dim_vec& d, const char* sep)
{
    std::string s;
    for (std::size_t k = 0; k < d.size(); ++k) {
        if (k)
            s += sep;
        s += integer_text(d[k]);
    }
    return s;
}
std::string size_args(const dim_vec& d) { return join_dims(d, ","); }
std::string size_vector(const dim_vec& d) { return "[" + join_dims(d, " ") + "]"; }
bool is_0x0(const dim_vec& d) { return d.size() == 2 && d[0] == 0 && d[1] == 0; }

// Elements in a grid, column-major storage: "[a b;c d]", a lone element bare.
// N-d arrays as reshape(row, dims).
struct grid_style {
    const char* open;
    const char* close;
    const char* elem_sep;
    const char* row_sep;
    bool bare_scalar;
};
// A lone number reads the same with or without brackets, but {1} and 1 are different values, so
// only the bracket grid may drop its delimiters.
constexpr grid_style bracket_grid{"[", "]", " ", ";", true};
constexpr grid_style brace_grid{"{", "}", ", ", "; ", false};

// Room for the text of n short elements, when there are many: the pages a
// long text never writes are never faulted in, and it is never copied to grow.
void reserve_for(std::string& s, long n)
{
    // Only an estimate: 1000 elements reserve 16000 bytes more, and longer elements still make the
    // string grow as usual.
    if (n >= 256)
        s.reserve(s.size() + static_cast<std::size_t>(n) * 16);
}

// Values that hold other values (cells, structs, tables, objects, lists):
// their literals hold the literals of what they hold.
bool holds_values(const zo_obj& v)
{
    // The tags here must match the cases of container_text(): one listed only here would end in
    // leaf_text() as an unknown type. A container without a payload counts as a leaf, so
    // leaf_text() reports it and no writer reads the missing payload.
    switch (v.type) {
    case tc_cell:
    case tc_struct:
    case tc_table:
    case tc_timetable:
    case tc_handle:
    case tc_object:
    case tc_variable_list: return v.payload != nullptr;
    default: return false;
    }
}

// A piece of a literal still to write: a text, or a value whose literal goes there.
struct piece {
    std::string text;
    // Not owned: the value being printed must keep everything it holds alive and unchanged until
    // print() returns.
    const zo_obj* value = nullptr;
};

// Where a container's literal goes: its texts straight into the output until
// the first value nested in it that holds values itself; from there on, the
// pieces, which print() writes in order, expanding each such value in turn
// from a stack of its own. Values nest without bound (a cell in a cell ...),
// and the call stack stays flat however deep.
class literal_sink {
public:
    explicit literal_sink(std::string& out) : out_(out) {}
    literal_sink& operator+=(const std::string& t)
    {
        target() += t;
        return *this;
    }
    literal_sink& operator+=(const char* t)
    {
        target() += t;
        return *this;
    }
    literal_sink& operator+=(char c)
    {
        target() += c;
        return *this;
    }
    // Where the next text goes.
    std::string& target()
    {
        // Once a value is waiting, text written to out_ would land ahead of it, so all later text
        // goes into pieces. A new text piece is opened after a value. The reference returned is
        // good only until the next piece is added, since the vector may then move its elements.
        if (later_.empty())
            return out_;
        if (later_.back().value)
            later_.push_back(piece{});
        return later_.back().text;
    }
    void value(const W& v);
    std::vector<piece> take() { return std::move(later_); }

private:
    std::string& out_;
    std::vector<piece> later_;
};

void reserve_for(literal_sink& s, long n) { reserve_for(s.target(), n); }

// The grid appended to s (a string or a literal_sink); put(s, i) appends
// element i's text.
template <class S, class F> void grid_into(S& s, const dim_vec& d, long n, const grid_style& st, F put)
{
    // reshape() fills its result in column-major order, the order of storage, so the elements are
    // written as one row exactly as they lie.
    if (d.size() > 2) {
        s += "reshape(";
        s += st.open;
        for (long i = 0; i < n; ++i) {
            if (i)
                s += st.elem_sep;
            put(s, i);
        }
        s += st.close;
        s += ",";
        s += size_vector(d);
        s += ")";
        return;
    }
    if (n == 1 && st.bare_scalar) {
        put(s, 0);
        return;
    }
    // Element (i, j) lies at i + j * r. With r = 2 and storage 1, 2, 3, 4 the first row takes
    // indices 0 and 2, the second 1 and 3, giving [1 3;2 4]. An empty array would lose its size
    // here, so callers deal with n == 0 first.
    long r = d[0], c = d[1];
    s += st.open;
    for (long i = 0; i < r; ++i) {
        if (i)
            s += st.row_sep;
        for (long j = 0; j < c; ++j) {
            if (j)
                s += st.elem_sep;
            put(s, i + j * r);
        }
    }
    s += st.close;
}

template <class F> std::string grid(const dim_vec& d, long n, const grid_style& st, F text)
{
    std::string s;
    reserve_for(s, n);
    grid_into(s, d, n, st, [&](std::string& out, long i) { out += text(i); });
    return s;
}

// A double-class body: [] for 0x0, zeros(...) for other empties.
template <class F> std::string numeric_body(const dim_vec& d, long n, F text)
{
    // The size is kept but not the class: a 0x3 array gives zeros(0,3), and callers add the class
    // around it, as in int8(zeros(0,3)).
    if (n == 0)
        return is_0x0(d) ? "[]" : "zeros(" + size_args(d) + ")";
    return grid(d, n, bracket_grid, text);
}

std::string wrap(const char* fn, const std::string& body) { return std::string(fn) + "(" + body + ")"; }

// ---- dense classes ------------------------------------------------------------------

template <class T> std::string real_text(const matrix<T>& m, const char* wrapper)
{
    // reshape() would hand int64() doubles, which hold 53 bits: the class
    // goes inside, around the row, where the reader takes the digits exactly.
    if constexpr (std::is_same_v<T, int64> || std::is_same_v<T, uint64>)
        if (wrapper && m.ndims() > 2 && m.numel() > 0)
            return "reshape(" + wrap(wrapper, grid(dim_vec{1, m.numel()}, m.numel(), bracket_grid, [&](long i) {
                                         return integer_text(m[i]);
                                     })) +
                   "," + size_vector(m.dims()) + ")";
    // Double has no wrapper, being the class of a plain number. Other classes go around the whole
    // body, reshape() included, except for the 64-bit arrays returned above.
    std::string body = numeric_body(m.dims(), m.numel(), [&](long i) {
        if constexpr (std::is_floating_point_v<T>)
            return text_of(m[i]);
        else
            return integer_text(m[i]);
    });
    if (wrapper)
        return wrap(wrapper, body);
    return body;
}

template <class F> std::string complex_array_text(const matrix<std::complex<F>>& m)
{
    const dim_vec& d = m.dims();
    long n = m.numel();
    bool finite = true;
    // A single NaN or Inf part moves the whole array to the complex(re,im) form below, so the loop
    // stops at the first one.
    for (long i = 0; i < n && finite; ++i)
        finite = std::isfinite(m[i].real()) && std::isfinite(m[i].imag());
    std::string s;
    if (n == 0) {
        s = wrap("complex", numeric_body(d, 0, [](long) { return std::string(); }));
    } else if (finite) {
        s = grid(d, n, bracket_grid, [&](long i) { return complex_text(m[i]); });
    } else {
        // a+bi cannot carry NaN or Inf parts.
        s = "complex(" + numeric_body(d, n, [&](long i) { return text_of(m[i].real()); }) + "," +
            numeric_body(d, n, [&](long i) { return text_of(m[i].imag()); }) + ")";
    }
    // Single precision is wrapped last, around whichever of the three forms was chosen.
    return std::is_same_v<F, float> ? wrap("single", s) : s;
}

std::string logical_text(const matrix<logical>& m)
{
    // Only a 1x1 value has a word of its own. Others are written as numbers and converted, such as
    // logical([1 0;0 1]), and an empty one keeps its size through zeros().
    if (m.numel() == 1 && m.ndims() == 2)
        return m[0] ? "true" : "false";
    return wrap("logical", numeric_body(m.dims(), m.numel(), [&](long i) { return std::string(m[i] ? "1" : "0"); }));
}

std::string char_literal(const std::string& s)
{
    // Quotes cannot show a control character such as a newline, which would also break the
    // one-line result. The text is then written as byte codes: a, newline, b gives char([97 10
    // 98]).
    if (has_control(s.data(), s.data() + s.size())) {
        dim_vec d{s.empty() ? 0L : 1L, static_cast<long>(s.size())};
        return wrap("char", numeric_body(d, static_cast<long>(s.size()), [&](long i) {
                        return integer_text(static_cast<unsigned char>(s[static_cast<std::size_t>(i)]));
                    }));
    }
    return quoted(s, '\'');
}

std::string char_text(const matrix<char>& m)
{
    const dim_vec& d = m.dims();
    long n = m.numel();
    if (n == 0)
        return is_0x0(d) ? "''" : wrap("char", "zeros(" + size_args(d) + ")");
    // Tested before the shape, because one control character anywhere rules out quotes for the
    // whole array. numeric_body() adds the reshape() for N-d arrays itself.
    if (has_control(m.begin(), m.end()))
        return wrap("char", numeric_body(d, n, [&](long i) { return integer_text(static_cast<unsigned char>(m[i])); }));
    if (d.size() > 2)
        return "reshape(" + quoted(std::string(m.begin(), m.end()), '\'') + "," + size_vector(d) + ")";
    long r = d[0], c = d[1];
    // A row's characters lie r apart in storage. With r = 2 and storage a, c, b, d, row 0 collects
    // a and b and row 1 collects c and d, giving ['ab';'cd'].
    auto row = [&](long i) {
        std::string t;
        for (long j = 0; j < c; ++j)
            t += m[i + j * r];
        return quoted(t, '\'');
    };
    if (r == 1)
        return row(0);
    std::string s = "[";
    for (long i = 0; i < r; ++i) {
        if (i)
            s += ";";
        s += row(i);
    }
    return s + "]";
}

std::string string_literal(const std::string& s)
{
    // There is no double-quoted form for control characters either, so the codes of char_literal()
    // are converted: string(char([97 10 98])).
    if (has_control(s.data(), s.data() + s.size()))
        return wrap("string", char_literal(s));
    return quoted(s, '"');
}

std::string string_grid(const dim_vec& d, long n, const std::function<std::string(long)>& text)
{
    // Shared by string arrays and the time classes. An empty array has no element to show its
    // class, so strings(0,3) carries both class and size.
    if (n == 0)
        return wrap("strings", size_args(d));
    return grid(d, n, bracket_grid, [&](long i) { return string_literal(text(i)); });
}

std::string string_text(const matrix<std::string>& m)
{
    return string_grid(m.dims(), m.numel(), [&](long i) { return m[i]; });
}

std::string leaf_text(const zo_obj& v);

void literal_sink::value(const W& v)
{
    // A nested container is only queued here, not written. Calling container_text() instead would
    // bring back recursion as deep as the value is nested. A leaf is written at once, since it
    // holds nothing further.
    if (!v)
        *this += "<null>";
    else if (holds_values(*v))
        later_.push_back(piece{{}, v.get()});
    else
        *this += leaf_text(*v);
}

// Appends an element's literal: a number or a text row, the bulk of a large
// cell, goes in without a text of its own.
void append_element(literal_sink& sink, const W& v)
{
    // These two shortcuts must give the same text as real_text() and char_text() do for a 1x1
    // double and a single text row. Everything else goes to sink.value(), which may add a piece,
    // so s is not used after that call.
    std::string& s = sink.target();
    if (v && v->payload && v->type == tc_double) {
        const auto& m = v->get<matrix<double>>();
        if (m.numel() == 1 && m.ndims() == 2) {
            s += text_of(m[0]);
            return;
        }
    } else if (v && v->payload && v->type == tc_char) {
        const auto& m = v->get<matrix<char>>();
        if (m.ndims() == 2 && m.rows() == 1 && m.numel() > 0 && !has_control(m.begin(), m.end())) {
            s += '\'';
            for (char c : m) {
                s += c;
                if (c == '\'')
                    s += c;
            }
            s += '\'';
            return;
        }
    }
    sink.value(v);
}

void cell_text(literal_sink& s, const matrix<W>& m)
{
    const dim_vec& d = m.dims();
    if (m.numel() == 0) {
        s += is_0x0(d) ? "{}" : wrap("cell", size_args(d));
        return;
    }
    // Makes room only in the text being written now; pieces opened later grow on their own.
    reserve_for(s, m.numel());
    grid_into(s, d, m.numel(), brace_grid, [&](literal_sink& out, long i) { append_element(out, m[i]); });
}

// ---- sparse ----------------------------------------------------------------------------

template <class T> std::string sparse_text(const sparse_matrix<T>& s)
{
    // Without stored elements the three vectors are 0x0 and print as empty, and the size at the
    // end still gives the matrix its shape.
    long nnz = s.nnz();
    dim_vec row{nnz == 0 ? 0L : 1L, nnz};
    matrix<double> ii(row), jj(row);
    matrix<T> vv(row);
    long k = 0;
    for (long c = 0; c < s.cols(); ++c)
        for (long q = s.jc()[c]; q < s.jce()[c]; ++q, ++k) {
            // Storage counts rows and columns from 0, the language from 1. A lone 5 with ir = 1 in
            // column c = 2 of a 3x3 matrix gives sparse(2,3,5,3,3).
            ii[k] = static_cast<double>(s.ir()[q] + 1);
            jj[k] = static_cast<double>(c + 1);
            vv[k] = s.pr()[q];
        }
    std::string values;
    if constexpr (std::is_same_v<T, logical>)
        values = logical_text(vv);
    else if constexpr (is_complex_v<T>)
        values = complex_array_text(vv);
    else
        values = real_text(vv, std::is_same_v<T, float> ? "single" : nullptr);
    // The size is always written, because trailing rows or columns without elements could not be
    // told from the indices.
    return "sparse(" + real_text(ii, nullptr) + "," + real_text(jj, nullptr) + "," + values + "," +
           integer_text(s.rows()) + "," + integer_text(s.cols()) + ")";
}

// ---- struct, objects, categorical ----------------------------------------------------

void struct_text(literal_sink& out, const structure& s)
{
    const dim_vec& d = s.dims();
    const std::vector<std::string>& names = s.fieldnames();
    bool scalar = d.size() == 2 && d[0] == 1 && d[1] == 1;
    // Without fields there is no cell to carry the size, so repmat() supplies it, as in
    // repmat(struct(),[2 3]).
    if (names.empty()) {
        out += scalar ? "struct()" : "repmat(struct()," + size_vector(d) + ")";
        return;
    }
    out += "struct(";
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (k)
            out += ", ";
        out += quoted(names[k], '\'') + ", ";
        const matrix<W>& table = s.get_field_table(names[k]);
        if (scalar) {
            // struct() spreads a cell over the elements: a cell value goes in one more.
            const W& v = table[0];
            // A field holding {1, 2} prints as {{1, 2}}; with one pair of braces it would read
            // back as a 1x2 struct array.
            const bool cell = v && v->type == tc_cell;
            if (cell)
                out += "{";
            out.value(v);
            if (cell)
                out += "}";
        } else {
            // The field's values over all elements form a cell of the struct's own size, which
            // struct() spreads again: a 1x2 struct with a = 1 and a = 2 gives struct('a', {1, 2}).
            cell_text(out, table);
        }
    }
    out += ")";
}

void object_text(literal_sink& s, const zo_obj& v)
{
    // Angle brackets mark a description rather than a constructor call. Property values go through
    // the sink, so an object nested in another is expanded by print() and not here.
    const auto& o = v.get<object_base>();
    s += "<";
    s += o.meta() ? o.meta()->fullname() : std::string("?");
    s += v.type == tc_handle ? " handle" : " object";
    for (const auto& [name, value] : o.properties()) {
        s += " " + name + "=";
        s.value(value);
    }
    s += ">";
}

std::string categorical_text(const categorical& c)
{
    const std::vector<std::string>& names = c.category_names();
    const matrix<int64>& codes = c.codes();
    // Codes count from 1 and index names directly; slot 0 is not a category. A code of 0 or less,
    // or beyond the list, gives an empty text.
    auto name_of = [&](long i) {
        int64 k = codes[i];
        return k > 0 && static_cast<std::size_t>(k) < names.size() ? names[static_cast<std::size_t>(k)] : std::string();
    };
    std::string data = codes.numel() == 0 ? (is_0x0(codes.dims()) ? "{}" : wrap("cell", size_args(codes.dims())))
                                          : grid(codes.dims(), codes.numel(), brace_grid,
                                                 [&](long i) { return char_literal(name_of(i)); });
    // Slot 0 is left out of the count and of the list. With categories red and blue and codes 2, 1
    // the result is categorical({'blue', 'red'}, {'red', 'blue'}).
    long k = static_cast<long>(names.size()) - 1;
    std::string cats = k == 0 ? "cell(1,0)"
                              : grid(dim_vec{1, k}, k, brace_grid,
                                     [&](long i) { return char_literal(names[static_cast<std::size_t>(i + 1)]); });
    std::string s = "categorical(" + data + ", " + cats;
    // At most one option is written: an ordinal array gets 'Ordinal' alone, even if it is
    // protected too.
    if (c.is_ordinal())
        s += ", 'Ordinal', true";
    else if (c.is_protected())
        s += ", 'Protected', true";
    return s + ")";
}

// ---- time classes and tables -------------------------------------------------------------

std::string utf8(const icu::UnicodeString& u)
{
    std::string s;
    u.toUTF8String(s);
    return s;
}

std::string names_cell(const std::vector<std::string>& names, bool column = false)
{
    long n = static_cast<long>(names.size());
    // Even an empty list keeps its direction: 0x1 for row names, 1x0 for variable names.
    if (n == 0)
        return column ? "cell(0,1)" : "cell(1,0)";
    return grid(column ? dim_vec{n, 1} : dim_vec{1, n}, n, brace_grid,
                [&](long i) { return char_literal(names[static_cast<std::size_t>(i)]); });
}

std::string datetime_text(const datetime& t)
{
    // The texts are in the array's own display format, so a format other than the one tested below
    // has to be written with them.
    std::string s = "datetime(" +
                    string_grid(t.dims(), t.numel(), [&](long i) { return t.display_string(i); });
    if (t.has_timezone()) {
        icu::UnicodeString id;
        t.timezone().getID(id);
        s += ", 'TimeZone', " + char_literal(utf8(id));
    }
    if (t.format_utf8() != "uuuu-MM-dd HH:mm:ss")
        s += ", 'Format', " + char_literal(t.format_utf8());
    return s + ")";
}

std::string duration_text(const duration& t)
{
    std::string s = "duration(" +
                    string_grid(t.dims(), t.numel(), [&](long i) { return t.display_string(i); });
    if (t.get_format() != "hh:mm:ss")
        s += ", 'Format', " + char_literal(t.get_format());
    return s + ")";
}

std::string calendar_duration_text(const calendar_duration& t)
{
    return "calendarDuration(" +
           string_grid(t.dims(), t.numel(), [&](long i) { return t.elem_to_string(i, t.get_format()); }) + ")";
}

std::string timerange_text(const timerange& r)
{
    // The mode decides which pair of getters applies, and both ends use the same one. The type
    // number goes last.
    std::string a = r.isTimeMode() ? datetime_text(r.get_first_by_datetime()) : duration_text(r.get_first_by_duration());
    std::string b = r.isTimeMode() ? datetime_text(r.get_last_by_datetime()) : duration_text(r.get_last_by_duration());
    return "timerange(" + a + ", " + b + ", " + integer_text(r.get_type()) + ")";
}

void variables_text(literal_sink& s, const tabular_base& t)
{
    for (long k = 0; k < t.width(); ++k) {
        if (k)
            s += ", ";
        // The cast only makes the pointer fit value(), and printing changes nothing through it. A
        // column that is itself a container is queued, so the table has to keep it alive until
        // print() is done.
        s.value(std::const_pointer_cast<zo_obj>(t.column(k)));
    }
    // Without variables no comma may come before the option, giving table('VariableNames',
    // cell(1,0)).
    if (t.width() > 0)
        s += ", ";
    s += "'VariableNames', " + names_cell(t.col_names());
    if (t.dim_names() != std::vector<std::string>{"Row", "Variables"})
        s += ", 'DimensionNames', " + names_cell(t.dim_names());
}

void table_text(literal_sink& s, const table& t)
{
    s += "table(";
    variables_text(s, t);
    if (!t.row_names().empty())
        s += ", 'RowNames', " + names_cell(t.row_names(), true);
    s += ")";
}

void timetable_text(literal_sink& s, const timetable& t)
{
    // The row times are plain numbers here. They are copied into a temporary h-by-1 datetime or
    // duration with the timetable's format and zone, so that the usual writers for those classes
    // can be used.
    long h = static_cast<long>(t.row_names().size());
    std::string times;
    if (t.is_row_names_datetime()) {
        datetime dt(h, 1);
        std::copy(t.row_names().begin(), t.row_names().end(), dt.data().begin());
        if (!t.format().empty())
            dt.set_format(t.format());
        if (t.has_timezone()) {
            icu::UnicodeString id;
            t.timezone().getID(id);
            dt.set_timezone(utf8(id));
        }
        times = datetime_text(dt);
    } else {
        duration du(h, 1);
        std::copy(t.row_names().begin(), t.row_names().end(), du.data().begin());
        if (!t.format().empty())
            du.set_format(t.format());
        times = duration_text(du);
    }
    s += "timetable(" + times + ", ";
    variables_text(s, t);
    s += ")";
}

void list_text(literal_sink& s, const VariableList& l)
{
    s += "<list";
    for (std::size_t k = 0; k < l.data().size(); ++k) {
        // The first value follows a space and later ones a comma: 1 and 2 give "<list 1, 2>", and
        // an empty list gives "<list>".
        s += k ? ", " : " ";
        s.value(l.data()[k]);
    }
    s += ">";
}

// The literal of a value that holds values, into the sink.
void container_text(literal_sink& s, const zo_obj& v)
{
    switch (v.type) {
    case tc_struct: return struct_text(s, v.get<structure>());
    case tc_handle:
    case tc_object: return object_text(s, v);
    case tc_cell: return cell_text(s, v.get<cell_array>());
    case tc_variable_list: return list_text(s, v.get<VariableList>());
    case tc_table: return table_text(s, v.get<table>());
    case tc_timetable: return timetable_text(s, v.get<timetable>());
    default: s += leaf_text(v);
    }
}

// The literal of a value that holds no values.
std::string leaf_text(const zo_obj& v)
{
    if (v.type == tc_none)
        return "<no value>";
    // Must come before the switch, since nearly every case there reads the payload.
    if (!v.payload)
        return "<no payload>";
    switch (v.type) {
    case tc_int8: return real_text(v.get<matrix<int8>>(), "int8");
    case tc_int16: return real_text(v.get<matrix<int16>>(), "int16");
    case tc_int32: return real_text(v.get<matrix<int32>>(), "int32");
    case tc_int64: return real_text(v.get<matrix<int64>>(), "int64");
    case tc_uint8: return real_text(v.get<matrix<uint8>>(), "uint8");
    case tc_uint16: return real_text(v.get<matrix<uint16>>(), "uint16");
    case tc_uint32: return real_text(v.get<matrix<uint32>>(), "uint32");
    case tc_uint64: return real_text(v.get<matrix<uint64>>(), "uint64");
    case tc_double: return real_text(v.get<matrix<double>>(), nullptr);
    case tc_single: return real_text(v.get<matrix<single>>(), "single");
    case tc_complex_double: return complex_array_text(v.get<matrix<complex_double>>());
    case tc_complex_single: return complex_array_text(v.get<matrix<complex_single>>());
    case tc_char: return char_text(v.get<matrix<char>>());
    case tc_logical: return logical_text(v.get<matrix<logical>>());
    case tc_function_handle: {
        const auto& f = v.get<function_handle>();
        // An anonymous function's text already starts with '@' and is kept as it is; a plain name
        // gets one, so sin prints as @sin.
        return f.type() == 0 && !f.data().empty() && f.data()[0] == '@' ? f.data() : "@" + f.data();
    }
    case tc_string: return string_text(v.get<matrix<std::string>>());
    case tc_extern: return v.base() ? v.get<plugin_payload>().display() : "<extern>";
    case tc_void: return "<void>";
    case tc_sparse_double: return sparse_text(v.get<sparse_matrix<double>>());
    case tc_sparse_single: return sparse_text(v.get<sparse_matrix<single>>());
    case tc_sparse_complex_double: return sparse_text(v.get<sparse_matrix<complex_double>>());
    case tc_sparse_complex_single: return sparse_text(v.get<sparse_matrix<complex_single>>());
    case tc_sparse_logical: return sparse_text(v.get<sparse_matrix<logical>>());
    case tc_datetime: return datetime_text(v.get<datetime>());
    case tc_duration: return duration_text(v.get<duration>());
    case tc_calendar_duration: return calendar_duration_text(v.get<calendar_duration>());
    case tc_timerange: return timerange_text(v.get<timerange>());
    case tc_categorical: return categorical_text(v.get<categorical>());
    // An unknown tag is shown by its number instead of raising an error, so one such element does
    // not stop the printing of the rest.
    default: return "<type " + integer_text(v.type) + ">";
    }
}

} // namespace

std::string print(const zo_obj& v)
{
    if (!holds_values(v))
        return leaf_text(v);
    std::string out;
    std::vector<piece> rest;
    // Whenever this runs, out already holds all text that comes before x, which is why the sink
    // may write to it directly. The pieces are pushed last to first, so that the first is on top.
    // For {1, {2}, 3} the first call writes "{1, " and leaves the inner cell and ", 3}"; the inner
    // cell is popped and expanded before that text is added.
    auto expand = [&](const zo_obj& x) {
        literal_sink sink(out);
        container_text(sink, x);
        std::vector<piece> later = sink.take();
        for (auto it = later.rbegin(); it != later.rend(); ++it)
            rest.push_back(std::move(*it));
    };
    expand(v);
    while (!rest.empty()) {
        // Moved out before the pop, because expand() pushes onto rest and may shift its elements.
        piece p = std::move(rest.back());
        rest.pop_back();
        if (p.value)
            expand(*p.value);
        else
            out += p.text;
    }
    return out;
}

std::string format_result(const result& r)
{
    // A missing value still prints something, so each result has a line. A result without a name
    // is the bare literal; a named one reads like an assignment, x = 5.
    std::string text = r.value ? print(*r.value) : std::string("<null>");
    if (r.name.empty())
        return text;
    return r.name + " = " + text;
}

} // namespace zv
