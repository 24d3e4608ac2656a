/*
 * Flattens a value into one byte string, so that comparing two strings compares two values. The
 * walk starts in value, which writes the class number and passes the payload to a switch on that
 * number; cells, structs, tables, objects and variable lists come back to value for what they
 * hold. Every step appends to the same string, and a shared depth counter bounds the recursion.
 * Raw memory and a pointer go into the result, so it is meant for comparison within one process,
 * not for storing.
 */
#include "fingerprint.hpp"

#include <cstring>

namespace zv::fuzz {

using namespace zenvol;

namespace {

struct writer {
    std::string s;
    int depth = 0;

    void num(long x) { s.append(reinterpret_cast<const char*>(&x), sizeof x); }
    // The length goes first so that neighbouring texts cannot run together: "ab", "c" and "a",
    // "bc" hold the same letters but give 2 ab 1 c and 1 a 2 bc.
    void text(const std::string& t)
    {
        num(static_cast<long>(t.size()));
        s += t;
    }
    void dims(const dim_vec& d)
    {
        num(static_cast<long>(d.size()));
        for (long x : d)
            num(x);
    }
    // Copies memory instead of comparing numbers: 0.0 and -0.0 come out different, as do NaNs with
    // different payloads, while a NaN matches its own copy. T must be a plain type without padding
    // or pointers.
    template <class T> void bytes(const T* p, long n)
    {
        // An empty array may have no data pointer, and a negative n would turn into a huge size.
        if (n > 0)
            s.append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n) * sizeof(T));
    }
    template <class T> void dense(const matrix<T>& m)
    {
        dims(m.dims());
        if constexpr (std::is_same_v<T, bool>) {
            for (long k = 0; k < m.numel(); ++k)
                s += m[k] ? '1' : '0';
        } else {
            bytes(m.data(), m.numel());
        }
    }
    void strings(const matrix<std::string>& m)
    {
        dims(m.dims());
        for (long k = 0; k < m.numel(); ++k)
            text(m[k]);
    }
    void names(const std::vector<std::string>& v)
    {
        num(static_cast<long>(v.size()));
        for (const auto& t : v)
            text(t);
    }
    // Records the storage as well as the elements: two matrices that are equal element by element
    // but differ in their index arrays get different strings. jc holds one entry more than there
    // are columns.
    template <class T> void sparse(const sparse_matrix<T>& m)
    {
        dims(m.dims());
        long cols = m.cols();
        num(m.size());
        bytes(m.jc(), cols + 1);
        bytes(m.jce(), cols);
        bytes(m.ir(), m.size());
        if constexpr (std::is_same_v<T, bool>) {
            for (long k = 0; k < m.size(); ++k)
                s += m.pr()[k] ? '1' : '0';
        } else {
            bytes(m.pr(), m.size());
        }
    }
    void elements(const matrix<W>& m)
    {
        dims(m.dims());
        for (long k = 0; k < m.numel(); ++k)
            value(m[k].get());
    }
    void zone(const icu::TimeZone& z)
    {
        icu::UnicodeString id;
        z.getID(id);
        std::string u;
        id.toUTF8String(u);
        text(u);
    }
    void time(const datetime& t)
    {
        dense(t.data());
        text(t.format_utf8());
        num(t.has_timezone());
        if (t.has_timezone())
            zone(t.timezone());
    }

    void value(const zo_obj* v)
    {
        if (!v) {
            s += "<null>";
            return;
        }
        // Ends the walk if a property or element leads back to a value that contains it. The
        // outermost value is at depth 1, so 200 levels are written and the next becomes a marker;
        // each way out lowers depth again, which keeps siblings at the right level.
        if (++depth > 200) {
            s += "<deep>";
            --depth;
            return;
        }
        // Without the class number, an int8 and a uint8 array of the same shape and bytes would
        // look alike.
        num(v->type);
        if (!v->payload) {
            s += "<no payload>";
        } else {
            payload(*v);
        }
        --depth;
    }

    void payload(const zo_obj& v)
    {
        // The type given to get must be the one the class number stands for. A new class whose
        // contents matter needs a case of its own, as the default records nothing but its extents.
        switch (v.type) {
#define ZV_FINGERPRINT_DENSE(C, T) \
    case C: dense(v.get<matrix<T>>()); return;
            ZENVOL_DENSE_CLASSES(ZV_FINGERPRINT_DENSE)
#undef ZV_FINGERPRINT_DENSE
#define ZV_FINGERPRINT_SPARSE(C, T) \
    case C: sparse(v.get<sparse_matrix<T>>()); return;
            ZENVOL_SPARSE_CLASSES(ZV_FINGERPRINT_SPARSE)
#undef ZV_FINGERPRINT_SPARSE
        case tc_string: strings(v.get<matrix<std::string>>()); return;
        case tc_cell: elements(v.get<cell_array>()); return;
        case tc_struct: {
            const auto& st = v.get<structure>();
            dims(st.dims());
            names(st.fieldnames());
            for (const auto& name : st.fieldnames())
                elements(st.get_field_table(name));
            return;
        }
        case tc_table:
        case tc_timetable: {
            const auto& t = v.get<tabular_base>();
            dims(t.dims());
            names(t.col_names());
            names(t.dim_names());
            if (v.type == tc_table) {
                names(v.get<table>().row_names());
            } else {
                const auto& tt = v.get<timetable>();
                num(tt.is_row_names_datetime());
                bytes(tt.row_names().data(), static_cast<long>(tt.row_names().size()));
                text(tt.format());
                num(tt.has_timezone());
                if (tt.has_timezone())
                    zone(tt.timezone());
            }
            for (long k = 0; k < t.width(); ++k)
                value(t.column(k).get());
            return;
        }
        case tc_categorical: {
            const auto& c = v.get<categorical>();
            dense(c.codes());
            names(c.category_names());
            num(c.is_protected());
            num(c.is_ordinal());
            return;
        }
        case tc_datetime: time(v.get<datetime>()); return;
        case tc_duration:
            dense(v.get<duration>().data());
            text(v.get<duration>().get_format());
            return;
        case tc_calendar_duration:
            dense(v.get<calendar_duration>().data());
            text(v.get<calendar_duration>().get_format());
            return;
        case tc_timerange: {
            const auto& r = v.get<timerange>();
            num(r.isTimeMode());
            num(r.get_type());
            time(r.get_first_by_datetime());
            time(r.get_last_by_datetime());
            dense(r.get_first_by_duration().data());
            dense(r.get_last_by_duration().data());
            return;
        }
        case tc_function_handle: {
            const auto& f = v.get<function_handle>();
            text(f.data());
            num(f.type());
            return;
        }
        case tc_handle:
        case tc_object: {
            const auto& o = v.get<object_base>();
            text(o.classname());
            // The address stands for the identity of the class description: two objects with the
            // same class name but different descriptions differ.
            num(reinterpret_cast<long>(o.meta().get()));
            for (const auto& [name, p] : o.properties()) {
                text(name);
                value(p.get());
            }
            return;
        }
        case tc_variable_list:
            for (const auto& item : v.get<VariableList>().data())
                value(item.get());
            return;
        case tc_void: num(v.get<void_payload>().flags()); return;
        case tc_extern: text(v.get<plugin_payload>().tag()); return;
        default: dims(v.base()->dims()); return;
        }
    }
};

} // namespace

std::string fingerprint(const zo_obj& v)
{
    writer w;
    w.value(&v);
    // A member of a local object is not moved on return by itself; without std::move the string,
    // which can be large, would be copied.
    return std::move(w.s);
}

} // namespace zv::fuzz
