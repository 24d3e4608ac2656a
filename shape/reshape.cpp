/*
 * Gives an array new dimensions while its elements keep their column-major order. The size
 * arguments are resolved first, including one extent left open as [], and must describe exactly as
 * many elements as the input has. Cells and other non-sparse payloads are then resized in place on
 * a private copy. Sparse matrices get new compressed arrays, because their row and column indices
 * depend on the shape.
 */
#include "frame/dispatch.hpp"
#include "frame/frame.hpp"
#include "shape/messages.hpp"
#include "shape/shape.hpp"
#include "shape/sizes.hpp"

namespace zenvol {

namespace {

const frame::help_text help_reshape{
    "\nreshape 重构数组。\n\n    B = reshape(A,sz) 使用大小向量 sz 重构 A 以定义 size(B)。\n    重构前后矩阵的元素个数不能发生变化。\n"
    "    例如，reshape(A,[2,3]) 将 A 重构为一个 2×3 矩阵, 其中 sz 指 [2,3]。\n\n"
    "    B = reshape(A,sz1,...,szN) 将 A 重构为一个 sz1×...×szN 数组，\n    其中 sz1,...,szN 指示每个维度的大小。\n"
    "    重构前后矩阵的元素个数不能发生变化。\n\n"
    "    B = reshape(A,...,[],...) 当参数中含有空矩阵 [] 时，reshape 会自动\n"
    "    计算出 [] 对应的数值，从而决定 B 的大小。输入参数中只能有一个元素为 []。\n"
    "    当 A 的元素个数不能被已经指定的维度大小整除时会返回错误信息。\n\n"
    "示例：\n    A = 1:10;\n    B = reshape(A,[5,2])\n    C = reshape(A,5,[])\n"};

bool reshape_accepts(int code);
dim_vec reshape_target_dims(const Ins& in);
template <class T> void reshape_sparse(const zo_obj& a, zo_obj& r, const dim_vec& target);

} // namespace

// The help text is registered before the function.
ZV_HELP(reshape, help_reshape);
ZV_BUILTIN(reshape);

void builtin_reshape(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 2, frame::unbounded, 1, 1);
    const zo_obj& a = *in[0];
    if (!reshape_accepts(a.type))
        frame::user_error(shape_msg::reshape_refused, type_str(a.type));
    dim_vec target = reshape_target_dims(in);
    if (!shape::extents_fit(target))
        frame::user_error(shape_msg::too_large);
    // r begins as a copy of the input handle. The branches that resize in place call copy_on_write
    // first, so that the caller's array keeps its shape.
    zo_obj r(a);
    switch (a.type) {
    // These classes pass reshape_accepts, so an invalid size argument is reported before the class
    // is refused. There is no break, so the code relies on user_error not returning.
    case tc_object:
    case tc_table:
    case tc_timetable: frame::user_error(shape_msg::reshape_refused, type_str(a.type));
    case tc_cell:
        r.copy_on_write();
        r.get<cell_array>().reshape(target);
        break;
    default:
        // reshape_sparse returns void, so the comma expression supplies the true that marks the
        // class as handled. The fallback's false leads to the in-place resize.
        if (!frame::dispatch_sparse(
                a.type, [&](auto t) { return reshape_sparse<typename decltype(t)::type>(a, r, target), true; },
                [] { return false; })) {
            // Every other payload (struct included) keeps its storage order
            // when its element count does not change.
            r.copy_on_write();
            r.base()->resize(target);
        }
    }
    frame::write_result(out, 0, std::move(r));
}

namespace {

// The range test depends on the numeric order of the type codes: a code added between tc_datetime
// and tc_timetable would be accepted too.
bool reshape_accepts(int code)
{
    return is_dense_code(code) || is_sparse_code(code) || code == tc_struct || code == tc_string ||
           code == tc_handle || code == tc_object || code == tc_cell || code == tc_table ||
           (code >= tc_datetime && code <= tc_timetable) || code == tc_categorical;
}

// The target from one size row vector, or from two or more size arguments
// of which one may be the placeholder [].
dim_vec reshape_target_dims(const Ins& in)
{
    const long n = shape::element_count(*in[0]);
    dim_vec target;
    if (in.size() == 2) {
        W sizes = in[1]->as_int_mat();
        const auto& m = sizes->get<matrix<int32>>();
        if (m.rows() != 1)
            frame::user_error(shape_msg::size_row_vector);
        for (int32 v : m) {
            if (v < 0)
                frame::user_error(shape_msg::size_nonnegative);
            target.push_back(v);
        }
    } else {
        // Position of [] in target, or -1 while none has been seen. The -1 pushed into target only
        // holds the place until the extent is known.
        long placeholder = -1;
        for (std::size_t k = 1; k < in.size(); ++k) {
            const zo_obj& s = *in[k];
            // Only an empty double counts as the placeholder. Empty values of other classes go on
            // to the integer conversion.
            if (s.type == tc_double && s.base()->numel() == 0) {
                if (placeholder >= 0)
                    frame::user_error(shape_msg::one_placeholder);
                placeholder = static_cast<long>(target.size());
                target.push_back(-1);
                continue;
            }
            long v = s.as_int();
            if (v < 0)
                frame::user_error(shape_msg::size_nonnegative);
            target.push_back(v);
        }
        if (placeholder >= 0) {
            dim_vec known = target;
            known.erase(known.begin() + placeholder);
            // With nothing to share out [] is 0, also beside a known size of 0.
            long k = shape::checked_product(known);
            // With 10 elements and a known 5, the open extent is 10 / 5 = 2, while a known 4
            // leaves a remainder and is refused. Testing k <= 0 first keeps a zero out of the
            // modulo and also catches a product that could not be formed.
            if (n == 0)
                target[static_cast<std::size_t>(placeholder)] = 0;
            else if (k <= 0 || n % k != 0)
                frame::user_error(shape_msg::placeholder_not_divisible);
            else
                target[static_cast<std::size_t>(placeholder)] = n / k;
        }
    }
    shape::trim_trailing_ones(target);
    // Applies to both argument forms. A negative product can never equal n, so oversized targets
    // are stopped here as well.
    if (shape::checked_product(target) != n)
        frame::user_error(shape_msg::count_changes);
    return target;
}

// Entries keep their linear positions; walked in that order they come out
// sorted by column and row, so the compressed arrays are written directly.
template <class T> void reshape_sparse(const zo_obj& a, zo_obj& r, const dim_vec& target)
{
    // Sparse storage has exactly two dimensions, so the target is brought to its normal form
    // before its length is tested.
    dim_vec t = normalise_dims(target);
    if (t.size() != 2)
        frame::user_error(shape_msg::sparse_output_nd);
    const auto& s = a.get<sparse_matrix<T>>();
    // Without elements there are no entries to move, and a zero row extent would break the
    // division by t[0] below.
    if (t[0] == 0 || t[1] == 0) {
        r.copy_on_write();
        r.base()->resize(t);
        return;
    }
    const long rows = s.rows(), nnz = s.nnz();
    auto res = std::make_shared<sparse_matrix<T>>(t[0], t[1], nnz);
    long* jc = res->jc();
    long q = 0;
    for (long j = 0; j < s.cols(); ++j)
        for (long e = s.jc()[j]; e < s.jc()[j + 1]; ++e, ++q) {
            // Zero-based linear position. In a 2x3 matrix, the entry at row 1, column 2 has p = 2
            // * 2 + 1 = 5, and in a 3x2 result it lands at row 5 % 3 = 2, column 5 / 3 = 1.
            long p = rows * j + s.ir()[e];
            res->ir()[q] = p % t[0];
            res->pr()[q] = s.pr()[e];
            // Counts go one slot to the right, so the sum below turns them into offsets. This
            // needs jc to be all zero after construction.
            ++jc[p / t[0] + 1];
        }
    for (long c = 0; c < t[1]; ++c) {
        // Counts of 2, 0 and 1 per column turn jc from 0, 2, 0, 1 into 0, 2, 2, 3. The end offset
        // can be copied in the same pass because jc[c + 1] is final by then.
        jc[c + 1] += jc[c];
        res->jce()[c] = jc[c + 1];
    }
    r = zo_obj(a.type, std::move(res));
}

} // namespace
} // namespace zenvol
