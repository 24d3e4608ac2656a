#pragma once
// What the categorical builtins share: reading texts into category names,
// the checks on names, texts to codes, the missing mask, number texts of
// default names and the building of a result payload.
#include <cstdint>
#include <string>
#include <vector>

#include "zenvol/zenvol.hpp"

namespace zenvol {

enum category_name_mode : int { names_only = 0, drop_duplicates = 1, reject_duplicates = 2 };

// The distinct texts of a cell of char rows or a string array, trimmed first
// (texts equal after trimming are one name), ascending or in order of first
// appearance; first gets the 0-based first position of each name, index the
// 0-based name of every element.
std::vector<std::string> category_names_from_cell(const V& value, bool stable, std::vector<int64>& first,
                                                  std::vector<int64>& index);
std::vector<std::string> category_names_from_strings(const V& value, bool stable, std::vector<int64>& first,
                                                     std::vector<int64>& index);

// Refuses the empty name, "<undefined>" and "<missing>", naming the argument.
void check_category_name(const std::string& name, const std::string& argument);
// Every name checked; repeats kept, dropped (first kept) or refused.
void validate_category_names(std::vector<std::string>& names, category_name_mode mode, const std::string& argument);

// 1 + the position of the first equal name, 0 when none is equal.
std::vector<int64> text_to_category_codes(const std::vector<std::string>& texts, const std::vector<std::string>& names);
// The same by plain search: the reference of the hashed lookup.
std::vector<int64> text_to_category_codes_linear(const std::vector<std::string>& texts,
                                                 const std::vector<std::string>& names);

// How many elements ismissing finds in value (its answer for a sparse value
// is sparse).
long ismissing_count(const V& value);

// %.<precision>g without the process locale: "nan" for a NaN of either sign,
// "inf", "-inf".
std::string general_number_text(double x, int precision);
// Whether x has a decimal text through a signed 64-bit integer: an integer
// value in [-2^63, 2^63).
bool is_int64_valued(double x);

// 2 * protected + ordinal of a payload.
int categorical_type(const categorical& c);

// A categorical value of dims with the categories names (without the
// reserved entry, which is put in front here) and the codes.
zo_obj make_categorical_value(const dim_vec& dims, const std::vector<std::string>& names, int type,
                              const std::vector<int64>& codes, bool flag = false);
// A categorical value whose list already begins with the reserved entry.
zo_obj make_categorical_from_list(const dim_vec& dims, const std::vector<std::string>& list, int type, bool flag);

// A categorical value with the list (reserved entry first) and the codes,
// taken as they stand, of their shape.
zo_obj make_categorical_of_codes(const std::vector<std::string>& list, int type, matrix<int64>&& codes);

// to[i] = map[from[i]] for every code; a code outside the map becomes `outside`.
void remap_codes(const matrix<int64>& from, const std::vector<int64>& map, int64* to, int64 outside = 0);

// A char row of exactly these bytes.
W category_char_row(const std::string& text);

// The categorical payload of input k, or the user error id when it is none.
const categorical& categorical_input(const Ins& in, std::size_t k, const char* id);

} // namespace zenvol
