#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "frame/dispatch.hpp"
#include "frame/frame.hpp"
#include "frame/intrinsics.hpp"
#include "frame/scratch.hpp"
#include "text/messages.hpp"
#include "text/text.hpp"
#include "text/text_functions.hpp"
#include "text/text_rows.hpp"
#include "text/time_text.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

ZV_REGISTER(char, R"(
char 转换为字符数组。
    C = char(A) 将数值数组 A 的每个元素转换为字符编码 0 到 127：
    小数向下取整，负数和 NaN 为 0，大于 127 的值为 127。
    C = char(S) 将字符串数组或字符向量元胞数组转换为字符矩阵，
    每个文本占一行，较短的行在右侧用空格填充。
    C = char(A1, A2, ...) 将各个参数按行堆叠为一个字符矩阵，空参数占一个空行。
    C = char(F) 返回函数句柄 F 的文本。
    C = char(T, fmt, locale) 将 datetime、duration 或 calendarDuration 数组
    按格式 fmt 和区域设置 locale 转换为文本，每个元素占一行。
    示例：
        char([72 105])
        char('ab', 'cde')
        char({'a'; 'bcd'})
)");

namespace {

void numbers_to_char(const Ins& in, zo_obj& result);
void string_array_to_char(const matrix<std::string>& s, zo_obj& result);
void cellstr_to_char(const cell_array& c, zo_obj& result);
void handle_to_char(const function_handle& f, Outs& out);

} // namespace

void builtin_char(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 1, frame::unbounded, 1, 1);
    const zo_obj& x = *in[0];
    if (x.type >= tc_datetime && x.type <= tc_calendar_duration) {
        if (in.size() > 3)
            frame::user_error("输入参数过多。");
        auto texts = time_texts(in);
        texts->reshape({texts->numel(), 1});
        string_array_to_char(*texts, *out[0]);
        return;
    }
    if (in.size() > 1) {
        numbers_to_char(in, *out[0]);
        return;
    }
    switch (x.type) {
    case tc_char: frame::write_result(out, 0, x); return;
    case tc_function_handle: handle_to_char(x.get<function_handle>(), out); return;
    case tc_string: string_array_to_char(x.get<matrix<std::string>>(), *out[0]); return;
    case tc_cell: cellstr_to_char(x.get<cell_array>(), *out[0]); return;
    default: numbers_to_char(in, *out[0]);
    }
}

namespace {

// Numbers become 7-bit codes: floor, with negative values and NaN at 0 and
// everything above 127 at 127. Char bytes are kept as they are, so a
// multi-byte character survives stacking as it survives char(c) alone.
template <class T> char char_code(T v)
{
    if constexpr (std::is_same_v<T, char>) {
        return v;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!(v >= 0))
            return 0;
        return v > 127 ? char(127) : static_cast<char>(static_cast<int>(std::floor(v)));
    } else {
        return v < 1 ? char(0) : v > 126 ? char(127) : static_cast<char>(v);
    }
}

bool takes_codes(int code) { return (code >= tc_int8 && code <= tc_single) || code == tc_char; }

// Width of one stacked input: its columns, or every dimension after the first.
long stacked_width(const payload_base& p)
{
    const dim_vec& d = p.dims();
    long w = 1;
    for (std::size_t k = 1; k < d.size(); ++k)
        w *= d[k];
    return w;
}

void numbers_to_char(const Ins& in, zo_obj& result)
{
    for (const V& v : in)
        if (!takes_codes(v->type))
            frame::user_error(text_msg::char_unsupported, type_str(v->type));
    auto place = [](const zo_obj& v, char* d, long rows, long offset) {
        frame::dispatch_dense(
            v.type,
            [&](auto t) {
                using T = typename decltype(t)::type;
                if constexpr (std::is_same_v<T, complex_double> || std::is_same_v<T, complex_single> ||
                              std::is_same_v<T, logical>) {
                    return; // refused above
                } else {
                    const auto& m = v.get<matrix<T>>();
                    const long r = m.rows(), n = m.numel();
                    for (long i = 0; i < n; ++i)
                        d[offset + i % r + (i / r) * rows] = char_code(m[i]);
                }
            },
            [] {});
    };
    if (in.size() == 1) {
        const payload_base& p = *in[0]->base();
        auto m = std::make_shared<matrix<char>>(p.dims(), uninitialized);
        place(*in[0], m->data(), p.rows(), 0);
        result = zo_obj(tc_char, std::move(m));
        return;
    }
    long rows = 0, width = 0;
    for (const V& v : in) {
        rows += std::max(v->base()->rows(), 1L);
        width = std::max(width, stacked_width(*v->base()));
    }
    auto m = std::make_shared<matrix<char>>(dim_vec{rows, width}, ' ');
    long offset = 0;
    for (const V& v : in) {
        place(*v, m->data(), rows, offset);
        offset += std::max(v->base()->rows(), 1L);
    }
    result = zo_obj(tc_char, std::move(m));
}

// Rows of a block written at once: the block's bytes are laid out row by
// row in a small tile and written out column by column, so that the stores of
// each column fall on a line or two. Written row by row, each byte of a row
// went to a line of its own, a column's length apart.
constexpr long tile_rows = 64, tile_cols = 16;

// Sixteen rows of sixteen bytes, turned so that column k of the rows is
// vector k. Each round interleaves row i with row i + 8; the vector and
// byte index together rotate by one bit a round, so four make the turn.
#if defined(__SSE2__)
inline void transpose_16x16(const char* tile, __m128i v[16])
{
    __m128i a[16];
    for (int i = 0; i < 16; ++i)
        a[i] = _mm_load_si128(reinterpret_cast<const __m128i*>(tile + i * 16));
    for (int round = 0; round < 4; ++round) {
        __m128i* from = round % 2 == 0 ? a : v;
        __m128i* to = round % 2 == 0 ? v : a;
        for (int i = 0; i < 8; ++i) {
            to[2 * i] = _mm_unpacklo_epi8(from[i], from[i + 8]);
            to[2 * i + 1] = _mm_unpackhi_epi8(from[i], from[i + 8]);
        }
    }
    for (int i = 0; i < 16; ++i)
        v[i] = a[i];
}
#endif

// The tile's `count` rows written to the first `cw` columns at `base`,
// columns r bytes apart.
void write_tile(const char* tile, long count, long cw, char* base, long r)
{
    long first = 0;
#if defined(__SSE2__)
    for (; first + 16 <= count; first += 16) {
        __m128i v[16];
        transpose_16x16(tile + first * tile_cols, v);
        for (long k = 0; k < cw; ++k)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(base + k * r + first), v[k]);
    }
#endif
    for (long k = 0; k < cw; ++k) {
        char* col = base + k * r;
        for (long i = first; i < count; ++i)
            col[i] = tile[i * tile_cols + k];
    }
}

// Columns c0 to c0 + 15 of a text as a row of the tile, blanks after its end.
// With `slack`, the 16 bytes from the text's column c0 may be read whenever c0
// is inside the text: they are taken whole and the bytes past its end masked
// off, without a branch on the text's length.
template <bool Slack> void fill_tile_row(char* row, std::string_view t, long c0)
{
    const long have = std::clamp(static_cast<long>(t.size()) - c0, 0L, tile_cols);
#if defined(__SSE2__)
    if constexpr (Slack) {
        const __m128i blanks = _mm_set1_epi8(' ');
        __m128i v = blanks;
        if (have > 0) {
            const __m128i positions = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
            const __m128i inside = _mm_cmplt_epi8(positions, _mm_set1_epi8(static_cast<char>(have)));
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.data() + c0));
            v = _mm_or_si128(_mm_and_si128(inside, bytes), _mm_andnot_si128(inside, blanks));
        }
        _mm_store_si128(reinterpret_cast<__m128i*>(row), v);
        return;
    }
#endif
    put_bytes(row, t.data() + c0, static_cast<std::size_t>(have));
    std::memset(row + have, ' ', static_cast<std::size_t>(tile_cols - have));
}

// Texts as blank-padded rows of a char array of `pages` pages of r rows and
// `width` columns: text j goes to row j mod r of page j / r, its byte k to
// column k. One thread: the walk that finds the texts takes as long as the
// writing, and a team on the writing alone lost to one thread on two cores.
template <bool Slack, class Text> void write_text_rows(char* out, long r, long pages, long width, const Text& text)
{
    if (r == 0 || width == 0)
        return;
    const long blocks_per_page = (r + tile_rows - 1) / tile_rows;
    alignas(16) char tile[tile_rows * tile_cols];
    for (long b = 0; b < blocks_per_page * pages; ++b) {
        const long page = b / blocks_per_page, first = (b % blocks_per_page) * tile_rows;
        const long count = std::min(tile_rows, r - first);
        const long text0 = page * r + first;
        char* const base = out + page * r * width + first;
        for (long c0 = 0; c0 < width; c0 += tile_cols) {
            for (long i = 0; i < count; ++i)
                fill_tile_row<Slack>(tile + i * tile_cols, text(text0 + i), c0);
            write_tile(tile, count, std::min(tile_cols, width - c0), base + c0 * r, r);
        }
    }
}

// Columns of a string array become pages: string j goes to row j mod r of
// page j / r, padded with blanks on the right.
void string_array_to_char(const matrix<std::string>& s, zo_obj& result)
{
    if (s.numel() == 1 && s[0].empty()) {
        result = zo_obj(tc_char, std::make_shared<matrix<char>>(0, 0));
        return;
    }
    long width = 0;
    for (const std::string& t : s)
        width = std::max(width, static_cast<long>(t.size()));
    dim_vec d = s.dims();
    d[1] = width;
    if (s.cols() != 1)
        d.insert(d.begin() + 2, s.cols());
    auto m = std::make_shared<matrix<char>>(d, uninitialized);
    const long r = s.rows();
    write_text_rows<false>(m->data(), r, r == 0 ? 0 : s.numel() / r, width,
                           [&](long j) { return std::string_view(s[j]); });
    result = zo_obj(tc_char, std::move(m));
}

// The bytes of many short texts gathered end to end, each text found by its
// end offset: a second walk then reads them in order, not from the scattered
// blocks of the values that held them. Sixteen bytes after the last text
// may be read (fill_tile_row's slack).
class gathered_texts {
public:
    static constexpr std::size_t slack = 16;
    explicit gathered_texts(std::size_t texts, std::size_t bytes_guess) : ends_(texts), bytes_(bytes_guess + slack) {}
    void add(std::size_t i, const char* p, std::size_t n)
    {
        if (used_ + n + slack > bytes_.size()) {
            frame::scratch<char> more(std::max(2 * bytes_.size(), used_ + n + slack));
            std::memcpy(more.data(), bytes_.data(), used_);
            bytes_ = std::move(more);
        }
        put_bytes(bytes_.data() + used_, p, n);
        used_ += n;
        ends_[i] = used_;
    }
    std::string_view operator[](std::size_t i) const
    {
        const std::size_t from = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(bytes_.data() + from, ends_[i] - from);
    }

private:
    frame::scratch<std::size_t> ends_;
    frame::scratch<char> bytes_;
    std::size_t used_ = 0;
};

// One row per element in the cell's linear order. The elements are checked
// and their bytes gathered in one walk over the cell.
void cellstr_to_char(const cell_array& c, zo_obj& result)
{
    const long rows = c.numel();
    gathered_texts texts(static_cast<std::size_t>(rows), static_cast<std::size_t>(rows) * 16 + 64);
    long width = 0;
    for (long i = 0; i < rows; ++i) {
        // Each element's value and payload lie in blocks of their own: the
        // value is asked for two steps ahead, its payload one step ahead.
        if (i + 2 * prefetch_distance < rows)
            __builtin_prefetch(c[i + 2 * prefetch_distance].get());
        if (i + prefetch_distance < rows)
            if (const W& next = c[i + prefetch_distance])
                __builtin_prefetch(next->payload.get());
        const W& e = c[i];
        if (!e || e->type != tc_char)
            frame::user_error(text_msg::char_cell_elements);
        const auto& row = e->get<matrix<char>>();
        if (row.ndims() != 2 || row.rows() > 1)
            frame::user_error(text_msg::char_cell_elements);
        texts.add(static_cast<std::size_t>(i), row.data(), static_cast<std::size_t>(row.numel()));
        width = std::max(width, row.cols());
    }
    auto m = std::make_shared<matrix<char>>(dim_vec{rows, width}, uninitialized);
    write_text_rows<true>(m->data(), rows, 1, width, [&](long i) { return texts[static_cast<std::size_t>(i)]; });
    result = zo_obj(tc_char, std::move(m));
}

// An anonymous handle's text starts at its '@' (a text without one is kept
// whole); only the first line counts.
void handle_to_char(const function_handle& f, Outs& out)
{
    std::string text = f.data();
    if (f.type() == 0) {
        const std::size_t at = text.find('@');
        if (at != std::string::npos)
            text.erase(0, at);
    }
    const std::size_t nl = text.find('\n');
    if (nl != std::string::npos)
        text.resize(nl);
    out[0] = std::make_shared<zo_obj>(text.c_str(), tc_char);
}

} // namespace
} // namespace zenvol
