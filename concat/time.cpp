// datetime, duration and calendarDuration results: the dense walk (a char
// array counts one element per row for datetime and duration), the
// coercion of the kept operands, then the build copies milliseconds or
// calendar elements into place and settles zone and format.
#include <cmath>

#include <unicode/unistr.h>

#include "concat/blt_family.hpp"
#include "concat/layout.hpp"
#include "concat/messages.hpp"
#include "frame/frame.hpp"
#include "frame/time_support.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol::concat {

// Zones are compared as these ID strings, here and for timetables, so two IDs for zones with the
// same rules still count as different zones.
std::string zone_id(const icu::TimeZone& zone)
{
    icu::UnicodeString id;
    zone.getID(id);
    std::string s;
    id.toUTF8String(s);
    return s;
}

namespace {


// A format that shows the time of day (M, months, is not among them).
bool shows_time(const std::string& f) { return f.find_first_of("HShms") != std::string::npos; }

} // namespace

// Expects at least one operand, with every operand already a datetime: the zone is read from
// operand 0 before the loop, and the get calls assume the class. join_time ensures both by adding
// an operand when none was kept and by coercing text first.
void build_datetime(const layout& l, Outs& out)
{
    // The array is stored in the output slot first and filled through a reference into that slot,
    // so the copies, the zone and the format below all land in the stored result.
    frame::write_result(out, 0, zo_obj(tc_datetime, new datetime(l.dims)));
    datetime& result = out[0]->get<datetime>();
    // The first kept operand gives the zone. Elements of operands in other zones are copied below
    // without conversion.
    result.set_timezone(zone_id(l.operands[0]->get<datetime>().timezone()));
    const std::string default_format = internal::get_default_date_format();
    std::string format;
    // Bounded by the offsets, not the operands: the operand that join_time adds when none was kept
    // gets no offset there, so it lends its zone but copies no elements.
    for (std::size_t i = 0; i < l.offsets.size(); ++i) {
        const datetime& part = l.operands[i]->get<datetime>();
        const std::string f = frame::utf8(part.format());
        // The first format that is not empty wins. A first format other than the default is never
        // changed, since the widening below requires equality with the default.
        if (format.empty())
            format = f;
        // Widened at most once, and only when the default shows no time itself.
        else if (format == default_format && !shows_time(default_format) && shows_time(f))
            format = default_format + " HH:mm:ss";
        blt(result.data(), l.offsets[i].first, l.offsets[i].second, part.data());
    }
    result.set_format(format);
}

namespace {

// Durations and calendarDurations: the first format among the operands
// that has one, else the new array's own.
template <class Time> void build_span(int code, const layout& l, Outs& out)
{
    frame::write_result(out, 0, zo_obj(code, new Time(l.dims)));
    Time& result = out[0]->get<Time>();
    std::string format;
    for (std::size_t i = 0; i < l.offsets.size(); ++i) {
        const Time& part = l.operands[i]->get<Time>();
        // Once set, the format is not replaced, so later operands with a different format only
        // contribute elements.
        if (format.empty())
            format = part.get_format();
        blt(result.data(), l.offsets[i].first, l.offsets[i].second, part.data());
    }
    if (!format.empty())
        result.set_format(format);
}

} // namespace

void build_duration(const layout& l, Outs& out) { build_span<duration>(tc_duration, l, out); }

void build_calendar_duration(const layout& l, Outs& out)
{
    build_span<calendar_duration>(tc_calendar_duration, l, out);
}

// The order matters: collect runs the zone check, which fills zone and format; the coercion reads
// them to parse text; the build then needs operands of one class. For the two duration classes
// zone and format stay empty and their coercions ignore them.
void join_time(int code, Ins& in, Outs& out, bool vertical, bool flag)
{
    layout l;
    std::string zone, format;
    // With text_rows a 3-by-8 char array takes the place of a 3-by-1 column, which matches the one
    // string per row that as_strings makes of it later. Calendar durations accept no text, so
    // their operands count as they are.
    walk_rules rules{code == tc_calendar_duration ? counted::as_is : counted::text_rows};
    // Left empty for the two duration classes, which have no zones to compare.
    input_check zones;
    if (code == tc_datetime)
        zones = [&](std::size_t i) {
            // The index refers to the raw inputs, which may still be text here; those have no zone
            // and are skipped.
            if (in[i]->type == tc_datetime)
                check_datetime_timezones(*in[i], zone, format);
        };
    collect(in, l, vertical, flag, rules, zones);
    switch (code) {
    case tc_datetime:
        // The first input gives the zone when nothing else was kept.
        if (l.operands.empty())
            l.operands.push_back(in[0]);
        // Also covers an input added just above, which may be text, while build_datetime reads
        // operand 0 as a datetime.
        coerce_text_to_datetime(l.operands, zone, format);
        return build_datetime(l, out);
    case tc_duration: coerce_to_duration(l.operands, zone, format); return build_duration(l, out);
    default: coerce_to_calendar_duration(l.operands, zone, format); return build_calendar_duration(l, out);
    }
}

// ---- coercions ---------------------------------------------------------------------

void check_datetime_timezones(const zo_obj& v, std::string& zone, std::string& format)
{
    const datetime& d = v.get<datetime>();
    const std::string id = zone_id(d.timezone());
    // The first datetime sets the reference zone, and its format becomes the one used to parse
    // text operands.
    if (zone.empty()) {
        zone = id;
        format = frame::utf8(d.format());
        return;
    }
    if (id == zone)
        return;
    // ICU's ID for an unknown zone marks a datetime without a zone. Two different real zones may
    // be joined, such as Asia/Shanghai with Europe/Paris, but a zoned and an unzoned one may not.
    static const std::string unknown = "Etc/Unknown";
    if (id == unknown || zone == unknown)
        frame::user_error(concat_msg::zoned_with_unzoned);
}

namespace {

// Text operands as string arrays: a cell of char rows element by element, a
// char array one string per row; any other cell is refused with message.
V as_strings(const V& v, const char* message)
{
    if (v->type == tc_cell) {
        if (!v->is_cell_of_char_vector())
            frame::user_error(message);
        return internal::cell_as_string_mat(v);
    }
    if (v->type == tc_char)
        return internal::char_as_string_mat(v);
    // Only string arrays should arrive here, because both callers refuse other classes before the
    // call.
    return v;
}

W time_char_row(const std::string& s) { return std::make_shared<zo_obj>(s.c_str(), tc_char); }

} // namespace

void coerce_text_to_datetime(Ins& operands, std::string& zone, std::string& format)
{
    for (V& v : operands) {
        // Every operand that passes this loop is a datetime afterwards; a class that is neither
        // datetime nor text ends the join.
        if (v->type == tc_datetime)
            continue;
        if (v->type != tc_cell && v->type != tc_char && v->type != tc_string)
            frame::user_error(concat_msg::datetime_operands);
        v = as_strings(v, concat_msg::datetime_operands);
        // Looked up once, when the first text operand is met, and kept for later calls.
        static const builtin_fn datetime_builtin = lookup_builtin_function("datetime");
        // Text is read with the format and zone of the first datetime input, so the new operand
        // agrees with the zone check already done.
        Ins args{v, time_char_row("Format"), time_char_row(format), time_char_row("Timezone"), time_char_row(zone)};
        Outs slot = frame::fresh_slots(1);
        frame::require_builtin(datetime_builtin, "\"datetime\"")(args, slot);
        v = slot[0];
    }
}

namespace {

// Days as milliseconds into a new time array of the operand's size: dense
// double or logical element by element, sparse by its stored entries.
template <class Time, class Set> V days_to(const zo_obj& v, Set set)
{
    // Sparse operands write only their stored entries, so the remaining elements keep the value
    // the new array starts with.
    auto t = std::make_shared<Time>(v.base()->dims());
    auto& data = t->data();
    // One day is 86,400,000 ms, so 0.5 becomes 43,200,000; set decides how that number is stored
    // in the element type.
    auto put = [&](long k, double days) { set(data[k], days * frame::ms_per_day); };
    switch (v.type) {
    case tc_double: {
        const auto& m = v.get<matrix<double>>();
        for (long k = 0; k < m.numel(); ++k)
            put(k, m[k]);
        break;
    }
    case tc_logical: {
        const auto& m = v.get<matrix<logical>>();
        for (long k = 0; k < m.numel(); ++k)
            put(k, m[k] ? 1.0 : 0.0);
        break;
    }
    case tc_sparse_double:
    case tc_sparse_logical: {
        // Stored entries go to their column-major position: in a matrix of 3 rows, row 1 of column
        // 2 (both from zero) lands at 2 * 3 + 1 = 7. Each column ends at jce, not at the next jc,
        // so spare room between columns is not read.
        auto each = [&](const auto& s) {
            for (long c = 0; c < s.cols(); ++c)
                for (long k = s.jc()[c]; k < s.jce()[c]; ++k)
                    put(c * s.rows() + s.ir()[k], static_cast<double>(s.pr()[k]));
        };
        if (v.type == tc_sparse_double)
            each(v.get<sparse_matrix<double>>());
        else
            each(v.get<sparse_matrix<logical>>());
        break;
    }
    }
    constexpr int code = std::is_same_v<Time, duration> ? tc_duration : tc_calendar_duration;
    return std::make_shared<const zo_obj>(code, std::move(t));
}

// Single and integer arrays are not among them, so both coercions below refuse such operands.
bool counts_days(int c)
{
    return c == tc_double || c == tc_logical || c == tc_sparse_double || c == tc_sparse_logical;
}

} // namespace

void coerce_to_duration(Ins& operands, std::string&, std::string&)
{
    auto set = [](double& to, double ms) { to = ms; };
    for (V& v : operands) {
        if (v->type == tc_duration)
            continue;
        if (counts_days(v->type)) {
            v = days_to<duration>(*v, set);
            continue;
        }
        if (v->type != tc_cell && v->type != tc_char && v->type != tc_string)
            frame::user_error(concat_msg::duration_only);
        v = as_strings(v, concat_msg::duration_only);
        const auto& texts = v->get<matrix<std::string>>();
        auto d = std::make_shared<duration>(texts.dims());
        // Shared by all texts of one operand; the next operand starts with a new one.
        myINFMT how;
        for (long k = 0; k < texts.numel(); ++k) {
            const double ms = check_input_time_string(texts[k], how);
            // NaN is the sign of a text that could not be read as a duration, and a single one
            // ends the whole join.
            if (std::isnan(ms))
                frame::user_error(concat_msg::not_a_duration_text, texts[k]);
            d->data()[k] = ms;
        }
        // texts refers into the object v holds, so v is replaced only after the last text is read.
        v = std::make_shared<const zo_obj>(tc_duration, std::move(d));
    }
}

void coerce_to_calendar_duration(Ins& operands, std::string&, std::string&)
{
    auto set = [](zo_calendar_duration_elem& to, double ms) { calendar_duration::set_elem_from_ms(to, ms); };
    for (V& v : operands) {
        if (v->type == tc_calendar_duration)
            continue;
        if (counts_days(v->type)) {
            v = days_to<calendar_duration>(*v, set);
        } else if (v->type == tc_duration) {
            // Durations are accepted as well as day counts, and text is not. ms refers into the
            // operand, so v must keep its old object until the loop is done.
            const auto& ms = v->get<duration>().data();
            auto c = std::make_shared<calendar_duration>(ms.dims());
            for (long k = 0; k < ms.numel(); ++k)
                set(c->data()[k], ms[k]);
            v = std::make_shared<const zo_obj>(tc_calendar_duration, std::move(c));
        } else {
            frame::user_error(concat_msg::calendar_duration_only);
        }
    }
}

} // namespace zenvol::concat
