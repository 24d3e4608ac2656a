#include <cstdlib>
#include <limits>
#include <stdexcept>

#include <sys/mman.h>

#include "zenvol/zenvol.hpp"

namespace zenvol {

dim_vec normalise_dims(dim_vec d)
{
    if (d.empty())
        return dim_vec{1, 1};
    for (long& x : d)
        if (x < 0)
            x = 0;
    if (d.size() == 1)
        d.push_back(1);
    while (d.size() > 2 && d.back() == 1)
        d.pop_back();
    return d;
}

long dims_product(const dim_vec& d)
{
    long n = 1;
    bool zero = false;
    for (long x : d)
        zero = zero || x == 0;
    if (zero)
        return 0;
    for (long x : d) {
        if (x < 0)
            return 0;
        if (n > std::numeric_limits<long>::max() / x)
            throw std::length_error("array size exceeds the representable range");
        n *= x;
    }
    return n;
}

void* allocate_large_payload(std::size_t bytes)
{
    constexpr std::size_t huge_page = std::size_t(2) << 20;
    // Whole huge pages: the last one is backed like the others.
    const std::size_t rounded = (bytes + huge_page - 1) / huge_page * huge_page;
    if (rounded < bytes)
        return nullptr;
    void* p = std::aligned_alloc(huge_page, rounded);
    if (p)
        (void)madvise(p, rounded, MADV_HUGEPAGE);
    return p;
}

payload_base::~payload_base() = default;

long payload_base::pages() const
{
    const dim_vec& d = dims();
    long p = 1;
    for (std::size_t k = 2; k < d.size(); ++k)
        p *= d[k];
    return p;
}

namespace {
const dim_vec one_by_one{1, 1};
const dim_vec zero_by_zero{0, 0};
} // namespace

const dim_vec& scalar_payload::dims() const { return one_by_one; }

void scalar_payload::resize(const dim_vec& d)
{
    if (dims_product(normalise_dims(d)) != 1)
        throw std::invalid_argument("this value is always 1-by-1");
}

void scalar_payload::conservative_resize(const dim_vec& d) { resize(d); }

const dim_vec& void_payload::dims() const { return zero_by_zero; }

} // namespace zenvol
