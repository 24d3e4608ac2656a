#pragma once
// zvbase: helpers for builtins.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "zenvol/zenvol.hpp"
#include "zenvol/text.hpp"

namespace zenvol {

// ---- class metadata ------------------------------------------------------------

// The metadata of an object (19, 20), or of the class that a char row or
// string scalar names (full or short name); null when there is none.
std::shared_ptr<object_meta> get_classdef_meta(const V& value);
std::shared_ptr<object_meta> get_classdef_meta(const zo_obj& value);
std::shared_ptr<object_meta> get_classdef_meta(long classid);

// Stand-in only: the classes the host knows by name. Registering gives the
// class a classid when it has none; a class of the same full name is replaced.
void register_classdef(const std::shared_ptr<object_meta>& meta);
void unregister_classdef(const std::string& fullname) noexcept;

// Calls the function in args[0] with the arguments args[1..] and the output
// slots out: a function handle carrying a native callable calls it; a named
// handle, a char row or a string scalar calls the registered builtin of that
// name. An unknown name or an anonymous handle without a callable throws
// std::invalid_argument; the function's own failures pass through.
void feval(Ins& args, Outs& out);

namespace internal {

// ---- shapes ----------------------------------------------------------------------

// The dimension vector of any value with a shape; 0, 21 and 22 throw std::invalid_argument.
dim_vec getDimVec(const zo_obj& value);
inline dim_vec getDimVec(const V& value) { return getDimVec(*value); }
long getDim(const V& value);

// From the payload's element count; a value without payload (type 0) is empty.
bool is_scalar(const V& value);
bool is_empty(const V& value);
// Two-dimensional with one row or one column (a scalar and 1x0 are, 0x0 is not).
bool is_vector(const V& value);
// 0-based positions of a value of 1-based indices: integer-valued real
// numbers (codes 1-10) or the true positions of a logical value. n > 0
// refuses an index outside 1..n; n == 0 checks no range. Fractions, NaN,
// infinities and other classes throw std::invalid_argument.
std::vector<long> as_index_vector(const V& value, long n);
// The char row ":".
bool is_colon(const zo_obj& value);
bool is_colon(const V& value);
// Any char array, string array or cell of char vectors (empty ones too).
bool isCharArrayOrStringArrayOrCharCellArray(const V& value);

// The dimensions that size arguments ask for, from in[first] on.
// first == 0 (constructors): none -> [1 1], one scalar n -> [n n], else the
// list; negatives -> 0; normalised. first >= 1 (size(A, d...)): the list as
// given, one scalar -> [d], nothing clamped. Non-integer, NaN, Inf or
// non-numeric arguments throw std::invalid_argument.
dim_vec get_input_dims(const Ins& in, int first);

// Every element of a real numeric or logical value (1..10, 14) as a double;
// any other class throws std::invalid_argument.
std::vector<double> as_real_numbers(const zo_obj& value);

// ---- names -------------------------------------------------------------------------

// Type code of a class name (case-sensitive), 0 for a text that names no class.
int type_id(const std::string& name);
// A valid variable or field name: an ASCII letter, then letters, digits and
// underscores, at most 63 characters, and no keyword of the language.
bool is_identifier(const std::string& text);

// The same set of field names, in any order.
bool has_identical_fieldnames(const structure& a, const structure& b);

// base when it is not in taken, else base_k with the smallest k >= 1 that is
// not; taken is not changed.
std::string generate_newName(const std::set<std::string>& taken, const std::string& base);

// ---- text ----------------------------------------------------------------------------

// Appends the texts of a char array (one per row; no rows: one ""), a string
// array or a cell of char vectors (one per element, storage order). At the
// first element that is not text it throws std::invalid_argument, keeping
// what it appended. The flag is accepted and ignored.
void as_string_vector(std::vector<std::string>& out, const V& value, bool flag);
void as_string_vector(std::vector<std::string>& out, const zo_obj& value, bool flag);
std::vector<std::string> as_string_vector(const V& value, bool flag);

// ---- time ------------------------------------------------------------------------------

// Two datetimes can be compared or combined unless exactly one of them has a
// time zone (a zone-less value reports the unknown zone, "Etc/Unknown").
bool are_timezones_consistent(const icu::TimeZone& a, const icu::TimeZone& b);
// Gives the datetime value the zone (its id) and the display format.
void set_datetime_timezone(const W& value, const icu::TimeZone& zone, const std::string& format);

// The default display format of datetimes, compared byte for byte.
std::string get_default_date_format();

} // namespace internal

// How a text of a time is read: kind 9 a duration, 0 a datetime; format the
// pattern ("" reads the usual forms).
struct myINFMT {
    int kind = 9;
    std::string format;
};

// The reading a format text asks for; an unusable one throws std::invalid_argument.
myINFMT check_input_format(const std::string& format);

// Milliseconds of a duration text, NaN when it is none: "hh:mm:ss[.SSS]",
// "dd:hh:mm:ss" and "mm:ss" (a leading '-' negates), or the tokens dd, hh,
// mm, ss and SSS of the record's format with literal separators.
double check_input_time_string(const std::string& text, myINFMT& how);

namespace internal {

// ---- option matching and parsers ------------------------------------------------

// flag false: ASCII case-insensitive; an exact match wins, else a non-empty
// prefix of exactly one candidate. flag true: case-sensitive whole names only.
bool strings_input_match_prefix(const std::string& text, const std::vector<std::string>& candidates, int& idx,
                                bool flag);

// Bare option words: flags and keyword groups.
class StringArgParser {
public:
    void add_option(const std::string& name);
    void add_option(const std::string& name, const std::vector<std::string>& words);
    // Every declared option is in the map: flag 1/0, group = word index (0 when absent).
    std::map<std::string, int> parse(const Ins& in, int first);
    bool is_default_value(const std::string& name) const;
    // Input position of the option's word, -1 when absent.
    long index(const std::string& name) const;

private:
    struct option {
        std::string name;
        std::vector<std::string> words; // empty: a flag
        int value = 0;
        long position = -1;
    };
    std::vector<option> options_;
};

// The 0-based variables of the table (timetable) in in[0] that the subscript
// in[1] names: a variable name or a list of names (char, string, cell of
// char vectors), 1-based positions, a logical mask or ':'. Unknown names and
// positions out of range throw std::invalid_argument.
std::vector<long> parse_vars(const Ins& in);
std::vector<long> parse_timetable_vars(const Ins& in);

// Name-value pairs.
class NameValueParser {
public:
    using value = std::variant<bool, int, V>;
    using check_fn = std::function<bool(const V&)>;

    void add_string_opt_option(const std::string& name, const std::vector<std::string>& words);
    void add_logical_option(const std::string& name, bool dflt, check_fn check = nullptr);
    void add_generic_object_option(const std::string& name, V dflt = {}, check_fn check = nullptr);

    // Pairs from in[first] to the end; word options hold the word's index
    // (0 when absent), logical ones a bool, generic ones the value.
    std::map<std::string, value> parse(const Ins& in, int first);

    bool get_logical(const std::string& name) const;
    int get_index(const std::string& name) const;
    V get_object(const std::string& name) const;
    bool is_default_value(const std::string& name) const;

private:
    enum class kind { words, logical, object };
    struct option {
        std::string name;
        kind k;
        std::vector<std::string> words;
        value current;
        value dflt;
        check_fn check;
        bool given = false;
    };
    const option& find(const std::string& name) const;
    std::vector<option> options_;
};

} // namespace internal
} // namespace zenvol
