// zv: runs statements of the language against the library of builtins.
//
//   zv "statements" ...   the arguments, joined by newlines
//   zv -f file            the statements of a file
//   zv                    the statements on standard input
//   zv --list             the registered builtins, one per line
//   zv --help             how to call it
//
// Results go to standard output, one canonical literal per line; warnings to
// standard error as "warning: <text>"; an error ends the run with
// "error: <text>" on standard error and exit status 1.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "host_functions.hpp"
#include "library.hpp"
#include "messages.hpp"
#include "print.hpp"
#include "session.hpp"
#include "zenvol/memory_checks.hpp"

namespace {

void put(std::FILE* f, const std::string& s) { std::fwrite(s.data(), 1, s.size(), f); }

int fail(const std::string& text)
{
    std::fflush(stdout);
    put(stderr, "error: " + text + "\n");
    return 1;
}

const char* const usage = R"(usage: zv "statements" ...   run the statements (several arguments are several lines)
       zv -f FILE            run the statements in FILE
       zv                    run the statements read from standard input
       zv --list             list the registered builtins, one per line
       zv --help             show this text

zv loads the library of builtins (the environment variable ZV_ARRAYFUNCS names
another build of it) and runs statements of the language:
  literals     3  -2.5e3  1-2i  Inf  NaN  true  'chars'  "string"  [1 2; 3 4]  {1, 'a'}  @sin  @(x) 2*x
  calls        class(x)  [a, b] = f(x)  help NAME
  variables    x = v  A(i, j) = v  C{i} = v  s.f = v  C{i}.f = v  [C{1:2}] = f(x)
  indexing     A(i, j)  A(:, end-1)  C{i}  C{:}  s.f  s.(name)
  operators    a:b  a:s:b  + - * / ^  .* ./ .^ (on doubles, complex, logical, char)  pi  eps  i  j
Statements end at a newline, ';' (shows nothing) or ','; % starts a comment and
... continues a line. Each result prints as a literal that reads back; warnings
and errors go to standard error, and an error ends the run with status 1.
)";

// The shared builtins without their "builtin::" twins.
int list_builtins()
{
    zv::library lib;
    for (const std::string& name : zenvol::registry::shared_names())
        // The host's own functions that it registers for the library are not the library's.
        if (name.rfind("builtin::", 0) != 0 && zv::find_host_function(name) != zenvol::lookup_builtin_function(name))
            put(stdout, name + "\n");
    std::fflush(stdout);
    return 0;
}

std::string read_all(std::istream& in)
{
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A file read straight into the program text: a program of millions of
// literals is not copied on its way in.
std::string read_file(std::ifstream& f)
{
    f.seekg(0, std::ios::end);
    const std::streamoff size = f.tellg();
    f.seekg(0, std::ios::beg);
    if (size <= 0)
        return read_all(f);
    std::string text(static_cast<std::size_t>(size), '\0');
    f.read(text.data(), size);
    text.resize(static_cast<std::size_t>(f.gcount()));
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    std::string program;
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        put(stdout, usage);
        return 0;
    }
    if (argc == 2 && std::string(argv[1]) == "--list") {
        try {
            return list_builtins();
        } catch (const std::exception& e) {
            return fail(e.what());
        }
    }
    if (argc >= 2 && std::string(argv[1]) == "-f") {
        if (argc != 3)
            return fail(zenvol::internal::host_text(zv::msg::file_usage));
        std::ifstream f(argv[2], std::ios::binary);
        if (!f)
            return fail(zenvol::internal::host_format(zv::msg::cannot_read_file, argv[2]));
        program = read_file(f);
    } else if (argc >= 2) {
        for (int k = 1; k < argc; ++k)
            program += std::string(k > 1 ? "\n" : "") + argv[k];
    } else {
        program = read_all(std::cin);
    }

    zenvol::set_warning_hook([](const std::string& text) {
        std::string t = text;
        while (!t.empty() && t.back() == '\n')
            t.pop_back();
        std::fflush(stdout);
        put(stderr, "warning: " + t + "\n");
        std::fflush(stderr);
    });

    try {
        zv::library lib;
        auto s = std::make_unique<zv::session>();
        s->run(program, [](const std::vector<zv::result>& results, bool shown) {
            if (shown)
                for (const zv::result& r : results) {
                    put(stdout, zv::format_result(r));
                    put(stdout, "\n");
                }
        });
        // A run that ends well leaves its variables to the end of the
        // process, which returns their memory at once: released value by
        // value, a cell of millions took a tenth of the run. Where released
        // memory is checked, they are released.
        if (zenvol::keep_released_memory)
            (void)s.release();
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    std::fflush(stdout);
    return 0;
}
