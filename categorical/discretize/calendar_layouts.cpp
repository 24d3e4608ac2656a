// Bin edges of datetime data laid on calendar boundaries: by a count of
// bins, a duration width, a unit word or a calendarDuration step. All the
// arithmetic runs on a Gregorian calendar in the data's zone, so that bins
// follow local midnights, month lengths and daylight-saving changes.
//
// ICU's calendar fields are 32-bit: every count of units is kept in 64 bits,
// bounded by the span the calendar can represent (beyond it ICU pins the
// time anyway), and added in pieces of at most INT32_MAX.
#include <cfloat>
#include <climits>
#include <cmath>

#include <unicode/gregocal.h>

#include "categorical/discretize/discretize.hpp"
#include "categorical/discretize/messages.hpp"
#include "frame/frame.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

namespace {

// The calendar of one layout: proleptic Gregorian in the zone.
std::unique_ptr<icu::GregorianCalendar> layout_calendar(const icu::TimeZone& zone)
{
    UErrorCode status = U_ZERO_ERROR;
    auto cal = std::make_unique<icu::GregorianCalendar>(zone, status);
    if (U_FAILURE(status))
        throw std::runtime_error("discretize: cannot create a Gregorian calendar");
    cal->setGregorianChange(-DBL_MAX, status);
    return cal;
}

double calendar_time(icu::Calendar& cal)
{
    UErrorCode status = U_ZERO_ERROR;
    return cal.getTime(status);
}

void calendar_set_time(icu::Calendar& cal, double t)
{
    UErrorCode status = U_ZERO_ERROR;
    cal.setTime(t, status);
}

int calendar_get(icu::Calendar& cal, UCalendarDateFields field)
{
    UErrorCode status = U_ZERO_ERROR;
    return cal.get(field, status);
}

// Years are read and set as extended years (negative before year 1), so
// that dates before the common era lay their bins like any other.
int calendar_year(icu::Calendar& cal) { return calendar_get(cal, UCAL_EXTENDED_YEAR); }

// 1 January of year y, midnight.
double year_start(icu::Calendar& cal, int64 y)
{
    cal.clear();
    cal.set(UCAL_EXTENDED_YEAR, static_cast<int32_t>(std::clamp<int64>(y, -20000000, 20000000)));
    cal.set(UCAL_MONTH, 0);
    cal.set(UCAL_DATE, 1);
    cal.set(UCAL_MILLISECOND, 0);
    return calendar_time(cal);
}

// Adds amount to a field in pieces that fit ICU's 32-bit fields.
void calendar_add_field(icu::Calendar& cal, UCalendarDateFields field, int64 amount)
{
    while (amount != 0) {
        const int64 piece = std::clamp<int64>(amount, -INT32_MAX, INT32_MAX);
        UErrorCode status = U_ZERO_ERROR;
        cal.add(field, static_cast<int32_t>(piece), status);
        amount -= piece;
    }
}

struct unit_field {
    UCalendarDateFields field;
    int64 factor;    // field units per unit
    int64 max_units; // more units than this leave the span of the calendar
};

// Indexed by unit code. The calendar spans about 2^58 ms either side of
// the epoch (some 11.7 million years); twice that bounds every shift.
constexpr unit_field unit_fields[] = {
    {UCAL_YEAR, 100, 240000},           {UCAL_YEAR, 10, 2400000},          {UCAL_MONTH, 3, 96000000},
    {UCAL_YEAR, 1, 24000000},           {UCAL_MONTH, 1, 288000000},        {UCAL_DATE, 7, 1300000000},
    {UCAL_DATE, 1, 9000000000},         {UCAL_HOUR_OF_DAY, 1, 210000000000}, {UCAL_MINUTE, 1, 12600000000000},
    {UCAL_SECOND, 1, 756000000000000},
};

// The time of the calendar in local wall-clock milliseconds.
double local_millis(const icu::TimeZone& zone, double t)
{
    int32_t raw = 0, dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    zone.getOffset(t, false, raw, dst, status);
    return t + raw + dst;
}

double unit_boundary_once(icu::Calendar& cal, int unit, bool next)
{
    UErrorCode status = U_ZERO_ERROR;
    switch (unit) {
    case 2: {
        const int y = calendar_year(cal);
        const int m = calendar_get(cal, UCAL_MONTH);
        cal.clear();
        cal.set(UCAL_EXTENDED_YEAR, y);
        cal.set(UCAL_MONTH, m / 3 * 3);
        if (next)
            cal.add(UCAL_MONTH, 3, status);
        break;
    }
    case 3: {
        const int y = calendar_year(cal);
        cal.clear();
        cal.set(UCAL_EXTENDED_YEAR, y);
        cal.set(UCAL_DATE, 1);
        if (next)
            cal.add(UCAL_YEAR, 1, status);
        break;
    }
    case 4:
        cal.set(UCAL_DATE, 1);
        cal.set(UCAL_HOUR_OF_DAY, 0);
        cal.clear(UCAL_MINUTE);
        cal.clear(UCAL_SECOND);
        cal.clear(UCAL_MILLISECOND);
        if (next)
            cal.add(UCAL_MONTH, 1, status);
        break;
    case 5: {
        const int d = calendar_get(cal, UCAL_DAY_OF_WEEK);
        cal.set(UCAL_HOUR_OF_DAY, 0);
        cal.clear(UCAL_MINUTE);
        cal.clear(UCAL_SECOND);
        cal.clear(UCAL_MILLISECOND);
        cal.add(UCAL_DAY_OF_YEAR, next ? 8 - d : 1 - d, status);
        break;
    }
    case 6:
        cal.set(UCAL_HOUR_OF_DAY, 0);
        cal.clear(UCAL_MINUTE);
        cal.clear(UCAL_SECOND);
        cal.clear(UCAL_MILLISECOND);
        if (next)
            cal.add(UCAL_DAY_OF_YEAR, 1, status);
        break;
    case 7:
        cal.clear(UCAL_MINUTE);
        cal.clear(UCAL_SECOND);
        cal.clear(UCAL_MILLISECOND);
        if (next)
            cal.add(UCAL_HOUR_OF_DAY, 1, status);
        break;
    case 8:
        cal.clear(UCAL_SECOND);
        cal.clear(UCAL_MILLISECOND);
        if (next)
            cal.add(UCAL_MINUTE, 1, status);
        break;
    case 9:
        cal.clear(UCAL_MILLISECOND);
        if (next)
            cal.add(UCAL_SECOND, 1, status);
        break;
    default: frame::user_error(discretize_msg::invalid_unit);
    }
    return calendar_time(cal);
}

// ceil(x) as a count of units, at least lo and at most hi.
int64 bounded_count(double x, int64 lo, int64 hi)
{
    if (!(x > static_cast<double>(lo)))
        return lo;
    if (x >= static_cast<double>(hi))
        return hi;
    return static_cast<int64>(std::ceil(x));
}

// The half span of the count layout for an odd or even number of bins.
int64 count_half_span(int64 m, int64 w, int N)
{
    if (N % 2 == 0) {
        const int64 half = (m + 1) / 2;
        return (half + w - 1) / w * w;
    }
    const double q = std::ceil(static_cast<double>(m) / (2.0 * static_cast<double>(w)) - 0.5);
    const double h = (q + 0.5) * static_cast<double>(w);
    if (w % 2 == 0)
        return static_cast<int64>(h);
    return static_cast<int64>(m % 2 == 1 ? std::floor(h) : std::ceil(h));
}

} // namespace

double calendar_unit_boundary(icu::Calendar& cal, int unit, bool next)
{
    if (unit < 2 || unit > 9)
        frame::user_error(discretize_msg::invalid_unit);
    // In a repeated hour (a clock set back) the wall time of the start may
    // be read as its later occurrence, after the time itself: then the
    // earlier one is the start.
    const double t = calendar_time(cal);
    const double start = unit_boundary_once(cal, unit, false);
    double result = start;
    if (start > t) {
        calendar_set_time(cal, t);
        cal.setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
        result = unit_boundary_once(cal, unit, false);
        cal.setRepeatedWallTimeOption(UCAL_WALLTIME_LAST);
    }
    if (next)
        result = calendar_add_units(cal, unit, 1);
    return result;
}

double calendar_add_units(icu::Calendar& cal, int unit, int64 n)
{
    if (unit < 0 || unit > 9)
        return calendar_time(cal);
    const unit_field& f = unit_fields[unit];
    const int64 units = std::clamp(n, -f.max_units, f.max_units);
    calendar_add_field(cal, f.field, units * f.factor);
    return calendar_time(cal);
}

double time_unit_boundary(int unit, const icu::TimeZone& zone, bool next, double t)
{
    auto cal = layout_calendar(zone);
    calendar_set_time(*cal, t);
    return calendar_unit_boundary(*cal, unit, next);
}

std::vector<double> datetime_count_edges(int N, const icu::TimeZone& zone, double min, double max)
{
    static const std::vector<int> candidates{3, 4, 6, 7, 8, 9};
    static constexpr double unit_ms[] = {0, 0, 0, 0, 0, 0, 0, 3600000.0, 60000.0, 1000.0};
    auto cal = layout_calendar(zone);
    std::vector<double> edges;
    for (int u : candidates) {
        calendar_set_time(*cal, min);
        const double lo = calendar_unit_boundary(*cal, u, false);
        calendar_set_time(*cal, max);
        const double hi = calendar_unit_boundary(*cal, u, true);
        int64 m = 0;
        if (u <= 6) {
            const double estimate = (hi - lo) / (u == 3 ? 31536000000.0 : u == 4 ? 2419200000.0 : 82800000.0);
            if (estimate < 1e9) {
                calendar_set_time(*cal, lo);
                UErrorCode status = U_ZERO_ERROR;
                const UCalendarDateFields field = u == 3 ? UCAL_YEAR : u == 4 ? UCAL_MONTH : UCAL_DATE;
                m = cal->fieldDifference(hi, field, status);
            } else {
                // More days than ICU's difference counts: local midnights
                // are whole days apart.
                m = bounded_count((local_millis(zone, hi) - local_millis(zone, lo)) / 86400000.0 - 0.5, 0,
                                  unit_fields[u].max_units);
            }
        } else {
            m = bounded_count(std::floor((hi - lo) / unit_ms[u]), 0, unit_fields[u].max_units);
        }
        if (m <= N)
            continue;
        auto at = [&](double t, int64 n) {
            calendar_set_time(*cal, t);
            return calendar_add_units(*cal, u, n);
        };
        if (N == 1)
            return {lo, hi};
        const double centre = at(lo, m / 2);
        if (N == 2) {
            const int64 h = (m + 1) / 2;
            return {at(centre, -h), centre, at(centre, h)};
        }
        const int64 w = (m + N - 1) / N;
        if (!(static_cast<double>(w) < static_cast<double>(m - 2) / static_cast<double>(N - 2)))
            continue;
        const int64 h = count_half_span(m, w, N);
        edges.reserve(static_cast<std::size_t>(N) + 1);
        calendar_set_time(*cal, centre);
        edges.push_back(calendar_add_units(*cal, u, -h));
        for (int k = 0; k < N; ++k)
            edges.push_back(calendar_add_units(*cal, u, w));
        return edges;
    }
    edges = discretize_uniform_edges(N, 0, max - min, (max - min) / N);
    for (double& e : edges)
        e += min;
    return edges;
}

std::vector<double> datetime_width_edges(const icu::TimeZone& zone, double w, double min, double max)
{
    w = std::min(w, DBL_MAX);
    double a = 0;
    if (w < 1000) {
        a = std::floor(min / 1000) * 1000;
    } else if (w < discretize_average_year) {
        const int u = w < 60000 ? 8 : w < 3600000 ? 7 : w < 86400000 ? 6 : 4;
        const double e = time_unit_boundary(u, zone, false, min);
        a = e + std::floor((min - e) / w) * w;
    } else {
        auto cal = layout_calendar(zone);
        calendar_set_time(*cal, min);
        const int y = calendar_year(*cal);
        const double years = w / discretize_average_year;
        const int y0 = years < 10 ? y / 10 * 10 : years < 100 ? y / 100 * 100 : 0;
        const double base = year_start(*cal, y0);
        a = base + std::floor((y - y0) / years) * years * discretize_average_year;
        // Average years drift from calendar years: the anchor never passes min.
        if (a > min)
            a -= w;
    }
    if (!(a <= min))
        a = min;
    const double bins = std::ceil((max - a) / w);
    if (bins > discretize_bin_limit)
        return datetime_count_edges(discretize_bin_limit, zone, min, max);
    const long n = bins < 1 ? 1 : static_cast<long>(bins);
    std::vector<double> edges;
    edges.reserve(static_cast<std::size_t>(n) + 2);
    edges.push_back(a);
    for (long k = 0; k < n; ++k)
        edges.push_back(edges.back() + w);
    if (edges.back() < max)
        edges.push_back(edges.back() + w);
    return edges;
}

std::vector<double> datetime_unit_edges(const std::string& text, const icu::TimeZone& zone, std::string& format,
                                        bool& bracket, double min, double max)
{
    struct word_layout {
        int unit;
        const char* format; // null: unchanged
        bool bracket;
    };
    static constexpr word_layout layouts[] = {
        {9, nullptr, false},      {8, nullptr, false},    {7, nullptr, false}, {6, "uuuu-MM-dd", false},
        {3, "uuuu", false},       {5, "uuuu-MM-dd", true}, {4, "MMM-uuuu", false}, {2, "QQQ uuuu", false},
        {1, "uuuu", true},        {0, "uuuu", true},
    };
    const word_layout& l = layouts[bin_unit_word_index(text, true)];
    bracket = l.bracket;
    if (l.format)
        format = l.format;
    auto cal = layout_calendar(zone);
    double lo = 0, hi = 0;
    if (l.unit <= 1) {
        const int64 span = l.unit == 1 ? 10 : 100;
        calendar_set_time(*cal, min);
        const int64 y = calendar_year(*cal);
        lo = year_start(*cal, (y >= 0 ? y : y - span + 1) / span * span);
        calendar_set_time(*cal, max);
        calendar_unit_boundary(*cal, 3, true);
        const int64 y1 = calendar_year(*cal);
        hi = year_start(*cal, (y1 >= 0 ? y1 + span - 1 : y1) / span * span);
    } else {
        calendar_set_time(*cal, min);
        lo = calendar_unit_boundary(*cal, l.unit, false);
        calendar_set_time(*cal, max);
        hi = calendar_unit_boundary(*cal, l.unit, true);
    }
    // Shortest and longest length of each unit (a day of 23 to 25 hours),
    // so that ICU is asked for 65536 units only near the limit: far beyond
    // it such a shift leaves the span of the calendar.
    static constexpr double shortest[] = {36524.0 * 82800000, 3652.0 * 82800000, 89.0 * 82800000,
                                          365.0 * 82800000,   28.0 * 82800000,   7.0 * 82800000,
                                          82800000,           3600000,           60000,
                                          1000};
    static constexpr double longest[] = {36525.0 * 90000000, 3653.0 * 90000000, 92.0 * 90000000,
                                         366.0 * 90000000,   31.0 * 90000000,   7.0 * 90000000,
                                         90000000,           3600000,           60000,
                                         1000};
    const double span = hi - lo;
    bool within = span <= discretize_bin_limit * shortest[l.unit];
    if (!within && span <= discretize_bin_limit * longest[l.unit]) {
        calendar_set_time(*cal, lo);
        within = calendar_add_units(*cal, l.unit, discretize_bin_limit) >= hi;
    }
    if (!within)
        return datetime_count_edges(discretize_bin_limit, zone, min, max);
    std::vector<double> edges{lo};
    calendar_set_time(*cal, lo);
    while (edges.back() < hi) {
        const double next = calendar_add_units(*cal, l.unit, 1);
        // A calendar pinned at the end of its span ends the edges at hi.
        edges.push_back(next > edges.back() && next <= hi ? next : hi);
    }
    return edges;
}

calendar_step read_calendar_step(const zo_calendar_duration_elem& e)
{
    // The host's normalization, in 64 bits: seconds carry into minutes,
    // minutes into hours, months into years.
    calendar_step s;
    s.years = e.years;
    s.months = static_cast<int64>(e.months) + 3 * static_cast<int64>(e.quarters);
    s.days = e.days;
    s.hours = e.hours;
    s.minutes = e.minutes;
    s.seconds = e.seconds;
    constexpr double cap = 4.0e15;
    if (std::isfinite(s.seconds) && std::fabs(s.seconds) >= 60) {
        const double carry = std::trunc(s.seconds / 60);
        s.seconds -= carry * 60;
        s.minutes += static_cast<int64>(std::clamp(carry, -cap, cap));
    }
    s.hours += s.minutes / 60;
    s.minutes %= 60;
    s.years += s.months / 12;
    s.months %= 12;
    return s;
}

std::vector<double> datetime_calendar_step_edges(const calendar_step& s, const icu::TimeZone& zone, double min,
                                                 double max)
{
    if (s.years == 0 && s.months == 0 && s.days == 0)
        return datetime_width_edges(
            zone, s.seconds * 1000 + static_cast<double>(s.hours) * 3600000 + static_cast<double>(s.minutes) * 60000,
            min, max);
    const double L = ((static_cast<double>(s.years) * 365 + static_cast<double>(s.months) * 28 +
                       static_cast<double>(s.days)) * 24 + static_cast<double>(s.hours)) * 3600000 - 3600000;
    auto cal = layout_calendar(zone);
    auto step = [&](double t) {
        calendar_set_time(*cal, t);
        calendar_add_units(*cal, 3, s.years);
        calendar_add_units(*cal, 4, s.months);
        calendar_add_units(*cal, 6, s.days);
        calendar_add_units(*cal, 7, s.hours);
        calendar_add_units(*cal, 8, s.minutes);
        calendar_add_field(*cal, UCAL_MILLISECOND, std::isfinite(s.seconds) ? static_cast<int64>(s.seconds * 1000) : 0);
        return calendar_time(*cal);
    };
    double a = 0;
    if (s.years == 0) {
        const double g = time_unit_boundary(s.months > 0 ? 3 : 4, zone, false, min);
        const int64 k = bounded_count((min - g) / L, 0, INT64_MAX / 2);
        double p = g;
        for (int64 i = 0; i <= k; ++i) {
            const double q = step(p);
            if (q > min || !(q > p))
                break;
            p = q;
        }
        a = p;
    } else {
        calendar_set_time(*cal, min);
        const int64 y = calendar_year(*cal);
        if (s.years <= 99) {
            const int64 y0 = y / 10 * 10;
            const int64 d = y - y0;
            const int64 k = (d >= 0 ? d : d - s.years + 1) / s.years;
            a = year_start(*cal, y0 + k * s.years);
        } else {
            a = year_start(*cal, (y >= 0 ? y : y - s.years + 1) / s.years * s.years);
        }
    }
    // Far outside the calendar's span the anchor may not precede the data.
    if (!(a <= min))
        a = min;
    const double steps = std::ceil((max - a) / L);
    if (steps > discretize_bin_limit - 1)
        return datetime_count_edges(discretize_bin_limit, zone, min, max);
    const long l = steps < 1 ? 1 : static_cast<long>(steps);
    std::vector<double> edges{a};
    for (long k = 0; k < l; ++k) {
        const double next = step(edges.back());
        // A step the pinned calendar cannot take ends the edges at max.
        edges.push_back(next > edges.back() ? next : std::max(max, edges.back()));
        if (edges.back() >= max)
            break;
    }
    return edges;
}

int bin_unit_word_index(const std::string& text, bool datetime_mode)
{
    static const std::vector<std::string> words{"second", "minute", "hour",  "day",    "year",
                                                "week",   "month",  "quarter", "decade", "century"};
    int index = -1;
    if (!internal::strings_input_match_prefix(text, words, index, false))
        frame::user_error(datetime_mode ? discretize_msg::datetime_word : discretize_msg::duration_word);
    if (!datetime_mode && index >= 5)
        frame::user_error(discretize_msg::duration_word);
    return index;
}

} // namespace zenvol
