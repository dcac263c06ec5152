// What an import holds on the heap at its peak, counted by this program's
// own operator new: a header's fields that make no channel hold nothing each,
// and a log whose peak exceeds the memory a log may take is refused, so that
// a log opened stays within what the memory rule predicted.
#include <gtest/gtest.h>

#include <malloc.h>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>

#include "commands/OpenLog.h"
#include "import/ImportFrame.h"
#include "model/Globe.h"
#include "platform/FolderItem.h"
#include "platform/Memory.h"
#include "tests/support/TempHome.h"

namespace {
std::atomic<Int64> g_live{0}, g_peak{0};

void* Take(size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  const Int64 live = g_live += static_cast<Int64>(malloc_usable_size(p));
  for (Int64 peak = g_peak.load(); live > peak && !g_peak.compare_exchange_weak(peak, live);) {
  }
  return p;
}
void Give(void* p) {
  if (!p) return;
  g_live -= static_cast<Int64>(malloc_usable_size(p));
  std::free(p);
}
}  // namespace

void* operator new(size_t n) { return Take(n); }
void* operator new[](size_t n) { return Take(n); }
void operator delete(void* p) noexcept { Give(p); }
void operator delete[](void* p) noexcept { Give(p); }
void operator delete(void* p, size_t) noexcept { Give(p); }
void operator delete[](void* p, size_t) noexcept { Give(p); }

namespace {

// The most bytes that `run` held on the heap at once beyond what was held before.
Int64 PeakOf(const std::function<void()>& run) {
  const Int64 before = g_live.load();
  g_peak = before;
  run();
  return g_peak.load() - before;
}

class HeaderHeap : public ::testing::Test {
protected:
  void SetUp() override {
    Globe::ResetState();
    saved_ = importframe::CurrentTuning();
  }
  void TearDown() override {
    importframe::CurrentTuning() = saved_;
    SetAvailableMemoryForTesting(-1);
    Globe::ResetState();
  }
  importframe::Tuning saved_;
};

// Two million TABs name two columns; the two data lines carry them. Held in
// memory, read line by line or by workers in slices, the import holds less
// than the header's own bytes; read from a file, the line being read besides.
TEST_F(HeaderHeap, AHeadersFieldsWithoutAChannelHoldNothingEach) {
  const size_t empty = 2000000;
  const String tabs(empty, '\t');
  const String text =
      "Created\r\nTimestamp (ms)\tA" + tabs + "B\t\r\n" + "1000\t5" + tabs + "7\t\r\n" + "1020\t6" + tabs + "8\t\r\n";
  const String path = testsupport::FreshDir("tabs") + "/tabs.txt";
  ASSERT_TRUE(testsupport::WriteFile(path, text));
  // Workers reading a file in slices each hold a long line of their own:
  // that way is left out.
  const struct { bool slices, file; } ways[] = {{false, false}, {true, false}, {false, true}};
  for (const auto [slices, file] : ways) {
    SCOPED_TRACE(std::string(slices ? "in slices, " : "line by line, ") + (file ? "from a file" : "in memory"));
    importframe::CurrentTuning().MinParallelBytes = slices ? 0 : saved_.MinParallelBytes;
    importframe::CurrentTuning().BlockBytes = slices ? 65536 : saved_.BlockBytes;
    Globe::ResetState();
    const Int64 peak = PeakOf([&] {
      FolderItem f(path);
      if (file) ASSERT_TRUE(OpenLogFile(f).Added);
      else ASSERT_TRUE(OpenLog(LogFormat::Dealer, text, nullptr));
    });
    ASSERT_EQ(Globe::Files.Ubound(), 1);
    const File& log = *Globe::Files(1);
    ASSERT_EQ(log.Items.Ubound(), 3);
    EXPECT_EQ(log.Items(2)->Vals(1), 6);
    EXPECT_EQ(log.Items(3)->Vals(1), 8);
    // A file's line is held whole while it is read (twice its size at most).
    EXPECT_LT(peak, static_cast<Int64>(file ? 3 * (empty + 64) : empty / 4)) << peak;
  }
}

// Logs whose header costs more than their samples: each opens, and each is
// refused once a log may take a little less than the import held at its peak.
TEST_F(HeaderHeap, ALogHoldingMoreThanALogMayTakeIsRefused) {
  String named = "Interval (ms),20\n";
  for (int k = 0; k < 20000; ++k) named += ",Engine." + String(200, 'a' + k % 26);
  named += "\n0:0:0:0:0" + String(20000, ',') + "\n";
  const String head = "Interval (ms),20\n";
  const struct {
    const char* what;
    String text;
    bool inMemory;  // held in memory too; else only read from a file, whose line the import holds
  } cases[] = {
      {"200 000 channels without names", head + String(200000, ',') + "\n0:0:0:0:0" + String(200000, ',') + "\n", true},
      {"20 000 names of 200 bytes", named, true},
      {"a name of 8 MB", head + "," + String(8 << 20, 'N') + "\n0:0:0:0:0,1\n0:0:0:0:1,2\n", true},
      {"a header line of 8 MB naming one short name",
       head + ",Engine" + String(8 << 20, '-') + ".RPM\n0:0:0:0:0,1\n0:0:0:0:1,2\n", false},
  };
  const String dir = testsupport::FreshDir("logs");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const String path = dir + "/log.txt";
    ASSERT_TRUE(testsupport::WriteFile(path, c.text));
    for (bool file : {false, true}) {
      if (!file && !c.inMemory) continue;
      SCOPED_TRACE(file ? "from a file" : "in memory");
      auto open = [&] {
        FolderItem f(path);
        String message;
        return file ? OpenLogFile(f).Added : OpenLog(LogFormat::User, c.text, nullptr, {}, &message);
      };
      Globe::ResetState();
      SetAvailableMemoryForTesting(-1);
      bool added = false;
      const Int64 peak = PeakOf([&] { added = open(); });
      ASSERT_TRUE(added);
      Globe::ResetState();
      // Below 512 MiB of room, all but 64 MiB of it may go to a log; what
      // else an import holds is left to that margin.
      const Int64 budget = peak - peak / 16;
      const Int64 room = budget + (Int64{64} << 20);
      ASSERT_EQ(LogMemoryBudget(room), budget);
      SetAvailableMemoryForTesting(room);
      EXPECT_FALSE(open()) << peak;
      EXPECT_EQ(Globe::Files.Ubound(), 0);
    }
  }
}

}  // namespace
