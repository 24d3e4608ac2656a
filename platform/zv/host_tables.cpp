// Minimal constructors of tables and categorical arrays for trying the builtins:
//   table(v1, v2, ..., 'VariableNames', names, 'RowNames', names, 'DimensionNames', {rows, vars})
//   timetable(rowtimes, v1, ..., 'VariableNames', names, 'DimensionNames', {time, vars})
//       row times: datetime or duration
//   cell2table(c)                                          m-by-n cell: an m-row table Var1..Varn;
//       a column of numeric or logical scalars of one class becomes an
//       m-by-1 array, any other column an m-by-1 cell
//   make_categorical(texts[, categories])                  "" is undefined; categories
//       default to the distinct texts in byte order
#include <algorithm>
#include <set>

#include "class_switch.hpp"
#include "host_args.hpp"
#include "host_functions.hpp"

namespace zv {
namespace {

using namespace zenvol;

// Wraps t in result before any check, so that a refusal further down frees the table instead of
// leaking it. It then checks the variables against the height, applies the options and hands back
// the owning value.
template <class T> zo_obj tabular_of(const Ins& vars, const std::vector<std::pair<std::string, V>>& options, T* t)
{
    zo_obj result(std::is_same_v<T, table> ? tc_table : tc_timetable, t);
    for (const V& v : vars) {
        // A variable that one_element accepts fits a height of 0 or 1, and any other needs exactly
        // as many rows as the table. A 2-row variable in a 3-row table is refused, and so is a
        // single element there.
        const bool fits = tabular_base::one_element(*v) ? t->height() <= 1 : v->base()->rows() == t->height();
        if (!fits)
            args::refuse(internal::host_text(msg::table_rows_differ));
    }
    for (const auto& [name, value] : options) {
        std::vector<std::string> names = args::texts(value, "table");
        if (name == "VariableNames") {
            // In a timetable vars leaves out the row times, so they need no name here.
            if (names.size() != vars.size())
                args::refuse(internal::host_text(msg::table_variable_names));
            t->col_names(names);
        } else if (name == "DimensionNames") {
            if (names.size() != 2)
                args::refuse(internal::host_text(msg::table_dimension_names));
            t->dim_names(names);
        } else if constexpr (std::is_same_v<T, table>) {
            // Compiled for table alone, where RowNames is the one option left. The names are
            // counted against the height before they replace the row names.
            if (static_cast<long>(names.size()) != t->height())
                args::refuse(internal::host_text(msg::table_row_names));
            t->row_names() = names;
        }
    }
    return result;
}

void make_table(Ins& in, Outs& out)
{
    // The options must come off in first, because whatever remains is taken as a variable.
    auto options = args::take_options(in, {"VariableNames", "RowNames", "DimensionNames"});
    *out[0] = tabular_of(in, options, new table(std::vector<V>(in.begin(), in.end())));
}

void make_timetable(Ins& in, Outs& out)
{
    auto options = args::take_options(in, {"VariableNames", "DimensionNames"});
    if (in.empty() || (in[0]->type != tc_datetime && in[0]->type != tc_duration))
        args::refuse(internal::host_format(msg::usage, "timetable(rowtimes, v1, ...)"));
    const V times = in[0];
    // The variables are split from the row times so that the name count and the row check see data
    // columns only.
    Ins vars(in.begin() + 1, in.end());
    auto* t = new timetable(std::vector<V>(vars.begin(), vars.end()));
    zo_obj result = tabular_of(vars, options, t);
    // Both time classes keep milliseconds as doubles, so one reference serves either.
    const matrix<double>& ms = times->type == tc_datetime ? times->get<datetime>().data() : times->get<duration>().data();
    // Three row times with 2-row variables are refused. Without variables there is no height to
    // compare with, so any number of times is accepted.
    if (ms.numel() != t->height() && !vars.empty())
        args::refuse(internal::host_text(msg::timetable_row_times));
    std::vector<double> rows(ms.begin(), ms.end());
    if (times->type == tc_datetime) {
        t->set_row_names_by_datetime(rows);
        const datetime& dt = times->get<datetime>();
        t->set_format(dt.format_utf8());
        if (dt.has_timezone()) {
            icu::UnicodeString id;
            std::string zone;
            dt.timezone().getID(id).toUTF8String(zone);
            t->set_timezone(zone);
        }
    } else {
        t->set_row_names_by_duration(rows);
        t->set_format(times->get<duration>().get_format());
    }
    *out[0] = std::move(result);
}

// One column of the cell: m scalars of one numeric or logical class
// joined, else the m cells themselves.
W cell_column_variable(const cell_array& c, long j)
{
    // Elements lie column by column, so column j starts at j * m: in a 2-by-3 cell, column 1 is
    // elements 2 and 3.
    const long m = c.dims()[0];
    int code = -1;
    // An empty column has no class to join under and becomes a 0-by-1 cell.
    bool joinable = m > 0;
    for (long i = 0; i < m && joinable; ++i) {
        const zo_obj& e = *c[j * m + i];
        const bool scalar = (is_dense_code(e.type) && e.type != tc_char) && e.base()->numel() == 1;
        // The first scalar sets the class and later ones must repeat it. For 1, 2, true the third
        // element differs, the loop ends and the column stays a 3-by-1 cell. The code is used only
        // if every element passed.
        joinable = scalar && (code < 0 || code == e.type);
        code = e.type;
    }
    if (!joinable) {
        auto* column = new cell_array(m, 1);
        for (long i = 0; i < m; ++i)
            (*column)[i] = std::make_shared<zo_obj>(*c[j * m + i]);
        return std::make_shared<zo_obj>(tc_cell, column);
    }
    // The loop above proved that each element has this class and one element, which makes the
    // typed read of [0] valid.
    return with_dense_class(code, [&](auto t) -> W {
        using T = typename decltype(t)::type;
        auto* column = new matrix<T>(m, 1);
        for (long i = 0; i < m; ++i)
            (*column)[i] = c[j * m + i]->template get<matrix<T>>()[0];
        return std::make_shared<zo_obj>(code, column);
    });
}

void make_cell2table(Ins& in, Outs& out)
{
    if (in.size() != 1 || in[0]->type != tc_cell || in[0]->base()->ndims() != 2)
        args::refuse(internal::host_text(msg::cell2table_input));
    const auto& c = in[0]->get<cell_array>();
    const long m = c.dims()[0], n = c.dims()[1];
    // Starting with m rows and no columns keeps the height right even when the cell has no
    // columns.
    auto* t = new table(m, 0);
    zo_obj result(tc_table, t);
    t->reserve_columns(n);
    for (long j = 0; j < n; ++j)
        t->add_column("Var" + std::to_string(j + 1), cell_column_variable(c, j));
    *out[0] = std::move(result);
}

void make_categorical(Ins& in, Outs& out)
{
    if (in.size() != 1 && in.size() != 2)
        args::refuse(internal::host_format(msg::usage, "make_categorical(texts[, categories])"));
    const std::vector<std::string> texts = args::texts(in[0], "make_categorical");
    std::vector<std::string> names;
    if (in.size() == 2) {
        names = args::texts(in[1], "make_categorical");
    } else {
        // The set sorts and drops duplicates, and the empty text goes because it means undefined:
        // "b", "", "a", "b" give the categories a and b.
        std::set<std::string> distinct(texts.begin(), texts.end());
        distinct.erase(std::string());
        names.assign(distinct.begin(), distinct.end());
    }
    // A char matrix holds one text per row, so its result is a column; other inputs keep their
    // dimensions.
    const dim_vec d = in[0]->type == tc_char ? dim_vec{static_cast<long>(texts.size()), 1} : in[0]->base()->dims();
    auto* c = new categorical(d, false, &names, categorical::plain);
    zo_obj result(tc_categorical, c);
    for (std::size_t k = 0; k < texts.size(); ++k) {
        // Code 0 is the undefined entry. An empty text gets it directly, and a negative answer
        // from get_code is turned into it.
        const long code = texts[k].empty() ? 0 : c->get_code(texts[k]);
        c->codes()[static_cast<long>(k)] = code < 0 ? 0 : code;
    }
    *out[0] = std::move(result);
}

ZV_HOST_FUNCTION(table, make_table);
ZV_HOST_FUNCTION(timetable, make_timetable);
ZV_HOST_FUNCTION(make_categorical, make_categorical);
ZV_HOST_FUNCTION(cell2table, make_cell2table);

} // namespace
} // namespace zv
