#include <algorithm>

#include "frame/frame.hpp"
#include "indexing/indexing.hpp"
#include "shape/elements.hpp"
#include "shape/messages.hpp"
#include "shape/sizes.hpp"

namespace zenvol {

ZV_REGISTER(circshift,
    "\ncircshift 循环平移数组。\n\n    Y = circshift(A,K) 将 A 中的元素循环平移 K 个位置。\n"
    "        如果 K 为整数，则沿 A 大小不等于 1 的第一个维度进行平移。\n"
    "        如果 K 为整数向量，则 K 的每个元素代表了 A 的对应维度中的平移量。\n\n"
    "    Y = circshift(A,K,dim) 将 A 中的元素沿维度 dim 循环平移 K 个位置。输入 K 和 dim 必须为标量。\n\n"
    "示例:\n    A = 1:5;\n    Y = circshift(A,3) // 返回 3   4   5   1   2\n");

namespace {

V shifted_positions(long n, long s);
const V& whole_dimension();
zo_obj shift_elements(const zo_obj& a, const dim_vec& d, const std::vector<long>& shift);

} // namespace

// The shifts become one subscript per dimension, and the subscripting
// engine's read does the gathering for every class it serves. Classes held as
// element tables take the same result from block moves of the tables.
void builtin_circshift(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 2, 3, 1, 1);
    const V& a = in[0];
    const dim_vec d = internal::getDimVec(a);
    std::vector<long> shift(d.size(), 0);
    long dim = 0;
    if (in.size() == 2) {
        W k;
        try {
            k = in[1]->as_int_mat();
        } catch (...) {
            frame::user_error(shape_msg::circshift_k_vector);
        }
        const auto& m = k->get<matrix<int32>>();
        if (m.numel() == 0)
            frame::user_error(shape_msg::circshift_k_empty);
        if (m.numel() == 1) {
            auto first = std::find_if(d.begin(), d.end(), [](long x) { return x != 1; });
            shift[first == d.end() ? 0 : static_cast<std::size_t>(first - d.begin())] = m[0];
        } else {
            for (std::size_t i = 0; i < std::min(d.size(), static_cast<std::size_t>(m.numel())); ++i)
                shift[i] = m[static_cast<long>(i)];
        }
    } else {
        long s;
        try {
            s = in[1]->as_int();
            dim = in[2]->as_int();
        } catch (...) {
            frame::user_error(shape_msg::circshift_k_dim);
        }
        if (dim <= 0)
            frame::user_error(shape_msg::dim_positive);
        if (dim <= static_cast<long>(d.size()))
            shift[static_cast<std::size_t>(dim - 1)] = s;
    }
    if (shape::checked_product(d) == 0 || dim > static_cast<long>(d.size()))
        return frame::write_result(out, 0, *a);
    if (shape::has_element_table(a->type))
        return frame::write_result(out, 0, shift_elements(*a, d, shift));
    Ins args;
    args.reserve(d.size() + 1);
    args.push_back(a);
    for (std::size_t i = 0; i < d.size(); ++i)
        args.push_back(shift[i] != 0 ? shifted_positions(d[i], shift[i]) : whole_dimension());
    builtin_block(args, out);
}

namespace {

// Position j of the result takes position (j - s) mod n; the shift is
// reduced first, so no shift overflows.
V shifted_positions(long n, long s)
{
    const long r = s % n;
    auto* m = new matrix<int32>(1, n, 0);
    for (long j = 0; j < n; ++j)
        (*m)[j] = static_cast<int32>(((j - r) % n + n) % n + 1);
    return std::make_shared<zo_obj>(tc_int32, m);
}

// Result index j of dimension k takes source index (j - s_k) mod n_k. The
// dimensions below the first shifted one form contiguous blocks, so a
// shifted run is two block moves.
template <class S> class shifter {
public:
    shifter(const dim_vec& d, const std::vector<long>& shift) : d_(d), stride_(shape::column_strides(d))
    {
        for (std::size_t k = 0; k < d.size(); ++k)
            s_.push_back(((shift[k] % d[k]) + d[k]) % d[k]);
        while (low_ + 1 < d.size() && s_[low_] == 0)
            ++low_;
    }

    void run(const S* src, S* dst) const { walk(d_.size() - 1, src, dst); }

private:
    void walk(std::size_t k, const S* src, S* dst) const
    {
        if (k == low_) {
            const long block = stride_[k], tail = s_[k] * block, all = d_[k] * block;
            shape::copy_run(dst, src + all - tail, tail);
            shape::copy_run(dst + tail, src, all - tail);
            return;
        }
        for (long j = 0; j < d_[k]; ++j) {
            long i = j - s_[k];
            if (i < 0)
                i += d_[k];
            walk(k - 1, src + i * stride_[k], dst + j * stride_[k]);
        }
    }

    dim_vec d_, stride_;
    std::vector<long> s_;
    std::size_t low_ = 0;
};

zo_obj shift_elements(const zo_obj& a, const dim_vec& d, const std::vector<long>& shift)
{
    zo_obj r = shape::make_like(a, d);
    shape::for_each_storage(a, r, [&](const auto* s, auto* t) {
        using S = std::remove_const_t<std::remove_pointer_t<decltype(s)>>;
        shifter<S>(d, shift).run(s, t);
    });
    return r;
}

const V& whole_dimension()
{
    static const V colon = std::make_shared<zo_obj>(":", tc_char);
    return colon;
}

} // namespace
} // namespace zenvol
