/*
 * Tells for each character of a text, or each number taken as a code point, whether it belongs to
 * a named category. The category name is resolved to an index, which selects an ICU pattern
 * compiled once per call and used for every text or cell. Text is classified by UTF-16 unit;
 * numbers and char arrays that are not a single text are first gathered into one UTF-8 string, and
 * the matches are mapped back to their elements. The flags come out as logical arrays, wrapped in
 * cells for array input or on request.
 */
#include <cmath>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "frame/dispatch.hpp"
#include "frame/frame.hpp"
#include "indexing/indexing.hpp"
#include "text/text_functions.hpp"
#include "zenvol/cell.hpp"
#include "zenvol/helpers.hpp"

namespace zenvol {

namespace {

// The categories in the order of their indices, each one ICU character class.
const std::vector<std::string>& isstrprop_names()
{
    // The index of a name here also selects its entry in isstrprop_patterns, so the two lists must
    // keep the same order and length.
    static const std::vector<std::string> names{"alpha", "alphanum", "cntrl", "digit", "graphic", "lower",
                                                "print", "punct", "wspace", "upper", "xdigit"};
    return names;
}

// Filled by the constructor of isstrprop_table during static initialization. Objects in one source
// file are initialized in order of definition, so this vector must stay above that object.
std::vector<std::string> isstrprop_patterns;

// Exists for its constructor alone, which loads the patterns before any call can use them.
struct pattern_table {
    pattern_table()
    {
        // Each pattern matches exactly one character, which the position counting in find relies
        // on. 'print' is the complement of 'cntrl', and 'wspace' takes space separators only, so a
        // tab counts as 'cntrl' and not as 'wspace'.
        isstrprop_patterns = {"\\p{L}", "[\\p{L}\\p{N}]", "\\p{C}", "\\p{Nd}", "\\p{Graph}", "\\p{Ll}",
                              "\\P{C}", "\\p{P}", "\\p{Zs}", "\\p{Lu}", "[0-9A-Fa-f]"};
    }
} const isstrprop_table;

} // namespace

ZV_REGISTER(isstrprop, R"(
isstrprop 判断字符是否属于某个类别。
    TF = isstrprop(STR, CATEGORY) 对文本的每个字符判断是否属于 CATEGORY：'alpha'（字母）、
    'alphanum'（字母或数字）、'cntrl'（控制字符）、'digit'（十进制数字）、'graphic'（图形字符）、
    'lower'（小写字母）、'print'（可打印字符）、'punct'（标点）、'wspace'（空格分隔符）、
    'upper'（大写字母）、'xdigit'（十六进制数字）。
    文本按 UTF-16 代码单元逐个判断；数值数组的每个元素作为一个 Unicode 码位判断。
    字符串数组和元胞数组的结果为元胞数组，每个元素对应一个逻辑数组。
    TF = isstrprop(..., 'ForceCellOutput', true) 对单个文本也返回 1×1 元胞数组。
    示例：
        isstrprop('a1 B', 'alpha')
        isstrprop({'ab', '12'}, 'digit')
)");

namespace {

// One compiled category for the whole call.
class category_matcher {
public:
    // category must be a valid index into isstrprop_patterns, as it is used without a range check.
    explicit category_matcher(int category)
    {
        UErrorCode status = U_ZERO_ERROR;
        pattern_.reset(icu::RegexPattern::compile(
            icu::UnicodeString::fromUTF8(isstrprop_patterns[static_cast<std::size_t>(category)]), 0, status));
        // A failed compilation leaves a null pattern, for which find returns no positions instead
        // of dereferencing it.
        if (U_FAILURE(status))
            pattern_.reset();
    }

    // Positions of the matches: per_unit, the UTF-16 offsets of one-unit
    // matches; else the number of code points before each match.
    std::vector<int> find(const std::string& text, bool per_unit) const
    {
        std::vector<int> positions;
        if (!pattern_)
            return positions;
        // The ICU matcher refers to this string without copying it, so u has to outlive m.
        const icu::UnicodeString u = icu::UnicodeString::fromUTF8(text);
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexMatcher> m(pattern_->matcher(u, status));
        if (U_FAILURE(status))
            return positions;
        // Running totals: code points are counted only from the previous match to this one, so the
        // text is not recounted from its start each time.
        int counted_unit = 0, counted_chars = 0;
        while (m->find()) {
            const int start = m->start(status);
            const int end = m->end(status);
            if (U_FAILURE(status))
                break;
            if (per_unit) {
                // A character beyond U+FFFF takes two UTF-16 units; such matches are passed over,
                // so neither of its units is flagged.
                if (end - start == 1)
                    positions.push_back(start);
                continue;
            }
            // Turns a unit offset into a character index. With U+1F600 followed by 'a', the 'a'
            // starts at unit 2 but has one code point before it, so its position is 1.
            counted_chars += u.countChar32(counted_unit, start - counted_unit);
            counted_unit = start;
            positions.push_back(counted_chars);
        }
        return positions;
    }

private:
    std::unique_ptr<icu::RegexPattern> pattern_;
};

W classify_text(const std::string& text, const category_matcher& matcher)
{
    // The length comes from the same UTF-8 conversion that find performs, so each offset it
    // returns lies inside the row. An empty text gives a 1 by 0 result.
    const long units = icu::UnicodeString::fromUTF8(text).length();
    auto r = std::make_shared<matrix<logical>>(dim_vec{1, units});
    for (int p : matcher.find(text, true))
        (*r)[p] = true;
    return std::make_shared<zo_obj>(tc_logical, std::move(r));
}

// The code point an element stands for, or -1 for none (negative, past
// U+10FFFF, a surrogate, NaN or infinite).
template <class T> long code_point(T x)
{
    long c = -1;
    if constexpr (std::is_floating_point_v<T>) {
        // Finiteness and range are tested before the cast, which is undefined for values that do
        // not fit. Fractions are cut toward zero: 65.7 gives 65, and -0.5 still passes as 0.
        if (std::isfinite(x) && x > -1 && x < 0x110000)
            c = static_cast<long>(x);
    } else if constexpr (std::is_same_v<T, char>) {
        // A byte from 0x80 up is part of a multibyte sequence and not a character by itself, so it
        // yields no code point.
        c = static_cast<unsigned char>(x) < 0x80 ? static_cast<unsigned char>(x) : -1;
    } else if constexpr (std::is_signed_v<T>) {
        // The sign is tested first, then the value is widened so that the upper limit can be
        // compared even for narrow types.
        c = x >= 0 && static_cast<int64>(x) < 0x110000 ? static_cast<long>(x) : -1;
    } else {
        c = static_cast<uint64>(x) < 0x110000 ? static_cast<long>(x) : -1;
    }
    // Surrogates have no valid UTF-8 form; decoding one would yield replacement characters and
    // upset the count of one character per element.
    return c >= 0xD800 && c <= 0xDFFF ? -1 : c;
}

void append_utf8(std::string& s, long v)
{
    // Expects a value that code_point accepted, from 0 to 0x10FFFF without surrogates, since
    // nothing is checked here.
    if (v < 0x80) {
        s += static_cast<char>(v);
    } else if (v < 0x800) {
        // The lead byte holds the high bits and each following byte six more: 0xE9 becomes 0xC3
        // 0xA9.
        s += static_cast<char>(0xC0 | (v >> 6));
        s += static_cast<char>(0x80 | (v & 0x3F));
    } else if (v < 0x10000) {
        s += static_cast<char>(0xE0 | (v >> 12));
        s += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (v & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (v >> 18));
        s += static_cast<char>(0x80 | ((v >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (v & 0x3F));
    }
}

// Every element a code point: the characters are classified in one text and
// each flag goes back to the element it came from.
W classify_numeric(const zo_obj& value, const category_matcher& matcher, bool force_cell)
{
    if (!is_real_number_code(value.type) && value.type != tc_char)
        frame::user_error("无效数据类型。");
    std::string text;
    // Entry k is the element that supplied character k of text. For [65 -1 66] the text is 'AB'
    // and this holds 0 and 2, so a match at character 1 sets the flag of element 2.
    std::vector<long> element_of;
    frame::dispatch_dense(
        value.type,
        [&](auto t) {
            using T = typename decltype(t)::type;
            // Complex and logical values add no characters, so no match can set a flag for them.
            if constexpr (!std::is_same_v<T, complex_double> && !std::is_same_v<T, complex_single> &&
                          !std::is_same_v<T, logical>) {
                const auto& m = value.get<matrix<T>>();
                for (long i = 0; i < m.numel(); ++i) {
                    const long c = code_point(m[i]);
                    // Skipping both appends together keeps text and element_of in step.
                    if (c < 0)
                        continue;
                    append_utf8(text, c);
                    element_of.push_back(i);
                }
            }
        },
        [] {});
    auto r = std::make_shared<matrix<logical>>(internal::getDimVec(value));
    // Code point positions are needed here, because element_of has one entry per character however
    // many UTF-16 units that character takes.
    for (int p : matcher.find(text, false))
        (*r)[element_of[static_cast<std::size_t>(p)]] = true;
    W flags = std::make_shared<zo_obj>(tc_logical, std::move(r));
    if (!force_cell)
        return flags;
    auto c = std::make_shared<cell_array>(dim_vec{1, 1});
    (*c)[0] = std::move(flags);
    return std::make_shared<zo_obj>(tc_cell, std::move(c));
}

} // namespace

void builtin_isstrprop(Ins& in, Outs& out)
{
    frame::check_counts(in, out, 2, frame::unbounded, 1, 1);
    bool force_cell = false;
    // Options are read from the third argument on, in name and value pairs.
    if (in.size() > 2) {
        internal::NameValueParser parser;
        parser.add_logical_option("forcecelloutput", false);
        parser.parse(in, 2);
        force_cell = parser.get_logical("forcecelloutput");
    }
    if (!is_text_scalar(*in[1]))
        frame::user_error("'category' 参数必须为字符向量或字符串标量。");
    int category = -1;
    if (!internal::strings_input_match_prefix(in[1]->as_string(), isstrprop_names(), category, true))
        frame::user_error("'category' 参数必须是 'alpha', 'alphanum', 'cntrl', 'digit', 'graphic', 'lower', "
                          "'print', 'punct', 'wspace', 'upper', 'xdigit' 的其中一个。");
    // Compiled once here and passed by reference, so an array of texts does not recompile it.
    const category_matcher matcher(category);
    const zo_obj& v = *in[0];
    // Must precede the next branch, which also accepts char: a single text is decoded as UTF-8,
    // whereas other char arrays are classified byte by byte and keep their shape.
    if (is_text_scalar(v)) {
        W flags = classify_text(v.as_string(), matcher);
        if (force_cell) {
            auto c = std::make_shared<cell_array>(dim_vec{1, 1});
            (*c)[0] = std::move(flags);
            frame::write_result(out, 0, zo_obj(tc_cell, std::move(c)));
        } else {
            frame::write_result(out, 0, std::move(*flags));
        }
    } else if (is_real_number_code(v.type) || v.type == tc_char) {
        frame::write_result(out, 0, std::move(*classify_numeric(v, matcher, force_cell)));
    } else if (v.type == tc_string || v.is_cell_of_char_vector()) {
        // These results are cells already, so force_cell has no effect on this branch.
        const std::vector<std::string> texts = internal::as_string_vector(in[0], true);
        auto c = std::make_shared<cell_array>(internal::getDimVec(v));
        for (std::size_t i = 0; i < texts.size(); ++i)
            (*c)[static_cast<long>(i)] = classify_text(texts[i], matcher);
        frame::write_result(out, 0, zo_obj(tc_cell, std::move(c)));
    } else if (v.type == tc_cell) {
        const cell_array& cells = v.get<cell_array>();
        auto c = std::make_shared<cell_array>(cells.dims());
        // Cells that are not all char vectors are handled element by element. No further wrapping
        // is asked for, and a cell of an unsupported type raises the error in classify_numeric.
        for (long i = 0; i < cells.numel(); ++i)
            (*c)[i] = classify_numeric(*cells[i], matcher, false);
        frame::write_result(out, 0, zo_obj(tc_cell, std::move(c)));
    } else {
        frame::user_error("无效的数据类型。");
    }
}

} // namespace zenvol
