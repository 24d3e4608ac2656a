// sort of a cell of char rows. The texts are read where they lie and ordered
// by keys of their first eight bytes, compared in full only where those tie.
//
// Texts spend few of a byte's values (digits, letters), so their leading
// bytes are packed first: each of the eight byte places becomes the rank of
// its byte among the values that place takes in the slice, in as few bits as
// those values need. The order stays (the places compare in turn, each by
// rank), the key's leading bits are no longer alike (a sort by leading bits
// would find long runs of keys that share them), and with the position beside
// it the key often fits one word.
//
// A text of at most eight bytes is made again from its key, in the result's
// order: sharing the input's payload would touch it there, out of the caches
// (a long cell's payloads lie in its own order), which costs more than making
// it. Longer texts share the input's payloads.
#include <algorithm>
#include <atomic>
#include <bit>
#include <numeric>
#include <string_view>

#include "frame/loops.hpp"
#include "sort/dense.hpp"
#include "sort/text_cells.hpp"
#include "zenvol/text_values.hpp"

namespace zenvol::sorting {

namespace {

// The bytes of a cell element that is a char row (or an empty char array);
// false for anything else.
bool text_of(const W& e, std::string_view& text)
{
    if (!e || e->type != tc_char)
        return false;
    const auto& m = e->get<matrix<char>>();
    if (m.ndims() != 2 || m.rows() > 1)
        return false;
    text = std::string_view(m.data(), static_cast<std::size_t>(m.numel()));
    return true;
}

// A text's first eight bytes, big-endian and zero padded: their order as
// unsigned words is the texts' byte order up to the ninth byte.
std::uint64_t leading_word(std::string_view t)
{
    const std::size_t n = std::min<std::size_t>(8, t.size());
    std::uint64_t k = 0;
    for (std::size_t b = 0; b < n; ++b)
        k = (k << 8) | static_cast<unsigned char>(t[b]);
    return n == 0 ? 0 : k << (8 * (8 - n));
}

// The eight byte places of the leading words of one slice, each as the rank
// of its byte among the values the place takes, in fields from the first
// place down; `bits` in all (a place of one value takes none).
class packed_places {
public:
    packed_places(const std::uint64_t* lead, long len, long stride)
    {
        bool seen[8][256] = {};
        for (long i = 0; i < len; ++i) {
            const std::uint64_t w = lead[i * stride];
#pragma GCC unroll 8
            for (int j = 0; j < 8; ++j)
                seen[j][(w >> (56 - 8 * j)) & 0xff] = true;
        }
        bits = 0;
        for (int j = 7; j >= 0; --j) {
            int values = 0;
            for (int b = 0; b < 256; ++b)
                if (seen[j][b]) {
                    rank_[j][b] = static_cast<std::uint8_t>(values);
                    byte_[j][values++] = static_cast<std::uint8_t>(b);
                }
            shift_[j] = bits;
            width_[j] = std::bit_width(static_cast<unsigned>(values - 1));
            bits += width_[j];
        }
    }
    std::uint64_t pack(std::uint64_t w) const
    {
        std::uint64_t p = 0;
#pragma GCC unroll 8
        for (int j = 0; j < 8; ++j)
            p |= std::uint64_t(rank_[j][(w >> (56 - 8 * j)) & 0xff]) << shift_[j];
        return p;
    }
    // The text of at most eight bytes whose packed word is p.
    std::string_view unpack(std::uint64_t p, std::size_t length, char* bytes) const
    {
        for (std::size_t j = 0; j < length; ++j)
            bytes[j] = static_cast<char>(byte_[j][(p >> shift_[j]) & ((1u << width_[j]) - 1)]);
        return std::string_view(bytes, length);
    }
    int bits;

private:
    std::uint8_t rank_[8][256];
    std::uint8_t byte_[8][256];
    int shift_[8], width_[8];
};

// The low bits of a text's key: its position in the slice, above a length
// code, the length itself up to eight bytes (the key then holds the whole
// text) and `long_text` beyond. Keys of one packed word stay in position order.
constexpr std::uint64_t long_text = 9;
constexpr int length_bits = 4;
std::uint64_t position_bits(long i, std::size_t length)
{
    return (static_cast<std::uint64_t>(i) << length_bits) | std::min<std::uint64_t>(length, long_text);
}

// A key as one word: packed word, position, length code, from the top; or
// as two: the packed word in its top bits, the position and code below.
struct word_keys {
    int low; // bits below the packed word
    std::uint64_t packed(std::uint64_t k) const { return k >> low; }
    std::uint64_t low_part(std::uint64_t k) const { return k; }
};
struct wide_keys {
    int spare; // bits below the packed word in the high half
    std::uint64_t packed(const wide_key& k) const { return spare == 64 ? 0 : k.hi >> spare; }
    std::uint64_t low_part(const wide_key& k) const { return k.lo; }
};

template <class Keys, class K> long position_of(const Keys& keys, const K& k, long position_mask)
{
    return static_cast<long>((keys.low_part(k) >> length_bits) & position_mask);
}
template <class Keys, class K> std::uint64_t length_code(const Keys& keys, const K& k)
{
    return keys.low_part(k) & ((1u << length_bits) - 1);
}

// The sorted keys of one slice out: runs of one packed word put in the texts'
// byte order (stably; texts of one length of at most eight bytes that share
// it are equal already), then B's elements and I.
template <class Keys, class K> struct slice_out {
    const Keys& keys;
    const packed_places& places;
    long position_mask;
    bool ascending;
    std::uint64_t flip; // the packed bits that descending keys complement

    void order_ties(K* k, long len, const std::string_view* texts, long stride) const
    {
        auto pos = [&](const K& x) { return position_of(keys, x, position_mask); };
        auto text = [&](const K& x) { return texts[pos(x) * stride]; };
        for (long a = 0; a < len;) {
            long b = a + 1;
            while (b < len && keys.packed(k[b]) == keys.packed(k[a]))
                ++b;
            const std::uint64_t code = length_code(keys, k[a]);
            const bool equal = code < long_text &&
                               std::all_of(k + a, k + b, [&](const K& x) { return length_code(keys, x) == code; });
            if (b - a > 1 && !equal)
                std::stable_sort(k + a, k + b, [&](const K& x, const K& y) {
                    return ascending ? text(x).compare(text(y)) < 0 : text(y).compare(text(x)) < 0;
                });
            a = b;
        }
    }

    // dst[i * stride] for i in [from, to): a text of at most eight bytes made
    // from its key (the one before it shared where they are equal), a longer
    // one sharing the input's payload.
    void write(const K* k, long from, long to, const W* src, W* dst, double* idx, long stride) const
    {
        for (long i = from; i < to; ++i) {
            const long p = position_of(keys, k[i], position_mask);
            const std::uint64_t code = length_code(keys, k[i]);
            W& d = dst[i * stride];
            if (code == long_text) {
                d = make_value(*src[p * stride]);
            } else if (i > from && length_code(keys, k[i - 1]) == code && keys.packed(k[i - 1]) == keys.packed(k[i])) {
                d = make_value(*dst[(i - 1) * stride]);
            } else {
                char bytes[8];
                d = make_char_row(places.unpack(keys.packed(k[i]) ^ flip, static_cast<std::size_t>(code), bytes));
            }
            if (idx)
                idx[i * stride] = static_cast<double>(p + 1);
        }
    }
};

template <class Keys, class K>
void finish_slice(const Keys& keys, K* k, long len, const packed_places& places, bool ascending, std::uint64_t flip,
                  const std::string_view* texts, const W* src, W* dst, double* idx, long stride)
{
    const long position_mask = (long(1) << std::bit_width(static_cast<unsigned long>(len))) - 1;
    const slice_out<Keys, K> out{keys, places, position_mask, ascending, flip};
    out.order_ties(k, len, texts, stride);
    // On the calling thread: values made on a helper would be freed on the
    // caller, into the caller's lists of small blocks, and the helper would
    // take fresh pages for every call.
    out.write(k, 0, len, src, dst, idx, stride);
}

// A short slice by comparisons, its texts copied.
void sort_short_slice(const std::string_view* texts, long len, long stride, bool ascending, W* dst, double* idx)
{
    std::int64_t pos[keyed_floor];
    std::iota(pos, pos + len, std::int64_t(0));
    auto text = [&](std::int64_t p) { return texts[p * stride]; };
    std::stable_sort(pos, pos + len, [&](std::int64_t x, std::int64_t y) {
        return ascending ? text(x).compare(text(y)) < 0 : text(y).compare(text(x)) < 0;
    });
    for (long i = 0; i < len; ++i) {
        dst[i * stride] = make_char_row(text(pos[i]));
        if (idx)
            idx[i * stride] = static_cast<double>(pos[i] + 1);
    }
}

// One slice of len texts, stride apart, from its first: sorted into the
// elements of dst (and idx) at the same places.
void sort_slice_of_texts(const std::string_view* texts, const std::uint64_t* lead, long len, long stride, bool ascending,
                         slice_scratch& s, const W* src, W* dst, double* idx)
{
    if (len < keyed_floor) {
        sort_short_slice(texts, len, stride, ascending, dst, idx);
        return;
    }
    const packed_places places(lead, len, stride);
    const std::uint64_t flip = ascending ? 0 : places.bits == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << places.bits) - 1;
    const int low = std::bit_width(static_cast<unsigned long>(len)) + length_bits;
    if (places.bits + low <= 64) {
        s.words.resize(static_cast<std::size_t>(len));
        std::uint64_t* k = s.words.data();
        for (long i = 0; i < len; ++i)
            k[i] = ((places.pack(lead[i * stride]) ^ flip) << low) | position_bits(i, texts[i * stride].size());
        s.sorter(k, static_cast<std::size_t>(len));
        finish_slice(word_keys{low}, k, len, places, ascending, flip, texts, src, dst, idx, stride);
    } else {
        s.wide.resize(static_cast<std::size_t>(len));
        wide_key* k = s.wide.data();
        const int spare = 64 - places.bits;
        for (long i = 0; i < len; ++i) {
            const std::uint64_t p = places.pack(lead[i * stride]) ^ flip;
            k[i] = wide_key{position_bits(i, texts[i * stride].size()), spare == 64 ? 0 : p << spare};
        }
        s.sorter(k, static_cast<std::size_t>(len));
        finish_slice(wide_keys{spare}, k, len, places, ascending, flip, texts, src, dst, idx, stride);
    }
}

} // namespace

bool sort_text_cell(const zo_obj& a, Outs& out, long dim, bool ascending)
{
    const auto& cell = a.get<cell_array>();
    const long n = cell.numel();
    // Each text read once, where it lies: its bytes and its leading word.
    frame::scratch<std::string_view> texts;
    frame::scratch<std::uint64_t> leading;
    texts.resize(static_cast<std::size_t>(n));
    leading.resize(static_cast<std::size_t>(n));
    std::atomic<bool> all_texts{true};
    frame::split_among_team(
        n,
        [&](long from, long to) {
            for (long k = from; k < to; ++k) {
                if (!text_of(cell[k], texts[k])) {
                    all_texts = false;
                    return;
                }
                leading[k] = leading_word(texts[k]);
            }
        },
        frame::loop_kind::gathering);
    if (!all_texts)
        return false;

    const slice_geometry g(cell.dims(), dim);
    const long slices = g.inner * g.outer, len = g.len, inner = g.inner;
    matrix<double>* index = index_output(out, cell.dims());
    auto result = make_payload<cell_array>(cell.dims(), W());
    slice_scratch s;
    for (long q = 0; q < slices && len > 0; ++q) {
        const long base = (q / inner) * inner * len + q % inner;
        sort_slice_of_texts(texts.data() + base, leading.data() + base, len, inner, ascending, s, cell.data() + base,
                            result->data() + base, index ? index->data() + base : nullptr);
    }
    out[0] = std::make_shared<zo_obj>(tc_cell, std::move(result));
    return true;
}

} // namespace zenvol::sorting
