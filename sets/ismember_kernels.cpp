// ismember's kernels: the dense classes and string through the membership
// engine, cells of char arrays with their own checks.
#include "frame/classes.hpp"
#include "frame/frame.hpp"
#include "sets/ismember_kernels.hpp"
#include "sets/membership.hpp"
#include "sets/messages.hpp"

namespace zenvol::sets {

namespace {

// LIA and LOCB of the given dims, unwritten (the searches write every
// entry); null LOCB with one slot.
struct membership_outputs {
    bool* lia = nullptr;
    double* locb = nullptr;
};
membership_outputs fresh_membership_outputs(Outs& out, const dim_vec& dims)
{
    membership_outputs r;
    auto lia = std::make_shared<matrix<bool>>(dims, uninitialized);
    r.lia = lia->data();
    *out[0] = zo_obj(tc_logical, std::move(lia));
    if (out.size() >= 2) {
        auto locb = std::make_shared<matrix<double>>(dims, uninitialized);
        r.locb = locb->data();
        *out[1] = zo_obj(tc_double, std::move(locb));
    }
    return r;
}

// A cell element as the key its equality needs: its dimensions, then its bytes.
bool char_element_key(const W& e, std::string& key)
{
    if (!e || e->type != tc_char)
        return false;
    const auto& m = e->get<matrix<char>>();
    const dim_vec& d = m.dims();
    key.assign(reinterpret_cast<const char*>(d.data()), d.size() * sizeof(long));
    key.push_back('\0');
    key.append(m.data(), static_cast<std::size_t>(m.numel()));
    return true;
}

} // namespace

template <int C> void ismember_kernel(const V& a, const V& b, Outs& out, const bool& rows, const bool& legacy)
{
    using T = element_t<C>;
    // The operands stay alive whatever the slots share with them.
    const zo_obj ka = *a, kb = *b;
    const auto& pa = ka.get<matrix<T>>();
    const auto& pb = kb.get<matrix<T>>();
    if (rows) {
        if (pa.cols() != pb.cols())
            frame::user_error(sets_msg::ismember_rows_columns);
        const membership_outputs r = fresh_membership_outputs(out, dim_vec{pa.rows(), 1});
        membership_rows(pa, pb, legacy, r.lia, r.locb);
    } else {
        const membership_outputs r = fresh_membership_outputs(out, pa.dims());
        membership_elements(pa.data(), pa.numel(), pb.data(), pb.numel(), legacy, r.lia, r.locb);
    }
}

// Two cells: every element must be a char array, checked as the scan reaches
// it; two are equal when their dimensions and all their bytes are.
template <> void ismember_kernel<tc_cell>(const V& a, const V& b, Outs& out, const bool& rows, const bool& legacy)
{
    const zo_obj ka = *a, kb = *b;
    if (rows)
        write_to_cout_flush(frame::tr(sets_msg::ismember_cell_rows_warning));
    const auto& pa = ka.get<cell_array>();
    const auto& pb = kb.get<cell_array>();
    const long na = pa.numel(), nb = pb.numel();
    const membership_outputs r = fresh_membership_outputs(out, pa.dims());
    clear_membership(na, r.lia, r.locb);
    std::vector<std::string> keys_a(static_cast<std::size_t>(na)), keys_b(static_cast<std::size_t>(nb));
    bool all_text = true;
    for (long i = 0; i < na && all_text; ++i)
        all_text = char_element_key(pa[i], keys_a[static_cast<std::size_t>(i)]);
    for (long j = 0; j < nb && all_text; ++j)
        all_text = char_element_key(pb[j], keys_b[static_cast<std::size_t>(j)]);
    if (all_text && na > 0) {
        membership_elements(keys_a.data(), na, keys_b.data(), nb, legacy, r.lia, r.locb);
        return;
    }
    // Some element is not text: the scan meets it where it stands.
    std::string ea, eb;
    for (long i = 0; i < na; ++i) {
        if (!char_element_key(pa[i], ea))
            frame::user_error(sets_msg::ismember_cell_text);
        for (long j = 0; j < nb; ++j) {
            if (!char_element_key(pb[j], eb))
                frame::user_error(sets_msg::ismember_cell_text);
            if (ea == eb) {
                r.lia[i] = true;
                if (r.locb)
                    r.locb[i] = double(j + 1);
                if (!legacy)
                    break;
            }
        }
    }
}

#define ZV_ISMEMBER_KERNEL(C) template void ismember_kernel<C>(const V&, const V&, Outs&, const bool&, const bool&);
ZV_DENSE_CLASSES(ZV_ISMEMBER_KERNEL)
ZV_ISMEMBER_KERNEL(tc_string)
#undef ZV_ISMEMBER_KERNEL

} // namespace zenvol::sets
