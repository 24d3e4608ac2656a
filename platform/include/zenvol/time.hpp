/*
 * Holds arrays of times as payloads: points in time and plain lengths as one double per element,
 * calendar lengths as a struct of separate units. The array classes each wrap a matrix that alone
 * knows the shape, so dims, numel and resizing go through it, while format and zone belong to the
 * whole array, not to an element. A time span instead embeds two endpoint pairs, one of datetimes
 * and one of durations, with a flag telling which pair counts. Every class clones itself through
 * its copy constructor.
 */
#pragma once
// datetime, duration, calendarDuration and timerange payloads.
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include "zenvol/matrix.hpp"

namespace zenvol {

// The display format of a new datetime array.
inline constexpr const char* default_datetime_format = "uuuu-MM-dd HH:mm:ss";

// A zone by its id; an unknown id throws std::invalid_argument.
std::unique_ptr<icu::TimeZone> make_time_zone(const std::string& id);

class datetime : public payload_base {
public:
    datetime() : datetime(dim_vec{0, 0}) {}
    datetime(long r, long c) : datetime(dim_vec{r, c}) {}
    explicit datetime(const dim_vec& d);
    // Copying is declared by hand because zone_ is a unique_ptr, which would otherwise delete the
    // implicit copy. clone() and the copying of a timerange both depend on it, so a new member
    // must be carried over here and in the assignment too.
    datetime(const datetime& o);
    datetime& operator=(const datetime& o);

    const dim_vec& dims() const override { return data_.dims(); }
    long numel() const override { return data_.numel(); }

    // Milliseconds since 1970-01-01 00:00:00 UTC; NaN = NaT.
    matrix<double>& data() { return data_; }
    const matrix<double>& data() const { return data_; }
    const icu::UnicodeString& format() const { return format_; }
    std::string format_utf8() const;
    bool set_format(const std::string& fmt);
    // No zone: TimeZone::getUnknown() ("Etc/Unknown").
    const icu::TimeZone& timezone() const;
    // Ask this rather than test the result of timezone(), which yields a zone object even when
    // none is set.
    bool has_timezone() const { return zone_ != nullptr; }
    // "" or "Etc/Unknown" = no zone; an unknown id throws std::invalid_argument.
    void set_timezone(const std::string& id);
    bool is_NaT(long k) const { return is_NaT(data_[k]); }
    // NaN is the only double that differs from itself, so this needs no library call, but it
    // breaks under compiler options that assume no NaN.
    static bool is_NaT(double v) { return v != v; }
    std::string display_string(long i) const;

    using payload_base::conservative_resize;
    using payload_base::resize;
    // The using lines above keep the base class's other overloads callable; these overrides alone
    // would hide them.
    void resize(const dim_vec& d) override;
    void conservative_resize(const dim_vec& d) override;
    std::shared_ptr<payload_base> clone() const override { return std::make_shared<datetime>(*this); }

private:
    matrix<double> data_;
    icu::UnicodeString format_;
    std::unique_ptr<icu::TimeZone> zone_;
};

// Its members copy themselves, so the implicit copy is enough for clone().
class duration : public payload_base {
public:
    duration() : duration(dim_vec{0, 0}) {}
    duration(long r, long c) : duration(dim_vec{r, c}) {}
    explicit duration(const dim_vec& d) : data_(d) {}

    const dim_vec& dims() const override { return data_.dims(); }
    long numel() const override { return data_.numel(); }

    matrix<double>& data() { return data_; }
    const matrix<double>& data() const { return data_; }
    const std::string& get_format() const { return format_; }
    void set_format(const std::string& f) { format_ = f; }
    std::string display_string(long i, bool with_unit = false) const;
    static std::string ms_to_hms_str(double ms, const std::string& fmt);

    using payload_base::conservative_resize;
    using payload_base::resize;
    void resize(const dim_vec& d) override { data_.resize(d); }
    void conservative_resize(const dim_vec& d) override { data_.conservative_resize(d); }
    std::shared_ptr<payload_base> clone() const override { return std::make_shared<duration>(*this); }

private:
    matrix<double> data_;
    std::string format_ = "hh:mm:ss";
};

// One calendarDuration element; NaN, Inf and finiteness read `seconds` only.
struct zo_calendar_duration_elem {
    std::int32_t years = 0;
    std::int32_t quarters = 0;
    std::int32_t months = 0;
    std::int32_t days = 0;
    std::int32_t hours = 0;
    std::int32_t minutes = 0;
    // Takes part in operator==, so it must stay zero for equal durations to compare equal.
    std::int32_t reserved[2] = {0, 0};
    double seconds = 0;
    // Compares field by field: 60 seconds and 1 minute differ unless both were normalized first,
    // and an element with NaN seconds is not even equal to itself.
    bool operator==(const zo_calendar_duration_elem&) const = default;
};
// Six 4-byte counts, 8 reserved bytes and an 8-byte double: 24 + 8 + 8 = 40, leaving no padding.
static_assert(sizeof(zo_calendar_duration_elem) == 40);
// A member such as std::string would break this, and with it any copying of elements as raw bytes.
static_assert(std::is_trivially_copyable_v<zo_calendar_duration_elem>);

class calendar_duration : public payload_base {
public:
    using elem = zo_calendar_duration_elem;
    calendar_duration() : calendar_duration(dim_vec{0, 0}) {}
    calendar_duration(long r, long c) : calendar_duration(dim_vec{r, c}) {}
    explicit calendar_duration(const dim_vec& d) : data_(d) {}

    const dim_vec& dims() const override { return data_.dims(); }
    long numel() const override { return data_.numel(); }

    matrix<elem>& data() { return data_; }
    const matrix<elem>& data() const { return data_; }
    const std::string& get_format() const { return format_; }
    void set_format(const std::string& f) { format_ = f; }

    static bool is_nan(const elem& e) { return e.seconds != e.seconds; }
    // Inf - Inf is NaN, which differs from 0, while a finite value gives 5 - 5 = 0. NaN passes the
    // first test as well, so the second one excludes it.
    static bool is_inf(const elem& e) { return e.seconds - e.seconds != 0 && e.seconds == e.seconds; }
    static bool is_zero(const elem& e);
    // Carries seconds into minutes and hours, months into years.
    static void normalize(elem& e);
    static void set_elem_from_ms(elem& e, double ms);
    std::string elem_to_string(long k, const std::string& fmt) const;

    using payload_base::conservative_resize;
    using payload_base::resize;
    void resize(const dim_vec& d) override { data_.resize(d); }
    void conservative_resize(const dim_vec& d) override { data_.conservative_resize(d); }
    std::shared_ptr<payload_base> clone() const override { return std::make_shared<calendar_duration>(*this); }

private:
    matrix<elem> data_;
    std::string format_ = "ymdt";
};

// A span of time between two datetimes or two durations.
class timerange : public scalar_payload {
public:
    // The default is duration mode with type 0; all four endpoints are 1x1, unlike the 0x0 default
    // of the array classes.
    timerange() : first_dt_(1, 1), last_dt_(1, 1), first_du_(1, 1), last_du_(1, 1) {}
    timerange(const datetime& first, const datetime& last, int type);
    timerange(const duration& first, const duration& last, int type);

    // None of the four getters checks the mode, so ask isTimeMode() first. The reference points
    // into this object and lives no longer than it.
    const datetime& get_first_by_datetime() const { return first_dt_; }
    const datetime& get_last_by_datetime() const { return last_dt_; }
    const duration& get_first_by_duration() const { return first_du_; }
    const duration& get_last_by_duration() const { return last_du_; }
    bool isTimeMode() const { return time_mode_; }
    // 4/5/7 in datetime mode, 0/1/3 in duration mode.
    int get_type() const { return type_; }
    std::shared_ptr<payload_base> clone() const override { return std::make_shared<timerange>(*this); }

private:
    // Held by value, so the implicit copy behind clone() duplicates all four endpoints, including
    // the datetimes' zones.
    datetime first_dt_, last_dt_;
    duration first_du_, last_du_;
    bool time_mode_ = false;
    int type_ = 0;
};

} // namespace zenvol
