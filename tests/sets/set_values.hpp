#pragma once
// Values for the set kernels' tests, and a team to run them on.
#include <omp.h>

#include <vector>

#include "frame/team.hpp"
#include "zenvol/zenvol.hpp"

namespace zenvol::testing_values {

// A rows-by-cols value of T's class holding v in column-major order.
template <class T> V make_value(const std::vector<T>& v, long rows, long cols)
{
    auto* m = new matrix<T>(rows, cols);
    for (long k = 0; k < rows * cols; ++k)
        (*m)[k] = v[static_cast<std::size_t>(k)];
    return std::make_shared<zo_obj>(class_code_v<T>, m);
}

// A team of `threads` (within the processors) whatever other work the
// machine runs: the passes of long lists are shared by the cores other work
// leaves free, so on a busy machine the team would not run.
class pinned_team {
public:
    explicit pinned_team(int threads) : saved_(omp_get_max_threads())
    {
        omp_set_num_threads(threads);
        frame::pin_free_cores(threads);
    }
    ~pinned_team()
    {
        frame::pin_free_cores(0);
        omp_set_num_threads(saved_);
    }
    pinned_team(const pinned_team&) = delete;
    pinned_team& operator=(const pinned_team&) = delete;

private:
    int saved_;
};

} // namespace zenvol::testing_values
