// Minimal constructors of tables and categorical arrays for trying the builtins:
//   table(v1, v2, ..., 'VariableNames', names, 'RowNames', names, 'DimensionNames', {rows, vars})
//   timetable(rowtimes, v1, ..., 'VariableNames', names, 'DimensionNames', {time, vars})
//       row times: datetime or duration
//   make_categorical(texts[, categories])                  "" is undefined; categories
//       default to the distinct texts in byte order
#include <algorithm>
#include <set>

#include "host_args.hpp"
#include "host_functions.hpp"

namespace zv {
namespace {

using namespace zenvol;

template <class T> zo_obj tabular_of(const Ins& vars, const std::vector<std::pair<std::string, V>>& options, T* t)
{
    zo_obj result(std::is_same_v<T, table> ? tc_table : tc_timetable, t);
    for (const V& v : vars)
        if (v->base()->rows() != t->height())
            args::refuse("table: variables must have the same number of rows");
    for (const auto& [name, value] : options) {
        std::vector<std::string> names = args::texts(value, "table");
        if (name == "VariableNames") {
            if (names.size() != vars.size())
                args::refuse("table: one name per variable");
            t->col_names(names);
        } else if (name == "DimensionNames") {
            if (names.size() != 2)
                args::refuse("table: two dimension names");
            t->dim_names(names);
        } else if constexpr (std::is_same_v<T, table>) {
            if (static_cast<long>(names.size()) != t->height())
                args::refuse("table: one row name per row");
            t->row_names() = names;
        }
    }
    return result;
}

void make_table(Ins& in, Outs& out)
{
    auto options = args::take_options(in, {"VariableNames", "RowNames", "DimensionNames"});
    *out[0] = tabular_of(in, options, new table(std::vector<V>(in.begin(), in.end())));
}

void make_timetable(Ins& in, Outs& out)
{
    auto options = args::take_options(in, {"VariableNames", "DimensionNames"});
    if (in.empty() || (in[0]->type != tc_datetime && in[0]->type != tc_duration))
        args::refuse("timetable(rowtimes, v1, ...)");
    const V times = in[0];
    Ins vars(in.begin() + 1, in.end());
    auto* t = new timetable(std::vector<V>(vars.begin(), vars.end()));
    zo_obj result = tabular_of(vars, options, t);
    const matrix<double>& ms = times->type == tc_datetime ? times->get<datetime>().data() : times->get<duration>().data();
    if (ms.numel() != t->height() && !vars.empty())
        args::refuse("timetable: one row time per row");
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

void make_categorical(Ins& in, Outs& out)
{
    if (in.size() != 1 && in.size() != 2)
        args::refuse("make_categorical(texts[, categories])");
    const std::vector<std::string> texts = args::texts(in[0], "make_categorical");
    std::vector<std::string> names;
    if (in.size() == 2) {
        names = args::texts(in[1], "make_categorical");
    } else {
        std::set<std::string> distinct(texts.begin(), texts.end());
        distinct.erase(std::string());
        names.assign(distinct.begin(), distinct.end());
    }
    const dim_vec d = in[0]->type == tc_char ? dim_vec{static_cast<long>(texts.size()), 1} : in[0]->base()->dims();
    auto* c = new categorical(d, false, &names, categorical::plain);
    zo_obj result(tc_categorical, c);
    for (std::size_t k = 0; k < texts.size(); ++k) {
        const long code = texts[k].empty() ? 0 : c->get_code(texts[k]);
        c->codes()[static_cast<long>(k)] = code < 0 ? 0 : code;
    }
    *out[0] = std::move(result);
}

ZV_HOST_FUNCTION(table, make_table);
ZV_HOST_FUNCTION(timetable, make_timetable);
ZV_HOST_FUNCTION(make_categorical, make_categorical);

} // namespace
} // namespace zv
