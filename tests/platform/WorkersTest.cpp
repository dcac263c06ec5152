// Work on operating-system threads beside the cooperative ones, and a file
// read by byte ranges.
#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "platform/FileSlices.h"
#include "platform/Thread.h"
#include "platform/Workers.h"
#include "tests/support/TempHome.h"

namespace {

class Workers : public ::testing::Test {
protected:
  // The count outlives a single test, so it goes back to 0, after which Count() still gives at
  // least 1.
  void TearDown() override { workers::SetCount(0); }
};

TEST_F(Workers, EveryTaskRunsOnceOnItsWorker) {
  for (Int32 count : {1, 3, 8}) {
    workers::SetCount(count);
    EXPECT_EQ(workers::Count(), count);
    // One counter per task: a skipped index would leave 0 and a repeated one 2, so checking for
    // exactly 1 catches both.
    std::vector<std::atomic<int>> runs(1000);
    std::atomic<bool> badWorker{false};
    workers::ForEach(runs.size(), [&](size_t i, size_t worker) {
      ++runs[i];
      // Workers are numbered from 0, so a count of 3 allows 0, 1 and 2.
      if (worker >= static_cast<size_t>(count)) badWorker = true;
    });
    for (const auto& r : runs) ASSERT_EQ(r.load(), 1);
    EXPECT_FALSE(badWorker);
  }
  workers::SetCount(0);
  EXPECT_GE(workers::Count(), 1);
  workers::ForEach(0, [](size_t, size_t) { FAIL(); });
}

TEST_F(Workers, AFailedTaskStopsTheRestAndIsRaisedHere) {
  workers::SetCount(4);
  std::atomic<int> ran{0};
  EXPECT_THROW(workers::ForEach(100000,
                                [&](size_t i, size_t) {
                                  ++ran;
                                  if (i == 10) throw std::bad_alloc();
                                }),
               std::bad_alloc);
  // How many tasks ran before the throw was noticed depends on timing, so only the upper bound is
  // checked.
  EXPECT_LT(ran.load(), 100000);
}

// The caller keeps yielding: a cooperative thread takes turns meanwhile.
TEST_F(Workers, CooperativeThreadsRunWhileTheCallerWaits) {
  workers::SetCount(2);
  // Atomic because the tasks below read it from other threads; they touch neither stop nor nested.
  std::atomic<Int64> turns{0};
  bool stop = false;
  int nested = 0;
  Thread t;
  t.OnRun = [&](Thread& self) {
    while (!stop) {
      ++turns;
      // Work asked for while the workers work is done by the asker alone.
      if (turns == 2) workers::ForEach(3, [&](size_t, size_t worker) { nested += worker == 0; });
      self.Sleep(1);
    }
  };
  t.Run();
  workers::ForEach(2, [&](size_t, size_t) {
    // Taken anew by each task, which then waits for three more turns. The wait ends after 4000
    // sleeps of 500 microseconds, about 2 seconds, so a caller that never yields gives a failed
    // check and not a hang.
    const Int64 from = turns.load();
    // Each task waits for turns that only the yielding caller can give.
    for (int k = 0; k < 4000 && turns.load() < from + 3; ++k) usleep(500);
  });
  EXPECT_GE(turns.load(), 3);
  EXPECT_EQ(nested, 3);
  // The thread's function refers to locals of this test, so its loop must end and the thread be
  // run out before the test returns.
  stop = true;
  while (ThreadScheduler::LiveThreads() > 0) ThreadScheduler::RunSlice(5);
}

TEST(FileSlices, ReadsRangesAndFailsOnceTheFileShrinks) {
  const std::string dir = testsupport::FreshDir("slices");
  std::string name = dir + "/slices-XXXXXX";
  const int fd = mkstemp(name.data());
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "0123456789", 10), 10);
  close(fd);
  Int32 err = 0;
  auto f = FileSlices::Open(name, err);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Size(), 10);
  char buf[10];
  ASSERT_TRUE(f->Read(3, buf, 4));
  EXPECT_EQ(std::string(buf, 4), "3456");
  // 8 + 4 = 12, beyond the size of 10.
  EXPECT_FALSE(f->Read(8, buf, 4));  // past the end
  ASSERT_EQ(truncate(name.c_str(), 5), 0);
  EXPECT_EQ(f->Size(), 10);  // as opened
  EXPECT_EQ(f->SizeNow(), 5);
  // 3 + 4 = 7 lies within the size at opening but beyond the 5 bytes left, while the next read
  // ends exactly at 5.
  EXPECT_FALSE(f->Read(3, buf, 4));
  EXPECT_TRUE(f->Read(0, buf, 5));
  std::remove(name.c_str());

  EXPECT_FALSE(FileSlices::Open(dir, err));  // a folder
  EXPECT_NE(err, 0);
  EXPECT_FALSE(FileSlices::Open(name + "-missing", err));
}

}  // namespace
