#pragma once
// Random whole-number subscripts in [1, bound], as doubles.
#include <random>
#include <vector>

namespace indexing_test {

inline std::vector<double> random_subscripts(long n, long bound, std::mt19937_64& gen)
{
    std::uniform_int_distribution<long> d(1, bound);
    std::vector<double> v(static_cast<std::size_t>(n));
    for (double& x : v)
        x = static_cast<double>(d(gen));
    return v;
}

} // namespace indexing_test
