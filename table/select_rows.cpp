// The chosen rows of one table variable, of any class a variable may hold, as
// a new value of that class. Every dimension after the first is one run of
// folded columns: element (r, j) lies at r * s0 + j * s1.
#include <algorithm>
#include <numeric>

#include "frame/dispatch.hpp"
#include "frame/loops.hpp"
#include "frame/time_support.hpp"
#include "table/subscript.hpp"

namespace zenvol {

namespace {

// Random gathers are bound by memory latency: threads overlap the misses.
// Measured on a shared two-core machine, waking a team only paid off near a
// million rows; below that it cost up to ten times the serial loop.
constexpr long parallel_floor = 1L << 20;

// Copies the variable's dimensions and replaces just the first: 2 rows of a 5x3x4 variable give
// 2x3x4. The payload constructors below take these dimensions, so result and source have the same
// number of folded columns.
dim_vec selected_dims(const payload_base& variable, long n)
{
    dim_vec d = variable.dims();
    d[0] = n;
    return d;
}

// Multiplies the dimensions after the first: 5x3x4 gives 12. A zero among them gives 0, which
// gather takes as nothing to copy.
long folded_columns(const dim_vec& d)
{
    long c = 1;
    for (std::size_t k = 1; k < d.size(); ++k)
        c *= d[k];
    return c;
}

// result(k, j) = variable(rows[k], j) for every folded column j.
template <class E, class Copy>
void gather(const matrix<E>& from, matrix<E>& to, const std::vector<long>& rows, Copy copy)
{
    const long n = static_cast<long>(rows.size());
    const long c = folded_columns(to.dims());
    // With no rows chosen, or a zero among the later dimensions, there is no element to read or
    // write, and the result stays as its constructor left it.
    if (n < 1 || c < 1)
        return;
    // Source and result differ in height, so each keeps its own pair of strides; one pair used for
    // both would land in the wrong column from j = 1 on.
    const long s0 = from.strides()[0], s1 = from.strides()[1];
    const long t0 = to.strides()[0], t1 = to.strides()[1];
    // The positions are zero-based and index the source as they stand, so they must be in range
    // before they get here. They may repeat and come in any order.
    const long* p = rows.data();
    // Positions repeat per folded column: the column loop stays outside.
    for (long j = 0; j < c; ++j) {
        const E* src = from.data() + j * s1;
        E* dst = to.data() + j * t1;
        // Trivially copyable elements can be split over threads: each k writes its own destination
        // element, and a position listed twice is merely read twice. Other elements, such as
        // strings and shared pointers, take the serial loop.
        if constexpr (std::is_trivially_copyable_v<E>) {
            // The team is sized by the rows of one column, not by the whole variable, because the
            // split happens anew inside the column loop. A selection of 100000 rows over 50
            // columns therefore stays on one thread, though it copies 5 million elements.
            const int team = n >= parallel_floor ? frame::length_team(n, frame::loop_kind::gathering) : 1;
            frame::split_on_team(n, team, frame::piece_elements, [&](long first, long last) {
                for (long k = first; k < last; ++k)
                    copy(dst[k * t0], src[p[k] * s0]);
            });
        } else {
            for (long k = 0; k < n; ++k)
                copy(dst[k * t0], src[p[k] * s0]);
        }
    }
}

struct plain_copy {
    template <class E> void operator()(E& to, const E& from) const { to = from; }
};

// Cell and struct elements: a new value object sharing the element's payload.
struct value_copy {
    // Assigns through both pointers, so neither may be null and the result's elements must exist
    // before the gather. Copying the pointer instead would make source and result hold the same
    // object, and a change to one would show in the other.
    void operator()(W& to, const W& from) const { *to = *from; }
};

// Callers pass the source variable's own type code, which is how the result keeps its class.
template <class P> W new_value(int code, std::shared_ptr<P>& payload)
{
    return std::make_shared<zo_obj>(code, payload);
}

// Row r of the variable lists the result rows that take it, ascending.
struct row_choices {
    // For rows = {2, 0, 2} of a 3-row variable, start is {0, 1, 1, 3} and picks is {1, 0, 2}. Row
    // 2 owns picks[1] and picks[2], so it goes to result rows 0 and 2; row 1 has an empty range.
    std::vector<long> start; // rows + 1 offsets into `picks`
    std::vector<long> picks;
    row_choices(const std::vector<long>& rows, long variable_rows)
        : start(static_cast<std::size_t>(variable_rows + 1), 0), picks(rows.size())
    {
        // Each row is counted one place higher, so that the running sum turns the counts into
        // starting offsets with start[0] = 0.
        for (long r : rows)
            ++start[static_cast<std::size_t>(r + 1)];
        std::partial_sum(start.begin(), start.end(), start.begin());
        // These are write cursors, one per row. They are a copy because start must keep the
        // offsets for later lookups; its last entry is the total and needs no cursor.
        std::vector<long> next(start.begin(), start.end() - 1);
        // Walking k upwards is what puts the picks of each row in ascending order.
        for (std::size_t k = 0; k < rows.size(); ++k)
            picks[static_cast<std::size_t>(next[static_cast<std::size_t>(rows[k])]++)] = static_cast<long>(k);
    }
};

// Stored entries are walked column by column and each is sent to the result rows that want it.
// That needs the choices inverted, from variable row to result rows, which row_choices does once
// for all columns.
template <class E> void select_sparse_rows(const V& variable, const std::vector<long>& rows, W& result)
{
    const auto& a = variable->get<sparse_matrix<E>>();
    const long n = static_cast<long>(rows.size());
    const long cols = a.cols();
    const long* ir = a.ir();
    const long* jc = a.jc();
    const E* pr = a.pr();
    // Pass 1: entries per result column; pass 2 fills each column in
    // ascending result row, so the payload is compressed as built.
    const row_choices choices(rows, a.rows());
    std::vector<long> count(static_cast<std::size_t>(cols + 1), 0);
    for (long c = 0; c < cols; ++c) {
        long m = 0;
        // An entry in row r is stored once for each time r was chosen: with rows = {2, 0, 2}, an
        // entry in row 2 adds 2, one in row 0 adds 1 and one in row 1 adds nothing.
        for (long q = jc[c]; q < jc[c + 1]; ++q)
            m += choices.start[static_cast<std::size_t>(ir[q] + 1)] - choices.start[static_cast<std::size_t>(ir[q])];
        count[static_cast<std::size_t>(c + 1)] = m;
    }
    // Turns the counts into column offsets: 2, 0 and 3 entries become {0, 2, 2, 5}. The last one
    // is the total, which sizes the result exactly.
    std::partial_sum(count.begin(), count.end(), count.begin());
    auto out = std::make_shared<sparse_matrix<E>>(n, cols, count.back());
    long* oir = out->ir();
    E* opr = out->pr();
    std::vector<std::pair<long, E>> column;
    for (long c = 0; c < cols; ++c) {
        column.clear();
        // The pairs come out by source row, not by result row. With rows = {2, 0, 2}, entries in
        // rows 0 and 2 give result rows 1, 0, 2, which must be sorted before they are stored.
        for (long q = jc[c]; q < jc[c + 1]; ++q) {
            const long r = ir[q];
            for (long s = choices.start[static_cast<std::size_t>(r)]; s < choices.start[static_cast<std::size_t>(r + 1)]; ++s)
                column.emplace_back(choices.picks[static_cast<std::size_t>(s)], pr[q]);
        }
        // Rows chosen once and in ascending order need no sort.
        if (!std::is_sorted(column.begin(), column.end(), [](const auto& x, const auto& y) { return x.first < y.first; }))
            std::sort(column.begin(), column.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        // Writing starts at the column's offset. Pass 1 counted these same pairs, so it stops
        // exactly where the next column begins.
        long w = count[static_cast<std::size_t>(c)];
        for (const auto& [k, v] : column) {
            oir[w] = k;
            opr[w] = v;
            ++w;
        }
    }
    for (long c = 0; c <= cols; ++c)
        out->jc()[c] = count[static_cast<std::size_t>(c)];
    // The columns are packed without gaps, so each one's end equals the next one's start.
    for (long c = 0; c < cols; ++c)
        out->jce()[c] = count[static_cast<std::size_t>(c + 1)];
    result = new_value(variable->type, out);
}

} // namespace

// Sorts positions and leaves the keys alone: {5, 3, 5, 1} gives {3, 1, 0, 2}. The stable sort is
// what keeps the two 5s in order.
std::vector<long> sort_index(const std::vector<long>& keys)
{
    std::vector<long> order(keys.size());
    std::iota(order.begin(), order.end(), 0L);
    std::stable_sort(order.begin(), order.end(), [&](long x, long y) {
        return keys[static_cast<std::size_t>(x)] < keys[static_cast<std::size_t>(y)];
    });
    return order;
}

// The fourteen dense classes (T the element type) and the five sparse ones.
template <class T> void select_variable_rows(const V& variable, const std::vector<long>& rows, W& result)
{
    // The branch not taken is discarded at compile time, so matrix is not instantiated with a
    // sparse class word.
    if constexpr (is_sparse_class<T>::value) {
        select_sparse_rows<typename is_sparse_class<T>::element>(variable, rows, result);
    } else {
        const auto& from = variable->get<matrix<T>>();
        // The storage may start uninitialized because the gather writes every element: the result
        // has exactly the chosen rows and the source's folded columns.
        auto to = std::make_shared<matrix<T>>(selected_dims(from, static_cast<long>(rows.size())), uninitialized);
        gather(from, *to, rows, plain_copy{});
        result = new_value(variable->type, to);
    }
}

// Strings must be constructed before they can be assigned to, so the uninitialized tag of the
// general form is left out here.
template <> void select_variable_rows<string_class>(const V& variable, const std::vector<long>& rows, W& result)
{
    const auto& from = variable->get<matrix<std::string>>();
    auto to = std::make_shared<matrix<std::string>>(selected_dims(from, static_cast<long>(rows.size())));
    gather(from, *to, rows, plain_copy{});
    result = new_value(variable->type, to);
}

template <> void select_variable_rows<cell_class>(const V& variable, const std::vector<long>& rows, W& result)
{
    const auto& from = variable->get<cell_array>();
    auto to = std::make_shared<cell_array>(selected_dims(from, static_cast<long>(rows.size())));
    gather<W>(from, *to, rows, value_copy{});
    result = new_value(variable->type, to);
}

// Each field has a table of its own, and all are gathered with the same rows, so the fields of one
// element stay together.
template <> void select_variable_rows<struct_class>(const V& variable, const std::vector<long>& rows, W& result)
{
    const auto& from = variable->get<structure>();
    auto to = std::make_shared<structure>(selected_dims(from, static_cast<long>(rows.size())));
    // Every field is created, also when no element is.
    for (const std::string& name : from.fieldnames())
        gather(from.get_field_table(name), to->create_field_table(name), rows, value_copy{});
    result = new_value(variable->type, to);
}

// The codes are copied unchanged, so the category names go along in full and in the same order,
// including categories that no chosen row uses.
template <> void select_variable_rows<categorical_class>(const V& variable, const std::vector<long>& rows, W& result)
{
    const auto& from = variable->get<categorical>();
    // Packs two flags into one number: protected but not ordinal gives 2, protected and ordinal
    // gives 3.
    const int kind = 2 * from.is_protected() + from.is_ordinal();
    auto to = std::make_shared<categorical>(selected_dims(from, static_cast<long>(rows.size())), false,
                                            &from.category_names(), kind);
    gather(from.codes(), to->codes(), rows, plain_copy{});
    result = new_value(variable->type, to);
}

template <> void select_variable_rows<datetime_class>(const V& variable, const std::vector<long>& rows, W& result)
{
    const auto& from = variable->get<datetime>();
    auto to = std::make_shared<datetime>(selected_dims(from, static_cast<long>(rows.size())));
    to->set_format(frame::utf8(from.format()));
    // getID fills this string and returns a reference to it, so it has to outlive the conversion
    // to UTF-8.
    icu::UnicodeString zone;
    to->set_timezone(frame::utf8(from.timezone().getID(zone)));
    // The stored values are copied as they are; format and zone are carried over separately above.
    gather(from.data(), to->data(), rows, plain_copy{});
    result = new_value(variable->type, to);
}

template <> void select_variable_rows<duration_class>(const V& variable, const std::vector<long>& rows, W& result)
{
    const auto& from = variable->get<duration>();
    auto to = std::make_shared<duration>(selected_dims(from, static_cast<long>(rows.size())));
    to->set_format(from.get_format());
    gather(from.data(), to->data(), rows, plain_copy{});
    result = new_value(variable->type, to);
}

template <>
void select_variable_rows<calendar_duration_class>(const V& variable, const std::vector<long>& rows, W& result)
{
    const auto& from = variable->get<calendar_duration>();
    auto to = std::make_shared<calendar_duration>(selected_dims(from, static_cast<long>(rows.size())));
    to->set_format(from.get_format());
    gather(from.data(), to->data(), rows, plain_copy{});
    result = new_value(variable->type, to);
}

// Turns the runtime type code into a compile-time class. On false, result has not been touched.
bool select_variable_rows_of(const V& variable, const std::vector<long>& rows, W& result)
{
    const int code = variable->type;
    // The argument serves just to carry a type; its value is not read.
    auto dense = [&](auto t) {
        select_variable_rows<typename decltype(t)::type>(variable, rows, result);
        return true;
    };
    // Wraps the element type in sparse_class, so that a sparse double does not select the dense
    // double form.
    auto sparse = [&](auto t) {
        select_variable_rows<sparse_class<typename decltype(t)::type>>(variable, rows, result);
        return true;
    };
    // The sparse codes are tried when the dense dispatch has returned false, and the switch when
    // both have.
    if (frame::dispatch_dense(code, dense, [] { return false; }) ||
        frame::dispatch_sparse(code, sparse, [] { return false; }))
        return true;
    switch (code) {
    case tc_struct: select_variable_rows<struct_class>(variable, rows, result); return true;
    case tc_string: select_variable_rows<string_class>(variable, rows, result); return true;
    case tc_cell: select_variable_rows<cell_class>(variable, rows, result); return true;
    case tc_datetime: select_variable_rows<datetime_class>(variable, rows, result); return true;
    case tc_duration: select_variable_rows<duration_class>(variable, rows, result); return true;
    case tc_calendar_duration: select_variable_rows<calendar_duration_class>(variable, rows, result); return true;
    case tc_categorical: select_variable_rows<categorical_class>(variable, rows, result); return true;
    default: return false;
    }
}

// The general template is defined in this file and merely declared in the header, so other files
// link against these instantiations. A class missing from the list would fail to link there. The
// full specializations above are ordinary functions and need no entry.
template void select_variable_rows<int8>(const V&, const std::vector<long>&, W&);
template void select_variable_rows<int16>(const V&, const std::vector<long>&, W&);
template void select_variable_rows<int32>(const V&, const std::vector<long>&, W&);
template void select_variable_rows<int64>(const V&, const std::vector<long>&, W&);
template void select_variable_rows<uint8>(const V&, const std::vector<long>&, W&);
template void select_variable_rows<uint16>(const V&, const std::vector<long>&, W&);
template void select_variable_rows<uint32>(const V&, const std::vector<long>&, W&);
template void select_variable_rows<uint64>(const V&, const std::vector<long>&, W&);
template void select_variable_rows<double>(const V&, const std::vector<long>&, W&);
template void select_variable_rows<single>(const V&, const std::vector<long>&, W&);
template void select_variable_rows<complex_double>(const V&, const std::vector<long>&, W&);
template void select_variable_rows<complex_single>(const V&, const std::vector<long>&, W&);
template void select_variable_rows<char>(const V&, const std::vector<long>&, W&);
template void select_variable_rows<logical>(const V&, const std::vector<long>&, W&);
template void select_variable_rows<sparse_class<double>>(const V&, const std::vector<long>&, W&);
template void select_variable_rows<sparse_class<single>>(const V&, const std::vector<long>&, W&);
template void select_variable_rows<sparse_class<complex_double>>(const V&, const std::vector<long>&, W&);
template void select_variable_rows<sparse_class<complex_single>>(const V&, const std::vector<long>&, W&);
template void select_variable_rows<sparse_class<logical>>(const V&, const std::vector<long>&, W&);

} // namespace zenvol
