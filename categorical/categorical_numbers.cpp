/*
 * Picks the element type of numeric data at run time and derives its categories, from the data
 * alone or from a value set.
 */
#include "frame/dispatch.hpp"
#include "categorical/categorical_flow.hpp"

namespace zenvol {

derived_categories number_categories_of(const Ins& in, std::size_t positional, int code, const dim_vec& dims)
{
    const V& data = in[0];
    return frame::dispatch_dense(
        code,
        [&](auto tag) -> derived_categories {
            using T = typename decltype(tag)::type;
            // Dense types that are not numbers are refused here; if constexpr also keeps
            // number_categories from being instantiated for them.
            if constexpr (std::is_same_v<T, char> || std::is_same_v<T, logical>) {
                frame::user_error(categorical_msg::unsupported_data);
            } else {
                using Traits = number_categories<T>;
                return positional == 1 ? categories_of_numbers<Traits>(data, dims)
                                       : categories_from_valueset<Traits>(in, positional, code, dims);
            }
        },
        []() -> derived_categories { frame::user_error(categorical_msg::unsupported_data); });
}


} // namespace zenvol
