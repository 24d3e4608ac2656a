// The helpers of shared jobs: threads that sleep, each on a word of its own,
// until a shared_job is handed to them, and claim its tasks as long as any
// is left.
#include "frame/team.hpp"

#include <fcntl.h>
#include <omp.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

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

namespace core_texts {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The unsigned number at the front of s (spaces first skipped), taken off s.
std::optional<std::uint64_t> take_number(std::string_view& s)
{
    std::size_t k = 0;
    while (k < s.size() && (s[k] == ' ' || s[k] == '\t'))
        ++k;
    if (k == s.size() || !is_digit(s[k]))
        return std::nullopt;
    std::uint64_t v = 0;
    for (; k < s.size() && is_digit(s[k]); ++k) {
        const std::uint64_t d = static_cast<std::uint64_t>(s[k] - '0');
        if (v > (~std::uint64_t(0) - d) / 10)
            return std::nullopt;
        v = v * 10 + d;
    }
    s.remove_prefix(k);
    return v;
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// The lines of a text, each without its newline.
template <class Body> void for_each_line(std::string_view text, Body body)
{
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        body(text.substr(0, end));
        if (end == std::string_view::npos)
            return;
        text.remove_prefix(end + 1);
    }
}

// The fields of a line split at spaces.
std::vector<std::string_view> fields_of(std::string_view line)
{
    std::vector<std::string_view> f;
    while (true) {
        while (!line.empty() && line.front() == ' ')
            line.remove_prefix(1);
        if (line.empty())
            return f;
        const std::size_t end = line.find(' ');
        f.push_back(line.substr(0, end));
        if (end == std::string_view::npos)
            return f;
        line.remove_prefix(end);
    }
}

// Whether a comma-separated list holds `word` as one of its items.
bool lists(std::string_view list, std::string_view word)
{
    while (true) {
        const std::size_t end = list.find(',');
        if (list.substr(0, end) == word)
            return true;
        if (end == std::string_view::npos)
            return false;
        list.remove_prefix(end + 1);
    }
}

// A path of mountinfo, whose spaces and backslashes are written as octal escapes.
std::string unescaped(std::string_view s)
{
    std::string out;
    for (std::size_t k = 0; k < s.size(); ++k) {
        if (s[k] == '\\' && k + 3 < s.size() && s[k + 1] >= '0' && s[k + 1] <= '3' && s[k + 2] >= '0' &&
            s[k + 2] <= '7' && s[k + 3] >= '0' && s[k + 3] <= '7') {
            out += static_cast<char>((s[k + 1] - '0') * 64 + (s[k + 2] - '0') * 8 + (s[k + 3] - '0'));
            k += 3;
        } else {
            out += s[k];
        }
    }
    return out;
}

struct cgroup_mount {
    bool found = false;
    std::string root, point;
};

// The folder of a cgroup path under a mount: the path below the mount's
// root; the mount point itself where the path lies outside that root (a
// cgroup namespace shows the process at its own root).
std::string folder_of(const cgroup_mount& m, const std::string& path)
{
    if (m.root == "/")
        return path == "/" ? m.point : m.point + path;
    if (path.size() > m.root.size() && path.compare(0, m.root.size(), m.root) == 0 && path[m.root.size()] == '/')
        return m.point + path.substr(m.root.size());
    return m.point;
}

// body(folder) for the folder and each one above it up to the mount point.
template <class Body> void up_to_mount(const cgroup_mount& m, const std::string& path, Body body)
{
    std::string d = folder_of(m, path);
    while (true) {
        body(d);
        if (d.size() <= m.point.size())
            return;
        const std::size_t slash = d.rfind('/');
        if (slash == std::string::npos || slash < m.point.size())
            return;
        d.resize(std::max(slash, m.point.size()));
    }
}

} // namespace

int running_threads(std::string_view loadavg)
{
    const std::size_t slash = loadavg.find('/');
    if (slash == std::string_view::npos)
        return 0;
    std::size_t from = slash;
    while (from > 0 && is_digit(loadavg[from - 1]))
        --from;
    std::string_view digits = loadavg.substr(from, slash - from);
    const auto running = take_number(digits);
    return running && *running < (1u << 30) ? static_cast<int>(*running) : 0;
}

double quota_of_cpu_max(std::string_view cpu_max)
{
    std::string_view s = trimmed(cpu_max);
    const auto quota = take_number(s);
    if (!quota)
        return 0; // "max", or no text
    std::uint64_t period = 100000;
    if (!trimmed(s).empty()) {
        const auto p = take_number(s);
        if (!p || !trimmed(s).empty())
            return 0;
        period = *p;
    }
    return period > 0 ? static_cast<double>(*quota) / static_cast<double>(period) : 0;
}

double quota_of_cfs(std::string_view quota_us, std::string_view period_us)
{
    std::string_view q = trimmed(quota_us), p = trimmed(period_us);
    const auto quota = take_number(q);
    const auto period = take_number(p);
    if (!quota || !period || !q.empty() || !p.empty() || *period == 0)
        return 0; // "-1" is no quota
    return static_cast<double>(*quota) / static_cast<double>(*period);
}

std::vector<cpu_time> cpu_times(std::string_view stat)
{
    std::vector<cpu_time> times;
    for_each_line(stat, [&](std::string_view line) {
        if (line.size() < 4 || line.substr(0, 3) != "cpu" || !is_digit(line[3]))
            return;
        line.remove_prefix(3);
        const auto cpu = take_number(line);
        // user nice system idle iowait irq softirq (guest time is in user's already)
        std::uint64_t t[7] = {};
        int got = 0;
        for (; got < 7; ++got) {
            const auto v = take_number(line);
            if (!v)
                break;
            t[got] = *v;
        }
        if (!cpu || *cpu >= (1u << 20) || got < 4)
            return;
        const std::uint64_t idle = t[3] + t[4];
        const std::uint64_t busy = t[0] + t[1] + t[2] + t[5] + t[6];
        times.push_back({static_cast<int>(*cpu), busy, busy + idle});
    });
    return times;
}

double others_busy(const std::vector<cpu_time>& before, const std::vector<cpu_time>& after,
                   const std::vector<int>& cpus, double own_ticks)
{
    auto find = [](const std::vector<cpu_time>& times, int cpu) -> const cpu_time* {
        for (const cpu_time& t : times)
            if (t.cpu == cpu)
                return &t;
        return nullptr;
    };
    double busy = 0, passed = 0;
    int seen = 0;
    for (const int cpu : cpus) {
        const cpu_time* a = find(before, cpu);
        const cpu_time* b = find(after, cpu);
        if (!a || !b || b->total < a->total || b->busy < a->busy)
            continue;
        busy += static_cast<double>(b->busy - a->busy);
        passed += static_cast<double>(b->total - a->total);
        ++seen;
    }
    if (seen == 0 || passed <= 0)
        return -1;
    return std::max(0.0, busy - own_ticks) / (passed / seen);
}

double cgroup_quota(const text_reader& read)
{
    const std::optional<std::string> groups = read("/proc/self/cgroup");
    const std::optional<std::string> mounts = read("/proc/self/mountinfo");
    if (!groups || !mounts)
        return 0;
    // "0::/path" is the v2 group; "4:cpu,cpuacct:/path" a v1 group with the cpu controller.
    std::optional<std::string> v2_path, v1_path;
    for_each_line(*groups, [&](std::string_view line) {
        const std::size_t a = line.find(':');
        const std::size_t b = a == std::string_view::npos ? a : line.find(':', a + 1);
        if (b == std::string_view::npos)
            return;
        const std::string_view id = line.substr(0, a), controllers = line.substr(a + 1, b - a - 1);
        const std::string path(trimmed(line.substr(b + 1)));
        if (path.empty() || path.front() != '/')
            return;
        if (id == "0" && controllers.empty())
            v2_path = path;
        else if (lists(controllers, "cpu"))
            v1_path = path;
    });
    // "36 35 0:31 /root /mount/point rw,relatime shared:9 - cgroup cgroup rw,cpu,cpuacct"
    cgroup_mount v2, v1;
    for_each_line(*mounts, [&](std::string_view line) {
        const std::vector<std::string_view> f = fields_of(line);
        std::size_t dash = 6;
        while (dash < f.size() && f[dash] != "-")
            ++dash;
        if (f.size() < 5 || dash + 1 >= f.size())
            return;
        const std::string_view type = f[dash + 1];
        const std::string_view options = dash + 3 < f.size() ? f[dash + 3] : std::string_view();
        cgroup_mount* m = nullptr;
        if (type == "cgroup2")
            m = &v2;
        else if (type == "cgroup" && lists(options, "cpu"))
            m = &v1;
        if (!m || m->found)
            return;
        m->found = true;
        m->root = unescaped(f[3]);
        m->point = unescaped(f[4]);
        while (m->point.size() > 1 && m->point.back() == '/')
            m->point.pop_back();
    });
    double least = 0;
    auto take = [&](double q) {
        if (q > 0 && (least == 0 || q < least))
            least = q;
    };
    if (v2.found && v2_path)
        up_to_mount(v2, *v2_path, [&](const std::string& d) {
            if (const auto text = read(d + "/cpu.max"))
                take(quota_of_cpu_max(*text));
        });
    if (v1.found && v1_path)
        up_to_mount(v1, *v1_path, [&](const std::string& d) {
            const auto quota = read(d + "/cpu.cfs_quota_us");
            const auto period = read(d + "/cpu.cfs_period_us");
            if (quota && period)
                take(quota_of_cfs(*quota, *period));
        });
    return least;
}

} // namespace core_texts

namespace {

long steady_ns()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A small file of the system, whole; nullopt where it cannot be read.
std::optional<std::string> system_text(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string text;
    char chunk[4096];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ::close(fd);
            if (got < 0)
                return std::nullopt;
            return text;
        }
        text.append(chunk, static_cast<std::size_t>(got));
        if (text.size() > (std::size_t(1) << 22)) { // not a file of the system's
            ::close(fd);
            return std::nullopt;
        }
    }
}

// The processors the calling thread may run on (empty where it cannot tell).
std::vector<int> cpu_set()
{
    std::vector<int> cpus;
    for (std::size_t count = CPU_SETSIZE; count <= (std::size_t(1) << 20); count *= 4) {
        cpu_set_t* set = CPU_ALLOC(count);
        if (!set)
            return cpus;
        const std::size_t bytes = CPU_ALLOC_SIZE(count);
        if (::sched_getaffinity(0, bytes, set) == 0) {
            for (std::size_t c = 0; c < count; ++c)
                if (CPU_ISSET_S(c, bytes, set))
                    cpus.push_back(static_cast<int>(c));
            CPU_FREE(set);
            return cpus;
        }
        CPU_FREE(set);
        if (errno != EINVAL)
            return cpus;
    }
    return cpus;
}

double process_cpu_ns()
{
    timespec t{};
    if (::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) != 0)
        return 0;
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// What free_cores() last saw, and the sample of the processors' times that
// the next count of their load starts from. Held by the thread that samples.
struct core_view {
    std::mutex sampling;
    // The CPU quota, read again now and then: a container's limit may change.
    double quota = 0;
    long quota_read_at = 0;
    // The load of a CPU set that is not the whole machine, from the
    // processors' times: their busy time over a window, less the process's.
    std::vector<int> cpus;
    std::vector<core_texts::cpu_time> times;
    double own_ns = 0;
    long times_at = 0;
    double load = -1; // the cores other work keeps busy there; < 0: not yet counted
};
core_view& view()
{
    static core_view v;
    return v;
}

// The window over which the processors' times tell a load: they count in
// clock ticks (10 ms), so a window of ten ticks a processor tells the load of
// a core to a tenth.
constexpr long load_window_ns = 100'000'000;
constexpr long quota_fresh_ns = 1'000'000'000;

// The cores other work keeps busy on `cpus`, a part of the machine's `online`
// processors. Until a window has passed, the machine's running threads in
// the part's share.
double others_on(core_view& v, const std::vector<int>& cpus, int online, int running, long now)
{
    const double share = running > 0 ? double(running - 1) * double(cpus.size()) / double(std::max(online, 1)) : 0;
    if (cpus != v.cpus) {
        v.cpus = cpus;
        v.times.clear();
        v.times_at = 0;
        v.load = -1;
    }
    if (v.times_at != 0 && now - v.times_at < load_window_ns)
        return v.load >= 0 ? v.load : share;
    const std::optional<std::string> stat = system_text("/proc/stat");
    if (!stat)
        return share;
    std::vector<core_texts::cpu_time> times = core_texts::cpu_times(*stat);
    const double own_ns = process_cpu_ns();
    if (v.times_at != 0) {
        static const double ticks_per_ns = double(std::max(::sysconf(_SC_CLK_TCK), 1L)) / 1e9;
        const double load = core_texts::others_busy(v.times, times, cpus, (own_ns - v.own_ns) * ticks_per_ns);
        if (load >= 0)
            v.load = load;
    }
    v.times = std::move(times);
    v.own_ns = own_ns;
    v.times_at = now;
    return v.load >= 0 ? v.load : share;
}

std::atomic<long> free_sampled_at{0}; // 0: no sample yet
std::atomic<int> free_sampled{1};
std::atomic<int> free_pinned{0};

int count_free_cores(long now)
{
    core_view& v = view();
    const std::vector<int> cpus = cpu_set();
    const int online = static_cast<int>(std::max(::sysconf(_SC_NPROCESSORS_ONLN), 1L));
    const int usable = cpus.empty() ? std::max(omp_get_num_procs(), 1) : static_cast<int>(cpus.size());
    if (v.quota_read_at == 0 || now - v.quota_read_at >= quota_fresh_ns) {
        v.quota = core_texts::cgroup_quota(system_text);
        v.quota_read_at = now;
    }
    // A quota of 1.5 cores keeps a second thread waiting a third of the time.
    const int allowed = v.quota > 0 ? std::max(1, static_cast<int>(v.quota + 1e-9)) : usable;
    const std::optional<std::string> loadavg = system_text("/proc/loadavg");
    const int running = loadavg ? core_texts::running_threads(*loadavg) : 0;
    // On the whole machine every other running thread takes a core from the
    // process; on a part of it, only those that run there do.
    double others = 0;
    if (!cpus.empty() && static_cast<int>(cpus.size()) < online)
        others = others_on(v, cpus, online, running, now);
    else if (running > 0)
        others = running - 1;
    const int left = usable - static_cast<int>(others + 0.5);
    return std::clamp(std::min(left, allowed), 1, std::max(usable, 1));
}

} // namespace

int free_cores()
{
    // A sample costs a few microseconds, and other work comes and goes
    // over seconds: a recent one serves.
    constexpr long fresh_ns = 4'000'000;
    // A test's answer stands even beyond the processors, so that a team's
    // path is taken (its threads then share the cores) on a machine of two.
    if (const int pinned = free_pinned.load(std::memory_order_relaxed); pinned > 0)
        return pinned;
    const long now = steady_ns();
    const long sampled_at = free_sampled_at.load(std::memory_order_relaxed);
    if (sampled_at != 0 && now - sampled_at < fresh_ns)
        return free_sampled.load(std::memory_order_relaxed);
    // One thread samples; the others meanwhile take the last count.
    std::unique_lock<std::mutex> sampling(view().sampling, std::try_to_lock);
    if (!sampling.owns_lock())
        return free_sampled.load(std::memory_order_relaxed);
    const int free = count_free_cores(now);
    free_sampled.store(free, std::memory_order_relaxed);
    free_sampled_at.store(now, std::memory_order_relaxed);
    return free;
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
