#include <algorithm>
#include <charconv>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "zenvol/registry.hpp"
#include "zenvol/zenvol.hpp"

namespace zenvol {

namespace {

// The host's evaluator of one bracket expression "[...];": rows separated by
// ';' or line feeds, elements by ',' or blanks, each element a scalar
// expression of numbers (with exponents, i/j suffixes), i, j, Inf, NaN, pi,
// true and false, unary and binary + - * / ^ and parentheses. Any other text
// is a syntax error, which is not a failure of the query: it yields no value.
class bracket_evaluator {
public:
    explicit bracket_evaluator(std::string_view text)
        : begin_(text.data()), p_(text.data()), end_(text.data() + text.size())
    {
    }

    // The value, or a value of type code 0 for a text that does not evaluate.
    zo_obj evaluate()
    {
        try {
            return parse_text();
        } catch (const syntax_error&) {
            return zo_obj();
        }
    }

private:
    struct syntax_error {};
    struct scalar {
        std::complex<double> v;
        bool is_logical = false;
    };
    // Deep enough for any expression a person writes, shallow enough for the stack.
    static constexpr int max_depth = 200;

    [[noreturn]] static void fail() { throw syntax_error{}; }
    static bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
    static bool is_digit(char c) { return c >= '0' && c <= '9'; }
    static bool is_name_char(char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || is_digit(c);
    }
    char peek(std::ptrdiff_t k = 0) const { return p_ + k < end_ ? p_[k] : '\0'; }
    bool at_end() const { return p_ >= end_; }
    bool skip_blanks()
    {
        const char* s = p_;
        while (!at_end() && is_blank(*p_))
            ++p_;
        return p_ != s;
    }

    zo_obj parse_text()
    {
        skip_blanks();
        if (peek() != '[')
            fail();
        ++p_;
        std::vector<std::vector<scalar>> rows = parse_rows();
        // parse_rows stops only at the closing bracket.
        ++p_;
        skip_blanks();
        if (peek() == ';')
            ++p_;
        while (!at_end() && (is_blank(*p_) || *p_ == '\n'))
            ++p_;
        if (!at_end())
            fail();
        return build(rows);
    }

    std::vector<std::vector<scalar>> parse_rows()
    {
        std::vector<std::vector<scalar>> rows;
        std::vector<scalar> row;
        bool after_comma = false;
        for (;;) {
            // Blanks end an element: those skipped here, or those an
            // element's last operand skipped before a sign that starts the next.
            const bool blank = skip_blanks() || (p_ > begin_ && is_blank(p_[-1]));
            if (at_end())
                fail();
            const char c = *p_;
            if (c == ']' || c == ';' || c == '\n') {
                if (!row.empty())
                    rows.push_back(std::move(row));
                row.clear();
                after_comma = false;
                if (c == ']')
                    return rows;
                ++p_;
                continue;
            }
            if (c == ',') {
                if (row.empty() || after_comma)
                    fail();
                ++p_;
                after_comma = true;
                continue;
            }
            if (!row.empty() && !after_comma && !blank)
                fail();
            depth_ = 0;
            row.push_back(expression());
            after_comma = false;
        }
    }

    // After an operand: skips blanks and tells whether a binary operator of
    // these follows. At the top level of an element, a sign after a blank and
    // before a non-blank starts the next element instead.
    bool binary_follows(const char* ops)
    {
        const bool blank = skip_blanks() || (p_ > begin_ && is_blank(p_[-1]));
        if (at_end() || !std::strchr(ops, *p_))
            return false;
        if (depth_ == 0 && blank && (*p_ == '+' || *p_ == '-')) {
            const char next = peek(1);
            if (next != '\0' && !is_blank(next) && next != '\n')
                return false;
        }
        return true;
    }

    scalar expression()
    {
        scalar a = term();
        while (binary_follows("+-")) {
            const char op = *p_++;
            skip_blanks();
            scalar b = term();
            a = {op == '+' ? a.v + b.v : a.v - b.v};
        }
        return a;
    }

    scalar term()
    {
        scalar a = unary();
        while (binary_follows("*/")) {
            const char op = *p_++;
            skip_blanks();
            scalar b = unary();
            a = {op == '*' ? multiply(a.v, b.v) : divide(a.v, b.v)};
        }
        return a;
    }

    // Signs bind less tightly than ^: -2^2 is -4.
    scalar unary()
    {
        bool negate = false, signed_ = false;
        while (peek() == '+' || peek() == '-') {
            negate ^= *p_++ == '-';
            signed_ = true;
            skip_blanks();
        }
        scalar a = power();
        if (signed_)
            a = {negate ? negative(a.v) : a.v};
        return a;
    }

    // Left-associative: 2^3^2 is 64; the exponent may carry signs (2^-1).
    scalar power()
    {
        scalar a = primary();
        while (binary_follows("^")) {
            ++p_;
            skip_blanks();
            bool negate = false;
            while (peek() == '+' || peek() == '-') {
                negate ^= *p_++ == '-';
                skip_blanks();
            }
            scalar b = primary();
            a = {raise(a.v, negate ? negative(b.v) : b.v)};
        }
        return a;
    }

    scalar primary()
    {
        const char c = peek();
        if (c == '(') {
            if (++depth_ > max_depth)
                fail();
            ++p_;
            skip_blanks();
            scalar a = expression();
            skip_blanks();
            if (peek() != ')')
                fail();
            ++p_;
            --depth_;
            return {a.v};
        }
        if (is_digit(c) || (c == '.' && is_digit(peek(1))))
            return number();
        if (is_name_char(c))
            return name();
        fail();
    }

    scalar number()
    {
        const char* s = p_;
        while (is_digit(peek()))
            ++p_;
        if (peek() == '.') {
            ++p_;
            while (is_digit(peek()))
                ++p_;
        }
        if (peek() == 'e' || peek() == 'E') {
            std::ptrdiff_t k = 1;
            if (peek(k) == '+' || peek(k) == '-')
                ++k;
            if (!is_digit(peek(k)))
                fail();
            p_ += k;
            while (is_digit(peek()))
                ++p_;
        }
        const double x = read_decimal(s, p_);
        if ((peek() == 'i' || peek() == 'j') && !is_name_char(peek(1))) {
            ++p_;
            return {{0.0, x}};
        }
        if (is_name_char(peek()) || peek() == '.')
            fail();
        return {{x, 0.0}};
    }

    // The digits were checked above; from_chars reads them without any locale.
    static double read_decimal(const char* s, const char* e)
    {
        double x = 0;
        const auto r = std::from_chars(s, e, x);
        if (r.ec == std::errc::result_out_of_range)
            return huge_or_tiny(s, e);
        if (r.ec != std::errc() || r.ptr != e)
            fail();
        return x;
    }
    // from_chars leaves x alone out of range: overflow is Inf, underflow 0.
    static double huge_or_tiny(const char* s, const char* e)
    {
        const char* exp = std::find_if(s, e, [](char c) { return c == 'e' || c == 'E'; });
        const bool negative_exponent = exp != e && exp + 1 != e && exp[1] == '-';
        return negative_exponent ? 0.0 : std::numeric_limits<double>::infinity();
    }

    scalar name()
    {
        const char* s = p_;
        while (is_name_char(peek()))
            ++p_;
        const std::string_view id(s, static_cast<std::size_t>(p_ - s));
        const double inf = std::numeric_limits<double>::infinity();
        if (id == "i" || id == "j")
            return {{0.0, 1.0}};
        if (id == "Inf" || id == "inf")
            return {{inf, 0.0}};
        if (id == "NaN" || id == "nan")
            return {{std::numeric_limits<double>::quiet_NaN(), 0.0}};
        if (id == "pi")
            return {{3.141592653589793, 0.0}};
        if (id == "true")
            return {{1.0, 0.0}, true};
        if (id == "false")
            return {{0.0, 0.0}, true};
        fail();
    }

    // A real number keeps a zero imaginary part of +0, so -8 lies on the
    // branch cut's upper side as the literal does.
    static std::complex<double> negative(std::complex<double> a)
    {
        return {-a.real(), a.imag() == 0 ? 0.0 : -a.imag()};
    }
    // Real operands stay real: no NaN from the complex formulas' cross terms.
    static std::complex<double> multiply(std::complex<double> a, std::complex<double> b)
    {
        if (a.imag() == 0 && b.imag() == 0)
            return {a.real() * b.real(), 0.0};
        return a * b;
    }
    static std::complex<double> divide(std::complex<double> a, std::complex<double> b)
    {
        if (a.imag() == 0 && b.imag() == 0)
            return {a.real() / b.real(), 0.0};
        if (b.imag() == 0)
            return {a.real() / b.real(), a.imag() / b.real()};
        return a / b;
    }
    static std::complex<double> raise(std::complex<double> a, std::complex<double> b)
    {
        if (a.imag() == 0 && b.imag() == 0 && (a.real() >= 0 || b.real() == std::floor(b.real()) || a.real() != a.real()))
            return {std::pow(a.real(), b.real()), 0.0};
        return std::pow(a, b);
    }

    static zo_obj build(const std::vector<std::vector<scalar>>& rows)
    {
        if (rows.empty())
            return zo_obj(tc_double, std::make_shared<matrix<double>>(0, 0));
        const long r = static_cast<long>(rows.size());
        const long c = static_cast<long>(rows[0].size());
        bool all_logical = true, complex = false;
        for (const auto& row : rows) {
            if (static_cast<long>(row.size()) != c)
                fail();
            for (const scalar& s : row) {
                all_logical = all_logical && s.is_logical;
                complex = complex || s.v.imag() != 0 || s.v.imag() != s.v.imag();
            }
        }
        auto fill = [&](auto& m, auto convert) {
            for (long i = 0; i < r; ++i)
                for (long j = 0; j < c; ++j)
                    m[i + j * r] = convert(rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)].v);
        };
        if (all_logical) {
            auto m = std::make_shared<matrix<logical>>(r, c);
            fill(*m, [](std::complex<double> v) { return v.real() != 0; });
            return zo_obj(tc_logical, std::move(m));
        }
        if (complex) {
            auto m = std::make_shared<matrix<complex_double>>(r, c);
            fill(*m, [](std::complex<double> v) { return v; });
            return zo_obj(tc_complex_double, std::move(m));
        }
        auto m = std::make_shared<matrix<double>>(r, c);
        fill(*m, [](std::complex<double> v) { return v.real(); });
        return zo_obj(tc_double, std::move(m));
    }

    const char* begin_;
    const char* p_;
    const char* end_;
    int depth_ = 0;
};

// The query blocks: the input holds the text and a zero word, the output
// block's first word the evaluator's result value.
struct eval_input {
    const char* text;
    std::uint64_t zero;
};
struct eval_output {
    zo_obj* value;
    std::uint64_t reserved[3];
};

} // namespace

bool R5MQueryInplace(const char* name, void* in, void* out)
{
    if (!name || std::strcmp(name, "evalc_internal") != 0 || !out)
        return false;
    const auto* input = static_cast<const eval_input*>(in);
    auto* output = static_cast<eval_output*>(out);
    const char* text = input ? input->text : nullptr;
    output->value = new zo_obj(text ? bracket_evaluator(text).evaluate() : zo_obj());
    return true;
}

bool R5MQuery(const char* name, void* block)
{
    if (!name || std::strcmp(name, "evalc_internal_destroy") != 0)
        return false;
    if (auto* output = static_cast<eval_output*>(block)) {
        delete output->value;
        output->value = nullptr;
    }
    return true;
}

} // namespace zenvol
