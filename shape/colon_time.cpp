// Datetime and duration ranges: the class rules of time operands, their
// conversion to milliseconds and the calendarDuration stepping.
#include <cmath>
#include <stdexcept>

#include <unicode/gregocal.h>
#include <unicode/locid.h>

#include "frame/frame.hpp"
#include "frame/time_support.hpp"
#include "zenvol/helpers.hpp"
#include "shape/colon.hpp"
#include "shape/generators.hpp"

namespace zenvol {

namespace {

constexpr const char* datetime_text = "无法将文本 '%s' 转换为日期时间值，因为无法识别该文本的格式。";

// A cell counts as text only if is_cell_of_char_vector accepts it; other cells are refused by the
// class rules.
bool is_text_operand(const zo_obj& v)
{
    return v.type == tc_char || v.type == tc_string || (v.type == tc_cell && v.is_cell_of_char_vector());
}

std::string zone_text(const datetime& d)
{
    icu::UnicodeString id;
    d.timezone().getID(id);
    return frame::utf8(id);
}

// A text operand as a string array (one string per text, in element order).
V as_strings(const V& op)
{
    if (op->type == tc_char)
        return internal::char_as_string_mat(op);
    if (op->type == tc_cell)
        return internal::cell_as_string_mat(op);
    return op;
}

// An empty text is blank as well. Duration texts also count NUL characters as blank, datetime
// texts do not.
bool blank(const std::string& s, bool nul_blank)
{
    for (char c : s)
        if (!(c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || (nul_blank && c == '\0')))
            return false;
    return true;
}

W milliseconds(const dim_vec& d) { return std::make_shared<zo_obj>(tc_double, new matrix<double>(d)); }

// Replaces op by a double matrix of milliseconds with the same dimensions. A datetime hands over
// its stored values; texts are parsed by the datetime builtin under the given zone and format, and
// a blank text may end as NaN.
void colon_datetime_operand(V& op, const std::string& zone, const std::string& format)
{
    if (op->type == tc_datetime) {
        W ms = milliseconds(op->base()->dims());
        ms->get<matrix<double>>() = op->get<datetime>().data();
        op = ms;
        return;
    }
    op = as_strings(op);
    const auto& texts = op->get<matrix<std::string>>();
    // Looked up once, on the first text operand, and kept for later calls.
    static const builtin_fn datetime_fn = lookup_builtin_function("datetime");
    if (!datetime_fn)
        throw std::runtime_error(sprintf_to_string("内置函数 [%s] 未找到。", "\"datetime\""));
    W ms = milliseconds(texts.dims());
    auto& data = ms->get<matrix<double>>();
    // A throw from the builtin is turned into NaN for the whole operand. The loop after it then
    // raises this operator's own message, naming the first text that is not blank.
    try {
        Ins args{op, std::make_shared<zo_obj>("Timezone", tc_char), std::make_shared<zo_obj>(zone.c_str(), tc_char),
                 std::make_shared<zo_obj>("Format", tc_char), std::make_shared<zo_obj>(format.c_str(), tc_char)};
        Outs slot{std::make_shared<zo_obj>()};
        datetime_fn(args, slot);
        slot[0]->copy_on_write();
        const auto& got = slot[0]->get<datetime>().data();
        for (long i = 0; i < data.numel() && i < got.numel(); ++i)
            data[i] = got[i];
    } catch (...) {
        std::fill(data.begin(), data.end(), std::nan(""));
    }
    for (long i = 0; i < data.numel(); ++i)
        if (std::isnan(data[i]) && !blank(texts[i], false))
            frame::user_error(datetime_text, texts[i]);
    // Assigned last, because texts still refers into the old value of op.
    op = ms;
}

// Turns a step or an end into milliseconds: a double counts days, so 1.5 becomes 1.5 * ms_per_day,
// and a duration gives its stored values. Whatever is left is read as text, so callers must have
// checked the class beforehand.
void colon_duration_operand(V& op, const std::string& format)
{
    W ms = milliseconds(op->base()->dims());
    auto& data = ms->get<matrix<double>>();
    if (op->type == tc_double) {
        const auto& days = op->get<matrix<double>>();
        for (long i = 0; i < days.numel(); ++i)
            data[i] = days[i] * frame::ms_per_day;
    } else if (op->type == tc_duration) {
        data = op->get<duration>().data();
    } else {
        V strings = as_strings(op);
        const auto& texts = strings->get<matrix<std::string>>();
        data = matrix<double>(texts.dims());
        myINFMT how = generators::duration_reading(format);
        for (long i = 0; i < texts.numel(); ++i) {
            data[i] = check_input_time_string(texts[i], how);
            // A blank text is a missing duration, not a fault.
            if (std::isnan(data[i]) && !blank(texts[i], true))
                frame::user_error(generator_msg::unreadable_duration, texts[i]);
        }
    }
    op = ms;
}

// Valid only for a converted, non-empty operand; colon_generate_time tests for empty ones first.
double first_ms(const V& op) { return op->get<matrix<double>>()[0]; }

// The calendar adopts the zone and deletes it, so the caller must pass a pointer it owns, such as
// a clone.
std::unique_ptr<icu::GregorianCalendar> proleptic_calendar(icu::TimeZone* zone)
{
    UErrorCode status = U_ZERO_ERROR;
    auto cal = std::make_unique<icu::GregorianCalendar>(zone, icu::Locale::getDefault(), status);
    // Moves the switch from the Julian calendar back to the lowest finite double, so that
    // Gregorian rules apply to early dates too.
    cal->setGregorianChange(-1.7976931348623157e308, status);
    cal->setLenient(false);
    return cal;
}

// Start plus k whole steps, from the start every time; the products are 64-bit
// and the quarters count as three months.
double advance(icu::GregorianCalendar& cal, double a, const zo_calendar_duration_elem& c, long k)
{
    UErrorCode status = U_ZERO_ERROR;
    auto clamp32 = [](long long v) {
        return static_cast<int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
    };
    // Resetting to the start keeps month ends intact: 31 January plus two months is 31 March,
    // whereas stepping on from 28 February would give 28 March. It also makes the result
    // independent of earlier calls on the same calendar.
    cal.setTime(a, status);
    // The order of the fields matters, since adding months pins the day to the month's length. In
    // a common year, 30 January plus one month and one day is 28 February and then 1 March; adding
    // the day first would end on 28 February.
    cal.add(UCAL_YEAR, clamp32(static_cast<long long>(c.years) * k), status);
    cal.add(UCAL_MONTH, clamp32((3LL * c.quarters + c.months) * k), status);
    cal.add(UCAL_DATE, clamp32(static_cast<long long>(c.days) * k), status);
    cal.add(UCAL_HOUR_OF_DAY, clamp32(static_cast<long long>(c.hours) * k), status);
    cal.add(UCAL_MINUTE, clamp32(static_cast<long long>(c.minutes) * k), status);
    // The fraction is dropped from the total, not from each step: 0.0625 seconds gives 62 ms at k
    // = 1 but 125 ms at k = 2.
    const double ms = std::trunc(c.seconds * 1000.0 * static_cast<double>(k));
    cal.add(UCAL_MILLISECOND, clamp32(static_cast<long long>(std::clamp(ms, -9.2e18, 9.2e18))), status);
    return cal.getTime(status);
}

// The special cases are tested in order, and later ones rely on earlier ones: after a == b has
// returned, b <= a means a falling range, and the direction test has passed before an infinite
// step yields just the start.
void colon_calendar_range(matrix<double>& r, const std::string& zone, double a, double b, const zo_calendar_duration_elem& c)
{
    if (std::isnan(a) || std::isnan(b)) {
        r = matrix<double>(1, 1, std::nan(""));
        return;
    }
    if (calendar_duration::is_nan(c)) {
        // Both elements are filled with a, then the second is overwritten: the start is known, the
        // element after it is not.
        r = matrix<double>(1, 2, a);
        r[1] = std::nan("");
        return;
    }
    if (calendar_duration::is_zero(c)) {
        r = matrix<double>(1, 0);
        return;
    }
    // a:step:a is a for either sign of the step.
    if (a == b) {
        r = matrix<double>(1, 1, a);
        return;
    }
    // Only the direction of one step is wanted here, so the probe runs in ICU's unknown zone,
    // which behaves like GMT and has no daylight-saving shifts. getUnknown returns a shared
    // object, hence the clone.
    auto probe = proleptic_calendar(icu::TimeZone::getUnknown().clone());
    const double t = advance(*probe, a, c, 1);
    if ((b > a && t < a) || (b <= a && t > a)) {
        r = matrix<double>(1, 0);
        return;
    }
    if (calendar_duration::is_inf(c)) {
        r = matrix<double>(1, 1, a);
        return;
    }
    // A step that does not move the time would never reach the stop.
    if (t == a)
        throw std::runtime_error(frame::tr(generator_msg::too_long));
    // Approximate length of a step in milliseconds, with 28 days to the month. One month over a
    // 365-day year gives 365 / 28, about 13.04, so 13 places are reserved. The figure serves the
    // length check and the reservation; the elements themselves come from the calendar.
    const double j = ((12.0 * c.years + 3.0 * c.quarters + c.months) * 28 + c.days) * frame::ms_per_day + c.hours * 3600000.0 +
                     c.minutes * 60000.0 + c.seconds * 1000;
    const double estimate = (b - a) / j;
    if (std::isnan(estimate)) {
        r = matrix<double>(1, 1, std::nan(""));
        return;
    }
    if (std::isinf(estimate) || estimate >= std::ldexp(1.0, 63))
        throw std::runtime_error(frame::tr(generator_msg::too_long));
    // The real stepping uses the range's own zone, so a step of one day keeps the local clock time
    // across a daylight-saving change.
    auto cal = proleptic_calendar(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)));
    std::vector<double> out;
    // Mixed signs can make the estimate negative although time advances: one month less 29 days
    // counts as -1 day, yet leads from 1 January to 3 January. A negative double must not be cast
    // to size_t.
    out.reserve(static_cast<std::size_t>(std::max(0.0, std::floor(estimate))));
    double p = a;
    // At the top of each pass p is the element k - 1 steps from the start. The stop itself is
    // included when a step lands on it exactly.
    for (long k = 1; b > a ? p <= b : p >= b; ++k) {
        out.push_back(p);
        p = advance(*cal, a, c, k);
    }
    r = matrix<double>(1, static_cast<long>(out.size()));
    std::copy(out.begin(), out.end(), r.begin());
}

bool duration_kind(const zo_obj& v)
{
    return v.type == tc_double || v.type == tc_duration || is_text_operand(v);
}

} // namespace

namespace generators {

// Only invalid_argument selects the fallback reading; any other exception from check_input_format
// passes through to the caller.
myINFMT duration_reading(const std::string& format)
{
    if (format.empty())
        return myINFMT{9, format};
    try {
        return check_input_format(format);
    } catch (const std::invalid_argument&) {
        // A display format that is no reading pattern ('h', 'd', ...) reads the usual forms.
        return myINFMT{9, {}};
    }
}

} // namespace generators

// Checks the classes of start, step and stop, then rewrites ops in place as milliseconds; a
// calendarDuration step alone keeps its class. Every refusal returns before the first conversion,
// so refused operands are unchanged. With datetime_range set, at least one end must be a datetime,
// because zone and format are read from it.
colon_rules colon_time_rules(Ins& ops, bool datetime_range)
{
    colon_rules rules;
    if (datetime_range) {
        const int step = ops[1]->type;
        if (step != tc_double && step != tc_duration && step != tc_calendar_duration)
            return colon_refusal(generator_msg::datetime_step);
        const zo_obj& a = *ops[0];
        const zo_obj& b = *ops[2];
        const zo_obj* source = nullptr;
        if (a.type == tc_datetime && b.type == tc_datetime) {
            if (!internal::are_timezones_consistent(a.get<datetime>().timezone(), b.get<datetime>().timezone()))
                return colon_refusal(generator_msg::zones_mixed);
            source = &a;
        } else {
            for (const zo_obj* e : {&a, &b})
                if (e->type != tc_datetime && !is_text_operand(*e))
                    return colon_refusal(generator_msg::datetime_ends);
            source = a.type == tc_datetime ? &a : &b;
        }
        rules.result = tc_datetime;
        // Format and zone must be read before the conversions below, which replace the operand
        // that source points to. With two datetimes the start's are used.
        rules.format = source->get<datetime>().format_utf8();
        rules.zone = zone_text(source->get<datetime>());
        colon_datetime_operand(ops[0], rules.zone, rules.format);
        colon_datetime_operand(ops[2], rules.zone, rules.format);
        if (ops[1]->type != tc_calendar_duration)
            colon_duration_operand(ops[1], rules.format);
        return rules;
    }
    if (!duration_kind(*ops[1]))
        return colon_refusal(generator_msg::duration_step);
    if (!duration_kind(*ops[0]) || !duration_kind(*ops[2]))
        return colon_refusal(generator_msg::duration_ends);
    rules.result = tc_duration;
    // The first duration in the order start, step, stop supplies the format, both for the result
    // and for reading text operands. This has to precede the conversion, after which no operand is
    // a duration any more.
    for (const V& op : ops)
        if (op->type == tc_duration) {
            rules.format = op->get<duration>().get_format();
            break;
        }
    for (V& op : ops)
        colon_duration_operand(op, rules.format);
    return rules;
}

// Expects operands already converted by colon_time_rules and r already of the result class. Zone
// and format are set before the test for empty operands, so a 1-by-0 result carries them too.
void colon_generate_time(const Ins& ops, zo_obj& r, const colon_rules& rules)
{
    r.copy_on_write();
    const bool empty = ops[0]->base()->is_empty() || ops[1]->base()->is_empty() || ops[2]->base()->is_empty();
    matrix<double>* data = nullptr;
    if (r.type == tc_datetime) {
        auto& d = r.get<datetime>();
        d.set_timezone(rules.zone);
        d.set_format(rules.format);
        data = &d.data();
    } else {
        auto& d = r.get<duration>();
        d.set_format(rules.format);
        data = &d.data();
    }
    if (empty) {
        *data = matrix<double>(1, 0);
        return;
    }
    const double a = first_ms(ops[0]);
    const double b = first_ms(ops[2]);
    // Calendar steps vary in length and need the zone; other steps are fixed milliseconds and
    // share the floating-point fill, including its end tolerance.
    if (ops[1]->type == tc_calendar_duration)
        colon_calendar_range(*data, rules.zone, a, b, ops[1]->get<calendar_duration>().data()[0]);
    else
        colon_range_fill<double>(*data, a, first_ms(ops[1]), b);
}

} // namespace zenvol
