#pragma once
// What the parts of discretize share: the request read from the arguments,
// the option scan, the values check, the sparse helpers and the writers of
// the first output.
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include <unicode/calendar.h>

#include "zenvol/zenvol.hpp"

namespace zenvol {

struct discretize_request {
    std::vector<double> edges;     // non-decreasing; n edges make n - 1 bins
    V values;                      // the values vector, or null
    std::vector<std::string> names; // category names given by the user
    bool names_given = false;
    bool categorical = false;
    bool left = true; // each bin holds its left edge
};

// Reads 'categorical' (flag or names), 'IncludedEdge' and the values vector
// from the third input on.
void discretize_options(const Ins& in, discretize_request& request);
// The datetime and duration paths: the option scan and the values check
// once the edges are laid; true when categorical output was asked for.
bool discretize_time_options(const Ins& in, discretize_request& request);
// A values vector must be a row or column of one element per bin.
void discretize_check_values(const V& values, long bins);
// The bin count of a sparse real scalar; -1 for any other value. A complex
// or fractional count throws std::invalid_argument with an empty text.
int64 discretize_sparse_count(const V& value);
// The dense form of a sparse value, a value of its own.
V discretize_full(const V& value);

// The bin of x: 1-based, or NaN for an element in no bin.
double discretize_bin_of(double x, const std::vector<double>& edges, bool left);

// The default interval names of the bins.
void discretize_category_names(const std::vector<double>& edges, std::vector<std::string>& names, bool left);
// Given names: one per bin.
void discretize_check_names(const std::vector<std::string>& names, long bins);
// The categorical first output.
void discretize_categorical_result(zo_obj& output, const std::vector<double>& bins,
                                   const std::vector<std::string>& names, const dim_vec& dims);
// Which classes of values vector a path accepts.
enum class discretize_path { numeric, datetime, duration };
// The first output from a values vector of a class the path accepts.
void discretize_write_values(discretize_path path, const V& values, const std::vector<double>& bins,
                             const dim_vec& dims, zo_obj& output);

// Bin numbers, values or a categorical array, as the request asks.
void discretize_first_output(discretize_path path, const discretize_request& request, const std::vector<double>& bins,
                             const dim_vec& dims, Outs& out);

// The smallest and largest finite element, as doubles; false (both left
// alone) when there is none.
template <class T> bool discretize_finite_range(const matrix<T>& x, double& lo, double& hi)
{
    bool any = false;
    for (const T& e : x) {
        const double v = static_cast<double>(e);
        if constexpr (std::is_floating_point_v<T>) {
            if (!std::isfinite(v))
                continue;
        }
        if (!any || v < lo)
            lo = v;
        if (!any || v > hi)
            hi = v;
        any = true;
    }
    return any;
}

// The uniform-bins rule: n bins of a round width covering [lo, hi], n = N
// when N >= 1, else chosen; w = (hi - lo) / N.
std::vector<double> discretize_uniform_edges(int N, double lo, double hi, double w);

// ---- datetime and duration data -----------------------------------------------------------
// Times and widths are milliseconds.

inline constexpr double discretize_average_year = 31556952000.0; // 365.2425 days
// The width, unit-word and calendarDuration layouts fall back to this many
// bins by count when they would need more.
inline constexpr int discretize_bin_limit = 65536;

void discretize_datetime(Ins& in, Outs& out);
// A char row, an empty char array or a string scalar: a unit word.
bool discretize_unit_word_argument(const zo_obj& s);
// A bin count read from a numeric scalar (sparse included); 0 when the
// value holds none.
int64 discretize_read_count(const V& s);
// The identifier of a zone in UTF-8; "Etc/Unknown" for a zone-less value.
std::string discretize_zone_id(const icu::TimeZone& zone);
void discretize_duration(Ins& in, Outs& out);

// The index of the bin-duration word the text names: second, minute, hour,
// day, year (0-4), week, month, quarter, decade, century (5-9; datetime mode only).
int bin_unit_word_index(const std::string& text, bool datetime_mode);

// Calendar units by code: 0 century, 1 decade, 2 quarter, 3 year, 4 month,
// 5 week, 6 day, 7 hour, 8 minute, 9 second.
// Moves the calendar to the start of the unit holding its time, or of the
// next unit; codes 2-9.
double calendar_unit_boundary(icu::Calendar& cal, int unit, bool next);
// Adds n units (nothing outside codes 0-9); the new time.
double calendar_add_units(icu::Calendar& cal, int unit, int64 n);
double time_unit_boundary(int unit, const icu::TimeZone& zone, bool next, double t);

// Edge layouts over the finite range [min, max] of the data, in its zone.
std::vector<double> datetime_count_edges(int N, const icu::TimeZone& zone, double min, double max);
std::vector<double> datetime_width_edges(const icu::TimeZone& zone, double w, double min, double max);
// Sets the display format and the name style (interval or left edge) of the word.
std::vector<double> datetime_unit_edges(const std::string& text, const icu::TimeZone& zone, std::string& format,
                                        bool& bracket, double min, double max);

// A calendarDuration step, normalized in 64 bits.
struct calendar_step {
    int64 years = 0, months = 0, days = 0, hours = 0, minutes = 0;
    double seconds = 0;
};
calendar_step read_calendar_step(const zo_calendar_duration_elem& e);
std::vector<double> datetime_calendar_step_edges(const calendar_step& step, const icu::TimeZone& zone, double min,
                                                 double max);

std::vector<double> duration_count_edges(int N, double min, double max);

} // namespace zenvol
