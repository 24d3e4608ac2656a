#pragma once
// The instances of the slice sorters and of the double driver, one per class
// and distinct order (variants whose orders coincide share one). Each is
// compiled once, in the file of its class group; the sparse and time sorters
// use them from there.
#include "sort/orders.hpp"

// X(T, P, M) for every distinct order of a class family.
#define ZV_SORT_ORDERS_REAL(X, T)                                                                                  \
    X(T, missing::low, method::real)                                                                               \
    X(T, missing::low, method::magnitude) X(T, missing::high, method::real) X(T, missing::high, method::magnitude)
#define ZV_SORT_ORDERS_COMPLEX(X, T)                                                                               \
    X(T, missing::low, method::automatic)                                                                          \
    X(T, missing::low, method::real) X(T, missing::low, method::magnitude) X(T, missing::high, method::automatic) \
        X(T, missing::high, method::real) X(T, missing::high, method::magnitude)
#define ZV_SORT_ORDERS_SIGNED(X, T) X(T, missing::high, method::real) X(T, missing::high, method::magnitude)
#define ZV_SORT_ORDERS_ONE(X, T) X(T, missing::high, method::real)

#define ZV_SORT_SLICE_INSTANCE(T, P, M)                                                                            \
    template void sort_slice<T, P, M>(T*, long, std::int64_t*, bool, bool, slice_scratch&);
#define ZV_SORT_SLICE_EXTERN(T, P, M)                                                                              \
    extern template void sort_slice<T, P, M>(T*, long, std::int64_t*, bool, bool, slice_scratch&);
#define ZV_SORT_DRIVER_INSTANCE(T, P, M)                                                                           \
    template void sort_parallel_driver<T, P, M>(const matrix<T>&, long, matrix<T>&, matrix<double>*, bool);
#define ZV_SORT_DRIVER_EXTERN(T, P, M)                                                                             \
    extern template void sort_parallel_driver<T, P, M>(const matrix<T>&, long, matrix<T>&, matrix<double>*, bool);

namespace zenvol::sorting {

ZV_SORT_ORDERS_REAL(ZV_SORT_SLICE_EXTERN, double)
ZV_SORT_ORDERS_REAL(ZV_SORT_SLICE_EXTERN, single)
ZV_SORT_ORDERS_COMPLEX(ZV_SORT_SLICE_EXTERN, complex_double)
ZV_SORT_ORDERS_COMPLEX(ZV_SORT_SLICE_EXTERN, complex_single)
ZV_SORT_ORDERS_SIGNED(ZV_SORT_SLICE_EXTERN, int8)
ZV_SORT_ORDERS_REAL(ZV_SORT_DRIVER_EXTERN, double)

} // namespace zenvol::sorting
