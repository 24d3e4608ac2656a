#pragma once
// The steps of the categorical constructor that its units share.
#include <string>
#include <vector>

#include "frame/frame.hpp"
#include "categorical/category_rules.hpp"
#include "categorical/category_values.hpp"
#include "categorical/messages.hpp"

namespace zenvol {

// The names of the categories and the codes of DATA's elements: the codes
// are the result's, of DATA's shape, written in place by the step that finds
// them (a copy of ten million codes costs what finding them costs).
struct derived_categories {
    explicit derived_categories(const dim_vec& dims) : codes(dims, uninitialized) {}
    std::vector<std::string> names;
    matrix<int64> codes;
};

// Categories from DATA alone.
template <class Traits> derived_categories categories_of_numbers(const V& data, const dim_vec& dims)
{
    derived_categories r(dims);
    typename Traits::values_t values;
    Traits::categories(data, values, r.codes.data());
    r.names = Traits::default_names(values);
    return r;
}

// CATEGORYNAMES: names of the categories; equal names share one category.
void apply_category_names(const V& given, std::size_t value_count, derived_categories& r);

// Categories from VALUESET (and CATEGORYNAMES) for the class of Traits.
template <class Traits>
derived_categories categories_from_valueset(const Ins& in, std::size_t positional, int code, const dim_vec& dims)
{
    derived_categories r(dims);
    auto set = Traits::validate_valueset(in[1], code);
    if (positional == 2)
        r.names = Traits::default_names(set);
    Traits::to_codes(*in[0], set, r.codes.data());
    if (positional == 3)
        apply_category_names(in[2], set.size(), r);
    return r;
}

// Categories of numeric DATA (int8 to complex single).
derived_categories number_categories_of(const Ins& in, std::size_t positional, int code, const dim_vec& dims);

} // namespace zenvol
