/*
 * Turns arrays of datetime, duration and calendar duration values into string matrices of the same
 * dimensions. time_texts switches on the class code, and each branch first settles format and
 * locale through read_options, then formats element by element. A bad option is therefore reported
 * before the first text is made. Datetimes go through one ICU formatter, while the two duration
 * classes use their own conversion and take just the format.
 */
#include "text/time_text.hpp"

#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>

#include <cfloat>
#include <cmath>

#include "frame/frame.hpp"
#include "text/messages.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

namespace {

// Classes whose empty value stands for "no format given" (not string).
bool skips_format(const zo_obj& v)
{
    const int c = v.type;
    // The code ranges list the classes accepted as a placeholder; a value of another class fails
    // here whatever its size.
    const bool class_ok = (c >= 1 && c <= 14) || c == tc_handle || is_sparse_code(c) ||
                          (c >= tc_datetime && c <= tc_calendar_duration) || c == tc_categorical;
    if (!class_ok)
        return false;
    // Every dimension has to be 0: a 0x0 value passes, a 0x3 one does not.
    for (long d : internal::getDimVec(v))
        if (d != 0)
            return false;
    return true;
}

// The host's duration and calendarDuration formats take any text.
template <class P> bool accepts_format(const std::string& format)
{
    // A scratch datetime tries the format, so the caller's value keeps its own. For the other two
    // classes only an empty format is refused.
    if constexpr (std::is_same_v<P, datetime>)
        return P(0, 0).set_format(format);
    else
        return !format.empty();
}

std::string own_format(const zo_obj& v)
{
    switch (v.type) {
    case tc_datetime: return v.get<datetime>().format_utf8();
    case tc_duration: return v.get<duration>().get_format();
    default: return v.get<calendar_duration>().get_format();
    }
}

// Defaults come first and later inputs override them. With one input the value's own format is
// returned without passing through accepts_format.
template <class P> time_text_options read_options(const Ins& in)
{
    time_text_options o{own_format(*in[0]), icu::Locale::getDefault().getName()};
    if (in.size() < 2)
        return o;
    try {
        std::string given = in[1]->as_string();
        if (!given.empty())
            o.format = std::move(given);
    } catch (const std::invalid_argument&) {
        // as_string throws for an input that is not text; that is an error unless the input is an
        // accepted empty placeholder, which leaves o.format as it was.
        if (!skips_format(*in[1]))
            frame::user_error(text_msg::skip_format);
    }
    if (!accepts_format<P>(o.format))
        frame::user_error(text_msg::bad_format, o.format);
    if (in.size() < 3)
        return o;
    std::string locale;
    try {
        locale = in[2]->as_string();
    } catch (const std::invalid_argument&) {
        frame::user_error(text_msg::locale_text);
    }
    // Checked for all three classes, so an unknown locale is an error even for durations, which
    // would otherwise just warn and drop it.
    if (!internal::is_valid_locale(locale))
        frame::user_error(text_msg::unknown_locale, locale);
    if constexpr (std::is_same_v<P, datetime>)
        o.locale = std::move(locale);
    else
        frame::warning(text_msg::locale_ignored);
    return o;
}

} // namespace

time_text_options apply_datetime_text_options(const Ins& in) { return read_options<datetime>(in); }
time_text_options apply_duration_text_options(const Ins& in) { return read_options<duration>(in); }
time_text_options apply_calendar_duration_text_options(const Ins& in) { return read_options<calendar_duration>(in); }

// The caller sizes texts beforehand; its element count drives the loop, so value needs at least as
// many elements.
void datetime_to_text(const datetime& value, const std::string& format, const std::string& locale,
                      matrix<std::string>& texts)
{
    UErrorCode status = U_ZERO_ERROR;
    // Proleptic Gregorian: the Julian change moved to the earliest instant.
    auto calendar = std::make_unique<icu::GregorianCalendar>(value.timezone(), status);
    calendar->setGregorianChange(-DBL_MAX, status);
    icu::SimpleDateFormat formatter(icu::UnicodeString::fromUTF8(format), icu::Locale(locale.c_str()), status);
    // The formatter takes ownership of the calendar, hence release(): keeping it in the unique_ptr
    // as well would delete it twice.
    formatter.adoptCalendar(calendar.release());
    const long n = texts.numel();
    for (long k = 0; k < n; ++k) {
        const double ms = value.data()[k];
        if (datetime::is_NaT(ms)) {
            texts[k] = "NaT";
        } else if (std::isinf(ms)) {
            // ICU has no date for an infinite instant.
            texts[k] = ms > 0 ? "Inf" : "-Inf";
        } else {
            icu::UnicodeString out;
            formatter.format(ms, out);
            // toUTF8String appends, so text already in the element has to go first.
            texts[k].clear();
            out.toUTF8String(texts[k]);
        }
    }
}

std::shared_ptr<matrix<std::string>> time_texts(const Ins& in)
{
    const zo_obj& v = *in[0];
    switch (v.type) {
    case tc_datetime: {
        const time_text_options o = apply_datetime_text_options(in);
        const auto& d = v.get<datetime>();
        auto texts = std::make_shared<matrix<std::string>>(d.data().dims());
        datetime_to_text(d, o.format, o.locale, *texts);
        return texts;
    }
    case tc_duration: {
        const time_text_options o = apply_duration_text_options(in);
        const auto& d = v.get<duration>();
        auto texts = std::make_shared<matrix<std::string>>(d.data().dims());
        for (long k = 0; k < texts->numel(); ++k)
            (*texts)[k] = duration::ms_to_hms_str(d.data()[k], o.format);
        return texts;
    }
    // Any code other than the two above is read as a calendar duration, so callers must pass one
    // of the three time classes.
    default: {
        const time_text_options o = apply_calendar_duration_text_options(in);
        const auto& d = v.get<calendar_duration>();
        auto texts = std::make_shared<matrix<std::string>>(d.data().dims());
        for (long k = 0; k < texts->numel(); ++k)
            (*texts)[k] = d.elem_to_string(k, o.format);
        return texts;
    }
    }
}

} // namespace zenvol
