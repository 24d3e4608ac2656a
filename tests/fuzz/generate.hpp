#pragma once
// Turns the fuzzer's bytes into the arguments of one call.
//
// An input is
//
//   NAME '\n' PRELUDE '\n' SHAPE ARG...
//
// NAME picks the builtin (a registered name as it is; any other text picks
// one by its hash). PRELUDE is a zv program run first in a fresh session
// (its errors are ignored): the variables it makes are there for the
// arguments written as text. SHAPE is one byte for the argument count
// (0 to 5) and one for the output slots; each ARG starts with a byte that
// says how the value is made: drawn from the bytes that follow (any array
// class, sparse, cell, struct, string, with special elements and odd
// shapes), an option word of the dictionary (case changed, cut to a
// prefix), a zv expression up to '\n', or a constructor of the classes that
// only the host builds (objects, handles, categorical, table, timetable,
// the time classes). The bytes run out gracefully: every read past the end
// gives 0.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "session.hpp"
#include "zenvol/zenvol.hpp"

namespace zv::fuzz {

class byte_reader {
public:
    byte_reader(const std::uint8_t* data, std::size_t size) : p_(data), n_(size) {}
    std::uint8_t byte()
    {
        if (!n_)
            return 0;
        --n_;
        return *p_++;
    }
    // Bytes up to '\n' (not kept) or the end, at most limit of them.
    std::string line(std::size_t limit = 512);
    std::uint64_t bits(int bytes);
    bool empty() const { return n_ == 0; }

private:
    const std::uint8_t* p_;
    std::size_t n_;
};

// Argument kinds a seed writes: an expression (zv text up to '\n').
constexpr std::uint8_t arg_expression = 4;

struct generator {
    zv::session& session;
    const std::vector<std::string>& words;
    byte_reader& in;

    // One argument (never null; an expression that fails gives []).
    zenvol::W argument();
    // A value drawn from the bytes; depth bounds the nesting of cells and structs.
    zenvol::W value(int depth);

private:
    zenvol::W option_word();
    zenvol::W expression(const std::string& text);
    zenvol::W host_value();
};

} // namespace zv::fuzz
