// Memory that runs out while regexp and regexprep match or build their
// results is reported as every builtin reports it, never as "no match" or as
// the text unchanged: zv runs each call with a limited address space.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace regex_memory {

struct outcome {
    int status;
    std::string printed; // standard output and error, in order
};

std::string quoted(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// zv with the program, its address space limited to kib KiB (one thread:
// the team's stacks take no part of it).
outcome run_limited(const std::string& program, long kib)
{
    const std::string cmd = "ulimit -v " + std::to_string(kib) + " && OMP_NUM_THREADS=1 exec " + quoted(ZV_PROGRAM) +
                            " " + quoted(program) + " 2>&1";
    outcome r{-1, ""};
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (!pipe)
        return r;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        r.printed.append(buffer, n);
    const int raw = ::pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

// The texts of four million bytes fit in it, with their start offsets; four
// million matches as texts, tokens or backtracking points do not.
constexpr long limit_kib = 350 * 1024;
const std::string text = "x = repmat('a', 1, 4e6); ";

TEST(RegexMemory, RunningOutIsTheOutOfMemoryError)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's shadow memory takes more address space than any limit leaves";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the address sanitizer's shadow memory takes more address space than any limit leaves";
#endif
#endif
    // The limit leaves room for the text and a result of its size.
    const outcome fits = run_limited(text + "numel(regexp(x, 'a', 'start'))", limit_kib);
    ASSERT_EQ(fits.status, 0) << fits.printed;
    ASSERT_EQ(fits.printed, "4e+06\n");
    const std::string out_of_memory = "error: 内存不足：请求的内存过大，无法分配。\n";
    for (const char* call : {"numel(regexp(x, 'a', 'match'))", "numel(regexp(x, '(a)', 'tokens'))",
                             "numel(regexprep(x, 'a', repmat('b', 1, 100)))",
                             // the interpreter's backtracking points: 300 bytes a repeat
                             "regexp(x(1:2e6), '(a)*')", "numel(regexprep(x(1:2e6), '^(a)*$', 'b'))"}) {
        const outcome r = run_limited(text + call, limit_kib);
        EXPECT_EQ(r.status, 1) << call;
        EXPECT_EQ(r.printed, out_of_memory) << call;
    }
}

} // namespace regex_memory
