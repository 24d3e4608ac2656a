#pragma once
// num2str under a format text: the format's one conversion, and the kernel
// groups that render every element of an array under the whole format.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "zenvol/zenvol.hpp"

namespace zenvol {

// The texts of a rows-by-cols array, one per element, kept row after row
// (element (i, j) is text i * cols + j) in one buffer.
struct element_texts {
    long rows = 0, cols = 0;
    std::string bytes;
    std::vector<std::size_t> ends;

    void start(long r, long c)
    {
        rows = r;
        cols = c;
        bytes.clear();
        ends.clear();
        ends.reserve(static_cast<std::size_t>(r * c));
    }
    std::size_t begin_of(std::size_t k) const { return k == 0 ? 0 : ends[k - 1]; }
    std::string_view text(long i, long j) const
    {
        const std::size_t k = static_cast<std::size_t>(i * cols + j);
        const std::size_t b = begin_of(k);
        return std::string_view(bytes.data() + b, ends[k] - b);
    }
};

// Column widths in bytes: of column 0, of every column, of the last column.
struct column_widths {
    std::size_t first = 0, overall = 0, last = 0;
};

// Does the format (read up to its first NUL) hold a conversion? When it does,
// writes its letter and whether it is left-aligned; a second conversion after
// it raises "最多只能包含 1 个有效的格式化字符串。".
bool num2str_format_spec(const std::string& format, char* letter, bool* left);
// The same, giving the conversion's byte span [at, past) in the format.
bool num2str_conversion_span(const std::string& format, std::size_t* at, std::size_t* past, bool* left);

// The kernel group of element type T (every dense class but char, and
// std::string): false, with nothing touched, when the format holds no
// conversion; otherwise true after every element's text was stored (rows
// outer, columns inner), column 0's leading and the last column's trailing
// blanks erased, and the widths raised to the texts' lengths.
template <class T>
bool num2str_kernels(const std::string& format, const matrix<T>& values, element_texts& texts, bool* left,
                     column_widths& widths);

// The precision num2str gives a double, single or complex array when none is
// asked: 4 more than the most digits before the point, at most 16.
long long num2str_default_precision(const zo_obj& a);

} // namespace zenvol
