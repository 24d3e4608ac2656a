// The set operations' results of texts on a team: C's texts are copied on
// the calling thread, so the helpers keep none of the heap of the results
// that the caller releases.
#include <gtest/gtest.h>

#include <algorithm>

#include "library.hpp"
#include "support/team_heap.hpp"

namespace {

using namespace zenvol;

// Sorted C of unique and union: copied by helpers, each text of C took its
// buffer from a helper's malloc arena, which kept it once the caller freed C.
TEST(SetTexts, SortedResultsLeaveNoHeapWithTheHelpers)
{
    const zv::library lib;
    const W a = zvtest::long_text_array(200000, 1, 5), b = zvtest::long_text_array(50000, 1, 6);
    auto sorted_distinct = [](std::vector<std::string> texts) {
        std::sort(texts.begin(), texts.end());
        texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
        return texts;
    };
    const auto& pa = a->get<matrix<std::string>>();
    const auto& pb = b->get<matrix<std::string>>();
    std::vector<std::string> texts_a(pa.begin(), pa.end()), texts_ab = texts_a;
    texts_ab.insert(texts_ab.end(), pb.begin(), pb.end());
    struct call_case {
        const char* name;
        Ins in;
        std::vector<std::string> want;
    };
    const call_case cases[] = {{"unique", {a}, sorted_distinct(texts_a)}, {"union", {a, b}, sorted_distinct(texts_ab)}};
    for (const call_case& c : cases) {
        const long count = static_cast<long>(c.want.size());
        const std::size_t grown = zvtest::heap_growth_on_teams([&] {
            const W got = zv::call(c.name, c.in, 1)[0];
            const auto& texts = got->get<matrix<std::string>>();
            ASSERT_EQ(texts.numel(), count);
            for (long k = 0; k < count; k += 997)
                ASSERT_EQ(texts[k], c.want[static_cast<std::size_t>(k)]) << k;
        });
        EXPECT_LT(grown, zvtest::team_heap_slack) << c.name;
    }
}

} // namespace
