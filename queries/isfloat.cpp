/*
 * Answers from the storage class by the same test that isa uses for 'float', so the two agree.
 */
#include "frame/predicate.hpp"
#include "frame/classes.hpp"

namespace zenvol {
namespace {

ZV_REGISTER(isfloat, R"(
isfloat 判断是否为浮点类型数据。
    isfloat(A) 当 A 为浮点数组时返回逻辑值 1 (true)，否则返回 0 (false)。
        浮点数据是以 single 或 double 存储的数据，可以是实数或复数，
        稠密或稀疏。
)");

void builtin_isfloat(Ins& in, Outs& out)
{
    frame::answer_predicate(in, out, [](const zo_obj& a) { return frame::is_float_storage(a.type); });
}

} // namespace
} // namespace zenvol
