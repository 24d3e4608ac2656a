// Runs the case tables: one GoogleTest per case line, named
// "<folder>/<file>:<line>" (suite "<folder>/<stem>", test "cases:<line>").
// The library is loaded once per process; each case runs in a fresh session.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>

#include "case_file.hpp"
#include "invariants.hpp"
#include "library.hpp"
#include "print.hpp"
#include "session.hpp"

namespace {

// Filled by library_environment before the first test and emptied after the last; if loading
// throws it stays null and load_failure holds the reason.
std::unique_ptr<zv::library> loaded;
std::string load_failure;

class library_environment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The failure is kept rather than passed on, so that each case reports it at its own file
        // and line.
        try {
            loaded = std::make_unique<zv::library>();
        } catch (const std::exception& e) {
            load_failure = e.what();
        }
    }
    void TearDown() override { loaded.reset(); }
};

std::string strip_newlines(std::string s)
{
    while (!s.empty() && s.back() == '\n')
        s.pop_back();
    return s;
}

std::string join(const std::vector<std::string>& v, const char* sep)
{
    std::string s;
    for (std::size_t k = 0; k < v.size(); ++k)
        s += (k ? sep : "") + v[k];
    return s;
}

// Control characters made visible in failure messages.
std::string shown(const std::string& s)
{
    std::string out;
    for (char c : s)
        out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

class case_test : public ::testing::Test {
public:
    explicit case_test(zv::cases::test_case c) : c_(std::move(c)) {}

    void TestBody() override
    {
        const char* file = c_.file.c_str();
        if (!c_.malformed.empty()) {
            ADD_FAILURE_AT(file, c_.line) << "malformed case: " << c_.malformed;
            return;
        }
        if (!loaded) {
            ADD_FAILURE_AT(file, c_.line) << "the library did not load: " << load_failure;
            return;
        }

        zv::session s;
        // Stands before the run so that it is in place for the whole program; what it gathered is
        // compared after the run.
        zenvol::console_capture capture;
        std::vector<std::string> broken;
        std::optional<zv::error> raised;
        try {
            // The callback checks the results as the program goes and only collects what it finds;
            // the report comes last, so the values are still compared.
            s.run(c_.program, [&](const std::vector<zv::result>& results, bool) {
                for (const zv::result& r : results)
                    if (r.value)
                        if (std::string why = zv::check_invariants(*r.value); !why.empty())
                            broken.push_back(zv::print(*r.value) + ": " + why);
            });
        } catch (const zv::error& e) {
            // A copy is kept and the test goes on: warnings and console output are compared for
            // failing programs too.
            raised = e;
        }

        std::vector<std::string> actual;
        for (const zv::result& r : s.last_results())
            actual.push_back(r.value ? zv::print(*r.value) : "<null>");

        // An expected error must come from the last statement or from parsing. With 'a = 1; b' an
        // error in the first statement fails the case even if its text is right, since the place
        // is checked before the message.
        if (c_.expects_error) {
            if (!raised)
                ADD_FAILURE_AT(file, c_.line) << c_.program << "\n  expected error: " << c_.error
                                              << "\n  but no error; results: " << join(actual, " ; ");
            else if (!raised->in_last_statement() && raised->statement() != zv::error::no_statement)
                ADD_FAILURE_AT(file, c_.line) << c_.program << "\n  expected the last statement to fail with: "
                                              << c_.error << "\n  but " << where(*raised) << " failed: " << raised->what();
            else if (c_.error != raised->what())
                ADD_FAILURE_AT(file, c_.line) << c_.program << "\n  expected error: " << c_.error
                                              << "\n  actual error:   " << raised->what();
        } else if (raised) {
            ADD_FAILURE_AT(file, c_.line) << c_.program << "\n  expected: " << join(c_.values, " ; ") << "\n  "
                                          << where(*raised) << " failed: " << raised->what();
        } else if (actual != c_.values) {
            ADD_FAILURE_AT(file, c_.line) << c_.program << "\n  expected: " << join(c_.values, " ; ")
                                          << "\n  actual:   " << join(actual, " ; ");
        }

        std::vector<std::string> warnings;
        for (const std::string& w : capture.warning_list)
            warnings.push_back(strip_newlines(w));
        std::string warned = join(warnings, "\n");
        // Without a ~~ clause the expected text is empty, so an unannounced warning fails the
        // case. Several warnings are joined by newlines: two of them, a and b, match the clause
        // text a\nb.
        if (warned != c_.warnings.value_or(""))
            ADD_FAILURE_AT(file, c_.line) << c_.program << "\n  expected warnings: " << shown(c_.warnings.value_or(""))
                                          << "\n  actual warnings:   " << shown(warned);
        if (capture.out != c_.console.value_or(""))
            ADD_FAILURE_AT(file, c_.line) << c_.program << "\n  expected console: " << shown(c_.console.value_or(""))
                                          << "\n  actual console:   " << shown(capture.out);
        for (const std::string& b : broken)
            ADD_FAILURE_AT(file, c_.line) << c_.program << "\n  payload invariant broken: " << b;
    }

private:
    // Statement numbers count from 0 in the error and from 1 in messages: statement() 0 with
    // statements() 2 reads "statement 1 of 2".
    static std::string where(const zv::error& e)
    {
        if (e.statement() == zv::error::no_statement)
            return "parsing";
        return "statement " + std::to_string(e.statement() + 1) + " of " + std::to_string(e.statements());
    }

    zv::cases::test_case c_;
};

// The environment variable, when set, goes before the folder that the macro of the same name fixes
// at build time. An empty value counts as set.
std::string cases_root()
{
    if (const char* p = std::getenv("ZV_CASES_DIR"))
        return p;
    return ZV_CASES_DIR;
}

} // namespace

int main(int argc, char** argv)
{
    std::set<std::string> names;
    for (zv::cases::test_case& c : zv::cases::load(cases_root())) {
        std::string suite = c.file.substr(0, c.file.size() - 6); // without ".cases"
        std::string name = "cases:" + std::to_string(c.line);
        names.insert(suite + "." + name);
        // Copied first: c is moved into the factory within the same call, and the order in which
        // arguments are evaluated is unspecified.
        std::string file = c.file;
        int line = c.line;
        ::testing::RegisterTest(suite.c_str(), name.c_str(), nullptr, nullptr, file.c_str(), line,
                                [c = std::move(c)]() -> ::testing::Test* { return new case_test(c); });
    }
    // ':' separates filter patterns: a filter naming one case exactly matches
    // its ':' through '?' instead.
    std::vector<std::string> args(argv, argv + argc);
    const std::string flag = "--gtest_filter=";
    // Only a filter equal to one registered name is rewritten; other filters keep their ':' as a
    // separator. In a filter '?' stands for any one character, so it matches the ':'.
    for (std::string& a : args)
        if (a.rfind(flag, 0) == 0 && names.count(a.substr(flag.size())))
            for (std::size_t k = flag.size(); k < a.size(); ++k)
                if (a[k] == ':')
                    a[k] = '?';
    // The pointers lead into the strings of args, which therefore must stay unchanged in size and
    // outlive the run.
    std::vector<char*> argp;
    for (std::string& a : args)
        argp.push_back(a.data());
    // The count leaves out the closing null pointer, as with argc and argv.
    int n = static_cast<int>(argp.size());
    argp.push_back(nullptr);
    ::testing::InitGoogleTest(&n, argp.data());
    ::testing::AddGlobalTestEnvironment(new library_environment);
    return RUN_ALL_TESTS();
}
