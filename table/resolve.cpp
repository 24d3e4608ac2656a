// Names, row times and time ranges in table subscripts become 1-based positions.
#include <cmath>
#include <string_view>
#include <unordered_map>

#include "frame/frame.hpp"
#include "table/messages.hpp"
#include "table/subscript.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

namespace {

// Below this many comparisons the plain scan beats building a hash map.
constexpr long scan_limit = 4096;

// Builds an n-by-1 int32 subscript. No positions give a 0-by-1 column, so a lookup that matched
// nothing selects nothing.
V int32_column(std::vector<int32>&& positions)
{
    auto* m = new matrix<int32>(dim_vec{static_cast<long>(positions.size()), 1}, uninitialized);
    std::copy(positions.begin(), positions.end(), m->data());
    return std::make_shared<zo_obj>(tc_int32, m);
}

// Only the prefix is translated; the name appears as the user gave it.
[[noreturn]] void unknown_name(const char* prefix, const std::string& name)
{
    throw std::invalid_argument(sprintf_to_string(msg::unknown_name_format, frame::tr(prefix), name));
}

// Translated on first use and kept for the life of the library.
[[noreturn]] void mixed_time_zones()
{
    static const std::string text = frame::tr(msg::time_zones_mixed);
    throw std::invalid_argument(text);
}

// Replaces a text subscript by an int32 column with one position per given name. An empty list
// leaves the subscript as it was.
void resolve_names(const Ins& in, V& subscript, bool is_variables)
{
    std::vector<std::string> given;
    internal::as_string_vector(given, subscript, true);
    if (given.empty())
        return;
    static const std::vector<std::string> none;
    const zo_obj& t = *in[0];
    const bool has_names = t.type == tc_table || t.type == tc_timetable;
    const char* prefix = is_variables ? msg::unknown_variable_name : msg::unknown_row_name;
    // The empty list stands in where there are no names to search, such as when in[0] is neither a
    // table nor a timetable, so each given name is then reported as unknown.
    const std::vector<std::string>* names = &none;
    if (has_names && is_variables)
        names = &t.get<tabular_base>().col_names();
    else if (t.type == tc_table)
        names = &t.get<table>().row_names();
    auto* column = new matrix<int32>(dim_vec{static_cast<long>(given.size()), 1}, uninitialized);
    // The column is put into a handle before the lookup, which throws on an unknown name. The
    // subscript is replaced only after the lookup succeeds.
    V resolved = std::make_shared<zo_obj>(tc_int32, column);
    lookup_table_names(*names, given, *column, prefix);
    subscript = std::move(resolved);
}

// The closed ends of a time range by its type code.
void range_ends(const timerange& range, bool& start_closed, bool& end_closed)
{
    // Codes start at 4 for datetime ranges and at 0 for duration ranges. From that base, +0 closes
    // only the start, +1 only the end, +2 neither and +3 both: code 5 is a datetime range closed
    // only at its end.
    const int type = range.get_type();
    const int base = range.isTimeMode() ? 4 : 0;
    start_closed = type == base || type == base + 3;
    end_closed = type == base + 1 || type == base + 3;
}

// Turns times or a time range into row positions. The kind of time is checked before the time
// zone, so a datetime subscript on duration rows gets the message about kinds.
void resolve_row_times(const Ins& in, V& subscript, bool grow)
{
    const timetable& tt = in[0]->get<timetable>();
    // For a timetable, row_names() holds the row times as doubles, so matching and range tests are
    // plain numeric comparisons.
    const std::vector<double>& row_times = tt.row_names();
    const zo_obj& sub = *subscript;
    switch (sub.type) {
    case tc_datetime: {
        const datetime& dt = sub.get<datetime>();
        if (tt.is_row_names_duration())
            frame::user_error(msg::timetable_datetime_on_durations);
        if (!internal::are_timezones_consistent(tt.timezone(), dt.timezone()))
            mixed_time_zones();
        const matrix<double> times = dt.data();
        match_row_times(subscript, grow, row_times, times);
        return;
    }
    case tc_duration: {
        if (tt.is_row_names_datetime())
            frame::user_error(msg::timetable_duration_on_datetimes);
        const matrix<double> times = sub.get<duration>().data();
        match_row_times(subscript, grow, row_times, times);
        return;
    }
    case tc_timerange: {
        const timerange& range = sub.get<timerange>();
        // Both kinds of range are reduced to two doubles here, after which one range scan serves
        // them both.
        double start = 0, end = 0;
        if (range.isTimeMode()) {
            if (tt.is_row_names_duration())
                frame::user_error(msg::timetable_datetime_range);
            // Only the first endpoint's zone is tested.
            if (!internal::are_timezones_consistent(tt.timezone(), range.get_first_by_datetime().timezone()))
                mixed_time_zones();
            start = range.get_first_by_datetime().data()[0];
            end = range.get_last_by_datetime().data()[0];
        } else {
            if (tt.is_row_names_datetime())
                frame::user_error(msg::timetable_duration_range);
            start = range.get_first_by_duration().data()[0];
            end = range.get_last_by_duration().data()[0];
        }
        bool start_closed = false, end_closed = false;
        range_ends(range, start_closed, end_closed);
        row_times_in_range(row_times, start_closed, start, end_closed, end, subscript);
        return;
    }
    default: return;
    }
}

bool is_time_subscript(int code) { return code == tc_datetime || code == tc_duration || code == tc_timerange; }

// -0 and +0 are one key, as == has them.
struct time_key_hash {
    // The map requires keys that compare equal to hash equally, so both zeros are hashed as 0.0.
    std::size_t operator()(double x) const { return std::hash<double>{}(x == 0 ? 0.0 : x); }
};

} // namespace

// Rewrites the subscript only if it holds names or times. A colon and numeric or logical
// subscripts pass through unchanged for the position parser.
void resolve_table_subscript(const Ins& in, V& subscript, bool is_variables, bool grow)
{
    const zo_obj& sub = *subscript;
    if (internal::is_colon(sub))
        return;
    const bool timetable_rows = !is_variables && in[0]->type == tc_timetable;
    if (is_time_subscript(sub.type)) {
        // Times have no meaning for variables; the subscript is left as it is for the parser to
        // judge.
        if (is_variables)
            return;
        if (!timetable_rows)
            frame::user_error(msg::table_row_subscript);
        resolve_row_times(in, subscript, grow);
        return;
    }
    if (sub.type == tc_cell) {
        if (timetable_rows)
            frame::user_error(msg::timetable_cell_rows);
        resolve_names(in, subscript, is_variables);
        return;
    }
    // A timetable has no row names: its char rows are positions.
    if ((sub.type == tc_char || sub.type == tc_string) && !timetable_rows)
        resolve_names(in, subscript, is_variables);
}

// The column must already have one element per given name. Names are looked up in the given order,
// so the first unknown one is the one reported.
void lookup_table_names_scan(const std::vector<std::string>& names, const std::vector<std::string>& given,
                             matrix<int32>& column, const char* prefix)
{
    long row = 0;
    for (const std::string& name : given) {
        auto it = std::find(names.begin(), names.end(), name);
        if (it == names.end())
            unknown_name(prefix, name);
        // The distance from the start is 0-based, hence the + 1.
        column[row++] = static_cast<int32>(it - names.begin() + 1);
    }
}

void lookup_table_names(const std::vector<std::string>& names, const std::vector<std::string>& given,
                        matrix<int32>& column, const char* prefix)
{
    // The product is the worst-case number of comparisons: 100 names and 40 given make 4000 and
    // are scanned, while 41 given make 4100 and use the map.
    if (static_cast<long>(names.size()) * static_cast<long>(given.size()) <= scan_limit)
        return lookup_table_names_scan(names, given, column, prefix);
    // First match wins: emplace keeps the earliest index of a repeated name.
    std::unordered_map<std::string_view, int32> first;
    // The keys are views into names, which must stay alive and unchanged while the map is in use.
    first.reserve(names.size());
    for (std::size_t k = 0; k < names.size(); ++k)
        first.emplace(names[k], static_cast<int32>(k + 1));
    long row = 0;
    for (const std::string& name : given) {
        auto it = first.find(name);
        if (it == first.end())
            unknown_name(prefix, name);
        column[row++] = it->second;
    }
}

// With grow, each unmatched time takes the next position after the last row; without it, the time
// is dropped and the result is shorter than times. Row times {1, 2, 3} and times {2, 9, 9} give
// {2, 4, 5} with grow and {2} without: a repeated new time gets a row for each listing.
std::vector<int32> match_row_times_scan(bool grow, const std::vector<double>& row_times, const matrix<double>& times)
{
    std::vector<int32> positions;
    int32 next_new = static_cast<int32>(row_times.size() + 1);
    for (double x : times) {
        auto it = std::find(row_times.begin(), row_times.end(), x);
        if (it != row_times.end())
            positions.push_back(static_cast<int32>(it - row_times.begin() + 1));
        else if (grow)
            positions.push_back(next_new++);
    }
    return positions;
}

// Both paths must give the same positions, since only the input size chooses between them. A
// change to the matching rules belongs in the scan and in the map version.
void match_row_times(V& subscript, bool grow, const std::vector<double>& row_times, const matrix<double>& times)
{
    if (static_cast<long>(row_times.size()) * times.numel() <= scan_limit) {
        subscript = int32_column(match_row_times_scan(grow, row_times, times));
        return;
    }
    std::unordered_map<double, int32, time_key_hash> first;
    first.reserve(row_times.size());
    // NaN equals nothing, itself included, so a NaN row time could never be found and is not
    // stored. The scan agrees, because std::find compares with ==. A repeated row time keeps its
    // earliest position.
    for (std::size_t k = 0; k < row_times.size(); ++k)
        if (!std::isnan(row_times[k]))
            first.emplace(row_times[k], static_cast<int32>(k + 1));
    std::vector<int32> positions;
    positions.reserve(static_cast<std::size_t>(times.numel()));
    int32 next_new = static_cast<int32>(row_times.size() + 1);
    for (double x : times) {
        // A NaN time counts as unmatched, so it becomes a new row with grow and is dropped
        // without.
        auto it = std::isnan(x) ? first.end() : first.find(x);
        if (it != first.end())
            positions.push_back(it->second);
        else if (grow)
            positions.push_back(next_new++);
    }
    subscript = int32_column(std::move(positions));
}

// Tests each row, so the row times need not be sorted, and positions come out in table order. Row
// times {1, 2, 3} with a closed start of 1 and an open end of 3 give {1, 2}.
void row_times_in_range(const std::vector<double>& row_times, bool start_closed, double start, bool end_closed,
                        double end, V& subscript)
{
    std::vector<int32> positions;
    for (std::size_t k = 0; k < row_times.size(); ++k) {
        const double x = row_times[k];
        // Comparisons with NaN are false, so a row without a time is not selected. A start beyond
        // the end selects no rows.
        const bool after_start = start_closed ? x >= start : x > start;
        const bool before_end = end_closed ? x <= end : x < end;
        if (after_start && before_end)
            positions.push_back(static_cast<int32>(k + 1));
    }
    subscript = int32_column(std::move(positions));
}

} // namespace zenvol
