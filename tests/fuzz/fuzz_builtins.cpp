// libFuzzer target: every input is one call of a registered builtin
// (internal functions included) with arguments drawn from the bytes (see
// generate.hpp), made as the host makes it and checked as call_check.hpp
// says. A builtin may refuse an input with its message; anything else it
// does wrong aborts with a description, and the sanitizers report the rest.
//
// Run through scripts/fuzz. ZV_FUZZ_LIST=1 prints the builtins' names and
// exits (scripts/fuzz builds the dictionary from them); ZV_FUZZ_VERBOSE=1
// shows each call (replaying a finding: fuzz_builtins FILE).
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <new>
#include <set>

#include "call_check.hpp"
#include "generate.hpp"
#include "library.hpp"
#include "print.hpp"
#include "session.hpp"

using namespace zenvol;

// The host refuses a request above this size with std::bad_alloc, as it does
// when memory runs out; the address sanitizer would instead end the process
// on a request it cannot meet, and a builtin asked for a huge array is right
// to answer "out of memory". The size is small: under the sanitizers merely
// filling 256 MB takes longer than a call may run, so a larger cap reports
// legal work on big arrays as hangs. A cell is the dearest array per byte
// requested: each of its elements is a value object of its own, and a cell
// of a million elements (16 MB of pointers: cell(88,88,88), or a brace
// reference that grows [] to 102x99x99) takes 1 to 1.5 s to make at -O1,
// and 5 to 7 s to make, with 30 s for the whole input, unoptimised. An
// unoptimised build therefore allows a quarter of the size. The cap holds
// while an input makes its arguments and calls the builtin (libFuzzer itself
// asks for more), for operator new and for the large payloads, which come
// from aligned_alloc.
extern "C" void* __interceptor_aligned_alloc(std::size_t align, std::size_t n) noexcept;
namespace {
#ifdef __OPTIMIZE__
constexpr std::size_t largest_request = std::size_t(16) << 20;
#else
constexpr std::size_t largest_request = std::size_t(4) << 20;
#endif
std::atomic<bool> capped{false};

void* allocate(std::size_t n, std::size_t align = 0)
{
    if (n > largest_request && capped.load(std::memory_order_relaxed))
        return nullptr;
    if (n == 0)
        n = 1;
    if (align > alignof(std::max_align_t))
        return std::aligned_alloc(align, (n + align - 1) / align * align);
    return std::malloc(n);
}
void* allocate_or_throw(std::size_t n, std::size_t align = 0)
{
    if (void* p = allocate(n, align))
        return p;
    throw std::bad_alloc();
}
} // namespace

zv::fuzz::request_cap::request_cap() { capped = true; }
zv::fuzz::request_cap::~request_cap() { capped = false; }

// The address sanitizer's own aligned_alloc is a weak symbol: this one
// takes the calls, the library's included.
extern "C" void* aligned_alloc(std::size_t align, std::size_t n) noexcept
{
    if (n > largest_request && capped.load(std::memory_order_relaxed))
        return nullptr;
    return __interceptor_aligned_alloc(align, n);
}

void* operator new(std::size_t n) { return allocate_or_throw(n); }
void* operator new[](std::size_t n) { return allocate_or_throw(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new(std::size_t n, std::align_val_t a) { return allocate_or_throw(n, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return allocate_or_throw(n, static_cast<std::size_t>(a)); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocate(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocate(n, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

std::vector<std::string> names;  // every registered builtin
std::vector<std::string> words;  // option words of the dictionary
bool verbose = false;            // ZV_FUZZ_VERBOSE=1: each call and its arguments on stderr

// Registered names, in the order of the registry's journal.
std::vector<std::string> registered_names()
{
    std::set<std::string> seen;
    std::vector<std::string> v;
    for (const std::string& entry : registry::journal()) {
        std::string name;
        if (entry.rfind("+fn ", 0) == 0)
            name = entry.substr(4);
        else if (entry.rfind("+internal ", 0) == 0)
            name = entry.substr(10);
        if (!name.empty() && lookup_builtin_function(name) && seen.insert(name).second)
            v.push_back(name);
    }
    return v;
}

// The words of a libFuzzer dictionary ("word" a line, \xNN escapes) that
// are no builtin names.
std::vector<std::string> dictionary_words(const std::string& path, const std::set<std::string>& skip)
{
    std::vector<std::string> v;
    std::ifstream f(path);
    std::string line;
    while (std::getline(f, line)) {
        auto a = line.find('"'), b = line.rfind('"');
        if (a == std::string::npos || b <= a)
            continue;
        std::string w;
        for (std::size_t k = a + 1; k < b; ++k) {
            if (line[k] == '\\' && k + 1 < b) {
                if (line[k + 1] == 'x' && k + 3 < b) {
                    w += static_cast<char>(std::strtol(line.substr(k + 2, 2).c_str(), nullptr, 16));
                    k += 3;
                } else {
                    w += line[++k];
                }
            } else {
                w += line[k];
            }
        }
        if (!w.empty() && !skip.count(w) && w.find('\n') == std::string::npos)
            v.push_back(w);
    }
    return v;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The plug-in is no part of the library, and loading Python takes
    // longer than any call may: zv leaves its names undefined here.
    setenv("ZV_SYMBOLIC_PLUGIN", "", 1);
    static zv::library lib; // loaded for the whole run, never unloaded
    names = registered_names();
    if (const char* list = std::getenv("ZV_FUZZ_LIST"); list && *list == '1') {
        for (const auto& n : names)
            std::printf("%s\n", n.c_str());
        std::exit(0);
    }
    {
        // The first use of the time zones and calendars loads their data:
        // done here, it counts against no input's time.
        console_capture quiet;
        zv::session warm;
        for (const char* program : {"datetime(\"2020-01-01 10:00:00\", 'TimeZone', 'Asia/Tokyo')",
                                    "timetable(datetime(\"2020-01-01\"), 1)", "calendarDuration(1, 2, 3)",
                                    "make_categorical({'a'})", "table(1)"}) {
            try {
                warm.run(program);
            } catch (const std::exception&) {
            }
        }
    }
    if (const char* v = std::getenv("ZV_FUZZ_VERBOSE"); v && *v == '1')
        verbose = true;
    std::set<std::string> skip(names.begin(), names.end());
    for (int k = 1; k < *argc; ++k)
        if (std::strncmp((*argv)[k], "-dict=", 6) == 0)
            words = dictionary_words((*argv)[k] + 6, skip);
    if (words.empty())
        words = {"rows", "stable", "descend", "ascend", "legacy", "first", "last", "all", "omitnan", "like"};
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    zv::fuzz::byte_reader in(data, size);
    std::string name = in.line(64);
    builtin_fn fn = lookup_builtin_function(name);
    if (!fn) {
        name = names[std::hash<std::string>{}(name) % names.size()];
        fn = lookup_builtin_function(name);
    }
    std::string prelude = in.line(1024);

    console_capture quiet; // warnings and printing of the builtins go nowhere
    zv::session session;
    std::size_t nargs = in.byte() % 6;
    zv::fuzz::call_form form = zv::fuzz::form_of(name, in.byte());
    zv::fuzz::generator gen{session, words, in};
    Ins args;
    try {
        zv::fuzz::request_cap cap;
        if (!prelude.empty()) {
            try {
                session.run(prelude);
            } catch (const std::exception&) {
            }
        }
        for (std::size_t k = 0; k < nargs; ++k)
            args.push_back(gen.argument());
    } catch (const std::bad_alloc&) {
        return 0;
    }

    if (verbose) {
        std::fprintf(stderr, "call %s, %zu slots%s:\n", name.c_str(), form.slots, form.in_place ? ", in place" : "");
        for (const V& a : args) {
            std::string text = zv::print(*a);
            if (text.size() > 300)
                text = text.substr(0, 300) + "...";
            std::fprintf(stderr, "  %s\n", text.c_str());
        }
    }
    std::string why = zv::fuzz::call_and_check(fn, form, args);
    if (!why.empty()) {
        std::fprintf(stderr, "\n== %s: %s\n", name.c_str(), why.c_str());
        std::abort();
    }
    return 0;
}
