#pragma once
// The element kernels' check, which the unique kernel tests run on every
// class of element_classes (split between two files, one for the floating
// classes and one for the others, so that each compiles quickly): unique of
// random data with duplicates, NaN, signed zeros and complex ties, in each of
// the three modes, against the ordered maps, with three outputs, two and one.
#include "sets/unique_reference.hpp"

namespace unique_reference {

// C of a call with fewer outputs: the same size and bits as the full call's C.
template <class T> ::testing::AssertionResult same_c(const matrix<T>& got, const matrix<T>& c)
{
    if (got.dims() != c.dims())
        return ::testing::AssertionFailure() << "C has other dimensions (" << got.numel() << " elements, not " << c.numel() << ")";
    for (long k = 0; k < c.numel(); ++k)
        if (!same_bits<T>(got[k], c[k]))
            return ::testing::AssertionFailure() << "C differs at " << k;
    return ::testing::AssertionSuccess();
}

template <class T> void elements_match_the_ordered_maps()
{
    std::mt19937_64 g(11);
    for (long n : {1L, 2L, 7L, 300L, 20000L}) {
        std::vector<T> x(static_cast<std::size_t>(n));
        for (std::size_t i = 0; i < x.size(); ++i)
            x[i] = draw<T>(g);
        for (int mode = 0; mode < 3; ++mode) {
            const bool sorted = mode != 2, first = mode != 1;
            const std::vector<const char*> words = mode_words(mode, false);
            const Outs out = run_unique(dense<T>({n, 1}, x), words);
            const ref_result ref = ref_elements(x, sorted, first);
            const auto& c = out[0]->get<matrix<T>>();
            ASSERT_EQ(c.numel(), long(ref.c_pos.size())) << n << " mode " << mode;
            for (long k = 0; k < c.numel(); ++k)
                ASSERT_TRUE(same_bits<T>(c[k], x[std::size_t(ref.c_pos[std::size_t(k)])])) << n << " mode " << mode << " at " << k;
            ASSERT_EQ(doubles(out[1]), ref.ia) << n << " mode " << mode;
            ASSERT_EQ(doubles(out[2]), ref.ic) << n << " mode " << mode;
            // C and ia without ic (the stable order then numbers no element): the same C and ia.
            const Outs two = run_unique(dense<T>({n, 1}, x), words, 2);
            ASSERT_TRUE(same_c(two[0]->get<matrix<T>>(), c)) << n << " mode " << mode;
            ASSERT_EQ(doubles(two[1]), ref.ia) << n << " mode " << mode;
            // C alone (integers sort without positions then): the same C.
            const Outs alone = run_unique(dense<T>({n, 1}, x), words, 1);
            ASSERT_TRUE(same_c(alone[0]->get<matrix<T>>(), c)) << n << " mode " << mode;
        }
    }
}

} // namespace unique_reference
