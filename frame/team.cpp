// The helpers of shared jobs: threads that sleep, each on a word of its own,
// until a shared_job is handed to them, and claim its tasks as long as any
// is left.
#include "frame/team.hpp"

#include <fcntl.h>
#include <omp.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace zenvol::frame {

namespace {

// Set while a thread runs a task: a shared_job inside a task runs on its thread alone.
thread_local bool in_task = false;

// A job lives until the caller and every helper handed it have let go: a
// helper that wakes after the job is over finds no task left, and touches
// nothing of the caller's.
struct shared_job {
    const std::function<void(int)>* body = nullptr;
    int tasks = 0;
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::atomic<int> holders{1};
    std::atomic<bool> failed{false};
    std::exception_ptr failure;

    // Claims and runs tasks until none is left to claim.
    void work()
    {
        for (;;) {
            const int k = next.fetch_add(1, std::memory_order_relaxed);
            if (k >= tasks)
                return;
            if (!failed.load(std::memory_order_relaxed)) {
                in_task = true;
                try {
                    (*body)(k);
                } catch (...) {
                    bool expected = false;
                    if (failed.compare_exchange_strong(expected, true))
                        failure = std::current_exception();
                }
                in_task = false;
            }
            if (done.fetch_add(1, std::memory_order_acq_rel) + 1 == tasks)
                done.notify_all();
        }
    }
    void let_go()
    {
        if (holders.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
};

// One helper: idle, taken by a caller that is handing it a job, handed one,
// or told to stop. It sleeps on its own state, so that a job wakes only the
// helpers it takes: waking every helper to let a few join cost a job of 15
// microseconds 80 more with fourteen helpers. (A wake costs the waker about
// 5 microseconds here; helpers that woke each other instead, as a tree, each
// waited a sleeping helper's start of 15 to 25 microseconds more, and jobs of
// 250 microseconds on eight threads took a third longer.) Each on a cache
// line of its own: a helper's state changes do not disturb its neighbours'.
struct alignas(64) helper_seat {
    enum : std::uint32_t { idle, taken, handed, stopping };
    std::atomic<std::uint32_t> state{taken};
    shared_job* job = nullptr;
    std::thread thread;

    void hand(shared_job* j)
    {
        j->holders.fetch_add(1, std::memory_order_relaxed);
        job = j;
        state.store(handed, std::memory_order_release);
        state.notify_one();
    }
    void serve()
    {
        for (;;) {
            const std::uint32_t now = state.load(std::memory_order_acquire);
            if (now == stopping)
                return;
            if (now != handed) {
                state.wait(now, std::memory_order_acquire);
                continue;
            }
            shared_job* j = job;
            job = nullptr;
            j->work();
            j->let_go();
            state.store(idle, std::memory_order_release);
        }
    }
};

class helper_pool {
public:
    ~helper_pool()
    {
        for (auto& seat : seats_) {
            // A helper handed a job that has not woken yet is let finish it.
            for (std::uint32_t expected = helper_seat::idle;
                 !seat->state.compare_exchange_weak(expected, helper_seat::stopping, std::memory_order_acq_rel);
                 expected = helper_seat::idle)
                std::this_thread::yield();
            seat->state.notify_one();
            seat->thread.join();
        }
    }
    // Hands j to up to `helpers` idle helpers, starting new ones while there
    // are fewer than that. Callers post one at a time.
    void post(shared_job* j, int helpers)
    {
        int handed = 0;
        for (auto& seat : seats_) {
            if (handed == helpers)
                return;
            std::uint32_t expected = helper_seat::idle;
            if (seat->state.compare_exchange_strong(expected, helper_seat::taken, std::memory_order_acquire)) {
                seat->hand(j);
                ++handed;
            }
        }
        for (; handed < helpers; ++handed) {
            auto seat = std::make_unique<helper_seat>();
            helper_seat* s = seat.get();
            try {
                s->thread = std::thread([s] { s->serve(); });
            } catch (const std::system_error&) {
                return; // no more threads: the job runs on those it has
            }
            seats_.push_back(std::move(seat));
            s->hand(j);
        }
    }

private:
    std::vector<std::unique_ptr<helper_seat>> seats_;
};

// Jobs post one at a time: a second caller meanwhile runs its tasks alone.
std::mutex job_posting;

helper_pool& helper_team()
{
    // Destroyed when the library unloads: the helpers are joined then.
    static helper_pool p;
    return p;
}

inline void relax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

// Waits until every task of j is done. The tasks left are running on helpers
// that claimed them, and end within a piece's time: the caller spins that
// long before it sleeps, as waking it would cost about as much.
void wait_for_tasks(shared_job& j)
{
    const auto start = std::chrono::steady_clock::now();
    constexpr auto spin_for = std::chrono::microseconds(50);
    for (int round = 0;; ++round) {
        const int d = j.done.load(std::memory_order_acquire);
        if (d >= j.tasks)
            return;
        if (round % 64 == 63 && std::chrono::steady_clock::now() - start > spin_for)
            j.done.wait(d, std::memory_order_acquire);
        else
            relax();
    }
}

} // namespace

int team_limit(int cap)
{
    if (in_task || omp_in_parallel())
        return 1;
    return std::clamp(omp_get_max_threads(), 1, std::max(cap, 1));
}

namespace {

// The threads the system runs at this moment, the reader included (the
// fourth field of /proc/loadavg, "running/all"); 0 where it cannot be read.
int running_threads()
{
    const int fd = ::open("/proc/loadavg", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char text[128];
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got <= 0)
        return 0;
    text[got] = 0;
    // "0.52 0.58 0.59 3/345 1234": the digits before the slash.
    const char* slash = nullptr;
    for (const char* c = text; *c; ++c)
        if (*c == '/') {
            slash = c;
            break;
        }
    if (!slash)
        return 0;
    int running = 0, scale = 1;
    for (const char* c = slash - 1; c >= text && *c >= '0' && *c <= '9'; --c, scale *= 10)
        running += (*c - '0') * scale;
    return running;
}

std::atomic<long> free_sampled_at{0}; // 0: no sample yet
std::atomic<int> free_sampled{0};
std::atomic<int> free_pinned{0};

} // namespace

int free_cores()
{
    // A sample costs a few microseconds, and other work comes and goes
    // over seconds: a recent one serves.
    constexpr long fresh_ns = 4'000'000;
    const long now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::steady_clock::now().time_since_epoch())
                         .count();
    const int cores = std::max(omp_get_num_procs(), 1);
    // A test's answer stands even beyond the processors, so that a team's
    // path is taken (its threads then share the cores) on a machine of two.
    if (const int pinned = free_pinned.load(std::memory_order_relaxed); pinned > 0)
        return pinned;
    const long sampled_at = free_sampled_at.load(std::memory_order_relaxed);
    if (sampled_at != 0 && now - sampled_at < fresh_ns)
        return std::clamp(free_sampled.load(std::memory_order_relaxed), 1, cores);
    const int running = running_threads();
    const int free = running > 0 ? cores - (running - 1) : cores;
    free_sampled.store(free, std::memory_order_relaxed);
    free_sampled_at.store(now, std::memory_order_relaxed);
    return std::clamp(free, 1, cores);
}

void pin_free_cores(int cores) { free_pinned.store(std::max(cores, 0), std::memory_order_relaxed); }

void share_tasks(int tasks, int threads, const std::function<void(int)>& body)
{
    const int helpers = std::min(threads, tasks) - 1;
    std::unique_lock<std::mutex> turn(job_posting, std::defer_lock);
    if (helpers <= 0 || !turn.try_lock()) {
        for (int k = 0; k < tasks; ++k)
            body(k);
        return;
    }
    auto* j = new shared_job;
    j->body = &body;
    j->tasks = tasks;
    helper_team().post(j, helpers);
    j->work();
    wait_for_tasks(*j);
    turn.unlock();
    const std::exception_ptr failure = j->failure;
    j->let_go();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace zenvol::frame
