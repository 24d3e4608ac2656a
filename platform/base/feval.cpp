/*
 * Calls a function given as a handle or as text, passing on the remaining arguments and the
 * caller's output list, and separately stamps a time zone and format on a datetime in place.
 */
#include <algorithm>
#include <stdexcept>

#include "zenvol/helpers.hpp"

namespace zenvol {

void feval(Ins& args, Outs& out)
{
    if (args.empty() || !args[0])
        throw std::invalid_argument(internal::host_text("feval 需要一个函数句柄或函数名称。"));
    const zo_obj& f = *args[0];
    std::string name;
    if (f.type == tc_function_handle) {
        const auto& h = f.get<function_handle>();
        if (h.callable()) {
            Ins rest(args.begin() + 1, args.end());
            h.callable()(rest, out);
            return;
        }
        // A handle of type 0 has no function name to fall back on, so it stops here; other handles
        // without a callable are looked up by name.
        if (h.type() == 0)
            throw std::invalid_argument(internal::host_format("匿名函数 '%s' 没有可调用的函数体。", h.data().c_str()));
        name = h.data();
    } else {
        name = f.as_string();
    }
    builtin_fn fn = lookup_builtin_function(name);
    if (!fn)
        throw std::invalid_argument(internal::host_format(internal::undefined_name_id, name.c_str()));
    Ins rest(args.begin() + 1, args.end());
    fn(rest, out);
}

namespace internal {

void set_datetime_timezone(const W& value, const icu::TimeZone& zone, const std::string& format)
{
    auto& d = value->get<datetime>();
    icu::UnicodeString id;
    zone.getID(id);
    std::string text;
    id.toUTF8String(text);
    // ICU's id for the unknown zone is stored as the empty string.
    d.set_timezone(text == "Etc/Unknown" ? std::string() : text);
    d.set_format(format);
}

} // namespace internal
} // namespace zenvol
