#pragma once
// What a result made on a team leaves behind in the heap. A std::string of
// more than 15 bytes takes its buffer from the malloc arena of the thread
// that makes it, and a freed value's small blocks join the lists of the
// thread that frees it; either way the blocks go back to a helper that the
// caller, making the next result, never takes them from. Each helper then
// keeps what its largest share ever held, and as shares change from call to
// call (tasks are claimed as the helpers run) the process grows. Made and
// released on one thread, the next result reuses its blocks.
#include <malloc.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/library_team.hpp"
#include "zenvol/zenvol.hpp"

namespace zvtest {

using namespace zenvol;

// Bytes the heap took from the system: every malloc arena, and the runs
// cut for small blocks.
inline std::size_t heap_bytes() { return mallinfo2().arena + internal::small_run_bytes(); }

// Bytes that the malloc arenas of threads other than the first, the
// helpers' above all, took from the system. Unlike heap_bytes it leaves out
// the main arena, where the caller's own blocks settle over many calls as
// they would on one thread.
inline std::size_t helper_heap_bytes()
{
    char* text = nullptr;
    std::size_t size = 0;
    FILE* f = open_memstream(&text, &size);
    if (!f)
        return 0;
    malloc_info(0, f);
    std::fclose(f);
    std::size_t bytes = 0;
    bool helper_arena = false;
    for (const char* p = text; p && *p; ++p) {
        if (std::strncmp(p, "<heap nr=\"", 10) == 0)
            helper_arena = std::atol(p + 10) > 0;
        else if (std::strncmp(p, "</heap>", 7) == 0)
            helper_arena = false;
        else if (helper_arena && std::strncmp(p, "<system type=\"current\" size=\"", 29) == 0)
            bytes += static_cast<std::size_t>(std::atoll(p + 29));
    }
    std::free(text);
    return bytes;
}

// What calls on a team may leave beside their results: the heap of a helper
// that the pool starts meanwhile (a fresh arena takes 132 KB), a few times over.
inline constexpr std::size_t team_heap_slack = std::size_t(1) << 20;

// How much the heap grew over calls of call() on teams of 2, 3 and 4
// threads, three rounds, after two first calls on a team of four (the
// second settles what the first left apart). call() makes a result and
// releases it; measure() reads the heap (heap_bytes, or helper_heap_bytes).
template <class Call> std::size_t heap_growth_on_teams(Call call, std::size_t (*measure)() = heap_bytes)
{
    // What earlier calls left free goes back first, so that it cannot hide these.
    malloc_trim(0);
    {
        const library_team four(4);
        call();
        call();
    }
    const std::size_t before = measure();
    for (int round = 0; round < 3; ++round)
        for (int threads : {2, 3, 4}) {
            const library_team team(threads);
            call();
        }
    const std::size_t after = measure();
    return after > before ? after - before : 0;
}

// n texts of 20 to 40 bytes, in random order and nearly all distinct: each
// takes a buffer of its own.
inline std::vector<std::string> long_texts(long n, unsigned seed)
{
    std::mt19937_64 gen(seed);
    std::vector<std::string> texts(static_cast<std::size_t>(n));
    for (std::string& t : texts) {
        t = "text " + std::to_string(gen() % 1000000007) + " of the list";
        t.append(gen() % 12, '+');
    }
    return texts;
}

// An r-by-c string array of long_texts.
inline W long_text_array(long r, long c, unsigned seed)
{
    const std::vector<std::string> texts = long_texts(r * c, seed);
    auto m = std::make_shared<matrix<std::string>>(dim_vec{r, c});
    for (long k = 0; k < r * c; ++k)
        (*m)[k] = texts[static_cast<std::size_t>(k)];
    return std::make_shared<zo_obj>(tc_string, m);
}

} // namespace zvtest
