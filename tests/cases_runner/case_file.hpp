#pragma once
// Case tables: tests/**/*.cases, one case a line (the format is described at
// the top of tests/frame/class.cases).
#include <optional>
#include <string>
#include <vector>

namespace zv::cases {

struct test_case {
    std::string file; // path below the tests folder, e.g. "frame/class.cases"
    int line = 0;
    std::string program;
    bool expects_error = false;
    std::vector<std::string> values; // expected literals (=>)
    std::string error;               // expected message (!!)
    std::optional<std::string> warnings, console;
    std::string malformed; // why the line is not a case ("" when it is one)
};

// One line of a table; nullopt for blank and comment lines.
std::optional<test_case> parse_line(const std::string& line);

// Splits expected values at ';' with blanks on both sides, outside quotes and brackets.
std::vector<std::string> split_values(const std::string& text);

// \n, \t and \\ escapes of the ~~ and >> clauses.
std::string unescape(const std::string& text);

// Every case of every *.cases file below root, files in path order.
std::vector<test_case> load(const std::string& root);

} // namespace zv::cases
