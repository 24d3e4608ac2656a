// The comparison sort of runs of strings whose first keys tie.
#include <algorithm>
#include <string>

#include "sort/slice.hpp"

namespace zenvol::sorting {

void sort_run_by_text(std::int64_t* run, long len, const std::string* values, bool ascending)
{
    std::stable_sort(run, run + len, [&](std::int64_t a, std::int64_t b) {
        return ascending ? values[a].compare(values[b]) < 0 : values[b].compare(values[a]) < 0;
    });
}

} // namespace zenvol::sorting
