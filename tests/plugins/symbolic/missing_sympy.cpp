// Without a usable SymPy every call raises the import message, each after
// a fresh start of Python, and leaves nothing held and no error pending.
// The plug-in runs in a child process whose PYTHONPATH holds a stub sympy.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct child_result {
    int status = -1;
    std::string out;
};

// Runs the probe with PYTHONPATH set to dir, capturing its standard output.
child_result run_probe(const fs::path& dir)
{
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("PYTHONPATH=", 0) != 0)
            env_text.emplace_back(*e);
    env_text.push_back("PYTHONPATH=" + dir.string());
    std::vector<char*> env;
    for (std::string& s : env_text)
        env.push_back(s.data());
    env.push_back(nullptr);

    int pipe_fds[2];
    child_result r;
    if (pipe(pipe_fds) != 0)
        return r;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    std::string program = SYMBOLIC_PROBE;
    char* argv[] = {program.data(), nullptr};
    pid_t pid = -1;
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_fds[1]);
    char buf[4096];
    for (ssize_t n; (n = read(pipe_fds[0], buf, sizeof buf)) > 0;)
        r.out.append(buf, static_cast<std::size_t>(n));
    close(pipe_fds[0]);
    if (spawned == 0)
        waitpid(pid, &r.status, 0);
    return r;
}

class stub_sympy : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("symbolic-stub-" + std::to_string(getpid()));
        fs::create_directories(dir_ / "sympy");
    }
    void TearDown() override { fs::remove_all(dir_); }
    void write_package(const std::string& body) { std::ofstream(dir_ / "sympy" / "__init__.py") << body; }

    fs::path dir_;
};

const std::string import_message = "导入 sympy 模块失败，请手动安安装：pipcmd('install sympy').";

std::string expected_report()
{
    std::string s;
    for (int round = 0; round < 2; ++round)
        for (const char* name : {"sympy__double2sym", "sympy__creatematrix", "sympy__pprint", "sympy__sp"})
            s += std::string(name) + ": " + import_message + "\n";
    return s + "InitializePyRoot calls: 8\nPython started: 1\nreferences held: 0\n";
}

TEST_F(stub_sympy, an_import_error_gives_the_import_message_on_every_call)
{
    write_package("raise ImportError('no sympy here')\n");
    child_result r = run_probe(dir_);
    EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << r.out;
    EXPECT_EQ(r.out, expected_report());
}

// The module imports but lacks the last of the nine attributes: the eight
// taken and the module are given back.
TEST_F(stub_sympy, a_missing_attribute_gives_the_import_message_and_keeps_nothing)
{
    write_package("S = Symbol = Matrix = Function = symbols = simplify = Integer = Rational = object()\n");
    child_result r = run_probe(dir_);
    EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << r.out;
    EXPECT_EQ(r.out, expected_report());
}

} // namespace
