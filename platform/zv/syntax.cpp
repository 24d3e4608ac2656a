/*
 * Turns program text into statements whose expression trees the caller evaluates. A
 * recursive-descent parser walks the text with one position: each precedence level calls the next
 * tighter one, from range down through sum, product, sign and power to postfix and primary. Blanks
 * separate elements inside [ ] and { }, so a shared flag tells the routines which rule applies,
 * and each grouping saves it on entry and restores it on leaving. Trial reads restore the position
 * when they do not match. Finished nodes pass through one function that measures and limits tree
 * height, and the first error throws with its line and column, which ends the parse.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <stdexcept>

#include "messages.hpp"
#include "syntax.hpp"

namespace zv::syntax {

namespace internal = zenvol::internal;

namespace {

// ASCII classes on unsigned bytes: never the process locale.
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ident_char(char c) { return is_letter(c) || is_digit(c) || c == '_'; }
// '\r' counts as a blank so that lines ending in "\r\n" read like those ending in "\n". '\n' is
// left out because it ends statements and matrix rows, and callers must decide about it.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Reads an unsigned decimal literal (digits, fraction, exponent) exactly;
// beyond the range of double it is Inf, below it 0.
double read_decimal(const std::string& text)
{
    double v = 0;
    // from_chars ignores the locale, so the decimal point is '.' in any environment. On a range
    // error it leaves v unset and does not say whether the value was too large or too small, hence
    // the work below.
    auto r = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Overflow when the first significant digit sits at a positive power of ten.
        long exp10 = 0;
        std::size_t e = text.find_first_of("eE");
        if (e != std::string::npos) {
            const char* b = text.data() + e + 1;
            bool negative = *b == '-';
            if (*b == '+' || *b == '-')
                ++b;
            long ev = 0;
            if (std::from_chars(b, text.data() + text.size(), ev).ec != std::errc())
                ev = std::numeric_limits<long>::max() / 4; // beyond any double
            exp10 = negative ? -ev : ev;
        }
        // The mantissa and exponent together give the power of ten of the first nonzero digit:
        // "123e400" has lead 2 and exponent 400, so 402 and Inf; "0.05e-400" has lead -2 and
        // exponent -400, so -402 and 0.
        std::string mant = text.substr(0, e);
        std::size_t dot = mant.find('.');
        std::string intpart = mant.substr(0, dot);
        std::size_t nz = intpart.find_first_not_of('0');
        // The digit's place counted from the point: "007" gives 0, "120" gives 2. With no nonzero
        // digit before the point, the fraction decides below, where ".05" gives -2.
        long lead = nz == std::string::npos ? -1 : static_cast<long>(intpart.size() - nz) - 1;
        if (nz == std::string::npos && dot != std::string::npos) {
            std::string frac = mant.substr(dot + 1);
            std::size_t f = frac.find_first_not_of('0');
            lead = f == std::string::npos ? std::numeric_limits<long>::min() / 2 : -static_cast<long>(f) - 1;
        }
        return lead + exp10 > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return v;
}

// Holds the text and the read position for one parse. After an exception the position, depth and
// matrix flag are not put back, so a parser is not to be reused once it has thrown.
class parser {
public:
    explicit parser(const std::string& src) : s_(src) {}

    // Empty statements are skipped, so ";;" or blank lines yield nothing. A statement must be
    // followed by a separator or the end of the text: "x = 1 y = 2" stops at y. Only ';' sets
    // silent; ',' and a newline leave the result shown.
    std::vector<statement> program()
    {
        std::vector<statement> out;
        for (;;) {
            skip_blanks();
            if (at_end())
                break;
            char c = peek();
            if (c == ';' || c == ',' || c == '\n') {
                ++p_;
                continue;
            }
            statement st = parse_statement();
            skip_blanks();
            if (!at_end()) {
                c = peek();
                if (c == ';')
                    st.silent = true;
                else if (c != ',' && c != '\n')
                    unexpected(p_);
                ++p_;
            }
            out.push_back(std::move(st));
        }
        return out;
    }

private:
    // A reference, not a copy: the text must outlive the parser. Nodes take their own copies of
    // the pieces they need, so the finished tree does not depend on it.
    const std::string& s_;
    std::size_t p_ = 0;
    bool in_matrix_ = false; // the innermost grouping is [ ] or { }: blanks separate elements
    // Groupings and signs being parsed right now, counted by nesting objects. It bounds the
    // parser's own recursion, while node::height bounds the tree; neither covers the other.
    int depth_ = 0;

    bool at_end() const { return p_ >= s_.size(); }
    // Beyond the end this gives '\0', which matches no token, so look-ahead such as peek(2) needs
    // no bounds check. Use at_end() where the end itself must be told apart.
    char peek(std::size_t k = 0) const { return p_ + k < s_.size() ? s_[p_ + k] : '\0'; }

    [[noreturn]] void fail(const std::string& what, std::size_t at) const
    {
        // Line and column are 1-based and are counted from the start of the text only when an
        // error occurs. Columns count bytes, so a multi-byte character moves the column by more
        // than one.
        std::size_t line = 1, col = 1;
        for (std::size_t i = 0; i < at && i < s_.size(); ++i) {
            if (s_[i] == '\n') {
                ++line;
                col = 1;
            } else {
                ++col;
            }
        }
        throw std::invalid_argument(internal::host_format(msg::syntax_error, what.c_str(), static_cast<int>(line), static_cast<int>(col)));
    }

    // Something where a separator belongs; an operator zv lacks is named as such.
    [[noreturn]] void unexpected(std::size_t at, const std::string& expected = "") const
    {
        char c = at < s_.size() ? s_[at] : '\0';
        char d = at + 1 < s_.size() ? s_[at + 1] : '\0';
        if (c == '\'' || (c == '.' && d == '\''))
            fail(internal::host_text(msg::no_transpose), at);
        if (c == '\\' || c == '<' || c == '>' || c == '&' || c == '|' || c == '~' || (c == '=' && d == '=')) {
            // Decides whether the message names one character or two. '=', '~', '<' and '>' pair
            // with a following '=' ("<=", "~="), the others with themselves ("&&", "||"); "a < b"
            // reports just "<".
            bool twice = (c == '=' || c == '~' || c == '<' || c == '>') ? d == '=' : d == c;
            fail(internal::host_format(msg::no_operator, s_.substr(at, twice ? 2 : 1).c_str()), at);
        }
        const std::string found = describe(at);
        fail(expected.empty() ? internal::host_format(msg::unexpected, found.c_str())
                              : internal::host_format(msg::expected_found, expected.c_str(), found.c_str()),
             at);
    }

    std::string describe(std::size_t at) const
    {
        if (at >= s_.size())
            return internal::host_text(msg::end_of_input);
        if (s_[at] == '\n')
            return internal::host_text(msg::end_of_line);
        // A letter, digit or underscore is extended to the end of its word, so the message shows
        // 'foo' and not 'f'; other characters are shown alone.
        std::size_t n = 1;
        while (at + n < s_.size() && is_ident_char(s_[at]) && is_ident_char(s_[at + n]))
            ++n;
        return "'" + s_.substr(at, n) + "'";
    }

    // Blanks, comments and continuations; never a newline.
    void skip_blanks()
    {
        while (!at_end()) {
            char c = peek();
            if (is_blank(c)) {
                ++p_;
            } else if (c == '%') {
                // The newline after a comment is left in place, because it still ends the
                // statement or the matrix row.
                while (!at_end() && peek() != '\n')
                    ++p_;
            } else if (c == '.' && peek(1) == '.' && peek(2) == '.') {
                // After "..." the rest of the line is dropped together with its newline, so the
                // statement goes on with the next line.
                while (!at_end() && peek() != '\n')
                    ++p_;
                if (!at_end())
                    ++p_;
            } else {
                break;
            }
        }
    }
    void skip_blanks_and_newlines()
    {
        for (;;) {
            skip_blanks();
            if (peek() != '\n')
                break;
            ++p_;
        }
    }

    // One level of nesting while it lives; too many is an error, not a deep stack.
    class nesting {
    public:
        nesting(parser& p) : depth_(p.depth_)
        {
            // Counted before the caller recurses, so input such as thousands of opening brackets
            // ends in an ordinary error instead of exhausting the stack.
            if (++depth_ > max_nesting)
                p.fail(internal::host_format(msg::nesting, static_cast<int>(max_nesting)), p.p_);
        }
        ~nesting() { --depth_; }
        nesting(const nesting&) = delete;
        nesting& operator=(const nesting&) = delete;

    private:
        int& depth_;
    };

    // A finished node; its height bounds how deeply evaluating (and freeing) it recurses.
    node_ptr make(node&& n) const
    {
        // The height is one more than that of the tallest child, so a leaf has height 1. Chains
        // built in a loop, such as 1+1+1+..., open no nesting level but add one to the height with
        // each operator, and this is where they are stopped.
        int below = 0;
        if (n.base)
            below = n.base->height;
        for (const node_ptr& a : n.args)
            below = std::max(below, a->height);
        for (const auto& row : n.rows)
            for (const node_ptr& e : row)
                below = std::max(below, e->height);
        n.height = below + 1;
        if (n.height > max_nesting)
            fail(internal::host_format(msg::nesting, static_cast<int>(max_nesting)), n.pos);
        return std::make_shared<const node>(std::move(n));
    }

    // From p_ at '[': is this the left side of [a, b] = ...?
    bool multi_assign_ahead() const
    {
        // Looks ahead without moving p_. It finds the ']' that matches the '[' and tests whether a
        // single '=' follows: "[a, b] = f" qualifies, "[a, b] == c" and "[1 2]" do not.
        int depth = 0;
        std::size_t i = p_;
        for (; i < s_.size(); ++i) {
            char c = s_[i];
            // Quoted text is skipped so that a bracket inside it, as in s.('x]'), does not upset
            // the depth count.
            if (c == '\'' || c == '"') {
                for (++i; i < s_.size() && s_[i] != c && s_[i] != '\n'; ++i) {
                }
                continue;
            }
            // A newline directly inside the outer brackets starts a new matrix row, which a target
            // list cannot have. Deeper down, in the arguments of an indexed target, newlines are
            // allowed.
            if (c == '\n' && depth <= 1)
                return false;
            if (c == '[' || c == '(' || c == '{')
                ++depth;
            else if (c == ']' || c == ')' || c == '}') {
                if (--depth == 0)
                    break;
            }
        }
        if (i >= s_.size())
            return false;
        for (++i; i < s_.size() && is_blank(s_[i]); ++i) {
        }
        return i < s_.size() && s_[i] == '=' && (i + 1 >= s_.size() || s_[i + 1] != '=');
    }

    // help NAME: the command form of help('NAME').
    bool help_command(statement& st)
    {
        // p_ moves only on success, so a false result lets the same text be parsed as an ordinary
        // statement.
        if (!word_at(p_, "help") || !is_blank(peek(4)))
            return false;
        std::size_t q = p_ + 4;
        while (q < s_.size() && is_blank(s_[q]))
            ++q;
        std::size_t b = q;
        while (q < s_.size() && (is_ident_char(s_[q]) || s_[q] == ':'))
            ++q;
        std::size_t e = q;
        while (q < s_.size() && is_blank(s_[q]))
            ++q;
        // The command form holds only if a single word is followed by a separator, a comment or
        // the end. "help = 3" has no word after help, and "help x + 1" has more text after it, so
        // both go on as normal expressions or assignments.
        if (b == e || !is_letter(s_[b]) || (q < s_.size() && s_[q] != ';' && s_[q] != ',' && s_[q] != '\n' && s_[q] != '%'))
            return false;
        // Builds the tree that help('NAME') would give, a paren node on the name help with one
        // char argument, so evaluation needs no special case for the command form.
        node name{kind::name};
        name.pos = p_;
        name.text = "help";
        node word{kind::chars};
        word.pos = b;
        word.text = s_.substr(b, e - b);
        node call{kind::paren};
        call.pos = p_;
        call.base = make(std::move(name));
        call.args.push_back(make(std::move(word)));
        st.rhs = make(std::move(call));
        p_ = q;
        return true;
    }

    // Tries the forms in order: the help command, then [a, b] = ..., then an expression. Whether
    // "x(2) = 5" is an assignment is known only after x(2) has been parsed, so the left side is
    // read as an expression first and checked as a target afterwards.
    statement parse_statement()
    {
        statement st;
        st.pos = p_;
        if (help_command(st))
            return st;
        if (peek() == '[' && multi_assign_ahead()) {
            st.f = statement::form::multi_assign;
            bool saved = in_matrix_;
            // Blanks separate targets as they do matrix elements, so "[a b] = f" names two, and "a
            // (1)" is not read as an indexed a.
            in_matrix_ = true;
            ++p_;
            for (;;) {
                skip_blanks();
                char c = peek();
                if (c == ']') {
                    ++p_;
                    break;
                }
                if (c == ',') {
                    if (st.targets.empty())
                        fail(internal::host_format(msg::unexpected, "','"), p_);
                    ++p_;
                    continue;
                }
                if (c == '~' && !is_ident_char(peek(1))) {
                    ++p_;
                    // '~' leaves a null target to mark an output that is ignored. It keeps its
                    // place in the list, so later targets still line up with their outputs; users
                    // of targets must expect null.
                    st.targets.emplace_back();
                } else if (is_letter(c)) {
                    std::size_t at = p_;
                    node_ptr t = parse_postfix();
                    if (!is_lvalue(*t))
                        fail(internal::host_text(msg::assignment_target), at);
                    st.targets.push_back(t);
                } else {
                    fail(internal::host_format(msg::left_of_equals, describe(p_).c_str()), p_);
                }
            }
            in_matrix_ = saved;
            if (st.targets.empty())
                fail(internal::host_text(msg::no_variable_left), st.pos);
            skip_blanks();
            // No check is needed here: multi_assign_ahead has already seen the '=' that follows
            // the bracket.
            ++p_; // '='
            skip_blanks();
            st.rhs = parse_expr();
            return st;
        }
        node_ptr e = parse_expr();
        skip_blanks();
        // "==" is left unread, so that program() finds it where a separator belongs and reports it
        // as an operator that is not available.
        if (peek() == '=' && peek(1) != '=') {
            if (!is_lvalue(*e))
                fail(internal::host_text(msg::assignment_target), st.pos);
            ++p_;
            skip_blanks();
            st.f = statement::form::assign;
            st.lhs = e;
            st.rhs = parse_expr();
            return st;
        }
        st.rhs = e;
        return st;
    }

    // A name, or a chain of (), {} and .f on a name.
    static bool is_lvalue(const node& n)
    {
        // Follows base through the indexing steps to the root: "s.a{2}(3)" ends at the name s and
        // is accepted, while "x+1" stops at a binary node and is refused.
        const node* b = &n;
        while (b->k == kind::paren || b->k == kind::brace || b->k == kind::field)
            b = b->base.get();
        // Names qualified with "::" can be called but not assigned to.
        return b->k == kind::name && b->text.find("::") == std::string::npos;
    }

    node_ptr parse_expr() { return parse_range(); }

    // The binary operator at p_ among ops ("+-", "*/", "^"; a '.' form is
    // taken for * / ^): consumed and returned, or "" (p_ unchanged). Inside
    // [ ] and { } a '+' or '-' with a blank before and none after starts the
    // next element instead.
    std::string binary_operator(const char* ops)
    {
        std::size_t save = p_;
        skip_blanks();
        // Whether a blank came before the operator matters inside brackets, so it is noted before
        // the blanks are forgotten.
        bool blank = p_ != save;
        char c = peek();
        std::string op;
        if (c == '.' && (peek(1) == '*' || peek(1) == '/' || peek(1) == '^'))
            op = s_.substr(p_, 2);
        else if (c != '\0')
            op = std::string(1, c);
        char last = op.empty() ? '\0' : op.back();
        if (op.empty() || std::char_traits<char>::find(ops, std::char_traits<char>::length(ops), last) == nullptr ||
            (op.size() == 2 && last != '*' && last != '/' && last != '^')) {
            p_ = save;
            return "";
        }
        // "[1 -2]" has two elements, while "[1 - 2]" and "[1-2]" have one. Going back to save
        // keeps the blank in place, and parse_rows needs to see it to accept the next element.
        if (in_matrix_ && (c == '+' || c == '-') && blank && !is_blank(peek(1)) && peek(1) != '\n') {
            p_ = save;
            return "";
        }
        p_ += op.size();
        skip_blanks();
        return op;
    }

    node_ptr binary(std::string op, node_ptr a, node_ptr b, std::size_t at) const
    {
        node n{kind::binary};
        n.pos = at;
        n.text = std::move(op);
        n.args = {std::move(a), std::move(b)};
        return make(std::move(n));
    }

    node_ptr parse_range()
    {
        // Range is the loosest level, so 1:n+1 runs to n+1. The node has two args for a:b and
        // three for a:b:c, in the order written; users tell the forms apart by the count.
        node_ptr first = parse_additive();
        for (;;) {
            std::size_t save = p_;
            skip_blanks();
            if (peek() != ':') {
                p_ = save;
                return first;
            }
            node n{kind::range};
            n.pos = p_;
            ++p_;
            skip_blanks();
            n.args = {first, parse_additive()};
            save = p_;
            skip_blanks();
            if (peek() == ':') {
                ++p_;
                skip_blanks();
                n.args.push_back(parse_additive());
            } else {
                p_ = save;
            }
            // A completed range becomes the first part of the next one, so 1:2:3:4 reads as
            // (1:2:3):4.
            first = make(std::move(n));
        }
    }

    // operand { op operand }, left-associative, for the operators in ops.
    node_ptr left_chain(const char* ops, node_ptr (parser::*first)(), node_ptr (parser::*operand)())
    {
        // The first operand and the later ones have separate parsers because '^' needs it: a sign
        // may start its right side, while a sign on its left belongs to parse_unary. Wrapping a in
        // each round makes the chain left-associative, so 2^3^2 is (2^3)^2, which is 64.
        node_ptr a = (this->*first)();
        for (;;) {
            std::size_t at = p_;
            std::string op = binary_operator(ops);
            if (op.empty())
                return a;
            a = binary(op, a, (this->*operand)(), at);
        }
    }

    node_ptr parse_additive() { return left_chain("+-", &parser::parse_multiplicative, &parser::parse_multiplicative); }
    node_ptr parse_multiplicative() { return left_chain("*/", &parser::parse_unary, &parser::parse_unary); }

    node_ptr unary(char op, node_ptr operand, std::size_t at) const
    {
        node n{kind::unary};
        n.pos = at;
        n.text = std::string(1, op);
        n.args = {std::move(operand)};
        return make(std::move(n));
    }

    // A sign binds looser than '^': -2^2 is -(2^2), while -2 alone is a literal.
    node_ptr parse_unary()
    {
        char c = peek();
        if (c != '+' && c != '-')
            return parse_power();
        nesting level(*this);
        std::size_t at = p_;
        // The signed number is read as one literal, then a look ahead decides. For "-2" the
        // literal stays, so it can join a run of matrix numbers. For "-2^2" the position goes back
        // behind the sign and 2^2 is parsed as a power, giving -(4).
        if (number_ahead(p_ + 1)) {
            node_ptr literal = parse_number();
            std::size_t save = p_;
            std::string op = binary_operator("^");
            p_ = save;
            if (op.empty())
                return literal;
            p_ = at + 1;
            return unary(c, parse_power(), at);
        }
        // For signs before anything else, such as "-x" or "--2". Each sign recurses once, which is
        // why a nesting level was opened above.
        ++p_;
        skip_blanks();
        return unary(c, parse_unary(), at);
    }

    node_ptr parse_power() { return left_chain("^", &parser::parse_postfix, &parser::parse_exponent); }

    // The right operand of '^': signs belong to it (2^-1).
    node_ptr parse_exponent()
    {
        // Only a postfix operand is taken after the sign, not a further power; left_chain applies
        // the next '^' itself. So 2^-1^2 is (2^-1)^2, which is 0.25.
        char c = peek();
        if (c != '+' && c != '-')
            return parse_postfix();
        nesting level(*this);
        if (number_ahead(p_ + 1))
            return parse_number();
        std::size_t at = p_;
        ++p_;
        skip_blanks();
        return unary(c, parse_exponent(), at);
    }

    node_ptr parse_postfix()
    {
        node_ptr e = parse_primary();
        for (;;) {
            // Only names and the results of indexing them can be indexed further. Parentheses
            // leave no node behind, so "(x)(2)" works, while "(x+1)(2)" stops here and the second
            // '(' is reported by the caller.
            if (!(e->k == kind::name || e->k == kind::paren || e->k == kind::brace || e->k == kind::field))
                return e;
            std::size_t save = p_;
            // Outside a matrix "a (1)" indexes a. Inside one the blank separates, so "[a (1)]" has
            // two elements and "[a(1)]" has one.
            if (!in_matrix_)
                skip_blanks();
            char c = peek();
            if (c == '(' || c == '{') {
                node n{c == '(' ? kind::paren : kind::brace};
                n.pos = p_;
                n.base = e;
                n.args = parse_args(c == '(' ? ')' : '}');
                e = make(std::move(n));
            } else if (c == '.' && (is_letter(peek(1)) || peek(1) == '(')) {
                node n{kind::field};
                n.pos = p_;
                n.base = e;
                ++p_;
                if (peek() == '(') {
                    n.args = parse_args(')');
                    // s.(expr) keeps its expression in args with text left empty; s.name keeps the
                    // name in text and has no args. Exactly one real expression is required, so
                    // "s.()" and "s.(:)" are refused.
                    if (n.args.size() != 1 || n.args[0]->k == kind::colon)
                        fail(internal::host_text(msg::dynamic_field), n.pos);
                } else {
                    std::size_t b = p_;
                    while (is_ident_char(peek()))
                        ++p_;
                    n.text = s_.substr(b, p_ - b);
                }
                e = make(std::move(n));
            } else {
                // Skipped blanks are handed back, so that a handle body's text ends with its last
                // token.
                p_ = save;
                return e;
            }
        }
    }

    // Expects p_ at the opening bracket and leaves it behind the closing one. Newlines are allowed
    // between arguments, and in_matrix_ is off, so "f(1 -2)" inside a matrix is a single argument.
    std::vector<node_ptr> parse_args(char close)
    {
        nesting level(*this);
        bool saved = in_matrix_;
        in_matrix_ = false;
        std::size_t open = p_;
        ++p_;
        std::vector<node_ptr> args;
        skip_blanks_and_newlines();
        if (peek() == close) {
            ++p_;
            in_matrix_ = saved;
            return args;
        }
        for (;;) {
            skip_blanks_and_newlines();
            if (at_end())
                fail(internal::host_format(msg::missing_close, std::string(1, close).c_str()), open);
            // A ':' followed only by blanks or newlines up to ',' or the closing bracket is the
            // whole-dimension index, as in A(:, 1). It has to be caught here because no expression
            // can start with ':'.
            std::size_t q = p_ + 1;
            while (q < s_.size() && (is_blank(s_[q]) || s_[q] == '\n'))
                ++q;
            if (peek() == ':' && q < s_.size() && (s_[q] == ',' || s_[q] == close)) {
                node n{kind::colon};
                n.pos = p_;
                args.push_back(make(std::move(n)));
                p_ = q;
            } else {
                args.push_back(parse_expr());
            }
            skip_blanks_and_newlines();
            if (peek() == ',') {
                ++p_;
                continue;
            }
            if (peek() == close) {
                ++p_;
                break;
            }
            if (at_end())
                fail(internal::host_format(msg::missing_close, std::string(1, close).c_str()), open);
            unexpected(p_, internal::host_format(msg::expected_comma_or, std::string(1, close).c_str()));
        }
        in_matrix_ = saved;
        return args;
    }

    // Takes a position, not p_, so that callers can look behind a sign. Inf and NaN count only as
    // whole words: "Info" is a name.
    bool number_ahead(std::size_t at) const
    {
        char c = at < s_.size() ? s_[at] : '\0';
        char d = at + 1 < s_.size() ? s_[at + 1] : '\0';
        return is_digit(c) || (c == '.' && is_digit(d)) || word_at(at, "Inf") || word_at(at, "NaN") ||
               word_at(at, "inf") || word_at(at, "nan");
    }
    bool word_at(std::size_t at, const char* w) const
    {
        // A position past the end must be answered first, because std::string::compare throws for
        // a start beyond the text.
        if (at >= s_.size() || s_[at] != w[0])
            return false;
        std::size_t n = std::char_traits<char>::length(w);
        return s_.compare(at, n, w) == 0 && (at + n >= s_.size() || !is_ident_char(s_[at + n]));
    }

    node_ptr parse_primary()
    {
        if (at_end())
            fail(internal::host_text(msg::expression_expected), p_);
        char c = peek();
        // Tested before names, so Inf and NaN are read as numbers and not as variables.
        if (number_ahead(p_))
            return parse_number();
        if (c == '\'' || c == '"')
            return parse_text(c);
        if (c == '[' || c == '{')
            return parse_rows(c);
        if (c == '@')
            return parse_handle();
        if (c == '(') {
            // Parentheses return the inner node and add nothing to the tree's height, so
            // "((((1))))" is limited only by this nesting level.
            nesting level(*this);
            bool saved = in_matrix_;
            in_matrix_ = false;
            std::size_t open = p_;
            ++p_;
            skip_blanks_and_newlines();
            node_ptr e = parse_expr();
            skip_blanks_and_newlines();
            if (at_end())
                fail(internal::host_format(msg::missing_close, ")"), open);
            if (peek() != ')')
                unexpected(p_, internal::host_text(msg::expected_paren));
            ++p_;
            in_matrix_ = saved;
            return e;
        }
        if (is_letter(c)) {
            node n{kind::name};
            n.pos = p_;
            std::size_t b = p_;
            while (is_ident_char(peek()))
                ++p_;
            while (peek() == ':' && peek(1) == ':' && is_letter(peek(2))) {
                p_ += 2;
                while (is_ident_char(peek()))
                    ++p_;
            }
            n.text = s_.substr(b, p_ - b);
            // "end" gets a kind of its own wherever it appears; whether it stands inside an index
            // is not checked here.
            if (n.text == "end")
                n.k = kind::end;
            return make(std::move(n));
        }
        fail(internal::host_format(msg::unexpected, describe(p_).c_str()), p_);
    }

    // One unsigned real literal at p_ (digits or Inf/NaN); returns its text.
    std::string scan_unsigned()
    {
        std::size_t b = p_;
        for (const char* w : {"Inf", "NaN", "inf", "nan"})
            if (word_at(p_, w)) {
                p_ += 3;
                return s_.substr(b, 3);
            }
        while (is_digit(peek()))
            ++p_;
        // 2.^x and 2.*x: the point belongs to the operator.
        if (peek() == '.' && peek(1) != '.' && peek(1) != '*' && peek(1) != '/' && peek(1) != '^' && peek(1) != '\'') {
            ++p_;
            while (is_digit(peek()))
                ++p_;
        }
        // The 'e' is taken only when an exponent really follows. In "2e" or "2ex" it stays unread,
        // and parse_number then reports it as text stuck to a number.
        if ((peek() == 'e' || peek() == 'E') &&
            (is_digit(peek(1)) || ((peek(1) == '+' || peek(1) == '-') && is_digit(peek(2))))) {
            p_ += 2;
            while (is_digit(peek()))
                ++p_;
        }
        return s_.substr(b, p_ - b);
    }
    static double unsigned_value(const std::string& t)
    {
        if (t.empty() || is_digit(t[0]) || t[0] == '.')
            return read_decimal(t);
        if (t == "Inf" || t == "inf")
            return std::numeric_limits<double>::infinity();
        if (t == "NaN" || t == "nan")
            return std::numeric_limits<double>::quiet_NaN();
        return read_decimal(t);
    }
    // "3i" is imaginary, but "3in" is not, since the letter belongs to a longer word.
    bool imaginary_suffix() const { return (peek() == 'i' || peek() == 'j') && !is_ident_char(peek(1)); }

    // Callers have checked that a number follows the optional sign. The sign becomes part of the
    // value and of text, so "-0" keeps its negative zero and add_to_run sees the digits as
    // written.
    node_ptr parse_number()
    {
        node n{kind::number};
        n.pos = p_;
        bool negative = false;
        if (peek() == '+' || peek() == '-') {
            negative = peek() == '-';
            ++p_;
        }
        std::string t = scan_unsigned();
        double v = unsigned_value(t);
        if (negative)
            v = -v;
        n.text = s_.substr(n.pos, p_ - n.pos);
        if (imaginary_suffix()) {
            ++p_;
            n.k = kind::complex;
            n.im = v;
            return make(std::move(n));
        }
        n.re = v;
        // A finite real part joined to an imaginary one without blanks: 1-2i.
        if ((peek() == '+' || peek() == '-') && std::isfinite(v)) {
            // A trial read: "1-2i" becomes one complex literal, but for "1-2" there is no suffix,
            // so p_ returns to the '-' and the subtraction is left to left_chain.
            std::size_t save = p_;
            bool neg_im = peek() == '-';
            ++p_;
            if (is_digit(peek()) || (peek() == '.' && is_digit(peek(1)))) {
                std::string ti = scan_unsigned();
                if (imaginary_suffix()) {
                    ++p_;
                    n.k = kind::complex;
                    n.im = neg_im ? -read_decimal(ti) : read_decimal(ti);
                    n.text = s_.substr(n.pos, p_ - n.pos);
                    return make(std::move(n));
                }
            }
            p_ = save;
        }
        // Catches "2x" and "3in" here with a message of their own; otherwise they would surface as
        // a missing separator.
        if (is_ident_char(peek()))
            fail(internal::host_format(msg::after_number, describe(p_).c_str()), p_);
        return make(std::move(n));
    }

    // The text of the quoted literal at p_, appended to text; false when it is unterminated.
    bool scan_quoted(char quote, std::string& text)
    {
        ++p_;
        for (;;) {
            // A literal cannot span lines. On false, text may already hold part of it and p_ has
            // moved, so a caller must either fail or undo both.
            if (at_end() || peek() == '\n')
                return false;
            char c = peek();
            if (c == quote) {
                // A doubled quote stands for one: 'it''s' gives it's. The other kind of quote
                // needs no doubling.
                if (peek(1) == quote) {
                    text += quote;
                    p_ += 2;
                    continue;
                }
                ++p_;
                return true;
            }
            text += c;
            ++p_;
        }
    }

    node_ptr parse_text(char quote)
    {
        node n{quote == '\'' ? kind::chars : kind::string};
        n.pos = p_;
        if (!scan_quoted(quote, n.text))
            fail(internal::host_text(quote == '\'' ? msg::open_char_literal : msg::open_string_literal), n.pos);
        return make(std::move(n));
    }

    // A number or char literal that stands alone as an element of a cell row
    // ({1, 'ab'; ...}, as the printer writes large cells) joins the run
    // without a node of its own. Anything else leaves p_ where it was.
    bool lone_literal(std::optional<node>& run)
    {
        // Both p_ and the length of the shared text are remembered, because a failed attempt may
        // have changed either.
        const std::size_t start = p_;
        const std::size_t text_start = run ? run->text.size() : 0;
        if (!run) {
            run.emplace(kind::literals);
            run->pos = start;
        }
        auto give_up = [&] {
            p_ = start;
            run->text.resize(text_start);
            // A run that was already in use has items, so only one created by this very call is
            // removed.
            if (run->items.empty())
                run.reset();
            return false;
        };
        const bool is_text = peek() == '\'';
        double v = 0;
        if (is_text) {
            if (!scan_quoted('\'', run->text))
                return give_up();
        } else {
            const bool negative = peek() == '-';
            if (peek() == '-' || peek() == '+')
                ++p_;
            // Anything that is neither a quoted char text nor a number ends here: names, brackets,
            // and strings in double quotes. parse_expr then reads them from the start.
            if (!number_ahead(p_))
                return give_up();
            v = unsigned_value(scan_unsigned());
            if (negative)
                v = -v;
            if (imaginary_suffix() || is_ident_char(peek()))
                return give_up();
        }
        const std::size_t end = p_;
        skip_blanks();
        const char c = peek();
        // The literal must be the whole element. In {1+2} a '+' follows, and in {1 -2} the blank
        // rule has to be applied, so both go through the full expression parser.
        if (!(c == ',' || c == ';' || c == '\n' || c == '}'))
            return give_up();
        p_ = end; // the row reads the separator itself
        if (is_text) {
            // Each item is -1 for a number, taken from values in order, or the offset where its
            // char text ends in the joined text. {1, 'ab', 2, 'c'} gives items -1, 2, -1, 3,
            // values 1, 2 and text "abc"; a text starts where the one before it ended.
            run->items.push_back(static_cast<long>(run->text.size()));
        } else {
            run->items.push_back(-1);
            run->values.push_back(v);
        }
        return true;
    }

    // A run of literals in a cell row is cut into nodes of this many
    // elements: the lists of a node of millions would move, each time they
    // grow, to memory never touched before, while short lists reuse what the
    // last node's growth gave back.
    static constexpr std::size_t literals_per_node = std::size_t(1) << 16;

    // Reads [ ] and { } alike: rows split at ';' or a newline, elements at a comma or a blank.
    // Plain literals collect in run, and other elements get their own node, so one entry of a row
    // may stand for many elements: [1 2 x 3] has the entries {1 2}, x and {3}.
    node_ptr parse_rows(char open)
    {
        nesting level(*this);
        char close = open == '[' ? ']' : '}';
        node n{open == '[' ? kind::matrix : kind::cell};
        n.pos = p_;
        bool saved = in_matrix_;
        in_matrix_ = true;
        ++p_;
        n.rows.emplace_back();
        // Numbers in a row of [ ], and numbers and char texts in a row of { },
        // gather in one node: a literal of millions of elements reads in
        // proportionate memory.
        bool numeric = open == '[';
        std::optional<node> run;
        // Must run before another node is added, before a new row and before the end; otherwise
        // the gathered literals would land behind later elements, in the wrong row or nowhere.
        auto flush = [&] {
            if (run)
                n.rows.back().push_back(make(std::move(*run)));
            run.reset();
        };
        // A row may end with a comma: [1, 2,] is [1 2].
        bool after_element = false;
        for (;;) {
            std::size_t before = p_;
            skip_blanks();
            bool blank = p_ != before;
            if (at_end())
                fail(internal::host_format(msg::missing_close, std::string(1, close).c_str()), n.pos);
            char c = peek();
            if (c == close) {
                ++p_;
                flush();
                break;
            }
            if (c == ';' || c == '\n') {
                ++p_;
                flush();
                n.rows.emplace_back();
                after_element = false;
                continue;
            }
            if (c == ',') {
                // A comma needs an element before it in the same row, so "[,1]" and "[1,,2]" are
                // errors while "[1,2,]" is accepted.
                if (!after_element)
                    fail(internal::host_text(msg::element_expected), p_);
                ++p_;
                after_element = false;
                continue;
            }
            // Neighbours must be separated: "[1(2)]" stops at the '('. A quote straight after a
            // name, as in [a'], also ends here and is reported as a missing transpose.
            if (after_element && !blank)
                unexpected(p_);
            if (!numeric && lone_literal(run)) {
                if (run->items.size() == literals_per_node)
                    flush();
                after_element = true;
                continue;
            }
            node_ptr e = parse_expr();
            if (numeric && e->k == kind::number) {
                if (!run) {
                    run.emplace(kind::numbers);
                    run->pos = e->pos;
                }
                add_to_run(*run, *e);
            } else if (!numeric && (e->k == kind::number || e->k == kind::chars)) {
                // Reached by cell literals that lone_literal gave back, such as the 1 in {1 2} or
                // a number in parentheses. They join the same run with the same encoding, so the
                // way elements are separated does not change the result.
                if (!run) {
                    run.emplace(kind::literals);
                    run->pos = e->pos;
                }
                if (e->k == kind::number) {
                    run->items.push_back(-1);
                    run->values.push_back(e->re);
                } else {
                    run->text += e->text;
                    run->items.push_back(static_cast<long>(run->text.size()));
                }
                if (run->items.size() == literals_per_node)
                    flush();
            } else {
                // Expressions, complex numbers and nested brackets end the current run, which
                // keeps the elements in source order.
                flush();
                n.rows.back().push_back(std::move(e));
            }
            after_element = true;
        }
        // Blank lines and a ';' followed by a newline leave empty rows: "[1;\n2]" has two rows,
        // not three, and "[]" has none.
        std::erase_if(n.rows, [](const std::vector<node_ptr>& r) { return r.empty(); });
        in_matrix_ = saved;
        return make(std::move(n));
    }

    static void add_to_run(node& run, const node& number)
    {
        std::string_view t = number.text;
        if (!t.empty() && t[0] == '+')
            t.remove_prefix(1);
        if (!t.empty() && t[0] == '-')
            t.remove_prefix(1);
        // Digits only, after the sign: "-12" is whole, "12." and "1e3" are not. One such element
        // makes whole_numbers false for the entire run.
        bool whole = !t.empty() && t.find_first_not_of("0123456789") == std::string_view::npos;
        run.whole_numbers = run.whole_numbers && whole;
        // Up to 15 digits the double holds the integer exactly.
        if (whole && t.size() > 15)
            run.long_texts.emplace_back(run.values.size(), number.text);
        // Stored after the long text, whose index is the size before this push and so points at
        // this value. A text is kept for 9007199254740993, for example, because the nearest double
        // is 9007199254740992.
        run.values.push_back(number.re);
    }

    node_ptr parse_handle()
    {
        node n{kind::handle};
        n.pos = p_;
        ++p_;
        if (is_letter(peek())) {
            std::size_t b = p_;
            // "::" is stepped over as a pair and only when a letter follows, so a lone ':' ends
            // the name. The name must come right after '@', without a blank.
            while (is_ident_char(peek()) || (peek() == ':' && peek(1) == ':' && is_letter(peek(2))))
                p_ += peek() == ':' ? 2 : 1;
            n.text = s_.substr(b, p_ - b);
            return make(std::move(n));
        }
        if (peek() != '(')
            fail(internal::host_text(msg::after_at), p_);
        nesting level(*this);
        n.k = kind::anonymous;
        n.params = parse_params();
        std::size_t params_end = p_;
        skip_blanks();
        std::size_t body = p_;
        // Checked here so that "@(x)" with nothing after it gets a message about the body and not
        // a general one about expressions.
        if (at_end() || peek() == ',' || peek() == ';' || peek() == '\n' || peek() == ')' || peek() == ']' ||
            peek() == '}')
            fail(internal::host_text(msg::body_missing), body);
        // The body is an expression of its own, even inside [ ] and { }; it
        // ends where the expression does, and func2str shows it as written.
        bool saved = in_matrix_;
        in_matrix_ = false;
        // With in_matrix_ off, {@(x) x +1, 2} holds a handle whose body is the sum x+1, then 2.
        n.args.push_back(parse_expr());
        in_matrix_ = saved;
        // The parameter list and the body are copied from the source, with one blank put between
        // them: "@(x)   x+1" is kept as "@(x) x+1".
        n.text = "@" + s_.substr(n.pos + 1, params_end - n.pos - 1) + " " + s_.substr(body, p_ - body);
        return make(std::move(n));
    }

    // (a, b, ~) after '@': the parameter names; p_ ends after ')'.
    std::vector<std::string> parse_params()
    {
        std::vector<std::string> params;
        std::size_t open = p_;
        ++p_;
        // An empty list "()" is valid. A newline is not skipped anywhere in the list, so it counts
        // as an unclosed list.
        skip_blanks();
        if (peek() == ')') {
            ++p_;
            return params;
        }
        for (;;) {
            skip_blanks();
            std::size_t b = p_;
            if (peek() == '~' && !is_ident_char(peek(1))) {
                ++p_;
            } else if (is_letter(peek())) {
                while (is_ident_char(peek()))
                    ++p_;
            } else if (at_end() || peek() == '\n') {
                fail(internal::host_text(msg::parameters_open), open);
            } else {
                unexpected(p_, internal::host_text(msg::parameter_expected));
            }
            std::string name = s_.substr(b, p_ - b);
            // '~' marks an unused parameter and may appear more than once; a repeated real name
            // would make the body ambiguous, so it is refused.
            if (name != "~" && std::find(params.begin(), params.end(), name) != params.end())
                fail(internal::host_format(msg::parameter_twice, name.c_str()), b);
            params.push_back(std::move(name));
            skip_blanks();
            if (peek() == ',') {
                ++p_;
                continue;
            }
            if (peek() == ')') {
                ++p_;
                return params;
            }
            if (at_end() || peek() == '\n')
                fail(internal::host_text(msg::parameters_open), open);
            unexpected(p_, internal::host_format(msg::expected_comma_or, ")"));
        }
    }
};

} // namespace

// The parser refers to program only during this call. The whole text is parsed before anything is
// returned, so a syntax error in the last line means that no statement is handed out.
std::vector<statement> parse(const std::string& program) { return parser(program).program(); }

} // namespace zv::syntax
