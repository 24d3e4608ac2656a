// Minimal constructors of the time classes for trying the builtins:
//   datetime(texts, 'TimeZone', tz, 'Format', fmt)  texts "uuuu-MM-dd[ HH:mm:ss[.SSS]]",
//       "" or "NaT" (NaT), "Inf", "-Inf"; local time of the zone, UTC without one
//   duration(h, m, s) or duration(texts)            same-size arrays or scalars, or the printed texts;
//       'Format', fmt (default "hh:mm:ss")
//   calendarDuration(y, mo, d[, h, mi, s])          a NaN or Inf part makes the seconds NaN or Inf;
//       calendarDuration(texts) reads the printed texts
//   timeofday(t)                                    the clock time of each datetime in its zone
//       (UTC without one) as a duration "hh:mm:ss"; NaN for NaT and infinite times
//   timerange(first, last[, type])                  two datetimes or two durations; type: which
//       ends are closed (0 start, 1 end, 3 both, 2 neither; 4 to 7 for datetimes)
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include <unicode/timezone.h>

#include "host_args.hpp"
#include "host_functions.hpp"

namespace zv {
namespace {

using namespace zenvol;

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
long days_from_civil(long y, long m, long d)
{
    // Years are counted from March, so January and February belong to the year before and the leap
    // day falls at the end of a year.
    y -= m <= 2;
    // An era is 400 years. The subtraction of 399 makes the division round down for negative
    // years: y = -1 gives era -1 and yoe 399, so yoe stays within 0 to 399.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    // The term (153 * months since March + 2) / 5 is the number of days before the month: 0 for
    // March, 31 for April, 61 for May.
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era has 146097 days, and 719468 moves day 0 to 1970-01-01. For that date y becomes 1969,
    // era 4, yoe 369, doy 306 and doe 135080, and 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

// A whole text as a plain decimal number, independent of the locale.
bool read_number(const std::string& s, double& v)
{
    const char* first = s.data();
    const char* last = first + s.size();
    // The sign is taken off here, and a second one is refused because from_chars would accept it:
    // "--5" must not read as 5.
    const bool negative = first != last && *first == '-';
    first += negative;
    if (first == last || *first == '-')
        return false;
    const auto [end, ec] = std::from_chars(first, last, v);
    // The number must use up the whole text. from_chars also reads words such as "inf" and "nan",
    // which the finite test turns away; callers handle those words before they get here.
    if (ec != std::errc() || end != last || !std::isfinite(v))
        return false;
    v = negative ? -v : v;
    return true;
}

// Milliseconds of a local date-time text, NaN for NaT.
double parse_local(const std::string& s)
{
    if (s.empty() || s == "NaT")
        return std::numeric_limits<double>::quiet_NaN();
    if (s == "Inf")
        return std::numeric_limits<double>::infinity();
    if (s == "-Inf")
        return -std::numeric_limits<double>::infinity();
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, n = 0;
    double sec = 0;
    // %n stores how many characters were read and does not count in the result, so a full date
    // gives 3. For "2024-01-02" n becomes 10.
    if (std::sscanf(s.c_str(), "%d-%d-%d%n", &y, &mo, &d, &n) != 3)
        args::refuse(internal::host_format(msg::datetime_text, s.c_str()));
    // Anything after the date must supply hours, minutes and seconds together; a date alone means
    // midnight.
    if (static_cast<std::size_t>(n) < s.size() &&
        std::sscanf(s.c_str() + n, " %d:%d:%lf", &h, &mi, &sec) != 3)
        args::refuse(internal::host_format(msg::datetime_text, s.c_str()));
    // "1970-01-02 01:00:00" is 1 day and 3600 seconds, that is 90000 seconds or 90000000 ms. No
    // zone is applied yet; make_datetime does that.
    return (static_cast<double>(days_from_civil(y, mo, d)) * 86400.0 + h * 3600.0 + mi * 60.0 + sec) * 1000.0;
}

void make_datetime(Ins& in, Outs& out)
{
    auto options = args::take_options(in, {"TimeZone", "Format"});
    if (in.size() != 1)
        args::refuse(internal::host_format(msg::usage, "datetime(texts, 'TimeZone', tz, 'Format', fmt)"));
    const std::vector<std::string> texts = args::texts(in[0], "datetime");
    // Each row of a char matrix is one text, so the result is a column; a string or cell array
    // passes on its dimensions.
    const dim_vec d = in[0]->type == tc_char ? dim_vec{static_cast<long>(texts.size()), 1} : in[0]->base()->dims();
    auto* dt = new datetime(d);
    zo_obj result(tc_datetime, dt);
    // The zone has to be set before the texts are converted, since the loop below asks dt for it.
    for (const auto& [name, value] : options) {
        if (name == "TimeZone")
            dt->set_timezone(value->as_string());
        else
            dt->set_format(value->as_string());
    }
    for (std::size_t k = 0; k < texts.size(); ++k) {
        double ms = parse_local(texts[k]);
        // NaT and the infinities have no offset and are stored as they are.
        if (dt->has_timezone() && std::isfinite(ms)) {
            int32_t raw = 0, dst = 0;
            UErrorCode status = U_ZERO_ERROR;
            // The argument true tells ICU that ms is local wall time. Subtracting both offsets
            // gives UTC: with raw 3600000 and dst 3600000, 12:00 local is stored as 10:00 UTC.
            dt->timezone().getOffset(ms, true, raw, dst, status);
            if (U_SUCCESS(status))
                ms -= raw + dst;
        }
        dt->data()[static_cast<long>(k)] = ms;
    }
    *out[0] = std::move(result);
}

// Arrays of one shape (scalars stretch to it), read as doubles.
dim_vec common_shape(const Ins& in, std::vector<std::vector<double>>& parts, const char* what)
{
    // The shape stays 1-by-1 until an argument with other than one element sets it; later ones of
    // that kind must match it. Sizes 1x1, 2x3, 1x1 give 2x3, while 2x3 with 3x2 is refused. The
    // parts keep their own lengths, so callers must stretch the scalars themselves.
    dim_vec d{1, 1};
    for (const V& v : in) {
        parts.push_back(args::numbers(*v, what));
        if (parts.back().size() != 1) {
            if (d != dim_vec{1, 1} && d != v->base()->dims())
                args::refuse(internal::host_format(msg::argument_sizes_differ, what));
            d = v->base()->dims();
        }
    }
    return d;
}

// Reads the texts the printer writes for durations, so that a printed
// duration reads back: "NaN", "Inf", "-Inf", a number with its unit
// ("1.5 hr") or colon-separated fields in the layout of the format
// ("hh:mm:ss", "dd:hh:mm:ss", "mm:ss", "hh:mm", each with an optional
// ".SSS" and a leading '-').
double parse_duration_text(const std::string& s, const std::string& fmt)
{
    if (s == "NaN")
        return std::numeric_limits<double>::quiet_NaN();
    if (s == "Inf" || s == "-Inf")
        return s[0] == '-' ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    // The double return type lets the failing branches be written as return bad().
    auto bad = [&]() -> double { args::refuse(internal::host_format(msg::duration_text, s.c_str())); };
    static const std::pair<const char*, double> units[] = {
        {" yr", 31556952000.0}, {" day", 86400000.0}, {" hr", 3600000.0}, {" min", 60000.0}, {" sec", 1000.0}};
    // The unit includes its blank and needs something in front of it. "1.5 hr" is 1.5 * 3600000 =
    // 5400000 ms; a year counts as 365.2425 days.
    for (const auto& [name, ms] : units) {
        const std::string unit = name;
        if (s.size() > unit.size() && s.compare(s.size() - unit.size(), unit.size(), unit) == 0) {
            double v = 0;
            if (!read_number(s.substr(0, s.size() - unit.size()), v))
                return bad();
            return v * ms;
        }
    }
    // The sign covers the whole text and is kept apart from the fields, because "-00:30:00" would
    // lose it if it were read with a first field of zero.
    const bool negative = !s.empty() && s[0] == '-';
    std::vector<double> fields;
    std::size_t at = negative ? 1 : 0;
    while (true) {
        const std::size_t colon = s.find(':', at);
        double v = 0;
        // An empty field fails in read_number, and a field with its own minus sign is refused, so
        // "1::2" and "01:-05:00" are both errors.
        if (!read_number(s.substr(at, colon == std::string::npos ? std::string::npos : colon - at), v) || v < 0)
            return bad();
        fields.push_back(v);
        if (colon == std::string::npos)
            break;
        at = colon + 1;
    }
    // Weights of the fields from the last one backwards, in milliseconds.
    std::vector<double> weights;
    // The rfind calls at position 0 are prefix tests, so the formats with ".SSS" take the same
    // weights. Formats not named here are read as hours, minutes and seconds.
    if (fmt.rfind("dd:", 0) == 0)
        weights = {86400000.0, 3600000.0, 60000.0, 1000.0};
    else if (fmt.rfind("mm:ss", 0) == 0)
        weights = {60000.0, 1000.0};
    else if (fmt == "hh:mm")
        weights = {3600000.0, 60000.0};
    else
        weights = {3600000.0, 60000.0, 1000.0};
    // The format decides what a field means, so the count must agree with it. "01:30" is 5400000
    // ms under "hh:mm", 90000 ms under "mm:ss", and refused under "hh:mm:ss".
    if (fields.size() != weights.size())
        return bad();
    double ms = 0;
    for (std::size_t k = 0; k < fields.size(); ++k)
        ms += fields[k] * weights[k];
    return negative ? -ms : ms;
}

void make_duration(Ins& in, Outs& out)
{
    auto options = args::take_options(in, {"Format"});
    // A single text argument selects the reading of printed durations; otherwise exactly three
    // numeric parts are needed.
    const bool text = in.size() == 1 && (in[0]->type == tc_char || in[0]->type == tc_string || in[0]->type == tc_cell);
    if (in.size() != 3 && !text)
        args::refuse(internal::host_format(msg::usage, "duration(h, m, s[, 'Format', fmt]) | duration(texts[, 'Format', fmt])"));
    // The format is settled before any text is parsed, because parse_duration_text takes its field
    // layout from it.
    std::string fmt = "hh:mm:ss";
    for (const auto& option : options)
        fmt = option.second->as_string();
    // du is a plain pointer into the payload that result owns. Both branches set the two together,
    // so the fill loops and set_format work on du until result is moved out.
    duration* du = nullptr;
    zo_obj result;
    if (text) {
        const std::vector<std::string> texts = args::texts(in[0], "duration");
        const dim_vec d = in[0]->type == tc_char ? dim_vec{static_cast<long>(texts.size()), 1} : in[0]->base()->dims();
        du = new duration(d);
        result = zo_obj(tc_duration, du);
        for (std::size_t k = 0; k < texts.size(); ++k)
            du->data()[static_cast<long>(k)] = parse_duration_text(texts[k], fmt);
    } else {
        std::vector<std::vector<double>> parts;
        const dim_vec d = common_shape(in, parts, "duration");
        du = new duration(d);
        result = zo_obj(tc_duration, du);
        for (long i = 0; i < du->numel(); ++i) {
            // A one-element part is repeated for each i. With h = 1, m = [0 30] and s = 0 the
            // results are 3600000 and 5400000 ms.
            auto at = [&](int k) { return parts[k].size() == 1 ? parts[k][0] : parts[k][static_cast<std::size_t>(i)]; };
            du->data()[i] = (at(0) * 3600.0 + at(1) * 60.0 + at(2)) * 1000.0;
        }
    }
    du->set_format(fmt);
    *out[0] = std::move(result);
}

// Reads the texts the printer writes for calendar durations ("1y 2mo 3d
// -04:05:06", "0d", "NaN", "Inf", "-Inf") into their parts.
zo_calendar_duration_elem parse_calendar_duration_text(const std::string& s)
{
    // The parts start at zero, so units that the text leaves out stay zero.
    zo_calendar_duration_elem e{};
    if (s == "NaN" || s == "Inf" || s == "-Inf") {
        // A special value is carried by the seconds alone, as make_calendar_duration does for
        // numeric parts.
        e.seconds = s == "NaN" ? std::numeric_limits<double>::quiet_NaN()
                               : (s[0] == '-' ? -1 : 1) * std::numeric_limits<double>::infinity();
        return e;
    }
    auto bad = [&]() { args::refuse(internal::host_format(msg::calendar_duration_text, s.c_str())); };
    auto whole = [&](const std::string& t) {
        double v = 0;
        // The count must be whole and fit 32 bits before the cast, which would be undefined for a
        // larger value.
        if (!read_number(t, v) || v != std::trunc(v) || std::fabs(v) > 2147483647.0)
            bad();
        return static_cast<std::int32_t>(v);
    };
    std::size_t at = 0;
    while (at < s.size()) {
        // Parts are separated by exactly one blank. A doubled blank yields an empty token, which
        // matches no unit and is refused.
        std::size_t space = s.find(' ', at);
        const std::string token = s.substr(at, space == std::string::npos ? std::string::npos : space - at);
        at = space == std::string::npos ? s.size() : space + 1;
        auto ends = [&](const std::string& unit) {
            return token.size() > unit.size() && token.compare(token.size() - unit.size(), unit.size(), unit) == 0;
        };
        if (token.find(':') != std::string::npos) {
            // The sign of the clock token applies to its three fields and to no other part: "3d
            // -04:05:06" gives days 3, hours -4, minutes -5 and seconds -6.
            const bool negative = token[0] == '-';
            const std::string t = token.substr(negative ? 1 : 0);
            // The token has at least one colon, so c1 is valid. With only one colon c2 is npos,
            // and the test of it comes first to keep it out of the substr calls. A third colon
            // ends up in the seconds text and fails there.
            const std::size_t c1 = t.find(':'), c2 = t.find(':', c1 + 1);
            double h = 0, m = 0, sec = 0;
            if (c2 == std::string::npos || !read_number(t.substr(0, c1), h) ||
                !read_number(t.substr(c1 + 1, c2 - c1 - 1), m) || !read_number(t.substr(c2 + 1), sec) || h < 0 ||
                m < 0 || sec < 0 || h != std::trunc(h) || m != std::trunc(m) || h > 2147483647.0 || m > 2147483647.0)
                bad();
            const int sign = negative ? -1 : 1;
            e.hours = sign * static_cast<std::int32_t>(h);
            e.minutes = sign * static_cast<std::int32_t>(m);
            e.seconds = sign * sec;
        } else if (ends("mo")) {
            e.months = whole(token.substr(0, token.size() - 2));
        } else if (ends("y")) {
            e.years = whole(token.substr(0, token.size() - 1));
        } else if (ends("q")) {
            e.quarters = whole(token.substr(0, token.size() - 1));
        } else if (ends("d")) {
            e.days = whole(token.substr(0, token.size() - 1));
        } else {
            bad();
        }
    }
    return e;
}

void make_calendar_duration(Ins& in, Outs& out)
{
    if (in.size() == 1 && (in[0]->type == tc_char || in[0]->type == tc_string || in[0]->type == tc_cell)) {
        const std::vector<std::string> texts = args::texts(in[0], "calendarDuration");
        const dim_vec d = in[0]->type == tc_char ? dim_vec{static_cast<long>(texts.size()), 1} : in[0]->base()->dims();
        auto* cd = new calendar_duration(d);
        zo_obj result(tc_calendar_duration, cd);
        for (std::size_t k = 0; k < texts.size(); ++k)
            cd->data()[static_cast<long>(k)] = parse_calendar_duration_text(texts[k]);
        *out[0] = std::move(result);
        return;
    }
    // Either the date parts alone or all six parts are accepted, nothing between.
    if (in.size() != 3 && in.size() != 6)
        args::refuse(internal::host_format(msg::usage, "calendarDuration(y, mo, d[, h, mi, s]) | calendarDuration(texts)"));
    std::vector<std::vector<double>> parts;
    const dim_vec d = common_shape(in, parts, "calendarDuration");
    auto* cd = new calendar_duration(d);
    zo_obj result(tc_calendar_duration, cd);
    for (long i = 0; i < cd->numel(); ++i) {
        // With three arguments the clock parts keep these zeros.
        double v[6] = {0, 0, 0, 0, 0, 0};
        for (std::size_t k = 0; k < parts.size(); ++k)
            v[k] = parts[k].size() == 1 ? parts[k][0] : parts[k][static_cast<std::size_t>(i)];
        zo_calendar_duration_elem& e = cd->data()[i];
        double special = 0; // NaN wins over Inf
        // An infinity is kept only while nothing special was seen, whereas a NaN replaces whatever
        // is there: Inf, NaN gives NaN, and Inf, -Inf gives Inf.
        for (double x : v)
            if (std::isnan(x) || (std::isinf(x) && special == 0))
                special = x;
        if (special != 0) {
            e.seconds = special;
            continue;
        }
        // Checked before the casts because converting a double outside the int32 range is
        // undefined. The seconds are left out as they stay a double. Fractions of the other parts
        // are cut toward zero, so 1.9 months counts as 1.
        for (int k = 0; k < 5; ++k)
            if (std::fabs(v[k]) >= 2147483648.0)
                args::refuse(internal::host_text(msg::calendar_counts));
        e.years = static_cast<int32_t>(v[0]);
        e.months = static_cast<int32_t>(v[1]);
        e.days = static_cast<int32_t>(v[2]);
        e.hours = static_cast<int32_t>(v[3]);
        e.minutes = static_cast<int32_t>(v[4]);
        e.seconds = v[5];
    }
    *out[0] = std::move(result);
}

void make_timerange(Ins& in, Outs& out)
{
    // The count is tested first, so that in[0] and in[1] exist when their types are compared.
    if ((in.size() != 2 && in.size() != 3) || in[0]->type != in[1]->type)
        args::refuse(internal::host_format(msg::usage, "timerange(first, last[, type])"));
    const bool datetimes = in[0]->type == tc_datetime;
    if (!datetimes && in[0]->type != tc_duration)
        args::refuse(internal::host_text(msg::timerange_ends));
    // The closed-ends code as the printer writes it; closed at the start by default.
    int type = datetimes ? 4 : 0;
    if (in.size() == 3) {
        const std::vector<double> code = args::numbers(*in[2], "timerange");
        // The codes are compared as numbers with the given double, so 4.5 or NaN matches none of
        // them and the later cast to int is exact.
        const std::vector<int> allowed = datetimes ? std::vector<int>{4, 5, 6, 7} : std::vector<int>{0, 1, 2, 3};
        if (code.size() != 1 || std::find(allowed.begin(), allowed.end(), code[0]) == allowed.end())
            args::refuse(internal::host_text(datetimes ? msg::timerange_datetime_type : msg::timerange_duration_type));
        type = static_cast<int>(code[0]);
    }
    if (datetimes)
        *out[0] = zo_obj(tc_timerange, new timerange(in[0]->get<datetime>(), in[1]->get<datetime>(), type));
    else
        *out[0] = zo_obj(tc_timerange, new timerange(in[0]->get<duration>(), in[1]->get<duration>(), type));
}

// The time since local midnight as the wall clock shows it.
void time_of_day(Ins& in, Outs& out)
{
    if (in.size() != 1 || in[0]->type != tc_datetime)
        args::refuse(internal::host_text(msg::timeofday_input));
    const datetime& t = in[0]->get<datetime>();
    auto* d = new duration(t.dims());
    zo_obj result(tc_duration, d);
    constexpr double day = 86400000.0;
    for (long k = 0; k < t.numel(); ++k) {
        double ms = t.data()[k];
        // Neither NaT nor an infinite time has a clock time, and both give NaN.
        if (!std::isfinite(ms)) {
            d->data()[k] = std::numeric_limits<double>::quiet_NaN();
            continue;
        }
        int32_t raw = 0, dst = 0;
        UErrorCode status = U_ZERO_ERROR;
        // Here ms is UTC, hence false, and the offsets are added; make_datetime goes the other
        // way.
        t.timezone().getOffset(ms, false, raw, dst, status);
        if (U_SUCCESS(status))
            ms += raw + dst;
        // Rounding down instead of toward zero keeps times before 1970 in the range from 0 up to
        // one day: -3600000 ms has floor -1 and gives 82800000 ms, which is 23:00:00.
        d->data()[k] = ms - std::floor(ms / day) * day;
    }
    *out[0] = std::move(result);
}

ZV_HOST_FUNCTION(datetime, make_datetime);
ZV_HOST_FUNCTION(timeofday, time_of_day);
ZV_HOST_FUNCTION(duration, make_duration);
ZV_HOST_FUNCTION(calendarDuration, make_calendar_duration);
ZV_HOST_FUNCTION(timerange, make_timerange);

} // namespace
} // namespace zv
