/*
 * Walks a value and the values it holds, and reports the first broken storage rule as text, or an
 * empty text when none is found. The walk keeps its own stack: a value is pushed, its payload is
 * checked, and then its children are fetched one at a time and treated alike. A payload is checked
 * before its children are read, since the fetching relies on names and sizes that agree. The stack
 * also supplies the path put in front of a fault, such as ".a(2){}(3)". Nothing is changed or
 * copied, so the value must stay alive and unmodified during the walk.
 */
#include "invariants.hpp"

#include <map>
#include <optional>
#include <vector>

namespace zv {

namespace {

using namespace zenvol;

// Writes the extents as "[2 3]" for the fault texts.
std::string dims_text(const dim_vec& d)
{
    std::string s = "[";
    for (std::size_t k = 0; k < d.size(); ++k)
        s += (k ? " " : "") + std::to_string(d[k]);
    return s + "]";
}

// An empty result means the dimensions are good, a convention the other check functions returning
// a string share.
std::string check_dims(const dim_vec& d)
{
    if (d.size() < 2)
        return "dimension vector " + dims_text(d) + " has fewer than two entries";
    // Two entries are the minimum, so [3 1] is fine, while [3 4 1] must be stored as [3 4].
    if (d.size() > 2 && d.back() == 1)
        return "dimension vector " + dims_text(d) + " keeps a trailing 1";
    for (long x : d)
        if (x < 0)
            return "dimension vector " + dims_text(d) + " has a negative extent";
    return {};
}

// Goes from dimensions to element count to strides to data, each step relying on the one before.
// Cells and struct field tables pass through here too, as matrices of value pointers.
template <class T> std::string check_dense(const matrix<T>& m)
{
    if (std::string e = check_dims(m.dims()); !e.empty())
        return e;
    long n = 1;
    for (long x : m.dims())
        n *= x;
    if (m.numel() != n)
        return "numel " + std::to_string(m.numel()) + " differs from the dimensions " + dims_text(m.dims());
    const dim_vec& s = m.strides();
    long expect = 1;
    if (s.size() != m.dims().size())
        return "stride vector length differs from the dimension vector";
    // Each stride is the product of the extents before it: dimensions [2 3 4] need strides [1 2
    // 6].
    for (std::size_t k = 0; k < s.size(); ++k) {
        if (s[k] != expect)
            return "stride vector " + dims_text(s) + " is not canonical for " + dims_text(m.dims());
        expect *= m.dims()[k];
    }
    // A null data pointer is allowed as long as there are no elements.
    if (n > 0 && !m.data())
        return "non-empty payload without data";
    return {};
}

// Checks compressed column storage: the entries of column c are positions jc[c] up to, but not
// including, jc[c + 1], with their rows in ir and values in pr. jc therefore has cols + 1 entries,
// and jc[0] is read even for a matrix without columns.
template <class T> std::string check_sparse(const sparse_matrix<T>& s)
{
    if (s.dims().size() != 2)
        return "sparse payload with dimension vector " + dims_text(s.dims());
    long rows = s.rows(), cols = s.cols();
    if (rows < 0 || cols < 0)
        return "sparse payload with a negative size";
    const long* jc = s.jc();
    const long* jce = s.jce();
    const long* ir = s.ir();
    if (jc[0] != 0)
        return "sparse jc[0] is " + std::to_string(jc[0]) + ", not 0";
    for (long c = 0; c < cols; ++c) {
        std::string at = " in column " + std::to_string(c);
        // jce marks where a column ends. It must meet the start of the next one, so no unused room
        // may lie between columns.
        if (jce[c] != jc[c + 1])
            return "sparse jce[c] differs from jc[c+1]" + at + " (not compressed)";
        if (jc[c + 1] < jc[c])
            return "sparse column starts descend" + at;
        for (long q = jc[c]; q < jc[c + 1]; ++q) {
            if (ir[q] < 0 || ir[q] >= rows)
                return "sparse row index " + std::to_string(ir[q]) + " out of range" + at;
            // Strict order also rules out duplicates: rows 0, 2, 2 fail at the second 2.
            if (q > jc[c] && ir[q] <= ir[q - 1])
                return "sparse row indices not strictly ascending" + at;
            // Entries that are zero must be left out of the storage, not kept with a zero value.
            if (is_stored_zero(s.pr()[q]))
                return "sparse payload stores a zero at row " + std::to_string(ir[q]) + at;
        }
    }
    if (jc[cols] != s.nnz())
        return "sparse jc[cols] differs from nnz";
    if (s.size() != s.nnz())
        return "sparse size() " + std::to_string(s.size()) + " differs from nnz " + std::to_string(s.nnz());
    return {};
}

// A value held by another (a cell or field element, a table variable, a
// list item, a property) and how its place is written: "." name, then what,
// then "(index)" when index >= 0; a list item as "<list index>".
struct held_value {
    // Borrowed from the holder, as is name; neither is owned here.
    const zo_obj* value;
    // Null where the place has no name, as for cell elements and list items.
    const std::string* name;
    const char* what;
    // Counted from 0, with -1 for places written without an index.
    long index;
    bool property = false; // a missing property is no fault
};

// Indices are printed from 1: element 1 of field a gives ".a(2)", element 2 of a cell gives
// "{}(3)", and the first list item gives "<list 1>".
std::string place_of(const held_value& h)
{
    if (h.what[0] == '<')
        return "<list " + std::to_string(h.index + 1) + ">";
    std::string s = h.name ? "." + *h.name : std::string();
    s += h.what;
    if (h.index >= 0)
        s += "(" + std::to_string(h.index + 1) + ")";
    return s;
}

// A fault of one value: where inside it (after the value's own place), and what.
struct fault {
    // Empty when the fault concerns the value itself; otherwise a part of it, such as ".name" for
    // a struct field.
    std::string inside;
    std::string what;
};

// Checks the value's own payload, not what it holds.
std::optional<fault> check_own(const zo_obj& v)
{
    // Turns the string convention of the dense and sparse checks into an optional fault with no
    // inner place.
    auto plain = [](std::string e) -> std::optional<fault> {
        if (e.empty())
            return std::nullopt;
        return fault{{}, std::move(e)};
    };
    // The type tag picks the class the payload is read as, so each case must name the class that
    // belongs to its tag.
    switch (v.type) {
    case tc_int8: return plain(check_dense(v.get<matrix<int8>>()));
    case tc_int16: return plain(check_dense(v.get<matrix<int16>>()));
    case tc_int32: return plain(check_dense(v.get<matrix<int32>>()));
    case tc_int64: return plain(check_dense(v.get<matrix<int64>>()));
    case tc_uint8: return plain(check_dense(v.get<matrix<uint8>>()));
    case tc_uint16: return plain(check_dense(v.get<matrix<uint16>>()));
    case tc_uint32: return plain(check_dense(v.get<matrix<uint32>>()));
    case tc_uint64: return plain(check_dense(v.get<matrix<uint64>>()));
    case tc_double: return plain(check_dense(v.get<matrix<double>>()));
    case tc_single: return plain(check_dense(v.get<matrix<single>>()));
    case tc_complex_double: return plain(check_dense(v.get<matrix<complex_double>>()));
    case tc_complex_single: return plain(check_dense(v.get<matrix<complex_single>>()));
    case tc_char: return plain(check_dense(v.get<matrix<char>>()));
    case tc_logical: return plain(check_dense(v.get<matrix<logical>>()));
    case tc_string: return plain(check_dense(v.get<matrix<std::string>>()));
    case tc_sparse_double: return plain(check_sparse(v.get<sparse_matrix<double>>()));
    case tc_sparse_single: return plain(check_sparse(v.get<sparse_matrix<single>>()));
    case tc_sparse_complex_double: return plain(check_sparse(v.get<sparse_matrix<complex_double>>()));
    case tc_sparse_complex_single: return plain(check_sparse(v.get<sparse_matrix<complex_single>>()));
    case tc_sparse_logical: return plain(check_sparse(v.get<sparse_matrix<logical>>()));
    case tc_cell: return plain(check_dense(v.get<cell_array>()));
    case tc_struct: {
        const auto& s = v.get<structure>();
        if (std::string e = check_dims(s.dims()); !e.empty())
            return fault{{}, std::move(e)};
        // Each field has its own array of values, which must have the struct's dimensions and be a
        // sound dense array itself.
        for (const std::string& name : s.fieldnames()) {
            const matrix<W>& t = s.get_field_table(name);
            if (t.dims() != s.dims())
                return fault{"." + name,
                             "field table " + dims_text(t.dims()) + " differs from the struct's " + dims_text(s.dims())};
            if (std::string e = check_dense(t); !e.empty())
                return fault{"." + name, std::move(e)};
        }
        return std::nullopt;
    }
    case tc_table:
    case tc_timetable: {
        const auto& t = v.get<tabular_base>();
        if (std::string e = check_dims(t.dims()); !e.empty())
            return fault{{}, std::move(e)};
        // This must hold before columns are visited, because both the loop below and next_held
        // index the names by column number.
        if (static_cast<long>(t.col_names().size()) != t.width())
            return fault{{}, "table with " + std::to_string(t.width()) + " variables and " +
                                 std::to_string(t.col_names().size()) + " names"};
        const std::size_t labels = v.type == tc_table ? v.get<table>().row_names().size()
                                                      : v.get<timetable>().row_names().size();
        // One row name or row time for every row, or none at all.
        if (labels != 0 && labels != static_cast<std::size_t>(t.height()))
            return fault{{}, std::to_string(labels) + " row labels for " + std::to_string(t.height()) + " rows"};
        for (long k = 0; k < t.width(); ++k) {
            V c = t.column(k);
            // A missing column or one without a payload is let through here, since its rows cannot
            // be read; the walk reports it when it reaches that column.
            const bool fits = !c || !c->payload ||
                              (tabular_base::one_element(*c) ? t.height() <= 1 : c->base()->rows() == t.height());
            if (!fits)
                return fault{"." + t.col_names()[static_cast<std::size_t>(k)],
                             "variable with " + std::to_string(c->base()->rows()) + " rows in a table of height " +
                                 std::to_string(t.height())};
        }
        return std::nullopt;
    }
    case tc_categorical: {
        const auto& c = v.get<categorical>();
        // The codes are checked as an array before the loop below reads them.
        if (std::string e = check_dense(c.codes()); !e.empty())
            return fault{{}, std::move(e)};
        // Entry 0 stands for undefined, so the list is never empty and its first name is the empty
        // text. Valid codes run from 0 to one less than the number of names.
        if (c.category_names().empty() || !c.category_names()[0].empty())
            return fault{{}, "categorical without the reserved entry \"\" first"};
        for (int64 k : c.codes())
            if (k < 0 || static_cast<std::size_t>(k) >= c.category_names().size())
                return fault{{}, "categorical code " + std::to_string(k) + " out of range"};
        return std::nullopt;
    }
    case tc_datetime: return plain(check_dense(v.get<datetime>().data()));
    case tc_duration: return plain(check_dense(v.get<duration>().data()));
    case tc_calendar_duration: return plain(check_dense(v.get<calendar_duration>().data()));
    // Types without a rule of their own pass; what lists, handles and objects hold is still
    // visited through next_held.
    default: return std::nullopt;
    }
}

// One value being checked: its place, and where the walk is among what it
// holds (a field and an element, a variable, a list item, a property). What
// it holds is read one value at a time, so a cell of millions of elements
// takes no memory of its own to check.
struct check_level {
    const zo_obj* value;
    std::optional<held_value> place; // none for the value checked
    // Counts fields, variables or list items; for an object it only tells whether the walk over
    // the properties has begun.
    std::size_t outer = 0;
    // The element within a cell or within the current struct field.
    long inner = 0;
    std::map<std::string, W>::const_iterator property{};
};

// The next value that the level's value holds, or nothing once all were given.
std::optional<held_value> next_held(check_level& l)
{
    // Each call moves the level's position on by one, so a child is handed out once per visit of
    // its holder.
    const zo_obj& v = *l.value;
    switch (v.type) {
    case tc_cell: {
        const cell_array& m = v.get<cell_array>();
        if (l.inner == m.numel())
            return std::nullopt;
        const long i = l.inner++;
        return held_value{m[i].get(), nullptr, "{}", i};
    }
    case tc_struct: {
        const auto& s = v.get<structure>();
        const std::vector<std::string>& names = s.fieldnames();
        // Moves on to the next field once the current one is used up, starting again at element 0,
        // and passes over empty fields. A 1x2 struct with fields a and b gives a(1), a(2), b(1),
        // b(2).
        for (; l.outer < names.size(); ++l.outer, l.inner = 0) {
            const matrix<W>& t = s.get_field_table(names[l.outer]);
            if (l.inner < t.numel()) {
                const long i = l.inner++;
                return held_value{t[i].get(), &names[l.outer], "", i};
            }
        }
        return std::nullopt;
    }
    case tc_table:
    case tc_timetable: {
        const auto& t = v.get<tabular_base>();
        if (static_cast<long>(l.outer) == t.width())
            return std::nullopt;
        const std::size_t k = l.outer++;
        return held_value{t.column(static_cast<long>(k)).get(), &t.col_names()[k], "", -1};
    }
    case tc_variable_list: {
        const auto& items = v.get<VariableList>().data();
        if (l.outer == items.size())
            return std::nullopt;
        const std::size_t k = l.outer++;
        return held_value{items[k].get(), nullptr, "<list>", static_cast<long>(k)};
    }
    case tc_handle:
    case tc_object: {
        const auto& props = v.get<object_base>().properties();
        // The iterator cannot be set when the level is made, so the first call does it. It stays
        // valid because the properties do not change during the walk.
        if (l.outer++ == 0)
            l.property = props.begin();
        if (l.property == props.end())
            return std::nullopt;
        const auto& [name, value] = *l.property++;
        // The last member marks a property, for which a null value is accepted.
        return held_value{value.get(), &name, "", -1, true};
    }
    default: return std::nullopt;
    }
}

// Joins the places from the outermost value inwards. The value at the bottom has no place and adds
// nothing.
std::string where_of(const std::vector<check_level>& stack)
{
    std::string s;
    for (const check_level& l : stack)
        if (l.place)
            s += place_of(*l.place);
    return s;
}

// Depth first, from a stack of its own: a value nested a million deep is
// checked on a flat call stack. Places are written only for a fault.
std::string check(const zo_obj& top)
{
    std::vector<check_level> stack;
    auto enter = [&](const zo_obj& v, std::optional<held_value> place) -> std::string {
        // These two types are never pushed, so neither their payload nor anything inside them is
        // looked at.
        if (v.type == tc_none || v.type == tc_extern)
            return {};
        // Pushed before the checks so that where_of already includes this value when a fault is
        // found.
        stack.push_back(check_level{&v, place});
        // Must come before check_own, which reads the payload without testing it.
        if (!v.payload) {
            const std::string where = where_of(stack);
            return (where.empty() ? "value" : where) + ": type " + std::to_string(v.type) + " without a payload";
        }
        if (auto f = check_own(v)) {
            const std::string at = where_of(stack) + f->inside;
            return at.empty() ? f->what : at + ": " + f->what;
        }
        return {};
    };
    if (std::string e = enter(top, std::nullopt); !e.empty())
        return e;
    while (!stack.empty()) {
        // h is a copy whose pointers lead into the checked value, not into the stack, so it stays
        // good when enter pushes and the vector moves its elements.
        const std::optional<held_value> h = next_held(stack.back());
        if (!h) {
            stack.pop_back();
            continue;
        }
        // A missing value was never pushed, so its own place is added to the path by hand.
        if (!h->value) {
            if (h->property)
                continue;
            return where_of(stack) + place_of(*h) + ": no value object";
        }
        if (std::string e = enter(*h->value, h); !e.empty())
            return e;
    }
    return {};
}

} // namespace

// An empty result means that no fault was found.
std::string check_invariants(const zo_obj& v) { return check(v); }

} // namespace zv
