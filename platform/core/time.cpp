/*
 * Turns datetimes, durations and calendar durations into text, and looks after the time zones and
 * fields behind them. A datetime holds milliseconds as doubles and formats them through an ICU
 * formatter kept for each thread; a duration is split by arithmetic alone in ms_to_hms_str. A
 * calendar duration keeps separate integer fields with the seconds as a double, which also carries
 * NaN and infinity. The text functions deal with non-finite values first, since the casts and
 * remainders further on need finite numbers.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <stdexcept>

#include <unicode/calendar.h>
#include <unicode/fieldpos.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>

#include "zenvol/zenvol.hpp"
#include "zenvol/number_text.hpp"

namespace zenvol {

namespace {

std::string two_digits(long v)
{
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
}

// A whole, non-negative count held in a double, at least two digits: the
// leading field of a huge duration is beyond what a long holds.
std::string two_digits(double v)
{
    if (v < 1e15)
        return two_digits(static_cast<long>(v));
    // The largest double prints as 309 digits with this format, so 320 bytes hold it with its
    // terminator.
    char buf[320];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
}

} // namespace

std::unique_ptr<icu::TimeZone> make_time_zone(const std::string& id)
{
    // ICU answers an id it does not know with the unknown zone rather than with null, so both are
    // tested.
    std::unique_ptr<icu::TimeZone> z(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id)));
    if (!z || *z == icu::TimeZone::getUnknown())
        throw std::invalid_argument(internal::host_format("无法识别时区 '%s'。", id.c_str()));
    return z;
}

// ---- datetime ----------------------------------------------------------------

datetime::datetime(const dim_vec& d) : data_(d), format_(icu::UnicodeString::fromUTF8(default_datetime_format)) {}

datetime::datetime(const datetime& o)
    : payload_base(), data_(o.data_), format_(o.format_), zone_(o.zone_ ? o.zone_->clone() : nullptr)
{
}

datetime& datetime::operator=(const datetime& o)
{
    if (this != &o) {
        data_ = o.data_;
        format_ = o.format_;
        zone_.reset(o.zone_ ? o.zone_->clone() : nullptr);
    }
    return *this;
}

std::string datetime::format_utf8() const
{
    std::string s;
    format_.toUTF8String(s);
    return s;
}

bool datetime::set_format(const std::string& fmt)
{
    if (fmt.empty())
        return false;
    format_ = icu::UnicodeString::fromUTF8(fmt);
    return true;
}

const icu::TimeZone& datetime::timezone() const { return zone_ ? *zone_ : icu::TimeZone::getUnknown(); }

void datetime::set_timezone(const std::string& id)
{
    // The id that timezone() reports for a zoneless value leaves it zoneless.
    if (id.empty() || id == "Etc/Unknown")
        zone_.reset();
    else
        zone_ = make_time_zone(id);
}

std::string datetime::display_string(long i) const
{
    double ms = data_[i];
    if (is_NaT(ms))
        return "NaT";
    if (std::isinf(ms))
        return ms > 0 ? "Inf" : "-Inf";
    // Making a formatter costs far more than formatting one instant: the last
    // one made on this thread is kept for the next value of the same format
    // and zone (the names of a million bins, the elements of one array).
    // Formatting an instant through DateFormat::format(UDate) copies the
    // formatter's calendar and zone every time; a calendar of its own is set
    // to each instant instead.
    struct kept_formatter {
        icu::UnicodeString pattern;
        std::unique_ptr<icu::TimeZone> zone;
        std::unique_ptr<icu::SimpleDateFormat> format;
        std::unique_ptr<icu::Calendar> calendar;
        bool utc = false; // made for a value without a zone
    };
    thread_local kept_formatter kept;
    const icu::TimeZone* zone = zone_.get();
    // A formatter made for a zoneless value is reused only for zoneless values, even when the
    // other value's own zone is UTC.
    const bool same_zone = kept.zone && (zone ? !kept.utc && *kept.zone == *zone : kept.utc);
    if (!kept.format || kept.pattern != format_ || !same_zone) {
        UErrorCode status = U_ZERO_ERROR;
        auto f = std::make_unique<icu::SimpleDateFormat>(format_, icu::Locale("en_US_POSIX"), status);
        if (U_FAILURE(status))
            return format_number(ms);
        // A value without a zone is written out in UTC. The zone must be set before the calendar
        // is cloned below, since the clone takes its zone from the formatter's calendar.
        kept.zone.reset(zone ? zone->clone() : icu::TimeZone::createTimeZone("UTC"));
        f->setTimeZone(*kept.zone);
        std::unique_ptr<icu::Calendar> calendar(f->getCalendar()->clone());
        if (!calendar)
            return format_number(ms);
        kept.utc = zone == nullptr;
        kept.pattern = format_;
        kept.format = std::move(f);
        kept.calendar = std::move(calendar);
    }
    UErrorCode status = U_ZERO_ERROR;
    kept.calendar->setTime(ms, status);
    // An instant the calendar rejects gives an empty text, while a formatter that could not be
    // made gives the plain number.
    if (U_FAILURE(status))
        return std::string();
    icu::UnicodeString out;
    icu::FieldPosition unused(icu::FieldPosition::DONT_CARE);
    kept.format->format(*kept.calendar, out, unused);
    std::string s;
    out.toUTF8String(s);
    return s;
}

void datetime::resize(const dim_vec& d) { data_.resize(d); }

// Elements added by growing are NaN rather than zero, which would be a valid instant.
void datetime::conservative_resize(const dim_vec& d) { data_.conservative_resize(d, std::nan("")); }

// ---- duration ----------------------------------------------------------------

std::string duration::ms_to_hms_str(double ms, const std::string& fmt)
{
    if (ms != ms)
        return "NaN";
    if (std::isinf(ms))
        return ms > 0 ? "Inf" : "-Inf";
    // Single-unit formats: a number followed by its unit.
    struct unit {
        const char* fmt;
        double ms;
        const char* name;
    };
    static const unit units[] = {{"y", 31556952000.0, " yr"}, {"d", 86400000.0, " day"}, {"h", 3600000.0, " hr"},
                                 {"m", 60000.0, " min"},       {"s", 1000.0, " sec"}};
    // A one-letter format divides by its unit: 5400000 ms with "h" is 1.5 followed by " hr".
    for (const unit& u : units)
        if (fmt == u.fmt)
            return format_number(ms / u.ms) + u.name;
    // The sign is taken before anything is cut off, so -500 ms as hh:mm:ss reads -00:00:00.
    std::string sign = ms < 0 ? "-" : "";
    double a = std::fabs(ms);
    bool with_ms = fmt.find(".S") != std::string::npos;
    // Working on the magnitude rounds toward zero: 1999 ms counts as 1000 unless the format
    // contains ".S".
    double total = with_ms ? std::floor(a) : std::floor(a / 1000.0) * 1000.0;
    // Whole counts in doubles: a duration may hold more seconds than a long.
    const long frac = static_cast<long>(std::clamp(total - std::floor(total / 1000.0) * 1000.0, 0.0, 999.0));
    double secs = std::floor(total / 1000.0);
    double days = 0;
    bool with_days = fmt.rfind("dd:", 0) == 0;
    bool no_hours = fmt.rfind("mm:ss", 0) == 0;
    // Far beyond 2^53 seconds a remainder is no longer exact: each stays in its range.
    auto split = [&secs](double unit) {
        const double whole = std::floor(secs / unit);
        secs = std::clamp(secs - whole * unit, 0.0, unit - 1);
        return whole;
    };
    // Each split lowers secs, so the largest unit goes first. 90000 seconds give 01:01:00:00 with
    // a dd: prefix and 25:00:00 without, as the hours then take in the days too.
    if (with_days)
        days = split(86400.0);
    const double hours = split(3600.0);
    const double mins = split(60.0);
    std::string s = sign;
    if (with_days)
        s += two_digits(days) + ":";
    // Without an hour field the hours go into the minutes: 3723 seconds read 62:03.
    if (no_hours)
        s += two_digits(hours * 60 + mins) + ":" + two_digits(secs);
    else if (fmt == "hh:mm")
        s += two_digits(hours) + ":" + two_digits(mins);
    else
        s += two_digits(hours) + ":" + two_digits(mins) + ":" + two_digits(secs);
    if (with_ms) {
        char buf[8];
        std::snprintf(buf, sizeof buf, ".%03ld", frac);
        s += buf;
    }
    return s;
}

std::string duration::display_string(long i, bool) const { return ms_to_hms_str(data_[i], format_); }

// ---- calendarDuration ------------------------------------------------------------

bool calendar_duration::is_zero(const elem& e)
{
    return e.years == 0 && e.quarters == 0 && e.months == 0 && e.days == 0 && e.hours == 0 && e.minutes == 0 &&
           e.seconds == 0;
}

void calendar_duration::normalize(elem& e)
{
    // Seconds carry first so that the minutes they add reach the hours: 59 minutes and 125 seconds
    // become 1 hour, 1 minute and 5 seconds. Hours do not carry into days, nor quarters into
    // years. Division and remainder truncate, so -14 months become -1 year and -2 months.
    if (std::isfinite(e.seconds) && std::fabs(e.seconds) >= 60) {
        double carry = std::trunc(e.seconds / 60);
        e.seconds -= carry * 60;
        e.minutes += static_cast<std::int32_t>(carry);
    }
    e.hours += e.minutes / 60;
    e.minutes %= 60;
    e.years += e.months / 12;
    e.months %= 12;
}

void calendar_duration::set_elem_from_ms(elem& e, double ms)
{
    e = elem{};
    if (!std::isfinite(ms)) {
        e.seconds = ms;
        return;
    }
    // Whole hours and minutes go to their fields; what a field cannot hold
    // stays in the seconds.
    double secs = ms / 1000.0;
    constexpr double field_max = std::numeric_limits<std::int32_t>::max();
    // 3661.5 seconds become 1 hour, 1 minute and 1.5 seconds; truncation gives the parts the sign
    // of the input. Hours too large for their field are not subtracted, and the minutes are then
    // too large as well, so the whole amount remains in the seconds.
    const double hours = std::trunc(secs / 3600);
    if (std::fabs(hours) <= field_max) {
        e.hours = static_cast<std::int32_t>(hours);
        secs -= hours * 3600.0;
    }
    const double minutes = std::trunc(secs / 60);
    if (std::fabs(minutes) <= field_max) {
        e.minutes = static_cast<std::int32_t>(minutes);
        secs -= minutes * 60.0;
    }
    e.seconds = secs;
}

std::string calendar_duration::elem_to_string(long k, const std::string&) const
{
    const elem& e = data_[k];
    if (is_nan(e))
        return "NaN";
    if (is_inf(e))
        return e.seconds > 0 ? "Inf" : "-Inf";
    std::string s;
    // Fields that are zero are left out and the others joined by single spaces: 2 months and 3
    // days read 2mo 3d.
    auto part = [&](long v, const char* unit) {
        if (v == 0)
            return;
        if (!s.empty())
            s += ' ';
        s += std::to_string(v) + unit;
    };
    part(e.years, "y");
    part(e.quarters, "q");
    part(e.months, "mo");
    part(e.days, "d");
    // One nonzero field of the three brings out the whole clock part, behind a single sign.
    // Fractions of a second are dropped, so 1 hour and 2.7 seconds read 01:00:02.
    if (e.hours != 0 || e.minutes != 0 || e.seconds != 0) {
        if (!s.empty())
            s += ' ';
        double secs = e.seconds;
        std::string sign = (e.hours < 0 || e.minutes < 0 || secs < 0) ? "-" : "";
        long h = std::labs(e.hours), m = std::labs(e.minutes);
        double sa = std::fabs(secs);
        s += sign + two_digits(h) + ":" + two_digits(m) + ":" + two_digits(std::floor(sa));
    }
    return s.empty() ? "0d" : s;
}

// ---- timerange ---------------------------------------------------------------

timerange::timerange(const datetime& first, const datetime& last, int type)
    : first_dt_(first), last_dt_(last), first_du_(1, 1), last_du_(1, 1), time_mode_(true), type_(type)
{
}

// The datetime ends are only 1x1 fillers here; time_mode_ tells which pair holds the range.
timerange::timerange(const duration& first, const duration& last, int type)
    : first_dt_(1, 1), last_dt_(1, 1), first_du_(first), last_du_(last), time_mode_(false), type_(type)
{
}

} // namespace zenvol
