// sort of datetime and duration arrays: the double sort of their
// milliseconds, the result keeping the display format (and the time zone).
#include "sort/dense.hpp"
#include "sort/time_display.hpp"

namespace zenvol::sorting {

namespace {

template <class C, missing P, method M> void sort_time_variant(const zo_obj& a, Outs& out, long dim, bool ascending)
{
    const C& in = a.get<C>();
    matrix<double>* index = index_output(out, in.dims());
    auto result = std::make_shared<C>(in.dims());
    carry_display(in, *result);
    *out[0] = zo_obj(a.type, result);
    sort_parallel_driver<double, P, M>(in.data(), dim, out[0]->get<C>().data(), index, ascending);
}

template <class C> void sort_time_typed(const zo_obj& a, Outs& out, long dim, bool ascending, int placement, int method)
{
    with_variant<double>(ascending, placement, method, [&]<missing P, sorting::method M>() {
        sort_time_variant<C, P, M>(a, out, dim, ascending);
    });
}

} // namespace

ZV_SORT_DEFINE(datetime, sort_time_typed<datetime>)
ZV_SORT_DEFINE(duration, sort_time_typed<duration>)

} // namespace zenvol::sorting
