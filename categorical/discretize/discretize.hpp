#pragma once
// What the parts of discretize share: the request read from the arguments,
// the option scan, the values check, the sparse helpers and the writers of
// the first output.
#include <string>
#include <vector>

#include "zenvol/zenvol.hpp"

namespace zenvol {

struct discretize_request {
    std::vector<double> edges;     // non-decreasing; n edges make n - 1 bins
    V values;                      // the values vector, or null
    std::vector<std::string> names; // category names given by the user
    bool names_given = false;
    bool categorical = false;
    bool left = true; // each bin holds its left edge
};

// Reads 'categorical' (flag or names), 'IncludedEdge' and the values vector
// from the third input on.
void discretize_options(const Ins& in, discretize_request& request);
// A values vector must be a row or column of one element per bin.
void discretize_check_values(const V& values, long bins);
// The bin count of a sparse real scalar; -1 for any other value. A complex
// or fractional count throws std::invalid_argument with an empty text.
int64 discretize_sparse_count(const V& value);
// The dense form of a sparse value, a value of its own.
V discretize_full(const V& value);

// The bin of x: 1-based, or NaN for an element in no bin.
double discretize_bin_of(double x, const std::vector<double>& edges, bool left);

// The default interval names of the bins.
void discretize_category_names(const std::vector<double>& edges, std::vector<std::string>& names, bool left);
// Given names: one per bin.
void discretize_check_names(const std::vector<std::string>& names, long bins);
// The categorical first output.
void discretize_categorical_result(zo_obj& output, const std::vector<double>& bins,
                                   const std::vector<std::string>& names, const dim_vec& dims);
// The first output from a values vector; the numeric path's classes.
void discretize_write_values(const V& values, const std::vector<double>& bins, const dim_vec& dims, zo_obj& output);

// The uniform-bins rule: n bins of a round width covering [lo, hi], n = N
// when N >= 1, else chosen; w = (hi - lo) / N.
std::vector<double> discretize_uniform_edges(int N, double lo, double hi, double w);

} // namespace zenvol
