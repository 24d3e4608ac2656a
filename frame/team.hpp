#pragma once
// Work shared by the calling thread and helpers that join when they run:
// the sorts' runs and merges and the passes over their keys. Each task is
// claimed by whichever thread is free first, and the caller waits only for
// tasks that a helper has claimed, never for a helper to wake: on a busy
// machine, where a parallel region waits a scheduler's time slice for each
// thread that is not running, a team that cannot run costs what one thread
// costs. The helpers are at most omp_get_max_threads() - 1.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zenvol::frame {

// body(k) for every k in [0, tasks), on the caller and up to `threads` - 1
// helpers; returns once every task is done. The first failure is rethrown on
// the caller (the tasks not yet claimed are then skipped).
void share_tasks(int tasks, int threads, const std::function<void(int)>& body);

// The threads a shared job may use: omp_get_max_threads() within the cap, 1
// inside a parallel region or a shared task.
int team_limit(int cap);

// The cores that other work leaves to the calling thread, its own included
// (at least 1): the processors the process may run on (its CPU set, within a
// CPU quota of its cgroup) less the threads that other work runs on them,
// sampled at most every few milliseconds. Threads beyond it wait on other
// work and run late.
int free_cores();
// Tests: free_cores() answers `cores` from now on (0: the system again).
void pin_free_cores(int cores);

// The system's texts that free_cores() reads, taken apart (the tests hand
// them fixtures).
namespace core_texts {

// The threads running now, the reader included: the digits before the slash
// of /proc/loadavg ("0.52 0.58 0.59 3/345 1234"); 0 where there are none.
int running_threads(std::string_view loadavg);

// The cores a CPU quota allows, quota over period; 0 where none is set or
// the text does not read. cgroup v2's cpu.max ("max 100000", "150000
// 100000"), and v1's cpu.cfs_quota_us ("-1": none) with cpu.cfs_period_us.
double quota_of_cpu_max(std::string_view cpu_max);
double quota_of_cfs(std::string_view quota_us, std::string_view period_us);

// A processor's times since boot in /proc/stat ("cpu3 user nice system idle
// iowait irq softirq steal ..."), in clock ticks, while it ran: busy is
// every time but idle and iowait. Time that a hypervisor took is left out:
// it slows every thread of the processor alike, the caller's too, and the
// threads the system runs never show it.
struct cpu_time {
    int cpu = 0;
    std::uint64_t busy = 0, total = 0;
};
std::vector<cpu_time> cpu_times(std::string_view stat);

// The cores that other work kept busy, on average, on the processors `cpus`
// between two samples of cpu_times: their busy ticks less `own_ticks` (the
// process's own time then), over the ticks that passed on each. Negative
// where the samples tell nothing (no such processor, no time passed).
double others_busy(const std::vector<cpu_time>& before, const std::vector<cpu_time>& after,
                   const std::vector<int>& cpus, double own_ticks);

// The CPU quota of the process in cores (0: none): the least one along its
// cgroup's path, v2 or v1, found from the texts of /proc/self/cgroup and
// /proc/self/mountinfo. read(path) is a file's text, nullopt where it
// cannot be read.
using text_reader = std::function<std::optional<std::string>(const std::string&)>;
double cgroup_quota(const text_reader& read);

} // namespace core_texts

// body(from, to) over consecutive pieces of [0, n) of at least `grain`
// elements, shared as above among at most `threads` threads.
template <class Body> void share_range(long n, long grain, int threads, Body body)
{
    const long pieces_wanted = threads > 1 ? 4L * threads : 1;
    const long pieces = std::max(1L, std::min(pieces_wanted, n / std::max(grain, 1L)));
    if (pieces <= 1 || threads <= 1) {
        body(0L, n);
        return;
    }
    share_tasks(static_cast<int>(pieces), threads, [&](int k) { body(n * k / pieces, n * (k + 1) / pieces); });
}

// A pass over the keys of a sort (a loop bound by memory): shared from
// pass_floor elements on, by at most pass_cap threads within the free cores.
// The passes that make the keys of [B, I] and write B and I, shared from 2^16
// rather than from 2^24 (15-core machine, quiet, default team, ns per
// element at 1e5, 1e6, 1e7): doubles 10.3 to 8.3, 9.7 to 6.8, 8.5 to 7.1;
// int32 7.4 to 6.7, 6.3 to 4.6, 5.4 to 4.5. But at 1e5, on two and four
// pinned cores timed call by call against one thread, the shared passes took
// 1.05 to 1.12 times one thread's time for [B, I] of int32, int64 and
// doubles (a pass over 1e5 keys is short beside the helpers' reach into the
// caller's caches, where the keys are). So from 2^17 on.
inline constexpr long pass_floor = long(1) << 17;
inline constexpr int pass_cap = 4;
template <class Body> void share_pass(long n, Body body)
{
    share_range(n, pass_floor / 4, n >= pass_floor ? std::min(team_limit(pass_cap), free_cores()) : 1, body);
}

} // namespace zenvol::frame
