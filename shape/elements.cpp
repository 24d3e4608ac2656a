/*
 * Allocates an empty-handed counterpart of a value, choosing the container by class code, so that
 * callers such as flip can then fill its element tables through for_each_storage.
 */
#include "shape/elements.hpp"

namespace zenvol::shape {

zo_obj make_like(const zo_obj& a, const dim_vec& d, bool keep_metadata)
{
    switch (a.type) {
    case tc_struct: return zo_obj(tc_struct, new structure(d));
    case tc_string: return zo_obj(tc_string, new matrix<std::string>(d));
    case tc_cell: return zo_obj(tc_cell, new cell_array(d));
    case tc_datetime: {
        auto* p = new datetime(d);
        zo_obj r(tc_datetime, p);
        const auto& s = a.get<datetime>();
        if (keep_metadata) {
            // The zone is copied by its ICU identifier, and only if the source has one.
            if (s.has_timezone()) {
                icu::UnicodeString id;
                std::string text;
                s.timezone().getID(id).toUTF8String(text);
                p->set_timezone(text);
            }
            p->set_format(s.format_utf8());
        }
        return r;
    }
    case tc_duration: {
        auto* p = new duration(d);
        if (keep_metadata)
            p->set_format(a.get<duration>().get_format());
        return zo_obj(tc_duration, p);
    }
    case tc_calendar_duration: {
        auto* p = new calendar_duration(d);
        if (keep_metadata)
            p->set_format(a.get<calendar_duration>().get_format());
        return zo_obj(tc_calendar_duration, p);
    }
    case tc_categorical: {
        const auto& s = a.get<categorical>();
        // Packs the two flags into one number: ordinal alone gives 1, protected alone 2, both 3.
        // The category names go along whatever keep_metadata says.
        int type = 2 * s.is_protected() + s.is_ordinal();
        return zo_obj(tc_categorical, new categorical(d, false, &s.category_names(), type));
    }
    default:
        // A class outside the dense ones gets a null payload, so callers should test
        // has_element_table first.
        return frame::dispatch_dense(
            a.type,
            [&](auto t) {
                using T = typename decltype(t)::type;
                return zo_obj(a.type, new matrix<T>(d, uninitialized));
            },
            [&] { return zo_obj(a.type, nullptr); });
    }
}

} // namespace zenvol::shape
