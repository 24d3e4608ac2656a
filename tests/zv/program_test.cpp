// The zv program: where results, warnings and errors go, and its exit status.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// status is the exit status, or -1 when the command did not end by exiting. out and err hold the
// two streams separately.
struct run_result {
    int status;
    std::string out, err;
};

// Makes one shell word of s. A quote inside closes the word, adds an escaped quote and opens it
// again, so a'b becomes 'a'\''b'.
std::string quote(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// A file that cannot be opened gives an empty string, not an error.
std::string slurp(const std::filesystem::path& p)
{
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// Runs zv with the arguments (and stdin text); library "" = the default one.
run_result run(const std::vector<std::string>& args, const std::string& library = "", const std::string& input = "")
{
    namespace fs = std::filesystem;
    // The process id keeps test processes running side by side out of one another's files. Within
    // a process the calls reuse the directory one after the other.
    fs::path dir = fs::temp_directory_path() / ("zv_program_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The temporary stream is closed at the end of this statement, so the input is complete before
    // the shell opens it.
    std::ofstream(dir / "in") << input;
    // The assignment in front of the command holds for that one command and leaves the environment
    // of the test process alone.
    std::string cmd = library.empty() ? std::string() : "ZV_ARRAYFUNCS=" + quote(library) + " ";
    cmd += quote(ZV_PROGRAM);
    for (const std::string& a : args)
        cmd += " " + quote(a);
    cmd += " <" + quote((dir / "in").string()) + " >" + quote((dir / "out").string()) + " 2>" +
           quote((dir / "err").string());
    int raw = std::system(cmd.c_str());
    // Braced initialisers are evaluated in order, and both files are read here, before the
    // directory is removed.
    run_result r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(dir / "out"), slurp(dir / "err")};
    fs::remove_all(dir);
    return r;
}

TEST(Program, ResultsThenTheErrorAndStatusOne)
{
    run_result r = run({"x = class(1)", "class()", "class(2)"});
    EXPECT_EQ(r.status, 1);
    // class(2) would also print 'double', so a single line shows that the run stopped at the
    // failing second argument.
    EXPECT_EQ(r.out, "x = 'double'\n");
    EXPECT_EQ(r.err, "error: 输入参数过少。\n");
}

TEST(Program, StatementsFromAFileOrStandardInput)
{
    namespace fs = std::filesystem;
    fs::path file = fs::temp_directory_path() / ("zv_program_file_" + std::to_string(::getpid()));
    std::ofstream(file) << "a = class('x');  % a comment\nclass(a)\n";
    run_result r = run({"-f", file.string()});
    fs::remove(file);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "'char'\n");
    r = run({}, "", "class({})\n");
    EXPECT_EQ(r.out, "'cell'\n");
    EXPECT_EQ(r.err, "");
}

TEST(Program, WarningsGetTheirPrefixAndOneNewline)
{
    run_result r = run({"zv_warn('careful'); zv_warn('twice', 2); zv_say('said'); zv_say('!')"}, ZV_TEST_BUILTINS);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "warning: careful\nwarning: twice\n");
    EXPECT_EQ(r.out, "said!");
}

TEST(Program, HelpListAndHelpTexts)
{
    // The same path makes an ordinary run fail in UnloadableLibraryIsAnError, so success here
    // shows that --help does not depend on the library.
    run_result r = run({"--help"}, "/nonexistent/libarrayfuncs.so");
    EXPECT_EQ(r.status, 0);
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    EXPECT_EQ(r.out.rfind("usage: zv \"statements\" ...", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("zv -f FILE"), std::string::npos);
    EXPECT_NE(r.out.find("standard input"), std::string::npos);
    // The builtins by their plain names, one a line.
    r = run({"--list"}, ZV_TEST_BUILTINS);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "zv_say\nzv_warn\n");
    // The registered text as it stands; the command form and the call agree.
    // A value asked for is returned instead of shown.
    r = run({"help zv_say", "help('zv_say');", "t = help(\"zv_say\");"}, ZV_TEST_BUILTINS);
    EXPECT_EQ(r.status, 0);
    // Two copies for three statements: the semicolon after the help('zv_say') call does not
    // silence it, while the assignment to t shows nothing.
    EXPECT_EQ(r.out, "zv_say(text) writes the text to the console.\nzv_say(text) writes the text to the console.\n");
    // A plug-in function's text comes from the plug-in's function table.
    r = run({"help sympy__pprint"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "使用sp.pprint美化输出\n");
}

TEST(Program, UnloadableLibraryIsAnError)
{
    run_result r = run({"1"}, "/nonexistent/libarrayfuncs.so");
    EXPECT_EQ(r.status, 1);
    // Only the start is compared, because the reason after the colon comes from the system's
    // loader and differs between platforms.
    EXPECT_EQ(r.err.rfind("error: 无法加载 /nonexistent/libarrayfuncs.so：", 0), 0u) << r.err;
}

} // namespace
