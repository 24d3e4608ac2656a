#pragma once
// Sorting of plain keys, the one sort of the sorts and the set operations:
// unsigned words (a class's key with the position in its low bits, or a word
// of ordered bits), wide keys, the native integer types whose order needs no
// mapping, and finite floating values. Words and wide keys of the lengths
// where it wins, and native 8-byte integers, go to a radix sort of their
// leading bits; the rest to the vector sort of the machine's widest unit.
// Long arrays of doubles may instead be sorted from their source into
// another array by their ordered bits (sort_doubles_into).
//
// A long array is sorted by the team where that pays: splitters drawn from
// a sample cut the keys into ranges, the threads share the passes that put
// each key in its range, then claim ranges and sort each. Equal keys are
// equal bits, so the result does not depend on the team. The team and the
// length from which it is used are tuning figures measured per key width
// (key_sort.cpp).
#include <cstddef>
#include <cstdint>
#include <memory>

#include "hwy/base.h"

namespace zenvol::frame {

using wide_key = hwy::uint128_t; // ordered by hi, then lo

class key_sorter {
public:
    key_sorter();
    ~key_sorter();
    key_sorter(const key_sorter&) = delete;
    key_sorter& operator=(const key_sorter&) = delete;

    // Ascending, or descending where a direction is given.
    void operator()(std::uint64_t* keys, std::size_t n) const;
    void operator()(wide_key* keys, std::size_t n) const;
    template <class T> void operator()(T* keys, std::size_t n, bool ascending) const;
    // Doubles or singles that are all finite, by value, `negative_zeros` of
    // them -0: -0 comes before +0 ascending and after it descending. (The
    // vector sort keeps the number of zeros, not their signs.)
    template <class F> void sort_finite(F* values, std::size_t n, bool ascending, std::size_t negative_zeros) const;
    // Doubles src[0, n) sorted into dst (which src does not overlap) by their
    // ordered bit patterns, -0 before +0 ascending and after it descending, at
    // the lengths where that beats copying and sorting by value, on the team
    // from the team's length on. False, dst unwritten, at other lengths or
    // where any value is NaN or infinite.
    bool sort_doubles_into(const double* src, double* dst, std::size_t n, bool ascending) const;

private:
    struct impl;
    std::unique_ptr<impl> impl_;
};

// The threads a sort of n keys of `width` bytes runs on: 1 below the length
// where a team was measured to win, never more than omp_get_max_threads(),
// and 1 inside a parallel region.
int key_sort_team(std::size_t n, std::size_t width);

// The team's sort of keys cut into `ranges` ranges, whatever their number
// (at most 255 are used): what key_sorter does from the team's length on
// (the tests compare it with one thread's sort). K: std::uint64_t, wide_key
// (ascending only) or a native integer type.
template <class K> void sort_keys_in_ranges(K* keys, std::size_t n, int ranges, bool ascending);

// The bucket sort of 4-byte keys (int32, uint32, finite singles: -0 before +0
// ascending), on the team from the team's length on: what key_sorter does
// with them where it beats the vector sort on this processor (the tests
// compare it with the standard sort).
template <class K> void sort_keys_by_buckets(K* keys, std::size_t n, bool ascending);

} // namespace zenvol::frame
