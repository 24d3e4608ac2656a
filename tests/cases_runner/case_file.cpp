/*
 * Turns text tables of expectations into test_case records, one for each line that holds a case.
 * load collects the files below a root in a fixed order and passes their lines to parse_line,
 * which cuts a line at the marks find_mark reports and leaves the parts to split_values and
 * unescape. A line that breaks the format comes back with malformed filled in instead of being
 * dropped, so the caller can report it by file and line.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "case_file.hpp"

namespace zv::cases {

namespace {

constexpr std::size_t npos = std::string::npos;

// The carriage return counts as a blank because load reads in binary mode: the '\r' of a CRLF line
// end goes when parse_line trims the line.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string trim(const std::string& s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && is_blank(s[b]))
        ++b;
    while (e > b && is_blank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

// First `mark` at or after `from`; quote_aware skips '...' and "..." text;
// blank_before asks for a blank right before the mark.
std::size_t find_mark(const std::string& s, std::size_t from, const std::string& mark, bool quote_aware,
                      bool blank_before)
{
    // The open quote character, or 0 outside quotes. A doubled quote as in 'it''s' closes and
    // reopens at once, so a mark further on in that text is still skipped.
    char quote = 0;
    for (std::size_t i = from; i < s.size(); ++i) {
        char c = s[i];
        if (quote_aware) {
            if (quote) {
                if (c == quote)
                    quote = 0;
                continue;
            }
            if (c == '\'' || c == '"') {
                quote = c;
                continue;
            }
        }
        if (s.compare(i, mark.size(), mark) == 0 && (!blank_before || (i > from && is_blank(s[i - 1]))))
            return i;
    }
    return npos;
}

} // namespace

std::vector<std::string> split_values(const std::string& text)
{
    std::vector<std::string> out;
    std::string t = trim(text);
    if (t.empty())
        return out;
    char quote = 0;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        char c = t[i];
        if (quote) {
            if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '\'' || c == '"')
            quote = c;
        else if (c == '(' || c == '[' || c == '{')
            ++depth;
        else if (c == ')' || c == ']' || c == '}')
            --depth;
        else if (c == ';' && depth == 0 && i > 0 && is_blank(t[i - 1]) && i + 1 < t.size() && is_blank(t[i + 1])) {
            out.push_back(trim(t.substr(start, i - start)));
            start = i + 1;
        }
    }
    // The last piece has no separator after it. As t is trimmed, a closing ';' has no blank behind
    // it and stays in this piece.
    out.push_back(trim(t.substr(start)));
    return out;
}

// A backslash before any other character stays as it is. Taking both characters of a pair at once
// turns two backslashes and an n into a backslash and an n, not a newline.
std::string unescape(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            char n = text[i + 1];
            if (n == 'n' || n == 't' || n == '\\') {
                out += n == 'n' ? '\n' : n == 't' ? '\t' : '\\';
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::optional<test_case> parse_line(const std::string& raw)
{
    std::string line = trim(raw);
    if (line.empty() || line[0] == '#')
        return std::nullopt;
    test_case c;
    std::size_t arrow = find_mark(line, 0, "=>", true, false);
    std::size_t bang = find_mark(line, 0, "!!", true, false);
    // npos is the largest size_t, so min gives the only mark present, the earlier of two, or npos
    // when there is none.
    std::size_t sep = std::min(arrow, bang);
    if (sep == npos) {
        c.malformed = "a case needs '=>' (values) or '!!' (error text)";
        return c;
    }
    c.expects_error = sep == bang;
    c.program = trim(line.substr(0, sep));
    if (c.program.empty())
        c.malformed = "the expression is missing";
    std::string rest = line.substr(sep + 2);

    // The expected part ends at the first clause; the value literals may quote
    // anything, the error text is taken as it stands.
    auto next_clause = [&](std::size_t from, bool quote_aware) {
        return std::min(find_mark(rest, from, "~~", quote_aware, true), find_mark(rest, from, ">>", quote_aware, true));
    };
    // An error message may hold a lone apostrophe, which would hide the clauses after it if quotes
    // were honoured.
    std::size_t at = next_clause(0, !c.expects_error);
    std::string expected = rest.substr(0, at);
    if (c.expects_error)
        c.error = trim(expected);
    else
        c.values = split_values(expected);
    while (at != npos) {
        bool warning = rest.compare(at, 2, "~~") == 0;
        std::size_t end = next_clause(at + 2, false);
        // Trimmed before unescaping, so that blanks of the source line go but a written \n or \t
        // at either end stays.
        std::string text = unescape(trim(rest.substr(at + 2, end == npos ? npos : end - at - 2)));
        std::optional<std::string>& slot = warning ? c.warnings : c.console;
        if (slot) {
            // Appended: GCC 12 at -O1 reports the copy of `std::string("...") + text` as out of bounds.
            c.malformed = "the clause ";
            c.malformed.append(warning ? "~~" : ">>").append(" appears twice");
        }
        slot = text;
        at = end;
    }
    return c;
}

std::vector<test_case> load(const std::string& root)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".cases")
            files.push_back(it->path());
    std::vector<std::pair<std::string, fs::path>> named;
    for (const fs::path& f : files)
        named.emplace_back(fs::relative(f, root).generic_string(), f);
    // Directory iteration has no set order; sorting by relative path makes the sequence of cases
    // repeatable.
    std::sort(named.begin(), named.end());
    std::vector<test_case> out;
    for (const auto& [rel, path] : named) {
        std::ifstream in(path, std::ios::binary);
        std::string line;
        // n counts blank and comment lines too, so the stored line is the one an editor shows.
        for (int n = 1; std::getline(in, line); ++n) {
            if (auto c = parse_line(line)) {
                c->file = rel;
                c->line = n;
                out.push_back(std::move(*c));
            }
        }
    }
    return out;
}

} // namespace zv::cases
