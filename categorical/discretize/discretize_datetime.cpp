// discretize of datetime data: edges given as datetimes, or laid on calendar
// boundaries from a count, a duration or calendarDuration width or a unit
// word; category names from the display texts of the edges.
#include <climits>
#include <cmath>

#include "categorical/discretize/discretize.hpp"
#include "categorical/discretize/messages.hpp"
#include "frame/frame.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

namespace {

// The ways the second argument can describe the bins. With edges the values come straight from the
// user, while the other kinds are laid later over the finite range of the data.
enum class datetime_bins_kind { count, edges, duration_width, calendar_width, unit_word };

// Row or column only, with at least two elements, since a single edge closes no bin.
bool is_vector_of_more_than_one(const zo_obj& s)
{
    const dim_vec& d = s.base()->dims();
    return d.size() == 2 && (d[0] == 1 || d[1] == 1) && s.base()->numel() > 1;
}

// Classes that carry dimensions.
bool has_dimensions(int c)
{
    // The range test relies on the type codes from tc_int8 to tc_logical being contiguous. The
    // caller checks this before it asks base() for a size.
    return (c >= tc_int8 && c <= tc_logical) || c == tc_string || c == tc_handle || is_sparse_code(c) ||
           c == tc_datetime || c == tc_duration || c == tc_calendar_duration || c == tc_categorical;
}

// Which field holds meaning depends on kind: count for count, width (milliseconds) for
// duration_width, step for calendar_width. The edges and unit_word kinds use none of them.
struct datetime_binning {
    datetime_bins_kind kind = datetime_bins_kind::count;
    int count = 0;
    double width = 0;
    calendar_step step;
};

// Classifies the second argument by trying unit word, datetime edges, count and then widths, and
// throws when none fits. Only the edges kind fills the edges vector; the others leave it for the
// layout functions.
datetime_binning discretize_datetime_bins_kind(const datetime& x, const V& s, std::vector<double>& edges)
{
    static const std::string second_text = frame::tr(discretize_msg::datetime_second);
    static const std::string edges_text = frame::tr(discretize_msg::datetime_edges);
    static const std::string width_text = frame::tr(discretize_msg::datetime_width);
    datetime_binning binning;
    const int c = s->type;
    if (discretize_unit_word_argument(*s)) {
        binning.kind = datetime_bins_kind::unit_word;
        return binning;
    }
    if (c == tc_datetime) {
        const datetime& e = s->get<datetime>();
        if (!internal::are_timezones_consistent(x.timezone(), e.timezone()))
            frame::user_error(discretize_msg::zones_mixed);
        if (!is_vector_of_more_than_one(*s))
            throw std::invalid_argument(second_text);
        edges.reserve(static_cast<std::size_t>(e.numel()));
        for (long i = 0; i < e.numel(); ++i) {
            const double v = e.data()[i];
            // The NaT test comes first because NaT has no usable order, and i > 0 keeps back() off
            // an empty vector. Equal neighbours pass: 1, 1, 2 is accepted, 2, 1 is refused.
            if (datetime::is_NaT(v) || (i > 0 && v < edges.back()))
                throw std::invalid_argument(edges_text);
            edges.push_back(v);
        }
        binning.kind = datetime_bins_kind::edges;
        return binning;
    }
    // Text that was not a unit word is kept from being read as a number. It gets 0 here and ends
    // in one of the errors below.
    const int64 n = c == tc_char || c == tc_string ? 0 : discretize_read_count(s);
    if (n >= 1) {
        if (n > INT_MAX)
            throw std::invalid_argument(second_text);
        binning.count = static_cast<int>(n);
        return binning;
    }
    // The class and payload tests must precede base()->numel(). A numeric scalar below 1 passes
    // this check and is refused by the last throw instead.
    if (!has_dimensions(c) || !s->payload || s->base()->numel() != 1)
        throw std::invalid_argument(width_text);
    if (c == tc_calendar_duration) {
        const zo_calendar_duration_elem& e = s->get<calendar_duration>().data()[0];
        if (calendar_duration::is_nan(e) || calendar_duration::is_inf(e))
            throw std::invalid_argument(width_text);
        const calendar_step st = read_calendar_step(e);
        // One negative component is enough to refuse the step, so 1 month minus 1 day fails even
        // though its sum is positive.
        const bool negative = st.years < 0 || st.months < 0 || st.days < 0 || st.hours < 0 || st.minutes < 0 ||
                              st.seconds < 0;
        const bool zero = st.years == 0 && st.months == 0 && st.days == 0 && st.hours == 0 && st.minutes == 0 &&
                          st.seconds == 0;
        if (negative || zero)
            throw std::invalid_argument(width_text);
        binning.kind = datetime_bins_kind::calendar_width;
        binning.step = st;
        return binning;
    }
    if (c == tc_duration) {
        const double w = s->get<duration>().data()[0];
        // Written as !(w > 0) so that NaN is refused along with zero and negative widths.
        if (!(w > 0) || !std::isfinite(w))
            throw std::invalid_argument(width_text);
        binning.kind = datetime_bins_kind::duration_width;
        binning.width = w;
        return binning;
    }
    throw std::invalid_argument(second_text);
}


// A 1-by-n datetime of the edges in the zone, with the format.
zo_obj edges_as_datetime(const std::vector<double>& edges, const std::string& format, const std::string& zone)
{
    // The object is wrapped at once, and the writes through d then fill the value that is
    // returned.
    auto* d = new datetime(1, static_cast<long>(edges.size()));
    zo_obj v(tc_datetime, d);
    std::copy(edges.begin(), edges.end(), d->data().data());
    d->set_format(format);
    d->set_timezone(zone);
    return v;
}

// Whether any edge has a time of day other than midnight, as the host's
// timeofday reads it.
bool edges_have_time_of_day(const std::vector<double>& edges, const std::string& zone)
{
    static const builtin_fn time_of_day = lookup_builtin_function("timeofday");
    if (!time_of_day)
        throw std::runtime_error(sprintf_to_string(discretize_msg::builtin_missing, "\"timeofday\""));
    // The format plays no part in the test, so the default serves; the zone does matter, because
    // midnight depends on it.
    Ins in{std::make_shared<zo_obj>(edges_as_datetime(edges, default_datetime_format, zone))};
    Outs out{std::make_shared<zo_obj>()};
    time_of_day(in, out);
    if (out[0]->type != tc_duration)
        throw std::runtime_error("timeofday did not return a duration");
    for (const double ms : out[0]->get<duration>().data())
        if (ms != 0)
            return true;
    return false;
}

// Appends one name per bin, so names must arrive empty. With bracket off, a name is just the text
// of the bin's left edge.
void datetime_bin_names(const std::vector<double>& edges, std::vector<std::string>& names, const std::string& format,
                        bool left, bool bracket, const std::string& zone)
{
    const zo_obj temp = edges_as_datetime(edges, format, zone);
    const datetime& d = temp.get<datetime>();
    const bool has_time = edges_have_time_of_day(edges, zone);
    const long bins = static_cast<long>(edges.size()) - 1;
    std::string a = bins > 0 ? d.display_string(0) : std::string();
    for (long i = 1; i <= bins; ++i) {
        std::string b = d.display_string(i);
        if (!bracket) {
            names.push_back(a);
        } else {
            // The outermost bin is closed on both sides. For edges a, b, c, left gives "[a, b)"
            // and "[b, c]", while right gives "[a, b]" and "(b, c]". The time of day counts only
            // when there is a single bin.
            const bool first = i == 1, last = i == bins;
            char open = '[', close = ')';
            if (bins == 1)
                close = left && !has_time ? ')' : ']';
            else if (left)
                close = last ? ']' : ')';
            else {
                open = first ? '[' : '(';
                close = ']';
            }
            names.push_back(open + a + ", " + b + close);
        }
        // The right edge of this bin is the left edge of the next, so each edge is formatted once.
        a = std::move(b);
    }
}

// Fills the request in order: edges, then options, then names. The options must wait for the edges
// because the values check needs the bin count.
void discretize_datetime_parse_bins(const Ins& in, discretize_request& r, std::string& format)
{
    const datetime& x = in[0]->get<datetime>();
    const icu::TimeZone& zone = x.timezone();
    format = default_datetime_format;
    bool bracket = true;
    const datetime_binning binning = discretize_datetime_bins_kind(x, in[1], r.edges);
    double min = 0, max = 0;
    // Without a finite element a count still needs a range to divide, so it gets one second per
    // bin from the epoch: 5 bins span 0 to 5000 ms. Other kinds keep 0 to 0.
    if (!discretize_finite_range(x.data(), min, max) && binning.kind == datetime_bins_kind::count)
        max = 1000.0 * binning.count;
    switch (binning.kind) {
    case datetime_bins_kind::count: r.edges = datetime_count_edges(binning.count, zone, min, max); break;
    case datetime_bins_kind::duration_width: r.edges = datetime_width_edges(zone, binning.width, min, max); break;
    case datetime_bins_kind::calendar_width: r.edges = datetime_calendar_step_edges(binning.step, zone, min, max); break;
    case datetime_bins_kind::unit_word:
        // Only a unit word changes format and bracket; the remaining kinds keep the default format
        // and interval names.
        r.edges = datetime_unit_edges(in[1]->as_string(), zone, format, bracket, min, max);
        break;
    case datetime_bins_kind::edges: break;
    }
    // Beyond the span of the calendar (some 5.8 million years either side
    // of the epoch) ICU pins its times: the laid edges still cover the data.
    if (binning.kind != datetime_bins_kind::edges && !r.edges.empty()) {
        // Each repair adds a bin at that end. With edges 10, 20 and a minimum of 5, the edges
        // become 5, 10, 20 and the bin numbers shift by one.
        if (r.edges.front() > min)
            r.edges.insert(r.edges.begin(), min);
        if (r.edges.back() < max)
            r.edges.push_back(max);
    }
    // Names are needed only for categorical output, so the costly formatting is skipped otherwise.
    if (!discretize_time_options(in, r))
        return;
    const long bins = static_cast<long>(r.edges.size()) - 1;
    // A lone text is a display format, not a category name, even when there is only one bin. It
    // replaces any format set by the unit word, and clearing names makes room for the generated
    // ones.
    if (r.names.size() == 1) {
        if (r.names[0].empty())
            frame::user_error(discretize_msg::empty_format);
        format = r.names[0];
        r.names.clear();
    } else if (!r.names.empty()) {
        // The bin count is capped at INT_MAX because the message takes an int.
        if (static_cast<long>(r.names.size()) != bins)
            frame::user_error(discretize_msg::datetime_names_count, static_cast<int>(std::min<long>(bins, INT_MAX)));
        return;
    }
    datetime_bin_names(r.edges, r.names, format, r.left, bracket, discretize_zone_id(zone));
}

} // namespace

// A char row, an empty char array or a string scalar names a unit.
bool discretize_unit_word_argument(const zo_obj& s)
{
    if (s.type == tc_char) {
        const dim_vec& d = s.base()->dims();
        return s.base()->numel() == 0 || (d.size() == 2 && d[0] == 1);
    }
    return s.type == tc_string && s.base()->numel() == 1;
}

// A bin count read from a numeric scalar; 0 when there is none.
int64 discretize_read_count(const V& s)
{
    // A -1 means the value is not a sparse scalar, so the ordinary conversion is tried. Conversion
    // failures become 0, which lets the caller go on to the width classes. Running out of memory
    // is rethrown, and its handler must stay first because bad_alloc derives from std::exception.
    try {
        int64 n = discretize_sparse_count(s);
        if (n == -1)
            n = s->as_int();
        return n;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        return 0;
    }
}

std::string discretize_zone_id(const icu::TimeZone& zone)
{
    icu::UnicodeString id;
    std::string text;
    // toUTF8String appends to its argument, so text has to start empty.
    zone.getID(id).toUTF8String(text);
    return text;
}

// Parses the bins, numbers each element, then writes the outputs. The second output, the edges, is
// prepared only when two outputs are requested.
void discretize_datetime(Ins& in, Outs& out)
{
    discretize_request r;
    std::string format;
    discretize_datetime_parse_bins(in, r, format);
    const datetime& x = in[0]->get<datetime>();
    std::vector<double> bins(static_cast<std::size_t>(x.numel()));
    for (long i = 0; i < x.numel(); ++i)
        bins[static_cast<std::size_t>(i)] = discretize_bin_of(x.data()[i], r.edges, r.left);
    const dim_vec dims = internal::getDimVec(in[0]);
    const std::string zone = discretize_zone_id(x.timezone());
    // Laid edges become a new 1-by-n datetime. Edges given by the user leave this object empty,
    // and the tc_none test below picks that up.
    zo_obj edges = out.size() == 2 && !(in[1]->type == tc_datetime && in[1]->base()->numel() != 1)
                       ? edges_as_datetime(r.edges, format, zone)
                       : zo_obj();
    discretize_first_output(discretize_path::datetime, r, bins, dims, out);
    if (out.size() == 2) {
        if (edges.type == tc_none) {
            // The user's own edges go back with their shape, so a column stays a column.
            // copy_on_write is called on the copy before it is handed out.
            edges = *in[1];
            edges.copy_on_write();
        }
        frame::write_result(out, 1, std::move(edges));
    }
}

} // namespace zenvol
