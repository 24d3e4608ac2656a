/*
 * Converts host inputs to doubles and splits options off an argument list, leaving the
 * constructors that call it only their positional inputs.
 */
#include "host_args.hpp"

namespace zv::args {

using namespace zenvol;

std::vector<double> numbers(const zo_obj& v, const char* what)
{
    try {
        return internal::as_real_numbers(v);
    } catch (const std::invalid_argument&) {
        refuse(internal::host_format(msg::expected_numbers, what));
    }
}

std::vector<std::pair<std::string, V>> take_options(Ins& in, const std::vector<std::string>& names)
{
    std::vector<std::pair<std::string, V>> found;
    while (in.size() >= 2) {
        const V& key = in[in.size() - 2];
        if (key->type != tc_char && key->type != tc_string)
            break;
        std::string name;
        try {
            name = key->as_string();
        } catch (const std::invalid_argument&) {
            break;
        }
        int idx = -1;
        if (!internal::strings_input_match_prefix(name, names, idx, false))
            break;
        // Pairs are taken from the back, so each goes in at the front to keep the written order,
        // under the full name even when a prefix was given.
        found.insert(found.begin(), {names[static_cast<std::size_t>(idx)], in.back()});
        in.resize(in.size() - 2);
    }
    return found;
}

} // namespace zv::args
