/*
 * Rebuilds a structure array with its fields in another order and optionally returns the
 * permutation used. orderfields_target_order turns the second input, or its absence, into a full
 * list of field names and rejects a list that is not a rearrangement of S1's own. The builtin then
 * creates the fields in that order and copies each field's table. The second output relies on that
 * check, as it looks up each target name among the original ones.
 */
#include <algorithm>
#include <unordered_map>

#include "cellstruct/messages.hpp"
#include "frame/frame.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

ZV_REGISTER(orderfields, "\norderfields 结构体数组的顺序字段。\n\n"
                         "    S = orderfields(S1) 按字段名的 UTF-8 编码顺序排列 S1 的字段\n"
                         "    （字段名由字母、汉字、数字和下划线组成）。\n"
                         "    S = orderfields(S1, S2) 按 S2 的字段顺序排列，两者须有相同的字段名。\n"
                         "    S = orderfields(S1, C) 按 C 中名称的顺序排列，S1 的每个字段名在 C 中恰出现一次。\n"
                         "    S = orderfields(S1, P) 按置换向量 P（1 到 n 的整数）排列：P = [3 1 2] 时\n"
                         "    S1 的第三个字段成为 S 的第一个字段。\n"
                         "    [S, Pout] = orderfields(...) 同时返回置换向量。\n");

namespace {

// Takes copies so that sorting leaves the callers' order alone. Repeats count: a, a does not match
// a, b, so a list that passes holds each field name exactly once.
bool same_field_names(std::vector<std::string> a, std::vector<std::string> b)
{
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

// A range test on type codes: moving or adding codes between tc_int8 and tc_single changes which
// classes are taken as permutation vectors.
bool is_real_number_code(int c) { return c >= tc_int8 && c <= tc_single; }

std::vector<std::string> orderfields_target_order(const Ins& in, const std::vector<std::string>& names)
{
    if (in.size() == 1) {
        std::vector<std::string> sorted = names;
        // Compares bytes, not letters by locale, so B, a and _ come out as B, _, a (66, 95, 97).
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }
    const zo_obj& b = *in[1];
    if (b.type == tc_cell || b.type == tc_string) {
        std::vector<std::string> target;
        try {
            internal::as_string_vector(target, in[1], true);
        } catch (...) {
            frame::user_error(cellstruct_msg::orderfields_cell);
        }
        if (!same_field_names(names, target))
            frame::user_error(cellstruct_msg::orderfields_names);
        return target;
    }
    if (b.type == tc_struct) {
        std::vector<std::string> target = b.get<structure>().fieldnames();
        if (!same_field_names(names, target))
            frame::user_error(cellstruct_msg::orderfields_structs);
        return target;
    }
    if (is_real_number_code(b.type)) {
        const long n = static_cast<long>(names.size());
        std::vector<long> positions;
        try {
            // The positions are zero-based from here on: P = [3 1 2] becomes 2, 0, 1, and fields
            // a, b, c come out as c, a, b.
            positions = internal::as_index_vector(in[1], n);
        } catch (...) {
            frame::user_error(cellstruct_msg::permutation_index);
        }
        if (static_cast<long>(positions.size()) != n)
            frame::user_error(cellstruct_msg::permutation_length);
        // Bounds are checked here before the count array is indexed.
        std::vector<int> count(names.size(), 0);
        for (long p : positions) {
            if (p < 0 || p >= n)
                frame::user_error(cellstruct_msg::permutation_index);
            ++count[static_cast<std::size_t>(p)];
        }
        // With exactly n positions, all in range, any count other than 1 means a repeat: [1 1 3]
        // gives counts 2, 0, 1.
        if (std::any_of(count.begin(), count.end(), [](int k) { return k != 1; }))
            frame::user_error(cellstruct_msg::permutation_repeat);
        std::vector<std::string> target;
        for (long p : positions)
            target.push_back(names[static_cast<std::size_t>(p)]);
        return target;
    }
    frame::user_error(cellstruct_msg::orderfields_second);
}

} // namespace

// Output 0 is reset to an empty structure of S1's size before the order errors.
void builtin_orderfields(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 2, frame::unbounded, 2);
    if (in[0]->type != tc_struct)
        frame::user_error(cellstruct_msg::orderfields_first);
    if (out.empty())
        out.push_back(std::make_shared<zo_obj>());
    const auto& s1 = in[0]->get<structure>();
    zo_obj& r = *out[0];
    r.reset(tc_struct, false);
    r.copy_on_write();
    r.get<structure>().resize(s1.dims());
    const std::vector<std::string> names = s1.fieldnames();
    const std::vector<std::string> target = orderfields_target_order(in, names);
    auto& s = r.get<structure>();
    // Each element gets an object of its own: a nested assignment into the
    // result must not reach through a shared object into S1.
    for (const std::string& name : target) {
        // The order of creation sets the field order of the result, which is why the loop runs
        // over target and not names.
        matrix<W>& table = s.create_field_table(name);
        table = s1.get_field_table(name);
        clone_elements(table);
    }
    if (out.size() < 2)
        return;
    const long n = static_cast<long>(names.size());
    zo_obj& p = *out[1];
    // A permutation given by the caller is returned in its own class as a column, so an int32 P
    // stays int32. The copy_on_write must precede the resize, or the caller's P could be reshaped
    // through the shared payload.
    if (in.size() == 2 && is_real_number_code(in[1]->type)) {
        p = *in[1];
        p.copy_on_write();
        p.base()->resize(dim_vec{n, 1});
        return;
    }
    // Maps each name to its zero-based place in S1; the output adds 1. Fields b, a sorted to a, b
    // give the permutation 2, 1.
    std::unordered_map<std::string, long> position;
    for (long k = 0; k < n; ++k)
        position[names[static_cast<std::size_t>(k)]] = k;
    p.reset(tc_double, false);
    p.copy_on_write();
    auto& m = p.get<matrix<double>>();
    m.resize(dim_vec{n, 1});
    for (long k = 0; k < n; ++k)
        m[k] = static_cast<double>(position[target[static_cast<std::size_t>(k)]] + 1);
}

} // namespace zenvol
