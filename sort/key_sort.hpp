#pragma once
// Vectorised sorting of plain keys: the machine's widest vector unit, chosen
// at run time. Keys are unsigned words (or the native element types whose
// order needs no mapping); the slice sorters map every element to such keys.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "hwy/base.h"

namespace zenvol::sorting {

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

private:
    struct impl;
    std::unique_ptr<impl> impl_;
};

} // namespace zenvol::sorting
