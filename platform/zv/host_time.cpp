// Minimal constructors of the time classes for trying the builtins:
//   datetime(texts, 'TimeZone', tz, 'Format', fmt)  texts "uuuu-MM-dd[ HH:mm:ss[.SSS]]",
//       "" or "NaT" (NaT), "Inf", "-Inf"; local time of the zone, UTC without one
//   duration(h, m, s)                               same-size arrays or scalars
//   calendarDuration(y, mo, d[, h, mi, s])          a NaN or Inf part makes the seconds NaN or Inf
//   timerange(first, last[, type])                  two datetimes or two durations; type: which
//       ends are closed (0 start, 1 end, 3 both, 2 neither; 4 to 7 for datetimes)
#include <algorithm>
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
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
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
    if (std::sscanf(s.c_str(), "%d-%d-%d%n", &y, &mo, &d, &n) != 3)
        args::refuse("datetime: cannot read '" + s + "'");
    if (static_cast<std::size_t>(n) < s.size() &&
        std::sscanf(s.c_str() + n, " %d:%d:%lf", &h, &mi, &sec) != 3)
        args::refuse("datetime: cannot read '" + s + "'");
    return (static_cast<double>(days_from_civil(y, mo, d)) * 86400.0 + h * 3600.0 + mi * 60.0 + sec) * 1000.0;
}

void make_datetime(Ins& in, Outs& out)
{
    auto options = args::take_options(in, {"TimeZone", "Format"});
    if (in.size() != 1)
        args::refuse("datetime(texts, 'TimeZone', tz, 'Format', fmt)");
    const std::vector<std::string> texts = args::texts(in[0], "datetime");
    const dim_vec d = in[0]->type == tc_char ? dim_vec{static_cast<long>(texts.size()), 1} : in[0]->base()->dims();
    auto* dt = new datetime(d);
    zo_obj result(tc_datetime, dt);
    for (const auto& [name, value] : options) {
        if (name == "TimeZone")
            dt->set_timezone(value->as_string());
        else
            dt->set_format(value->as_string());
    }
    for (std::size_t k = 0; k < texts.size(); ++k) {
        double ms = parse_local(texts[k]);
        if (dt->has_timezone() && std::isfinite(ms)) {
            int32_t raw = 0, dst = 0;
            UErrorCode status = U_ZERO_ERROR;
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
    dim_vec d{1, 1};
    for (const V& v : in) {
        parts.push_back(args::numbers(*v, what));
        if (parts.back().size() != 1) {
            if (d != dim_vec{1, 1} && d != v->base()->dims())
                args::refuse(std::string(what) + ": sizes differ");
            d = v->base()->dims();
        }
    }
    return d;
}

void make_duration(Ins& in, Outs& out)
{
    if (in.size() != 3)
        args::refuse("duration(h, m, s)");
    std::vector<std::vector<double>> parts;
    const dim_vec d = common_shape(in, parts, "duration");
    auto* du = new duration(d);
    zo_obj result(tc_duration, du);
    for (long i = 0; i < du->numel(); ++i) {
        auto at = [&](int k) { return parts[k].size() == 1 ? parts[k][0] : parts[k][static_cast<std::size_t>(i)]; };
        du->data()[i] = (at(0) * 3600.0 + at(1) * 60.0 + at(2)) * 1000.0;
    }
    *out[0] = std::move(result);
}

void make_calendar_duration(Ins& in, Outs& out)
{
    if (in.size() != 3 && in.size() != 6)
        args::refuse("calendarDuration(y, mo, d[, h, mi, s])");
    std::vector<std::vector<double>> parts;
    const dim_vec d = common_shape(in, parts, "calendarDuration");
    auto* cd = new calendar_duration(d);
    zo_obj result(tc_calendar_duration, cd);
    for (long i = 0; i < cd->numel(); ++i) {
        double v[6] = {0, 0, 0, 0, 0, 0};
        for (std::size_t k = 0; k < parts.size(); ++k)
            v[k] = parts[k].size() == 1 ? parts[k][0] : parts[k][static_cast<std::size_t>(i)];
        zo_calendar_duration_elem& e = cd->data()[i];
        double special = 0; // NaN wins over Inf
        for (double x : v)
            if (std::isnan(x) || (std::isinf(x) && special == 0))
                special = x;
        if (special != 0) {
            e.seconds = special;
            continue;
        }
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
    if ((in.size() != 2 && in.size() != 3) || in[0]->type != in[1]->type)
        args::refuse("timerange(first, last[, type])");
    const bool datetimes = in[0]->type == tc_datetime;
    if (!datetimes && in[0]->type != tc_duration)
        args::refuse("timerange: expected datetimes or durations");
    // The closed-ends code as the printer writes it; closed at the start by default.
    int type = datetimes ? 4 : 0;
    if (in.size() == 3) {
        const std::vector<double> code = args::numbers(*in[2], "timerange");
        const std::vector<int> allowed = datetimes ? std::vector<int>{4, 5, 6, 7} : std::vector<int>{0, 1, 2, 3};
        if (code.size() != 1 || std::find(allowed.begin(), allowed.end(), code[0]) == allowed.end())
            args::refuse(datetimes ? "timerange: the type of datetime ends is 4, 5, 6 or 7"
                                   : "timerange: the type of duration ends is 0, 1, 2 or 3");
        type = static_cast<int>(code[0]);
    }
    if (datetimes)
        *out[0] = zo_obj(tc_timerange, new timerange(in[0]->get<datetime>(), in[1]->get<datetime>(), type));
    else
        *out[0] = zo_obj(tc_timerange, new timerange(in[0]->get<duration>(), in[1]->get<duration>(), type));
}

ZV_HOST_FUNCTION(datetime, make_datetime);
ZV_HOST_FUNCTION(duration, make_duration);
ZV_HOST_FUNCTION(calendarDuration, make_calendar_duration);
ZV_HOST_FUNCTION(timerange, make_timerange);

} // namespace
} // namespace zv
