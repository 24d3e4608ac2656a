#include "sort/key_sort.hpp"

#include <algorithm>
#include <string>

#include "sort/slice.hpp"

#include "hwy/contrib/sort/vqsort.h"
#include "zenvol/types.hpp"

namespace zenvol::sorting {

struct key_sorter::impl {
    hwy::Sorter sorter;
};

key_sorter::key_sorter() : impl_(std::make_unique<impl>()) {}
key_sorter::~key_sorter() = default;

void key_sorter::operator()(std::uint64_t* keys, std::size_t n) const { impl_->sorter(keys, n, hwy::SortAscending()); }
void key_sorter::operator()(wide_key* keys, std::size_t n) const { impl_->sorter(keys, n, hwy::SortAscending()); }

template <class T> void key_sorter::operator()(T* keys, std::size_t n, bool ascending) const
{
    if (ascending)
        impl_->sorter(keys, n, hwy::SortAscending());
    else
        impl_->sorter(keys, n, hwy::SortDescending());
}

template void key_sorter::operator()(int16*, std::size_t, bool) const;
template void key_sorter::operator()(int32*, std::size_t, bool) const;
template void key_sorter::operator()(int64*, std::size_t, bool) const;
template void key_sorter::operator()(uint16*, std::size_t, bool) const;
template void key_sorter::operator()(uint32*, std::size_t, bool) const;
template void key_sorter::operator()(uint64*, std::size_t, bool) const;
// No floating instances: the vector sort of this version can write an
// infinity back as the largest finite value, so floating values are sorted
// through their ordered bit patterns.

void sort_run_by_text(std::int64_t* run, long len, const std::string* values, bool ascending)
{
    std::stable_sort(run, run + len, [&](std::int64_t a, std::int64_t b) {
        return ascending ? values[a].compare(values[b]) < 0 : values[b].compare(values[a]) < 0;
    });
}

} // namespace zenvol::sorting
