#include "call_check.hpp"

#include <cstdlib>
#include <ctime>

#include "fingerprint.hpp"
#include "invariants.hpp"

namespace zv::fuzz {

using namespace zenvol;

call_form form_of(const std::string& name, unsigned choice)
{
    std::string base = name.rfind("builtin::", 0) == 0 ? name.substr(9) : name;
    bool shared = (choice & 0x40) == 0;
    if (base == "brace_set" || base == "setfield_inplace")
        return {true, 1, shared};
    // [C{s}] = ... : the host hands brace_get_ref a working copy of the
    // variable, which the call grows and gives references into.
    if (base == "brace_get_ref")
        return {true, 1, false};
    if (base == "struct_set_merge")
        return {true, 0, shared};
    if (base == "block" && (choice & 0x80))
        return {true, 0, shared};
    return {false, choice % 5, true};
}

namespace {

bool holds_value(const W& s) { return s && s->type != tc_none && s->type != tc_void; }

// The processor time of the calling thread, in seconds.
double thread_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

} // namespace

double hang_seconds()
{
    // Legal work on the largest arrays the harness allows takes up to 1.5 s
    // optimised, under the sanitizers, on a machine running eight fuzzers (a
    // cell of a million elements), and about 1.5 s unoptimised, where the
    // largest request is a quarter of the size (a cell of 262,144 elements).
#ifdef __OPTIMIZE__
    constexpr double usual = 3.0;
#else
    constexpr double usual = 5.0;
#endif
    static const double limit = [] {
        const char* text = std::getenv("ZV_FUZZ_HANG_SECONDS");
        const double s = text ? std::strtod(text, nullptr) : 0;
        return s > 0 ? s : usual;
    }();
    return limit;
}

std::string call_and_check(builtin_fn fn, const call_form& form, const Ins& args)
{
    // What the call may not change: every value as it is now.
    std::vector<std::string> before;
    for (const V& a : args)
        before.push_back(fingerprint(*a));

    Ins in;
    for (const V& a : args)
        in.push_back(std::make_shared<zo_obj>(*a));
    bool own_target = form.in_place && !form.shared_target && !in.empty();
    if (own_target) {
        W target = std::make_shared<zo_obj>(*args[0]);
        target->copy_on_write();
        in[0] = target;
    }
    if (form.in_place && in.empty())
        in.push_back(zo_obj::make_void(1)); // an undefined variable
    const Ins objects = in; // the builtin may erase or replace entries of `in`

    Outs out;
    if (!form.in_place && form.slots == 0)
        out.push_back(zo_obj::make_void(1));
    for (std::size_t k = 0; k < (form.in_place || form.slots ? form.slots : 0); ++k)
        out.push_back(std::make_shared<zo_obj>());
    const Outs slots = out;

    std::string failed;
    const double start = thread_seconds();
    try {
        request_cap cap;
        fn(in, out);
    } catch (const std::exception&) {
        failed = "threw";
    } catch (...) {
        return "an exception that is no std::exception left the builtin";
    }
    // A call over the limit is a hang. Only the call counts: making its
    // arguments (an expression may build a large value) and checking its
    // outputs are the harness's own work. It is timed by the processor time
    // of the calling thread: on a machine that runs eight fuzzers, legal
    // work near the largest request (cell(971), 0.7 s) took more than a
    // second of the clock. A call that waits for ever spends no time of its
    // own: libFuzzer's limit on the whole input catches it.
    const double seconds = thread_seconds() - start;
    if (seconds > hang_seconds())
        return "the call took " + std::to_string(seconds) + " s of its thread's time (a hang)";

    for (std::size_t k = 0; k < args.size(); ++k)
        if (fingerprint(*args[k]) != before[k])
            return "input " + std::to_string(k + 1) + " changed" +
                   (form.in_place && k == 0 ? " through the variable's shared payload" : "");
    for (std::size_t k = 0; k < objects.size(); ++k) {
        if (form.in_place && k == 0) {
            if (std::string why = check_invariants(*objects[0]); !why.empty())
                return "the assigned variable breaks the payload invariants: " + why;
            continue;
        }
        if (fingerprint(*objects[k]) != before[k])
            return "input object " + std::to_string(k + 1) + " changed";
    }

    if (out.size() != slots.size())
        return "the output vector went from " + std::to_string(slots.size()) + " to " + std::to_string(out.size()) +
               " slots";
    for (std::size_t k = 0; k < out.size(); ++k) {
        const W& s = out[k];
        std::string at = "output " + std::to_string(k + 1);
        if (!s)
            return at + " is a null pointer";
        if (!holds_value(s))
            continue;
        for (const V& o : objects)
            if (s.get() == o.get())
                return at + " is input object itself";
        if (std::string why = check_invariants(*s); !why.empty())
            return at + (failed.empty() ? "" : " (left behind by a failing call)") +
                   " breaks the payload invariants: " + why;
    }
    return {};
}

} // namespace zv::fuzz
