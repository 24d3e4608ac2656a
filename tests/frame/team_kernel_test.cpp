// The cores a team may use: the system's texts that tell them, read from
// fixtures, and the count within the process's CPU set.
#include <gtest/gtest.h>

#include <sched.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "frame/team.hpp"

using namespace zenvol;
using namespace zenvol::frame::core_texts;

namespace {

// The count is the number before the slash in the fourth field, so "3/345" gives 3, with or
// without a newline at the end. Texts that lack the field or its number give 0.
TEST(CoreTexts, RunningThreadsOfLoadavg)
{
    EXPECT_EQ(running_threads("0.52 0.58 0.59 3/345 1234\n"), 3);
    EXPECT_EQ(running_threads("81.10 46.89 21.05 96/611 24696\n"), 96);
    EXPECT_EQ(running_threads("0.00 0.01 0.05 1/80 7"), 1);
    for (const char* text : {"", "0.52 0.58 0.59", "0.52 0.58 0.59 /345 1234", "garbage/"})
        EXPECT_EQ(running_threads(text), 0) << text;
}

TEST(CoreTexts, QuotaOfCpuMax)
{
    EXPECT_EQ(quota_of_cpu_max("max 100000\n"), 0);
    // The quota is counted in processors, the allowed time over the period: 150000 / 100000 = 1.5.
    // It may be below one, as 50000 / 200000 = 0.25 shows, and 0 means no limit.
    EXPECT_EQ(quota_of_cpu_max("150000 100000\n"), 1.5);
    EXPECT_EQ(quota_of_cpu_max("400000 100000"), 4);
    EXPECT_EQ(quota_of_cpu_max("50000 200000\n"), 0.25);
    EXPECT_EQ(quota_of_cpu_max("200000\n"), 2); // the period left at its default
    // A zero period, a negative quota, a word for a number or a third field all give 0, the same
    // answer as "max", so a malformed text never limits the team.
    for (const char* text : {"", "\n", "max", "150000 0", "150000 abc", "-1 100000", "1 2 3"})
        EXPECT_EQ(quota_of_cpu_max(text), 0) << text;
}

TEST(CoreTexts, QuotaOfCfs)
{
    // The older interface keeps quota and period in two files and writes -1 for no limit.
    EXPECT_EQ(quota_of_cfs("-1\n", "100000\n"), 0);
    EXPECT_EQ(quota_of_cfs("250000\n", "100000\n"), 2.5);
    EXPECT_EQ(quota_of_cfs("100000", "100000"), 1);
    EXPECT_EQ(quota_of_cfs("50000\n", "0\n"), 0);
    EXPECT_EQ(quota_of_cfs("", "100000"), 0);
    // Trailing letters spoil the whole number; reading just its leading digits would give 0.5
    // here.
    EXPECT_EQ(quota_of_cfs("50000x", "100000"), 0);
}

// Besides three numbered processors, whose numbers have a gap, the text holds the summary line
// "cpu" and a "cpufreq" line that starts with the same letters. Neither of these two may be taken
// for a processor.
const char* const stat_text = "cpu  416394 10116 48455 453161 737 0 180 29142 0 0\n"
                              "cpu0 100 10 20 500 30 1 2 7 50 0\n"
                              "cpu1 200 0 40 700 0 0 0 0 0 0\n"
                              "cpu12 5 5 5 5\n"
                              "intr 114 0 9 0 0 0 0\n"
                              "ctxt 4213\n"
                              "cpufreq 3\n"
                              "procs_running 3\n";

TEST(CoreTexts, CpuTimesOfStat)
{
    const std::vector<cpu_time> t = cpu_times(stat_text);
    ASSERT_EQ(t.size(), 3u);
    // busy: user nice system irq softirq (guest is in user already); idle and iowait apart; steal left out
    EXPECT_EQ(t[0].cpu, 0);
    EXPECT_EQ(t[0].busy, 100u + 10 + 20 + 1 + 2);
    // 133 busy ticks and 530 idle ones make 663; the 7 of steal and the 50 of guest are in neither
    // sum.
    EXPECT_EQ(t[0].total, t[0].busy + 500 + 30);
    EXPECT_EQ(t[1].cpu, 1);
    EXPECT_EQ(t[1].busy, 240u);
    EXPECT_EQ(t[1].total, 940u);
    // Four fields, as the oldest kernels write them.
    EXPECT_EQ(t[2].cpu, 12);
    EXPECT_EQ(t[2].busy, 15u);
    EXPECT_EQ(t[2].total, 20u);
    EXPECT_TRUE(cpu_times("").empty());
    // Nothing is taken from a line without a processor number, with a letter in its place, or with
    // fewer than four fields.
    EXPECT_TRUE(cpu_times("cpu  1 2 3 4\ncpux 1 2 3 4\ncpu3 1 2\n").empty());
}

TEST(CoreTexts, OthersBusyOnTheProcessorsOfTheSet)
{
    // Over 100 ticks: cpu0 busy 100 of them, cpu1 50, cpu2 none.
    const std::vector<cpu_time> before{{0, 1000, 5000}, {1, 2000, 5000}, {2, 10, 5000}};
    const std::vector<cpu_time> after{{0, 1100, 5100}, {1, 2050, 5100}, {2, 10, 5100}};
    // Each processor adds its busy ticks over its total ticks between the two samples: 100/100 +
    // 50/100 = 1.5. The last argument is the process's own ticks, so 100 of them take one whole
    // processor off.
    EXPECT_DOUBLE_EQ(others_busy(before, after, {0, 1}, 0), 1.5);
    EXPECT_DOUBLE_EQ(others_busy(before, after, {0, 1}, 100), 0.5); // the process's own time is not others'
    // Own time beyond the 150 busy ticks stops at 0, since a negative result has a meaning of its
    // own.
    EXPECT_DOUBLE_EQ(others_busy(before, after, {0, 1}, 500), 0);
    EXPECT_DOUBLE_EQ(others_busy(before, after, {2}, 0), 0);
    EXPECT_DOUBLE_EQ(others_busy(before, after, {0, 1, 2, 9}, 0), 1.5); // a processor not shown is left out
    // Negative means that nothing could be measured: no processor of the set is in the samples,
    // or, in the next check, no tick passed between them. A plain 0 would claim that the others
    // are idle.
    EXPECT_LT(others_busy(before, after, {9}, 0), 0);
    EXPECT_LT(others_busy(before, before, {0, 1}, 0), 0);
}

// A file system of fixture texts.
text_reader files(std::map<std::string, std::string> texts)
{
    // The reader owns the map, so it stays usable after the call that made it. A path not in the
    // map gives no text, as a file that cannot be read would.
    return [texts = std::move(texts)](const std::string& path) -> std::optional<std::string> {
        const auto at = texts.find(path);
        if (at == texts.end())
            return std::nullopt;
        return at->second;
    };
}

// In each line the fourth field is the root of the mount within its file system, the fifth the
// mount point, and the type follows the lone dash. The overlay line is there to be passed over.
const char* const v2_mounts = "22 1 0:21 / / rw,relatime - overlay overlay rw\n"
                              "29 22 0:26 / /sys/fs/cgroup rw,nosuid,nodev,noexec,relatime shared:4 - cgroup2 "
                              "cgroup2 rw,nsdelegate,memory_recursiveprot\n";

TEST(CgroupQuota, V2AtTheContainersRoot)
{
    EXPECT_EQ(cgroup_quota(files({{"/proc/self/cgroup", "0::/\n"},
                                  {"/proc/self/mountinfo", v2_mounts},
                                  {"/sys/fs/cgroup/cpu.max", "200000 100000\n"}})),
              2);
    EXPECT_EQ(cgroup_quota(files({{"/proc/self/cgroup", "0::/\n"},
                                  {"/proc/self/mountinfo", v2_mounts},
                                  {"/sys/fs/cgroup/cpu.max", "max 100000\n"}})),
              0);
}

// A limit on any group above binds the process too, so the least along the path counts. In the
// first case "max" is skipped rather than read as 0, which leaves the lesser of 3 and 8; in the
// second a level without a file is skipped, which leaves the lesser of 0.5 and 8.
TEST(CgroupQuota, V2TheLeastAlongThePath)
{
    const char* const cgroup = "0::/user.slice/user-1000.slice/app.scope\n";
    EXPECT_EQ(cgroup_quota(files({{"/proc/self/cgroup", cgroup},
                                  {"/proc/self/mountinfo", v2_mounts},
                                  {"/sys/fs/cgroup/user.slice/user-1000.slice/app.scope/cpu.max", "max 100000\n"},
                                  {"/sys/fs/cgroup/user.slice/user-1000.slice/cpu.max", "300000 100000\n"},
                                  {"/sys/fs/cgroup/user.slice/cpu.max", "800000 100000\n"}})),
              3);
    EXPECT_EQ(cgroup_quota(files({{"/proc/self/cgroup", cgroup},
                                  {"/proc/self/mountinfo", v2_mounts},
                                  {"/sys/fs/cgroup/user.slice/user-1000.slice/app.scope/cpu.max", "50000 100000\n"},
                                  {"/sys/fs/cgroup/user.slice/cpu.max", "800000 100000\n"}})),
              0.5);
    // No limit anywhere, and a path the mount does not show.
    EXPECT_EQ(cgroup_quota(files({{"/proc/self/cgroup", cgroup}, {"/proc/self/mountinfo", v2_mounts}})), 0);
}

TEST(CgroupQuota, V2MountedFromBelowItsRoot)
{
    // The mount shows the group itself (no cgroup namespace): its files lie at the mount point.
    const char* const mounts = "40 30 0:26 /docker/abc /sys/fs/cgroup ro,nosuid - cgroup2 cgroup rw\n";
    EXPECT_EQ(cgroup_quota(files({{"/proc/self/cgroup", "0::/docker/abc\n"},
                                  {"/proc/self/mountinfo", mounts},
                                  {"/sys/fs/cgroup/cpu.max", "150000 100000\n"}})),
              1.5);
    // The mount's root is taken off the group's path before the rest is added to the mount point:
    // /docker/abc/inner becomes /sys/fs/cgroup/inner. The walk upwards still reaches the mount
    // point, and 1 is less than 1.5.
    EXPECT_EQ(cgroup_quota(files({{"/proc/self/cgroup", "0::/docker/abc/inner\n"},
                                  {"/proc/self/mountinfo", mounts},
                                  {"/sys/fs/cgroup/inner/cpu.max", "100000 100000\n"},
                                  {"/sys/fs/cgroup/cpu.max", "150000 100000\n"}})),
              1);
}

// The group's path and the mount are both found by "cpu" as a whole item of a comma-separated
// list. In the second case a quota of 1 lies where a loose match on "cpuacct" would look, so such
// a match would show as 1 instead of 0.
TEST(CgroupQuota, V1TheCpuController)
{
    const char* const mounts =
        "25 22 0:23 / /sys/fs/cgroup ro - tmpfs tmpfs ro,mode=755\n"
        "26 25 0:24 / /sys/fs/cgroup/cpuset rw,nosuid shared:5 - cgroup cgroup rw,cpuset\n"
        "27 25 0:25 / /sys/fs/cgroup/cpu,cpuacct rw,nosuid shared:6 - cgroup cgroup rw,cpu,cpuacct\n";
    const char* const cgroup = "12:cpuset:/docker/abc\n4:cpu,cpuacct:/docker/abc\n0::/\n";
    EXPECT_EQ(cgroup_quota(files({{"/proc/self/cgroup", cgroup},
                                  {"/proc/self/mountinfo", mounts},
                                  {"/sys/fs/cgroup/cpu,cpuacct/docker/abc/cpu.cfs_quota_us", "250000\n"},
                                  {"/sys/fs/cgroup/cpu,cpuacct/docker/abc/cpu.cfs_period_us", "100000\n"},
                                  {"/sys/fs/cgroup/cpu,cpuacct/docker/cpu.cfs_quota_us", "-1\n"},
                                  {"/sys/fs/cgroup/cpu,cpuacct/docker/cpu.cfs_period_us", "100000\n"},
                                  {"/sys/fs/cgroup/cpu,cpuacct/cpu.cfs_quota_us", "-1\n"},
                                  {"/sys/fs/cgroup/cpu,cpuacct/cpu.cfs_period_us", "100000\n"}})),
              2.5);
    // A controller list that names cpuset or cpuacct alone is not the cpu controller's.
    EXPECT_EQ(cgroup_quota(files({{"/proc/self/cgroup", "3:cpuset:/a\n2:cpuacct:/a\n"},
                                  {"/proc/self/mountinfo", mounts},
                                  {"/sys/fs/cgroup/cpu,cpuacct/a/cpu.cfs_quota_us", "100000\n"},
                                  {"/sys/fs/cgroup/cpu,cpuacct/a/cpu.cfs_period_us", "100000\n"}})),
              0);
}

TEST(CgroupQuota, V1AndV2TogetherTheLeast)
{
    // The 15 characters replaced are the mount point with its trailing space, which moves the v2
    // mount aside to make room for a v1 mount beside it. The two then allow 6 and 4 processors.
    const std::string mounts = std::string(v2_mounts).replace(std::string(v2_mounts).find("/sys/fs/cgroup "), 15,
                                                              "/sys/fs/cgroup/unified ") +
                               "33 32 0:30 / /sys/fs/cgroup/cpu rw,relatime - cgroup cgroup rw,cpu\n";
    EXPECT_EQ(cgroup_quota(files({{"/proc/self/cgroup", "1:cpu:/\n0::/\n"},
                                  {"/proc/self/mountinfo", mounts},
                                  {"/sys/fs/cgroup/unified/cpu.max", "600000 100000\n"},
                                  {"/sys/fs/cgroup/cpu/cpu.cfs_quota_us", "400000\n"},
                                  {"/sys/fs/cgroup/cpu/cpu.cfs_period_us", "100000\n"}})),
              4);
}

TEST(CgroupQuota, UnreadableOrOddTexts)
{
    EXPECT_EQ(cgroup_quota(files({})), 0);
    EXPECT_EQ(cgroup_quota(files({{"/proc/self/cgroup", "0::/\n"}})), 0);
    // A quota of 1 lies at the usual place, yet no line gives a valid group path or mount that
    // leads to it, so the answer must be 0 and not a guess at that place.
    EXPECT_EQ(cgroup_quota(files({{"/proc/self/cgroup", "garbage\n::\n0::relative\n"},
                                  {"/proc/self/mountinfo", "short line\n - \n"},
                                  {"/sys/fs/cgroup/cpu.max", "100000 100000\n"}})),
              0);
    // A mount point written with an octal escape for its space.
    EXPECT_EQ(cgroup_quota(files({{"/proc/self/cgroup", "0::/\n"},
                                  {"/proc/self/mountinfo", "29 22 0:26 / /my\\040groups rw - cgroup2 cgroup2 rw\n"},
                                  {"/my groups/cpu.max", "300000 100000\n"}})),
              3);
}

// The count never exceeds the processors the thread may run on.
TEST(FreeCores, WithinTheCpuSet)
{
    cpu_set_t saved;
    ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
    // The first processor is looked up because the thread's set need not contain processor 0. The
    // -1 for an empty set is caught before it could reach CPU_SET as an index.
    const int first = [&] {
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &saved))
                return c;
        return -1;
    }();
    ASSERT_GE(first, 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    // Past the few milliseconds for which a count is kept.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const int free = frame::free_cores();
    // Put back before the count is checked, because the set belongs to the thread and would
    // outlast this test.
    ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
    EXPECT_EQ(free, 1);
    // Without this wait the count of 1 kept from the narrowed set could come back, and it would
    // pass both checks below without a new count being made.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(frame::free_cores(), 1);
    EXPECT_LE(frame::free_cores(), CPU_COUNT(&saved));
}

} // namespace
