// Index read kernels: one gather, per class only the payload it builds, how an
// element is copied and the attributes carried over from A.
#include <algorithm>
#include <atomic>
#include <type_traits>

#include "frame/dispatch.hpp"
#include "frame/frame.hpp"
#include "frame/loops.hpp"
#include "indexing/index_read.hpp"
#include "indexing/messages.hpp"

namespace zenvol {

namespace {

// A selection must lie inside A and fill the result exactly. Linear
// positions are checked by the gather itself, in the same pass.
void require_fit(const subscript_info& info, const payload_base& a, long result_numel)
{
    const long npos = static_cast<long>(info.positions.size());
    long limit = 0, count = 0;
    switch (info.mode) {
    case mode_colon:
    case mode_colon_colon:
    case mode_whole: count = a.numel(); break;
    case mode_colon_cols:
        limit = a.cols();
        count = a.rows() * npos;
        break;
    case mode_rows_colon:
        limit = a.rows();
        count = npos * a.cols();
        break;
    case mode_rows_cols:
    case mode_linear:
    case mode_nd:
        limit = a.numel();
        count = npos;
        break;
    default: frame::user_error(msg::invalid_mode);
    }
    if (count != result_numel)
        descriptor_misfit();
    if (info.mode == mode_colon_cols || info.mode == mode_rows_colon)
        require_positions_below(info.positions, limit);
}

// Cell elements and struct field values are value objects: the copy shares
// the payload, and the value model keeps the two apart later.
template <class T> void copy_element(T& dst, const T& src)
{
    if constexpr (std::is_same_v<T, W>)
        *dst = *src;
    else
        dst = src;
}

// dst[k] = src[pos[k]] for positions below limit; false when one is not.
// Plain elements are gathered by a team: the loads wait on memory, and more
// threads keep more of them in flight.
template <class T> bool gather_positions(const T* src, long limit, const long* pos, long npos, T* dst)
{
    if (npos > 0 && limit <= 0)
        return false;
    if constexpr (std::is_same_v<T, W>) {
        for (long k = 0; k < npos; ++k) {
            if (static_cast<unsigned long>(pos[k]) >= static_cast<unsigned long>(limit))
                return false;
            copy_element(dst[k], src[pos[k]]);
        }
        return true;
    } else {
        std::atomic<int> bad{0};
        const int team = std::is_trivially_copyable_v<T> ? frame::length_team(npos, frame::loop_kind::gathering) : 1;
        frame::split_on_team(npos, team, frame::piece_elements, [&](long from, long to) {
            int b = 0;
            for (long k = from; k < to; ++k) {
                // Random subscripts wait on memory: ask for elements a little ahead.
                if (k + 16 < to)
                    __builtin_prefetch(src + pos[k + 16]);
                const long p = pos[k];
                const bool inside = static_cast<unsigned long>(p) < static_cast<unsigned long>(limit);
                b |= !inside;
                dst[k] = src[inside ? p : 0];
            }
            if (b)
                bad.store(1, std::memory_order_relaxed);
        });
        return bad.load() == 0;
    }
}

constexpr long columns_team_from = 1L << 18;

template <class T> void gather(const T* src, const payload_base& a, T* dst, const subscript_info& info)
{
    const position_list& pos = info.positions;
    const long npos = static_cast<long>(pos.size()), rows = a.rows();
    switch (info.mode) {
    case mode_colon:
    case mode_colon_colon:
    case mode_whole:
        if constexpr (std::is_same_v<T, W>)
            for (long i = 0, n = a.numel(); i < n; ++i)
                copy_element(dst[i], src[i]);
        else
            std::copy_n(src, a.numel(), dst);
        return;
    case mode_colon_cols:
        if constexpr (std::is_same_v<T, W>)
            for (long k = 0; k < npos; ++k)
                for (long r = 0; r < rows; ++r)
                    copy_element(dst[r + k * rows], src[r + pos[k] * rows]);
        else {
            // Whole columns, each one copy; a team splits the columns from a
            // quarter of a million elements (the copies then draw on every
            // core's share of the caches' bandwidth: 1e6 2.5 times faster;
            // at 1e5 waking the team cost more than it gave).
            // Texts stay on this thread: a text a helper copied would be freed into the helper's arena.
            const long elements = npos * rows;
            const int team =
                std::is_trivially_copyable_v<T> && elements >= columns_team_from ? frame::length_team(elements) : 1;
            frame::split_on_team(npos, team, std::max(1L, frame::piece_elements / std::max(rows, 1L)),
                                 [&](long from, long to) {
                                     for (long k = from; k < to; ++k)
                                         std::copy_n(src + pos[k] * rows, rows, dst + k * rows);
                                 });
        }
        return;
    case mode_rows_colon:
        for (long c = 0, cols = a.cols(); c < cols; ++c)
            for (long k = 0; k < npos; ++k)
                copy_element(dst[k + c * npos], src[pos[k] + c * rows]);
        return;
    default:
        if (!gather_positions(src, a.numel(), pos.data(), npos, dst))
            descriptor_misfit();
        return;
    }
}

template <class T> void read_dense(const zo_obj& a, zo_obj& out, const subscript_info& info)
{
    const auto& m = a.get<matrix<T>>();
    require_fit(info, m, dims_product(info.other_dims));
    auto* r = new matrix<T>(info.other_dims, uninitialized);
    zo_obj result(a.type, r);
    gather(m.data(), m, r->data(), info);
    out = std::move(result);
}

void read_struct(const zo_obj& a, zo_obj& out, const subscript_info& info)
{
    const auto& s = a.get<structure>();
    require_fit(info, s, dims_product(info.other_dims));
    auto r = std::make_shared<structure>(info.other_dims);
    for (const std::string& name : s.fieldnames())
        gather(s.get_field_table(name).data(), s, r->create_field_table(name).data(), info);
    out = zo_obj(tc_struct, r);
}

// Arrays of plain elements held in a matrix of their own.
template <class P, class T> void read_elements(const zo_obj& a, const matrix<T>& src, std::shared_ptr<P> r,
                                               matrix<T>& dst, zo_obj& out, const subscript_info& info)
{
    require_fit(info, src, dst.numel());
    gather(src.data(), src, dst.data(), info);
    out = zo_obj(a.type, r);
}

void read_time(const zo_obj& a, zo_obj& out, const subscript_info& info)
{
    const dim_vec& dims = info.other_dims;
    switch (a.type) {
    case tc_datetime: {
        const auto& d = a.get<datetime>();
        auto r = std::make_shared<datetime>(dims);
        r->set_format(d.format_utf8());
        r->set_timezone(zone_id(d));
        return read_elements(a, d.data(), r, r->data(), out, info);
    }
    case tc_duration: {
        const auto& d = a.get<duration>();
        auto r = std::make_shared<duration>(dims);
        r->set_format(d.get_format());
        return read_elements(a, d.data(), r, r->data(), out, info);
    }
    default: {
        const auto& d = a.get<calendar_duration>();
        auto r = std::make_shared<calendar_duration>(dims);
        r->set_format(d.get_format());
        return read_elements(a, d.data(), r, r->data(), out, info);
    }
    }
}

void read_categorical(const zo_obj& a, zo_obj& out, const subscript_info& info)
{
    const auto& c = a.get<categorical>();
    const std::vector<std::string> names = c.category_names();
    const int kind = 2 * int(c.is_protected()) + int(c.is_ordinal());
    auto r = std::make_shared<categorical>(info.other_dims, false, &names, kind);
    read_elements(a, c.codes(), r, r->codes(), out, info);
}

} // namespace

std::string zone_id(const datetime& d)
{
    if (!d.has_timezone())
        return {};
    icu::UnicodeString id;
    d.timezone().getID(id);
    std::string s;
    id.toUTF8String(s);
    return s;
}

bool index_read(const zo_obj& a, zo_obj& out, const subscript_info& info)
{
    if (is_dense_code(a.type)) {
        frame::dispatch_dense(
            a.type, [&](auto t) { read_dense<typename decltype(t)::type>(a, out, info); }, [] {});
        return true;
    }
    switch (a.type) {
    case tc_struct: read_struct(a, out, info); return true;
    case tc_string: {
        const auto& s = a.get<matrix<std::string>>();
        auto r = std::make_shared<matrix<std::string>>(info.other_dims);
        read_elements(a, s, r, *r, out, info);
        return true;
    }
    case tc_cell: {
        const auto& s = a.get<cell_array>();
        auto r = std::make_shared<cell_array>(info.other_dims);
        read_elements(a, static_cast<const matrix<W>&>(s), r, static_cast<matrix<W>&>(*r), out, info);
        return true;
    }
    case tc_datetime:
    case tc_duration:
    case tc_calendar_duration: read_time(a, out, info); return true;
    case tc_categorical: read_categorical(a, out, info); return true;
    default: return false;
    }
}

} // namespace zenvol
