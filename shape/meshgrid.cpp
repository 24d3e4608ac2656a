/*
 * Expands coordinate vectors into full grids, one per output. The builtin checks the argument
 * counts and the class of x, then dispatches on that class to meshgrid_grids, which brings y and z
 * to the same class. There the new grids are first placed in the output slots and filled
 * afterwards through the same shared pointers. Inputs are read by linear index, so only their
 * element count matters, not their shape.
 */
#include "frame/dispatch.hpp"
#include "frame/frame.hpp"
#include "zenvol/numeric_cast.hpp"

namespace zenvol {

ZV_REGISTER(meshgrid, "\nmeshgrid 二维和三维网格。\n\n"
                      "    [X,Y] = meshgrid(x,y) X 的各行为 x 的副本，Y 的各列为 y 的副本，\n"
                      "    X 与 Y 有 length(y) 行、length(x) 列。\n"
                      "    [X,Y] = meshgrid(x) 等同 meshgrid(x, x)，为方形网格。\n"
                      "    [X,Y,Z] = meshgrid(x, y, z) 返回 length(y)×length(x)×length(z) 的三维网格。\n"
                      "    [X,Y,Z] = meshgrid(x) 等同 meshgrid(x, x, x)。\n\n"
                      "    x、y、z 支持 double、single 与整数类型。\n\n"
                      "示例：\n    [X,Y] = meshgrid(-2:.2:2, -4:.4:4);\n");

namespace {

constexpr const char* too_few_arguments = "输入参数的数目不足。";
constexpr const char* meshgrid_class = "meshgrid 不支持 %s 类型的输入。";

// y and z in x's class: their values converted, never their bytes reinterpreted.
V in_class_of_x(const V& v, int code)
{
    if (v->type == code)
        return v;
    // A class that is neither dense nor sparse leaves the pointer null and is refused by name.
    W converted = is_dense_code(v->type) || is_sparse_code(v->type) ? internal::matrix_numeric_cast(v, code) : nullptr;
    if (!converted)
        frame::user_error(meshgrid_class, type_str(v->type));
    return converted;
}

template <class T> void meshgrid_grids(const Ins& in, Outs& out)
{
    const int code = in[0]->type;
    // A single input gives a 3-D grid only when three outputs are asked for; three inputs do so
    // for any number of outputs.
    const bool space = in.size() == 3 || (in.size() == 1 && out.size() == 3);
    const V x = in[0];
    const V y = in.size() >= 2 ? in_class_of_x(in[1], code) : x;
    const V z = in.size() == 3 ? in_class_of_x(in[2], code) : x;
    const auto& xs = x->get<matrix<T>>();
    const auto& ys = y->get<matrix<T>>();
    const auto& zs = z->get<matrix<T>>();
    const long nx = xs.numel(), ny = ys.numel(), nz = space ? zs.numel() : 1;
    // With no output slot, one grid is still built and appended below.
    const std::size_t slots = std::max<std::size_t>(out.size(), 1);

    std::vector<W> grids;
    for (std::size_t k = 0; k < 3; ++k)
        grids.push_back(std::make_shared<zo_obj>(code, new matrix<T>(0, 0)));
    if (out.empty())
        out.push_back(grids[0]);
    for (std::size_t k = 0; k < out.size(); ++k)
        out[k] = grids[k];
    // With an empty input the outputs stay 0-by-0 in x's class, whatever the other lengths are.
    if (nx == 0 || ny == 0 || nz == 0)
        return;
    const dim_vec d = space ? dim_vec{ny, nx, nz} : dim_vec{ny, nx};
    auto fill = [&](std::size_t k, auto value_of) {
        auto& m = grids[k]->get<matrix<T>>();
        // The storage may start uninitialized because the loops write each element once, in
        // column-major order. For x = [1 2 3] and y = [10 20], X is written as 1 1 2 2 3 3 and Y
        // as 10 20 10 20 10 20.
        m = matrix<T>(d, uninitialized_t{});
        T* p = m.data();
        for (long pg = 0; pg < nz; ++pg)
            for (long c = 0; c < nx; ++c)
                for (long r = 0; r < ny; ++r)
                    *p++ = value_of(r, c, pg);
    };
    fill(0, [&](long, long c, long) { return xs[c]; });
    if (slots >= 2)
        fill(1, [&](long r, long, long) { return ys[r]; });
    if (slots == 3)
        fill(2, [&](long, long, long pg) { return zs[pg]; });
}

} // namespace

// The grids replace the slots' pointers; the values they pointed to stay as they were.
void builtin_meshgrid(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, 3, frame::unbounded, 3);
    // A lone x can stand in for y and z, but two vectors leave z without a value.
    if (in.size() == 2 && out.size() == 3)
        frame::user_error(too_few_arguments);
    const int code = in[0]->type;
    // The range test rests on the numeric order of the class codes, both ends included.
    if (code < tc_int8 || code > tc_complex_single)
        frame::user_error(meshgrid_class, type_str(code));
    frame::dispatch_dense(code, [&](auto t) { meshgrid_grids<typename decltype(t)::type>(in, out); }, [] {});
}

} // namespace zenvol
