// Dense results (int8 ... logical): the walk, double and single operands
// turned into text codes for a char result, then one allocation at the final
// size and one block transfer per operand.
#include "concat/blt_family.hpp"
#include "concat/layout.hpp"
#include "frame/dispatch.hpp"
#include "frame/frame.hpp"

namespace zenvol::concat {

namespace {

template <class T> void build_dense_of(const layout& l, Outs& out)
{
    // Blocks tile the result exactly, so a full tiling needs no zero fill.
    long covered = 0;
    for (const V& v : l.operands)
        covered += frame::is_dense_class(v->type) ? v->base()->numel() : 0;
    const long total = dims_product(l.dims);
    auto result = covered == total && total > 0 ? std::make_shared<matrix<T>>(l.dims, uninitialized)
                                                : std::make_shared<matrix<T>>(l.dims);
    for (std::size_t j = 0; j < l.operands.size(); ++j) {
        const zo_obj& v = *l.operands[j];
        frame::dispatch_dense(
            v.type,
            [&](auto s) {
                using S = typename decltype(s)::type;
                blt(*result, l.offsets[j].first, l.offsets[j].second, v.get<matrix<S>>());
            },
            [] {});
    }
    frame::write_result(out, 0, zo_obj(class_code_v<T>, std::move(result)));
}

} // namespace

void build_dense(int code, const layout& l, Outs& out)
{
    frame::dispatch_dense(
        code, [&](auto t) { build_dense_of<typename decltype(t)::type>(l, out); }, [] {});
}

void join_dense(int code, Ins& in, Outs& out, bool vertical, bool flag)
{
    layout l;
    collect(in, l, vertical, flag);
    if (code == tc_char) {
        std::string zone, format;
        coerce_numeric_to_char(l.operands, zone, format);
    }
    build_dense(code, l, out);
}

} // namespace zenvol::concat
