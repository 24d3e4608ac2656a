// discretize of duration data: edges given as durations, or laid on whole
// multiples of a fixed unit length counted from zero (durations have no
// calendar).
#include <cfloat>
#include <climits>
#include <cmath>

#include "categorical/discretize/discretize.hpp"
#include "categorical/discretize/messages.hpp"
#include "frame/frame.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

namespace {

// How the second argument describes the bins. discretize_duration_parse_bins settles the kind
// first and lays the edges afterwards, once the range of the data is known.
enum class duration_bins_kind { count, edges, width, unit_word };

// Year, day, hour, minute and second in milliseconds.
constexpr double duration_unit_ms[] = {discretize_average_year, 86400000.0, 3600000.0, 60000.0, 1000.0};


// lo, lo + w, ... up to hi; the last edge is hi, so that rounding in the
// running sum never drops it.
std::vector<double> duration_steps(double lo, double hi, double w, double bins)
{
    // Rounding turns a quotient that came out slightly under or over a whole number into that
    // number, and the lower bound of 1 leaves at least the pair lo, hi.
    const long n = std::max(1L, static_cast<long>(std::llround(bins)));
    std::vector<double> edges;
    edges.reserve(static_cast<std::size_t>(n) + 1);
    edges.push_back(lo);
    for (long k = 1; k < n; ++k)
        edges.push_back(edges.back() + w);
    edges.push_back(hi);
    return edges;
}

// Widens the range outward to multiples of w, which must be positive. With w = 5, min = 3 and max
// = 12, lo is 0, hi is 15 and the edges are 0, 5, 10, 15.
std::vector<double> duration_width_edges(double w, double min, double max)
{
    w = std::min(w, DBL_MAX);
    const double lo = std::floor(min / w) * w;
    // With min = max = 10 and w = 5, floor and ceil both give 10; lo + w then makes hi 15, so the
    // bin does not collapse to zero width.
    double hi = std::max(std::ceil(max / w) * w, lo + w);
    // The product can round to just below max, which would leave the largest value outside the
    // last bin.
    if (hi < max)
        hi += w;
    const double bins = (hi - lo) / w;
    // Beyond the limit the requested width is given up and the limit becomes the bin count. The
    // negated test also catches a NaN quotient.
    if (!(bins <= discretize_bin_limit))
        return duration_count_edges(discretize_bin_limit, min, max);
    return duration_steps(lo, hi, w, bins);
}

// Same layout as duration_width_edges, with the width taken from a unit word. For 'minute', min =
// 90000 and max = 200000, the edges run from 60000 to 240000 in 3 bins.
std::vector<double> duration_unit_edges(const std::string& text, double min, double max)
{
    // The word index rises from second to year while duration_unit_ms falls from year to second,
    // so this table reverses it; both orders must change together.
    static constexpr int unit_of_word[] = {4, 3, 2, 1, 0}; // second, minute, hour, day, year
    const double U = duration_unit_ms[unit_of_word[bin_unit_word_index(text, false)]];
    const double lo = std::floor(min / U) * U;
    double hi = std::max(std::ceil(max / U) * U, lo + U);
    if (hi < max)
        hi += U;
    const double bins = (hi - lo) / U;
    if (!(bins + 2 <= discretize_bin_limit))
        return duration_count_edges(discretize_bin_limit, min, max);
    return duration_steps(lo, hi, U, bins);
}

// Appends one interval text per bin. Edges shown as 0, 1, 2 give "[0, 1)" and "[1, 2]" when left
// is set, otherwise "[0, 1]" and "(1, 2]"; the outermost edges are closed either way.
void duration_bin_names(const std::vector<double>& edges, std::vector<std::string>& names, const std::string& format,
                        bool left)
{
    duration d(1, static_cast<long>(edges.size()));
    std::copy(edges.begin(), edges.end(), d.data().data());
    d.set_format(format);
    const long bins = static_cast<long>(edges.size()) - 1;
    std::string a = bins > 0 ? d.display_string(0, false) : std::string();
    for (long i = 1; i <= bins; ++i) {
        std::string b = d.display_string(i, false);
        const bool first = i == 1, last = i == bins;
        const char open = left || first ? '[' : '(';
        const char close = !left || last ? ']' : ')';
        names.push_back(open + a + ", " + b + close);
        // The right edge of this bin is the left edge of the next, so its text is reused instead
        // of being formatted again.
        a = std::move(b);
    }
}

// Fills r.edges, then r.names when names have to be generated. The edges must be final before the
// names, because the names are made from them and counted against them.
void discretize_duration_parse_bins(const Ins& in, discretize_request& r)
{
    static const std::string edges_text = frame::tr(discretize_msg::duration_edges);
    const duration& x = in[0]->get<duration>();
    const V& s = in[1];
    duration_bins_kind kind = duration_bins_kind::count;
    int count = 0;
    double width = 0;
    if (discretize_unit_word_argument(*s)) {
        kind = duration_bins_kind::unit_word;
    } else if (s->type == tc_duration) {
        const duration& e = s->get<duration>();
        const dim_vec& d = e.dims();
        if (e.numel() == 1) {
            width = e.data()[0];
            if (!(width > 0) || !std::isfinite(width))
                frame::user_error(discretize_msg::duration_width);
            kind = duration_bins_kind::width;
        } else if (d.size() == 2 && (d[0] == 1 || d[1] == 1) && e.numel() > 1) {
            for (long i = 0; i < e.numel(); ++i) {
                const double v = e.data()[i];
                // Equal neighbours are accepted. NaN needs its own test, as v < back is false for
                // it.
                if (std::isnan(v) || (i > 0 && v < r.edges.back()))
                    throw std::invalid_argument(edges_text);
                r.edges.push_back(v);
            }
            kind = duration_bins_kind::edges;
        } else {
            frame::user_error(discretize_msg::duration_edges_two);
        }
    } else {
        // Text that is not a unit word becomes 0 here, so it fails the range test below with the
        // same message as a bad count.
        const int64 n = s->type == tc_char || s->type == tc_string ? 0 : discretize_read_count(s);
        if (n < 1 || n > INT_MAX)
            frame::user_error(discretize_msg::duration_second);
        count = static_cast<int>(n);
    }
    double min = 0, max = 0;
    discretize_finite_range(x.data(), min, max);
    switch (kind) {
    case duration_bins_kind::count: r.edges = duration_count_edges(count, min, max); break;
    case duration_bins_kind::width: r.edges = duration_width_edges(width, min, max); break;
    case duration_bins_kind::unit_word: r.edges = duration_unit_edges(s->as_string(), min, max); break;
    case duration_bins_kind::edges: break;
    }
    if (!discretize_time_options(in, r))
        return;
    const long bins = static_cast<long>(r.edges.size()) - 1;
    std::string format = x.get_format();
    // A sole entry is the display format for the edges, not a bin name. It is moved out and the
    // list emptied so that generated names can take its place; a longer list must match the bin
    // count.
    if (r.names.size() == 1) {
        format = r.names[0];
        r.names.clear();
    } else if (!r.names.empty()) {
        discretize_check_names(r.names, bins);
        return;
    }
    duration_bin_names(r.edges, r.names, format, r.left);
}

} // namespace

// Tries units from year down to second and takes the first that divides the range into N bins of a
// whole number of units. For N = 3 and data from 0 to 10 s, seconds give m = 10, w = 4, centre 5
// and h = 6, hence edges at -1, 3, 7 and 11 s.
std::vector<double> duration_count_edges(int N, double min, double max)
{
    for (const double U : duration_unit_ms) {
        const double lo = std::floor(min / U) * U;
        const double hi = std::ceil(max / U) * U;
        const double m = std::round((hi - lo) / U);
        // m is the number of whole units spanned. A unit spanning no more than N of them is too
        // coarse, so a finer one is tried.
        if (!(m > N))
            continue;
        if (N == 1)
            return {lo, hi};
        const double centre = lo + std::floor(m / 2) * U;
        if (N == 2) {
            const double h = std::ceil(m / 2) * U;
            return {centre - h, centre, centre + h};
        }
        const double w = std::ceil(m / N);
        // The N - 2 inner bins must together take up less than m - 2 units, so that both outer
        // bins still reach into the data; otherwise a finer unit is tried. N is at least 3 here,
        // so the divisor is positive.
        if (!(w < (m - 2) / (N - 2)))
            continue;
        double h = 0;
        // h is half the total width in units. An even N has an edge at the centre, so h is a whole
        // number of bins; an odd N has a bin around it, so h ends in half a bin.
        if (N % 2 == 0) {
            h = std::ceil(std::ceil(m / 2) / w) * w;
        } else {
            h = (std::ceil(m / (2 * w) - 0.5) + 0.5) * w;
            // An odd w makes h a half unit, which is rounded to keep edges on whole units. With N
            // = 3, m = 9 gives w = 3, centre 4 and h = 4.5, floored to 4: edges 0, 3, 6, 9. With m
            // = 8, h is raised to 5: edges -1, 2, 5, 8.
            if (std::fmod(w, 2) == 1)
                h = std::fmod(m, 2) == 1 ? std::floor(h) : std::ceil(h);
        }
        std::vector<double> edges;
        edges.reserve(static_cast<std::size_t>(N) + 1);
        edges.push_back(centre - h * U);
        for (int k = 0; k < N; ++k)
            edges.push_back(edges.back() + w * U);
        // At magnitudes where the running sum rounds, it must still cover max.
        if (edges.back() < max)
            edges.back() = max;
        return edges;
    }
    // No unit suits, for example when the data spans a fraction of a second, so the range is
    // divided evenly without rounding to units.
    return discretize_uniform_edges(N, min, max, (max - min) / N);
}

void discretize_duration(Ins& in, Outs& out)
{
    discretize_request r;
    discretize_duration_parse_bins(in, r);
    const duration& x = in[0]->get<duration>();
    std::vector<double> bins(static_cast<std::size_t>(x.numel()));
    for (long i = 0; i < x.numel(); ++i)
        bins[static_cast<std::size_t>(i)] = discretize_bin_of(x.data()[i], r.edges, r.left);
    const dim_vec dims = internal::getDimVec(in[0]);
    zo_obj edges;
    if (out.size() == 2) {
        // Edges passed as a vector are handed back as the caller's own value, keeping its shape
        // and format. Computed edges become a row that takes the format of the data.
        if (in[1]->type == tc_duration && in[1]->base()->numel() != 1) {
            edges = *in[1];
            edges.copy_on_write();
        } else {
            auto* e = new duration(1, static_cast<long>(r.edges.size()));
            edges = zo_obj(tc_duration, e);
            std::copy(r.edges.begin(), r.edges.end(), e->data().data());
            e->set_format(x.get_format());
        }
    }
    discretize_first_output(discretize_path::duration, r, bins, dims, out);
    if (out.size() == 2)
        frame::write_result(out, 1, std::move(edges));
}

} // namespace zenvol
