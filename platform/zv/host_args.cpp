#include "host_args.hpp"

namespace zv::args {

using namespace zenvol;

std::vector<double> numbers(const zo_obj& v, const char* what)
{
    std::vector<double> out;
    auto take = [&](const auto& m) {
        for (const auto& x : m)
            out.push_back(static_cast<double>(x));
    };
    switch (v.type) {
    case tc_int8: take(v.get<matrix<int8>>()); break;
    case tc_int16: take(v.get<matrix<int16>>()); break;
    case tc_int32: take(v.get<matrix<int32>>()); break;
    case tc_int64: take(v.get<matrix<int64>>()); break;
    case tc_uint8: take(v.get<matrix<uint8>>()); break;
    case tc_uint16: take(v.get<matrix<uint16>>()); break;
    case tc_uint32: take(v.get<matrix<uint32>>()); break;
    case tc_uint64: take(v.get<matrix<uint64>>()); break;
    case tc_double: take(v.get<matrix<double>>()); break;
    case tc_single: take(v.get<matrix<single>>()); break;
    case tc_logical: take(v.get<matrix<logical>>()); break;
    default: refuse(std::string(what) + ": expected real numbers");
    }
    return out;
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
        found.insert(found.begin(), {names[static_cast<std::size_t>(idx)], in.back()});
        in.resize(in.size() - 2);
    }
    return found;
}

} // namespace zv::args
