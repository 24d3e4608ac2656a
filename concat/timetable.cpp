// Timetable results: a timetable first, then timetables and tables. Side by
// side the row times must be identical and variable names unique; one under
// another the variables are matched by name and the row times appended.
// Kind, zone and format of the row times come from the first input, which
// the class rules make a timetable.
#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "concat/layout.hpp"
#include "concat/messages.hpp"
#include "frame/frame.hpp"

namespace zenvol::concat {

namespace {

using names = std::vector<std::string>;
using times = std::vector<double>;

// Stands for an unknown row time. It is not equal even to itself, which decides how the
// comparisons below treat it.
constexpr double missing = std::numeric_limits<double>::quiet_NaN();

void check_timetable_timezones(const timetable& t, std::string& zone, std::string& format)
{
    // Row times that are durations have no zone, so such a timetable neither sets nor breaks the
    // reference zone.
    if (!t.is_row_names_datetime())
        return;
    const std::string id = zone_id(t.timezone());
    if (zone.empty()) {
        zone = id;
        format = t.format();
        return;
    }
    // The same rule as for datetime arrays: differing real zones pass, a mix of zoned and unzoned
    // does not.
    if (id != zone && (id == "Etc/Unknown" || zone == "Etc/Unknown"))
        frame::user_error(concat_msg::zoned_with_unzoned);
}

// Tables become timetables with the reference's kind of row times: side by
// side the reference rows' own times (missing when no timetable has rows),
// one under another a missing time per row.
void coerce_to_timetables(Ins& operands, const timetable& reference, const std::string& zone, bool vertical)
{
    // Points into one of the operands. The loop below replaces only tables, so the timetable it
    // refers to stays alive.
    const timetable* rows_from = nullptr;
    for (const V& v : operands)
        if (v->type == tc_timetable && !rows_from)
            rows_from = &v->get<timetable>();
    for (V& v : operands) {
        if (v->type == tc_timetable) {
            // Datetime and duration row times are both stored as plain doubles, so a mix would go
            // unnoticed later if it were not refused here.
            if (v->get<timetable>().is_row_names_datetime() != reference.is_row_names_datetime())
                frame::user_error(concat_msg::row_time_kinds);
            continue;
        }
        const table& t = v->get<table>();
        auto tt = std::make_shared<timetable>(t.height(), t.width(), false);
        for (long k = 0; k < t.width(); ++k)
            tt->set_column(k, t.column(k));
        tt->col_names(t.col_names());
        times row_times(static_cast<std::size_t>(t.height()), missing);
        // Borrowed times let the table match this timetable in check_row_time_alignment, where
        // missing times would be refused.
        if (!vertical && rows_from && rows_from->height() == t.height())
            row_times = rows_from->row_names();
        if (reference.is_row_names_datetime()) {
            tt->set_row_names_by_datetime(std::move(row_times));
            tt->set_timezone(zone);
        } else {
            tt->set_row_names_by_duration(std::move(row_times));
        }
        v = std::make_shared<const zo_obj>(tc_timetable, std::move(tt));
    }
}

// Identical row times pass; the same values in another order need a reorder
// that is not supported; anything else differs. NaN matches nothing.
void check_row_time_alignment(const times& reference, const times& given)
{
    // Compares lengths as well as values. A NaN fails even against a NaN in the same place, so two
    // identical lists that hold one do not pass.
    if (std::equal(given.begin(), given.end(), reference.begin(), reference.end()))
        return;
    static const std::string differ = frame::tr(concat_msg::row_names_differ);
    auto is_nan = [](double x) { return std::isnan(x); };
    if (std::any_of(given.begin(), given.end(), is_nan))
        throw std::invalid_argument(differ);
    // Sorted copies show whether only the order differs. NaN has to be left out because it breaks
    // the ordering std::sort relies on; given has none at this point, so only the reference is
    // filtered.
    times a = given, b;
    std::copy_if(reference.begin(), reference.end(), std::back_inserter(b), [&](double x) { return !is_nan(x); });
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    if (a != b)
        throw std::invalid_argument(differ);
    // Reached by 3, 1, 2 against 1, 2, 3, while 1, 2, 4 has already been refused as different.
    frame::user_error(concat_msg::row_times_reordered);
}

void set_row_times(timetable& result, times row_times, const timetable& reference)
{
    // The reference decides which setter is used, and only datetime row times carry a zone; the
    // format is taken over for both kinds.
    if (reference.is_row_names_datetime()) {
        result.set_row_names_by_datetime(std::move(row_times));
        result.set_timezone(zone_id(reference.timezone()));
    } else {
        result.set_row_names_by_duration(std::move(row_times));
    }
    result.set_format(reference.format());
}

void horizontal(const Ins& operands, timetable& result, const timetable& reference)
{
    times rows;
    bool have_rows = false;
    std::unordered_set<std::string> seen;
    names all;
    for (const V& v : operands) {
        const timetable& t = v->get<timetable>();
        // The first operand with any row times becomes the reference for those after it; operands
        // before it had none and are not compared.
        if (!have_rows) {
            rows = t.row_names();
            have_rows = !rows.empty();
        } else {
            check_row_time_alignment(rows, t.row_names());
        }
        for (const std::string& name : t.col_names()) {
            if (!seen.insert(name).second)
                frame::user_error(concat_msg::variable_names_repeat);
            all.push_back(name);
        }
    }
    result.col_names(all);
    set_row_times(result, std::move(rows), reference);
    // First result column of the current operand: with widths 2 and 3, the second operand starts
    // at 2 and fills columns 2 to 4.
    long b = 0;
    for (const V& v : operands) {
        const timetable& t = v->get<timetable>();
        for (long j = 0; j < t.width(); ++j)
            result.set_column(b + j, t.column(j));
        b += t.width();
    }
}

void vertical(Ins& operands, timetable& result, const timetable& reference, long width)
{
    static const std::string var_message = frame::tr(concat_msg::variable_names_differ);
    names vars;
    for (V& v : operands) {
        const names given = v->get<timetable>().col_names();
        // The first operand that has variables fixes their order. Each later one is replaced by a
        // copy in that order, so column k means the same variable in every operand when
        // join_variable picks by position.
        if (vars.empty()) {
            vars = given;
        } else {
            align_variables(v, vars, given, var_message);
        }
    }
    // Row times are appended in operand order, the order in which join_variable stacks the
    // columns, so each time stays with its row.
    times rows;
    for (const V& v : operands) {
        const times& r = v->get<timetable>().row_names();
        rows.insert(rows.end(), r.begin(), r.end());
    }
    result.col_names(vars);
    set_row_times(result, std::move(rows), reference);
    for (long k = 0; k < width; ++k)
        result.set_column(k, join_variable(operands, k));
}

} // namespace

void join_timetable(Ins& in, Outs& out, bool vertical_join, bool flag)
{
    layout l;
    std::string zone, format;
    // Runs during collect, before tables are coerced, because the coercion hands the zone found
    // here to the new timetables.
    auto zones = [&](std::size_t i) {
        if (in[i]->type == tc_timetable)
            check_timetable_timezones(in[i]->get<timetable>(), zone, format);
    };
    collect(in, l, vertical_join, flag, {counted::as_is, true}, zones);
    // With nothing kept, the first input still supplies the variables and columns of the result.
    if (l.operands.empty())
        l.operands.push_back(in[0]);
    check_kept_sizes(l, vertical_join);
    // Taken from the inputs, not from the kept operands, since the first input may not be among
    // those. The coercion replaces entries of l.operands only, so this reference stays valid.
    const timetable& reference = in[0]->get<timetable>();
    // Must come before either join, as both read every operand as a timetable.
    coerce_to_timetables(l.operands, reference, zone, vertical_join);
    auto result = std::make_shared<timetable>(l.dims[0], l.dims[1], false);
    if (vertical_join)
        vertical(l.operands, *result, reference, l.dims[1]);
    else
        horizontal(l.operands, *result, reference);
    frame::write_result(out, 0, zo_obj(tc_timetable, std::move(result)));
}

} // namespace zenvol::concat
