// The memory this process can still take: the smallest room that the free
// memory, the process's limits and its control groups leave.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/Memory.h"
#include "tests/support/TempHome.h"

namespace {
constexpr Int64 kMiB = Int64{1} << 20;
constexpr Int64 kGiB = Int64{1} << 30;

MemoryReadings Free(Int64 bytes) {
  MemoryReadings r;
  r.Available = bytes;
  return r;
}

TEST(AvailableMemory, TheSmallestRoomWins) {
  const struct {
    const char* what;
    MemoryReadings readings;
    Int64 room;
  } cases[] = {
      {"nothing known", MemoryReadings{}, -1},
      {"free memory only", Free(20 * kGiB), 20 * kGiB},
      {"an address-space limit",
       [] {
         MemoryReadings r = Free(20 * kGiB);
         r.AddressLimit = 4 * kGiB;
         r.AddressUsed = 300 * kMiB;
         return r;
       }(),
       4 * kGiB - 300 * kMiB},
      {"a data limit",
       [] {
         MemoryReadings r = Free(20 * kGiB);
         r.AddressLimit = 8 * kGiB;
         r.AddressUsed = 1 * kGiB;
         r.DataLimit = 2 * kGiB;
         r.DataUsed = 500 * kMiB;
         return r;
       }(),
       2 * kGiB - 500 * kMiB},
      {"a control group",
       [] {
         MemoryReadings r = Free(20 * kGiB);
         r.Groups = {{-1, 9 * kGiB}, {1 * kGiB, 100 * kMiB}};
         return r;
       }(),
       1 * kGiB - 100 * kMiB},
      {"a parent group's limit below the group's own",
       [] {
         MemoryReadings r = Free(20 * kGiB);
         r.Groups = {{3 * kGiB, 100 * kMiB}, {2 * kGiB, 1 * kGiB}};
         return r;
       }(),
       1 * kGiB},
      {"a limit without the free memory",
       [] {
         MemoryReadings r;
         r.AddressLimit = 4 * kGiB;
         r.AddressUsed = 1 * kGiB;
         return r;
       }(),
       3 * kGiB},
      {"a limit already passed",
       [] {
         MemoryReadings r = Free(20 * kGiB);
         r.Groups = {{1 * kGiB, 2 * kGiB}};
         return r;
       }(),
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(AvailableMemoryFrom(c.readings), c.room);
  }
}

// A machine laid out under a folder: /proc and the control-group file systems.
class MemoryFiles : public ::testing::Test {
protected:
  void SetUp() override { root = testsupport::FreshDir("memory-root"); }
  void Put(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(root + path).parent_path());
    ASSERT_TRUE(testsupport::WriteFile(root + path, text));
  }
  std::string root;
};

TEST_F(MemoryFiles, ReadsFreeMemoryUsageAndEveryGroupUpTheHierarchy) {
  Put("/proc/meminfo", "MemTotal:       24678068 kB\nMemFree:        1000 kB\nMemAvailable:   2048000 kB\n");
  Put("/proc/self/status", "Name:\tprobe\nVmPeak:\t  900000 kB\nVmSize:\t  800000 kB\nVmData:\t  300000 kB\n");
  Put("/proc/self/cgroup", "12:cpu,cpuacct:/box\n4:memory:/box/job\n0::/app.slice/run\n");
  Put("/proc/self/mountinfo",
      "36 27 0:32 / /sys/fs/cgroup rw - tmpfs tmpfs rw\n"
      "40 36 0:36 / /sys/fs/cgroup/memory rw,relatime shared:5 - cgroup cgroup rw,memory\n"
      "46 36 0:42 / /sys/fs/cgroup/uni\\040fied rw - cgroup2 cgroup2 rw\n");
  // Version 1: the job's own limit, and none above it.
  Put("/sys/fs/cgroup/memory/box/job/memory.limit_in_bytes", "1073741824\n");
  Put("/sys/fs/cgroup/memory/box/job/memory.usage_in_bytes", "209715200\n");
  Put("/sys/fs/cgroup/memory/box/job/memory.stat", "cache 1\ninactive_file 99\ntotal_inactive_file 104857600\n");
  Put("/sys/fs/cgroup/memory/box/memory.limit_in_bytes", "9223372036854771712\n");
  Put("/sys/fs/cgroup/memory/memory.limit_in_bytes", "9223372036854771712\n");
  // Version 2: no limit of its own, its parent's 512 MiB.
  Put("/sys/fs/cgroup/uni fied/app.slice/run/memory.max", "max\n");
  Put("/sys/fs/cgroup/uni fied/app.slice/run/memory.current", "1000\n");
  Put("/sys/fs/cgroup/uni fied/app.slice/memory.max", "536870912\n");
  Put("/sys/fs/cgroup/uni fied/app.slice/memory.current", "314572800\n");
  Put("/sys/fs/cgroup/uni fied/app.slice/memory.stat", "anon 1\nactive_file 5\ninactive_file 52428800\n");

  const MemoryReadings r = ReadMemoryReadings(root);
  EXPECT_EQ(r.Available, Int64{2048000} * 1024);
  EXPECT_EQ(r.AddressUsed, Int64{800000} * 1024);
  EXPECT_EQ(r.DataUsed, Int64{300000} * 1024);
  ASSERT_EQ(r.Groups.size(), 2u);
  // Usage less the inactive file cache, which the kernel gives back at once.
  EXPECT_EQ(r.Groups[0].Limit, kGiB);
  EXPECT_EQ(r.Groups[0].Used, 100 * kMiB);
  EXPECT_EQ(r.Groups[1].Limit, 512 * kMiB);
  EXPECT_EQ(r.Groups[1].Used, 250 * kMiB);
  EXPECT_EQ(AvailableMemoryFrom(r), std::min(AvailableMemoryFrom(Free(r.Available)), 262 * kMiB));
}

TEST_F(MemoryFiles, AContainersOwnHierarchyAndMissingFilesGiveWhatIsKnown) {
  Put("/proc/meminfo", "MemAvailable:   4096 kB\n");
  // The group's path as the container sees it; its hierarchy is mounted at its own group.
  Put("/proc/self/cgroup", "0::/\n");
  Put("/proc/self/mountinfo", "50 40 0:30 / /sys/fs/cgroup ro - cgroup2 cgroup2 rw\n");
  Put("/sys/fs/cgroup/memory.max", "67108864\n");
  Put("/sys/fs/cgroup/memory.current", "garbage\n");
  MemoryReadings r = ReadMemoryReadings(root);
  EXPECT_EQ(r.Available, 4096 * 1024);
  ASSERT_EQ(r.Groups.size(), 1u);
  EXPECT_EQ(r.Groups[0].Limit, 64 * kMiB);
  EXPECT_EQ(r.Groups[0].Used, 0);

  // Nothing readable: nothing known but the limits of this process.
  r = ReadMemoryReadings(testsupport::FreshDir("memory-empty"));
  EXPECT_EQ(r.Available, -1);
  EXPECT_TRUE(r.Groups.empty());
}

// Each limit in its own field: the soft limits are set apart in a child
// process, so that this process keeps its own.
TEST(AvailableMemory, ReadsTheAddressAndTheDataLimitEachFromItsOwn) {
  rlimit as{}, data{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &as), 0);
  ASSERT_EQ(getrlimit(RLIMIT_DATA, &data), 0);
  // Far above what the process uses, and never above a hard limit.
  const auto soft = [](const rlimit& l, rlim_t want) { return l.rlim_max == RLIM_INFINITY ? want : l.rlim_max; };
  const rlim_t asSoft = soft(as, rlim_t{1} << 52), dataSoft = soft(data, rlim_t{1} << 51);
  if (asSoft == dataSoft) GTEST_SKIP() << "the hard limits leave no two different soft limits";

  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    Int64 got[2] = {-2, -2};
    const rlimit a{asSoft, as.rlim_max}, d{dataSoft, data.rlim_max};
    if (setrlimit(RLIMIT_AS, &a) == 0 && setrlimit(RLIMIT_DATA, &d) == 0) {
      const MemoryReadings r = ReadMemoryReadings(testsupport::TempHome() + "/no-such-root");
      got[0] = r.AddressLimit;
      got[1] = r.DataLimit;
    }
    const bool sent = write(fds[1], got, sizeof got) == static_cast<ssize_t>(sizeof got);
    _exit(sent ? 0 : 1);
  }
  close(fds[1]);
  Int64 got[2] = {-3, -3};
  const ssize_t n = read(fds[0], got, sizeof got);
  close(fds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_EQ(n, static_cast<ssize_t>(sizeof got));
  EXPECT_EQ(got[0], static_cast<Int64>(asSoft)) << "RLIMIT_AS";
  EXPECT_EQ(got[1], static_cast<Int64>(dataSoft)) << "RLIMIT_DATA";
}

TEST(AvailableMemory, TheMachinesFigureAndTheTestFigure) {
  SetAvailableMemoryForTesting(123 * kMiB);
  EXPECT_EQ(AvailableMemory(), 123 * kMiB);
  SetAvailableMemoryForTesting(-1);
  EXPECT_GT(AvailableMemory(), 0);
}

}  // namespace
