// The helpers of shared jobs: threads that sleep until a shared_job is posted and
// claim its tasks as long as any is left.
#include "frame/team.hpp"

#include <fcntl.h>
#include <omp.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace zenvol::frame {

namespace {

// Set while a thread runs a task: a shared_job inside a task runs on its thread alone.
thread_local bool in_task = false;

struct shared_job {
    const std::function<void(int)>* body = nullptr;
    int tasks = 0;
    std::atomic<int> seats{0}; // helpers that may still join
    std::atomic<int> next{0};
    std::atomic<int> done{0};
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
};

class helper_pool {
public:
    ~helper_pool()
    {
        {
            std::lock_guard<std::mutex> hold(lock_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_)
            t.join();
    }
    void post(const std::shared_ptr<shared_job>& j, int helpers)
    {
        {
            std::lock_guard<std::mutex> hold(lock_);
            while (static_cast<int>(threads_.size()) < helpers)
                threads_.emplace_back([this] { serve(); });
            current_ = j;
            ++generation_;
        }
        wake_.notify_all();
    }
    // A finished shared_job leaves, so that a helper waking late finds nothing.
    void retire(const std::shared_ptr<shared_job>& j)
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (current_ == j)
            current_.reset();
    }

private:
    void serve()
    {
        std::uint64_t seen = 0;
        for (;;) {
            std::shared_ptr<shared_job> j;
            {
                std::unique_lock<std::mutex> hold(lock_);
                wake_.wait(hold, [&] { return stop_ || generation_ != seen; });
                if (stop_)
                    return;
                seen = generation_;
                j = current_;
            }
            if (j && j->seats.fetch_sub(1, std::memory_order_relaxed) > 0)
                j->work();
        }
    }

    std::mutex lock_;
    std::condition_variable wake_;
    std::vector<std::thread> threads_;
    std::shared_ptr<shared_job> current_;
    std::uint64_t generation_ = 0;
    bool stop_ = false;
};

// Jobs post one at a time: a second caller waits for the pool.
std::mutex job_posting;

helper_pool& helper_team()
{
    // Destroyed when the library unloads: the helpers are joined then.
    static helper_pool p;
    return p;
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
    if (const int pinned = free_pinned.load(std::memory_order_relaxed); pinned > 0)
        return std::min(pinned, cores);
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
    auto j = std::make_shared<shared_job>();
    j->body = &body;
    j->tasks = tasks;
    j->seats.store(helpers, std::memory_order_relaxed);
    helper_team().post(j, helpers);
    j->work();
    // Only tasks that a helper claimed are left: they are running.
    for (int d = j->done.load(std::memory_order_acquire); d < tasks; d = j->done.load(std::memory_order_acquire))
        j->done.wait(d, std::memory_order_acquire);
    helper_team().retire(j);
    turn.unlock();
    if (j->failure)
        std::rethrow_exception(j->failure);
}

} // namespace zenvol::frame
