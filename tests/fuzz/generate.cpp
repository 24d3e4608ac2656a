/*
 * Turns the fuzzer's bytes into arguments for a builtin. argument reads one byte to choose between
 * a value built directly in memory, an option word, an expression from the input and a fixed host
 * expression; the last two run in the session, where they see what the prelude defined. All draws
 * take their bytes from one shared reader, so each choice decides what the later bytes mean.
 * Changing the order of reads, a modulus or the length of a table therefore gives saved inputs
 * another meaning.
 */
#include "generate.hpp"

#include <cmath>
#include <cstring>
#include <limits>

namespace zv::fuzz {

using namespace zenvol;

// The newline is consumed but not returned. When the limit ends the line instead, the rest of it,
// newline included, stays for the next read.
std::string byte_reader::line(std::size_t limit)
{
    std::string s;
    while (n_ && s.size() < limit) {
        char c = static_cast<char>(byte());
        if (c == '\n')
            break;
        s += c;
    }
    return s;
}

// The first byte read is the lowest: 01 02 gives 0x0201, or 513. At most 8 bytes fit, as a larger
// shift would be undefined.
std::uint64_t byte_reader::bits(int bytes)
{
    std::uint64_t v = 0;
    for (int k = 0; k < bytes; ++k)
        v |= static_cast<std::uint64_t>(byte()) << (8 * k);
    return v;
}

namespace {

constexpr long max_elements = 64;
// Arguments start at depth 0, and a container drawn at depth 2 is the last that may hold further
// drawn values.
constexpr int max_depth = 3;

// Values where arithmetic, conversion and formatting change behaviour.
double special_double(std::uint8_t k)
{
    static const double table[] = {
        std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
        -0.0,
        0.0,
        1.0,
        -1.0,
        0.5,
        -2.5,
        1.5,
        std::numeric_limits<double>::max(),
        std::numeric_limits<double>::lowest(),
        std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::min(),
        std::numeric_limits<double>::epsilon(),
        9007199254740992.0,  // 2^53
        9007199254740993.0,  // rounds to 2^53
        9223372036854775808.0,  // 2^63
        -9223372036854775808.0, // -2^63
        18446744073709551616.0, // 2^64
        2147483648.0,
        -2147483649.0,
        4294967296.0,
        1e15 + 0.3,
        3.141592653589793,
        127.5,
        -128.5,
        255.0,
        256.0,
        65535.0,
        1e300,
        -1e-300,
    };
    return table[k % (sizeof table / sizeof table[0])];
}

// The sums are made in int for the narrow types, hence the casts back. For unsigned types -1 wraps
// to the maximum, so that value comes up twice as often.
template <class T> T special_integer(std::uint8_t k)
{
    switch (k % 8) {
    case 0: return std::numeric_limits<T>::min();
    case 1: return std::numeric_limits<T>::max();
    case 2: return static_cast<T>(std::numeric_limits<T>::min() + 1);
    case 3: return static_cast<T>(std::numeric_limits<T>::max() - 1);
    case 4: return T(0);
    case 5: return T(1);
    case 6: return static_cast<T>(-1);
    default: return T(2);
    }
}

// Of the 256 first bytes, 64 pick from the table of special values, 8 take a raw bit pattern and
// the rest give -56 to 127: byte 130 becomes 2.
double draw_double(byte_reader& in)
{
    std::uint8_t b = in.byte();
    if (b < 64)
        return special_double(b);
    if (b < 72) { // any bit pattern, NaN payloads and all
        std::uint64_t u = in.bits(8);
        double d;
        std::memcpy(&d, &u, sizeof d);
        return d;
    }
    return static_cast<double>(static_cast<int>(b) - 128); // small integers, most often sizes and indices
}

// bool and char are integral types too, so their branches must come before the general integer
// one. There, bytes from 48 up give -80 to 127, and the negative ones wrap for unsigned types:
// byte 127 is -1, which is 255 as uint8.
template <class T> T draw(byte_reader& in)
{
    if constexpr (std::is_same_v<T, bool>) {
        return in.byte() & 1;
    } else if constexpr (std::is_same_v<T, char>) {
        return static_cast<char>(in.byte()); // any byte, non-ASCII and invalid UTF-8 included
    } else if constexpr (std::is_integral_v<T>) {
        std::uint8_t b = in.byte();
        if (b < 32)
            return special_integer<T>(b);
        if (b < 48) {
            std::uint64_t u = in.bits(sizeof(T));
            T v;
            std::memcpy(&v, &u, sizeof v);
            return v;
        }
        return static_cast<T>(static_cast<int>(b) - 128);
    } else if constexpr (is_complex_v<T>) {
        using R = typename T::value_type;
        // Two statements fix the order of the reads. As arguments of one constructor call they
        // could be evaluated in either order, and the same input could give different values under
        // different compilers.
        R re = static_cast<R>(draw_double(in));
        R im = static_cast<R>(draw_double(in));
        return T(re, im);
    } else {
        return static_cast<T>(draw_double(in));
    }
}

// With an empty word list every first byte leads to raw text of 0 to 7 bytes, which need not be
// valid UTF-8.
std::string draw_text(byte_reader& in, const std::vector<std::string>& words)
{
    std::uint8_t b = in.byte();
    if (b < 96 && !words.empty())
        return words[b % words.size()];
    std::size_t n = b % 8;
    std::string s;
    for (std::size_t k = 0; k < n; ++k)
        s += static_cast<char>(in.byte());
    return s;
}

long count_of(const dim_vec& d)
{
    long n = 1;
    for (long x : d)
        n *= x;
    return n;
}

// Shapes: scalars and small arrays mostly, empties of every orientation,
// N-d arrays, and empties with extents no allocation could hold.
dim_vec draw_dims(byte_reader& in, bool two_d)
{
    std::uint8_t b = in.byte();
    auto small = [&](int m) { return static_cast<long>(in.byte() % m); };
    dim_vec d;
    switch (b % 12) {
    case 0:
    case 1: d = {1, 1}; break;
    case 2: d = {0, 0}; break;
    case 3: d = {1, 0}; break;
    case 4: d = {0, 1 + small(4)}; break;
    case 5: d = {1, 1 + small(8)}; break;
    case 6: d = {1 + small(8), 1}; break;
    case 7:
    case 8: d = {1 + small(4), 1 + small(4)}; break;
    // Braced lists are evaluated from left to right, so the extents take their bytes in a fixed
    // order.
    case 9: d = {1 + small(3), 1 + small(3), 1 + small(3)}; break;
    case 10: d = {1 + small(2), small(3), 1 + small(2), 2}; break;
    default: { // huge extents beside a zero
        // The bits tested below come from the byte that chose this case: 11 gives {0, huge}, while
        // 59 (0x3b) has both bits set and gives {huge, 0, 3}. The zero keeps the element count at
        // 0.
        static const long huge[] = {1L << 31, (1L << 40) + 1, 1000000007L, 1L << 53};
        d = {0, huge[small(4)]};
        if (b & 0x10)
            std::swap(d[0], d[1]);
        if (b & 0x20)
            d.push_back(3);
    }
    }
    // Sparse matrices have two extents. Cutting comes before counting, so the limit applies to the
    // shape that is returned.
    if (two_d && d.size() > 2)
        d.resize(2);
    if (count_of(d) > max_elements)
        d = {1, 1};
    return d;
}

// code must be the class number that belongs to matrix<T>, since readers choose the payload's type
// by it.
template <class T> W dense(byte_reader& in, int code)
{
    dim_vec d = draw_dims(in, false);
    auto* m = new matrix<T>(d);
    for (long k = 0; k < m->numel(); ++k)
        (*m)[k] = draw<T>(in);
    return std::make_shared<zo_obj>(code, m);
}

template <class T> W sparse(byte_reader& in, int code)
{
    std::uint8_t b = in.byte();
    long rows, cols;
    if (b % 4 == 3) { // a tall or wide shape far beyond memory, holding a few elements
        static const long big[] = {1L << 31, 1000000007L, 1L << 40, 4097};
        rows = big[in.byte() % 4];
        cols = 1 + in.byte() % 3;
        // Makes the shape wide instead of tall. The cap on columns has to follow the swap, which
        // can move a huge extent into cols.
        if (b & 0x10)
            std::swap(rows, cols);
        if (cols > 4097)
            cols = 4097; // the column starts are allocated
    } else {
        dim_vec d = draw_dims(in, true);
        rows = d[0];
        cols = d[1];
    }
    std::vector<triplet<T>> t;
    // An empty shape gets no elements, which also avoids a remainder by zero below. Positions are
    // neither sorted nor checked for repeats, so the constructor may receive the same one twice.
    long n = rows > 0 && cols > 0 ? in.byte() % 9 : 0;
    for (long k = 0; k < n; ++k) {
        // One byte reaches every row of a small shape; taller ones take four bytes, which cover
        // rows below 2^32. Counting from the end goes beyond that: with 2^40 rows, 5 becomes 2^40
        // - 6.
        long r = static_cast<long>(in.bits(rows > 255 ? 4 : 1) % static_cast<std::uint64_t>(rows));
        long c = static_cast<long>(in.byte() % static_cast<std::uint64_t>(cols));
        if (b & 0x40 && rows > 1)
            r = rows - 1 - r; // reach the last rows of a huge shape too
        t.push_back({r, c, draw<T>(in)});
    }
    return std::make_shared<zo_obj>(code, new sparse_matrix<T>(t, rows, cols));
}

} // namespace

W generator::value(int depth)
{
    std::uint8_t kind = in.byte();
    // Besides cells and structs this stops host values, as some of those expressions build cells
    // too.
    if (depth >= max_depth && kind % 26 >= 20 && kind % 26 <= 22)
        kind = 8; // nesting ends with a double
    switch (kind % 26) {
    case 0: return dense<int8>(in, tc_int8);
    case 1: return dense<int16>(in, tc_int16);
    case 2: return dense<int32>(in, tc_int32);
    case 3: return dense<int64>(in, tc_int64);
    case 4: return dense<uint8>(in, tc_uint8);
    case 5: return dense<uint16>(in, tc_uint16);
    case 6: return dense<uint32>(in, tc_uint32);
    case 7: return dense<uint64>(in, tc_uint64);
    case 8:
    case 23: return dense<double>(in, tc_double);
    case 9: return dense<single>(in, tc_single);
    case 10: return dense<complex_double>(in, tc_complex_double);
    case 11: return dense<complex_single>(in, tc_complex_single);
    case 12:
    case 24: return dense<char>(in, tc_char);
    case 13: return dense<logical>(in, tc_logical);
    case 14: return sparse<double>(in, tc_sparse_double);
    case 15: return sparse<single>(in, tc_sparse_single);
    case 16: return sparse<complex_double>(in, tc_sparse_complex_double);
    case 17: return sparse<complex_single>(in, tc_sparse_complex_single);
    case 18: return sparse<logical>(in, tc_sparse_logical);
    case 19:
    case 25: {
        dim_vec d = draw_dims(in, false);
        auto* m = new matrix<std::string>(d);
        for (long k = 0; k < m->numel(); ++k)
            (*m)[k] = draw_text(in, words);
        return std::make_shared<zo_obj>(tc_string, m);
    }
    case 20: {
        dim_vec d = draw_dims(in, false);
        // Each element may be a container itself, so the size is held far below that of plain
        // arrays: three levels of 8 make at most 512 innermost elements.
        if (count_of(d) > 8)
            d = {1, 2};
        auto c = std::make_shared<cell_array>(d); // owned at once: drawing an element may throw
        for (long k = 0; k < c->numel(); ++k)
            (*c)[k] = value(depth + 1);
        return std::make_shared<zo_obj>(tc_cell, std::move(c));
    }
    case 21: {
        static const dim_vec shapes[] = {{1, 1}, {1, 1}, {1, 2}, {2, 1}, {0, 0}, {1, 0}};
        auto s = std::make_shared<structure>(shapes[in.byte() % 6]);
        static const char* names[] = {"a", "b", "x", "Name", "f1", "data"};
        int fields = in.byte() % 4;
        for (int f = 0; f < fields; ++f) {
            // The same name can be drawn twice, and the call is then made for a field that exists.
            // The reference is used up before the next field is created, and the recursion builds
            // other values, not this struct.
            matrix<W>& t = s->create_field_table(names[in.byte() % 6]);
            for (long k = 0; k < t.numel(); ++k)
                t[k] = value(depth + 1);
        }
        return std::make_shared<zo_obj>(tc_struct, s);
    }
    default: return host_value();
    }
}

// Varies case, length and class to test how builtins match options. One byte decides it all: the
// low two bits choose the case, with 3 turning "rows" into "RoWs". Only ASCII letters change.
W generator::option_word()
{
    std::string w = words.empty() ? std::string("rows") : words[in.byte() % words.size()];
    std::uint8_t how = in.byte();
    switch (how % 4) {
    case 1:
        for (char& c : w)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        break;
    case 2:
        for (char& c : w)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        break;
    case 3:
        for (std::size_t k = 0; k < w.size(); k += 2)
            if (w[k] >= 'a' && w[k] <= 'z')
                w[k] = static_cast<char>(w[k] - 'a' + 'A');
        break;
    default: break;
    }
    // The prefix has at least one character and is shorter than the word: for "descend" and 0x50,
    // 1 + 2 % 6 leaves "des". A one-letter word is skipped, as the remainder would be by zero.
    if (how & 0x10 && w.size() > 1)
        w.resize(1 + (how >> 5) % (w.size() - 1)); // a prefix
    if (how & 0x08)
        return std::make_shared<zo_obj>(w);  // string scalar
    // Passed as a C string, so a word containing a zero byte ends there; the string form above
    // gets the whole word.
    return std::make_shared<zo_obj>(w.c_str(), tc_char);
}

// Text that fails to parse or run, or leaves no value, still yields an argument through the
// fallback. A std::bad_alloc is caught here as well, whereas one thrown while building a value
// directly ends the input. The result is wrapped in a new object, apart from the one the session
// holds.
W generator::expression(const std::string& text)
{
    try {
        session.run(text);
        const auto& r = session.last_results();
        if (!r.empty() && r.back().value)
            return std::make_shared<zo_obj>(*r.back().value);
    } catch (const std::exception&) {
    }
    return zo_obj::create_from_nullptr(tc_double);
}

// Values only the host makes, through its constructors.
W generator::host_value()
{
    static const char* forms[] = {
        "@sin",
        "make_function_handle('@(x) x+1', 0)",
        "make_function_handle('nosuch', 1)",
        "make_object('Base')",
        "make_object('Shape')",
        "make_object('Point')",
        "make_object('Plain')",
        "make_object('bank.Account')",
        "make_extern()",
        "make_categorical({'a', 'b', 'a'})",
        "make_categorical({'b'; ''; 'a'}, {'a', 'b', 'c'})",
        "make_categorical(cell(0, 2))",
        "make_categorical({'x', 'y'; 'y', 'x'})",
        "table([1;2;3], {'a';'b';'c'})",
        "table([1;2], {'a';'b'}, 'VariableNames', {'x','y'}, 'RowNames', {'r1','r2'})",
        "table(zeros(0,1))",
        "table([1 2;3 4], [true;false])",
        "timetable(duration([1;2], 0, 0), [5;6])",
        "timetable(datetime([\"2020-01-01\";\"2021-03-04\"]), [1;2], 'VariableNames', {'v'})",
        "datetime(\"2020-01-01\")",
        "datetime([\"2020-02-29\" \"1999-12-31\"], 'TimeZone', 'Asia/Tokyo', 'Format', 'yyyy-MM-dd')",
        "datetime(\"2000-01-01 12:30:00\", 'TimeZone', 'UTC')",
        "duration([1 2 3], 0, 0)",
        "duration(NaN, 0, 0)",
        "duration([Inf; -1], 30, 0.5)",
        "calendarDuration(1, 2, 3)",
        "calendarDuration([1; NaN], 0, 0)",
        "calendarDuration(0, 1, 2, 3, 4, 5)",
        "timerange(duration(0,0,1), duration(0,0,2))",
        "timerange(datetime(\"2020-01-01\"), datetime(\"2021-01-01\"), 3)",
        "make_struct('a', 1, 'b', 'x')",
        "make_string({'a', ''; 'bc', 'd'})",
        "make_char({'ab', 'c'})",
        "{'abc', 'de'; 'f', ''}",
        "{\"s\", 1, {}}",
    };
    // One byte picks the form, so entries beyond 256 would be out of reach.
    constexpr std::size_t n = sizeof forms / sizeof forms[0];
    return expression(forms[in.byte() % n]);
}

// arg_expression has to stay below 8 and differ from 3, 6 and 7 to have a case of its own. Its
// text runs to the next newline, and the following argument starts after it.
W generator::argument()
{
    std::uint8_t kind = in.byte();
    switch (kind % 8) {
    case 3:
    case 7: return option_word();
    case arg_expression: return expression(in.line());
    case 6: return host_value();
    default: return value(0);
    }
}

} // namespace zv::fuzz
