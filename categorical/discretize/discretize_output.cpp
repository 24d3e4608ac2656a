/*
 * Turns bin numbers into the results of discretize. Bin numbers are doubles counted from 1, with
 * NaN for an element that falls in no bin. They become either a categorical array, whose codes are
 * the bin numbers, or an array that picks one supplied value per bin. For the latter,
 * discretize_write_values selects a dense or sparse helper by the class of the values, along with
 * the filler for NaN. The values must hold an entry for every bin number that occurs, since the
 * helpers index them directly.
 */
#include <climits>
#include <cmath>

#include "frame/dispatch.hpp"
#include "frame/frame.hpp"
#include "categorical/category_rules.hpp"
#include "categorical/discretize/discretize.hpp"
#include "categorical/discretize/messages.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {
namespace {

// dims must describe as many elements as bins holds, because the result is filled by linear index.
// NaN is tested before the cast, as converting it to an integer is undefined.
template <class T> void dense_bin_values(const V& values, const std::vector<double>& bins, const dim_vec& dims,
                                         zo_obj& output, const T& none)
{
    const auto& v = values->get<matrix<T>>();
    auto* r = new matrix<T>(dims);
    for (std::size_t i = 0; i < bins.size(); ++i)
        (*r)[static_cast<long>(i)] = std::isnan(bins[i]) ? none : v[static_cast<long>(bins[i]) - 1];
    output = zo_obj(values->type, r);
}

// Stored values of a sparse result; logical ones kept unpacked.
template <class T> struct stored_value {
    // The wrapper avoids the std::vector<bool> specialisation, whose packed bits cannot be passed
    // on as an array of T.
    T value;
};

// Builds compressed columns: ir holds row numbers and jc the running entry count after each
// column. For values [0 5] and one column of bins 2, 1, 2, ir is 0, 2, jc is 0, 2 and the stored
// values are 5, 5.
template <class T> void sparse_bin_values(const V& values, const std::vector<double>& bins, const dim_vec& dims,
                                          zo_obj& output, const T& none)
{
    if (dims.size() != 2)
        frame::user_error(discretize_msg::sparse_nd);
    // Expanded first so that bin b can be read at position b - 1; zero values have no stored entry
    // in the sparse form.
    const V dense = discretize_full(values);
    const auto& v = dense->get<matrix<T>>();
    const long rows = dims[0], cols = dims[1];
    std::vector<long> ir, jc{0};
    std::vector<stored_value<T>> pr;
    for (long j = 0; j < cols; ++j) {
        for (long i = 0; i < rows; ++i) {
            const double b = bins[static_cast<std::size_t>(i + j * rows)];
            const T x = std::isnan(b) ? none : v[static_cast<long>(b) - 1];
            // Zeros are left implicit, while an element in no bin gets a stored entry whatever its
            // filler is.
            if (x != T(0) || std::isnan(b)) {
                ir.push_back(i);
                pr.push_back({x});
            }
        }
        jc.push_back(static_cast<long>(ir.size()));
    }
    // The cast below treats the wrappers as a plain array of T, which needs the struct to add no
    // padding.
    static_assert(sizeof(stored_value<T>) == sizeof(T));
    output = zo_obj(values->type, new sparse_matrix<T>(rows, cols, static_cast<long>(ir.size()), ir.data(), jc.data(),
                                                       reinterpret_cast<const T*>(pr.data())));
}

} // namespace

// Edges 0, 1, 2 give "[0, 1)" and "[1, 2]" when left is set, otherwise "[0, 1]" and "(1, 2]".
void discretize_category_names(const std::vector<double>& edges, std::vector<std::string>& names, bool left)
{
    // size() is unsigned, so subtracting 1 from an empty list would wrap to a huge count.
    const std::size_t bins = edges.size() < 2 ? 0 : edges.size() - 1;
    for (std::size_t k = 0; k < bins; ++k) {
        const bool first = k == 0, last = k + 1 == bins;
        const bool open_left = left ? false : !first;
        const bool closed_right = left ? last : true;
        names.push_back(std::string(open_left ? "(" : "[") + general_number_text(edges[k], 5) + ", " +
                        general_number_text(edges[k + 1], 5) + (closed_right ? "]" : ")"));
    }
}

void discretize_check_names(const std::vector<std::string>& names, long bins)
{
    // The count is capped because the message formats it with %d, which takes an int.
    if (static_cast<long>(names.size()) != bins)
        frame::user_error(discretize_msg::names_count, static_cast<int>(std::min<long>(bins, INT_MAX)));
}

void discretize_categorical_result(zo_obj& output, const std::vector<double>& bins,
                                   const std::vector<std::string>& names, const dim_vec& dims)
{
    // Comparing neighbours finds bins repeated by equal edges: 1, 1, 1, 2 gives "[1, 1)" twice in
    // a row.
    for (std::size_t k = 1; k < names.size(); ++k)
        if (names[k] == names[k - 1])
            frame::user_error(discretize_msg::repeated_bins);
    std::vector<int64> codes(bins.size());
    // Code 0 marks an undefined element, so bin k can serve as code k without a shift.
    for (std::size_t i = 0; i < bins.size(); ++i)
        codes[i] = std::isnan(bins[i]) ? 0 : static_cast<int64>(bins[i]);
    output = make_categorical_value(dims, names, categorical::plain, codes, false);
}

void discretize_write_values(const V& values, const std::vector<double>& bins, const dim_vec& dims, zo_obj& output)
{
    const int c = values->type;
    // A logical has no missing value to stand for an element in no bin, so such input is refused
    // before anything is built.
    if (c == tc_logical || c == tc_sparse_logical)
        for (double b : bins)
            if (std::isnan(b))
                frame::user_error(discretize_msg::logical_values_all);
    switch (c) {
    case tc_string: return dense_bin_values<std::string>(values, bins, dims, output, std::string());
    case tc_calendar_duration: {
        const auto& v = values->get<calendar_duration>();
        auto* r = new calendar_duration(dims);
        zo_calendar_duration_elem none;
        // Calendar durations are structs, so a missing one is expressed through a NaN seconds
        // field.
        none.seconds = NAN;
        for (std::size_t i = 0; i < bins.size(); ++i)
            r->data()[static_cast<long>(i)] = std::isnan(bins[i]) ? none : v.data()[static_cast<long>(bins[i]) - 1];
        r->set_format(v.get_format());
        output = zo_obj(c, r);
        return;
    }
    case tc_sparse_double: return sparse_bin_values<double>(values, bins, dims, output, NAN);
    case tc_sparse_single: return sparse_bin_values<single>(values, bins, dims, output, NAN);
    case tc_sparse_complex_double:
        return sparse_bin_values<complex_double>(values, bins, dims, output, complex_double(NAN, 0));
    case tc_sparse_complex_single:
        return sparse_bin_values<complex_single>(values, bins, dims, output, complex_single(NAN, 0));
    case tc_sparse_logical: return sparse_bin_values<logical>(values, bins, dims, output, false);
    default: break;
    }
    frame::dispatch_dense(
        c,
        [&](auto tag) {
            using T = typename decltype(tag)::type;
            // Complex and char values are refused in dense form. Floating types mark a missing
            // element with NaN, and the remaining types, which have no NaN, use 0.
            if constexpr (is_complex_v<T> || std::is_same_v<T, char>) {
                frame::user_error(discretize_msg::values_class, type_str(c));
            } else if constexpr (std::is_floating_point_v<T>) {
                dense_bin_values<T>(values, bins, dims, output, T(NAN));
            } else {
                dense_bin_values<T>(values, bins, dims, output, T(0));
            }
        },
        [&] { frame::user_error(discretize_msg::values_class, type_str(c)); });
}

} // namespace zenvol
