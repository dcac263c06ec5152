// Files that are not regular files chosen as logs: a pipe nobody writes, a
// pipe whose writer stays silent, and an endless device. None blocks the
// opening, none is read past the memory for a log, and none ends in an
// exception.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>

#include "platform/FolderItem.h"
#include "platform/Memory.h"
#include "platform/WholeFile.h"
#include "tests/import/ImportTestUtil.h"
#include "tests/support/DeviceNode.h"

namespace {
using namespace importtest;

class Devices : public ImportTest {
protected:
  void SetUp() override {
    ImportTest::SetUp();
    dir = testsupport::FreshDir("devices");
    fifo = dir + "/run.csv";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    SetQuietWaitForTesting(100);
  }
  void TearDown() override {
    SetQuietWaitForTesting(0);
    SetReadDeadlineForTesting(0);
    SetAvailableMemoryForTesting(-1);
  }
  std::string dir, fifo;
};

TEST_F(Devices, APipeThatNobodyWritesReadsAsEmpty) {
  FolderItem file(fifo);
  const OpenedLogFile opened = OpenLogFile(file);
  EXPECT_TRUE(opened.Readable);
  EXPECT_EQ(opened.Format, LogFormat::Unknown);
  EXPECT_FALSE(opened.Added);
  EXPECT_EQ(opened.Message, "");
  EXPECT_EQ(LogCount(), 0);
}

TEST_F(Devices, APipeWhoseWriterStaysSilentCannotBeRead) {
  // Held open for writing here, and never written.
  const int writer = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  FolderItem file(fifo);
  const OpenedLogFile opened = OpenLogFile(file);
  close(writer);
  EXPECT_FALSE(opened.Readable);
  EXPECT_FALSE(opened.Added);
  EXPECT_EQ(LogCount(), 0);
}

// An endless device is read only as far as the memory for a log goes: with
// 100 MiB free, 36 MiB and one byte.
TEST_F(Devices, AnEndlessDeviceIsRefusedWithTheMemoryMessage) {
  const testsupport::DeviceNode zero = testsupport::MakeDeviceNode(testsupport::Device::Zero, dir + "/zero");
  if (!zero) GTEST_SKIP() << zero.why;
  SetAvailableMemoryForTesting(Int64{100} << 20);
  const std::string link = dir + "/zero.csv";
  ASSERT_EQ(symlink(zero.path.c_str(), link.c_str()), 0);
  for (const std::string& path : {zero.path, link}) {
    SCOPED_TRACE(path);
    FolderItem file(path);
    const OpenedLogFile opened = OpenLogFile(file);
    EXPECT_TRUE(opened.Readable);
    EXPECT_FALSE(opened.Added);
    EXPECT_EQ(opened.Format, LogFormat::Unknown);
    EXPECT_EQ(opened.Message,
              "This Log Needs About 37 MB Of Memory, More Than The Computer Can Give (36 MB Free). It Was Not Opened.");
    EXPECT_EQ(LogCount(), 0);
  }
}

// A pipe whose writer goes on and on: events run between the reads (here
// they write the next line), and the read ends at its deadline, refused with
// a message and nothing imported. Once the events have ended the program,
// the read stops at once and nothing is told.
TEST_F(Devices, APipeThatTricklesIsReadUntilItsDeadlineWithEventsBetween) {
  SetReadDeadlineForTesting(300);
  int writer = open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  const String head = "Interval (ms),100\n,Engine.RPM,Engine.MAP\n";
  ASSERT_EQ(write(writer, head.data(), head.size()), static_cast<ssize_t>(head.size()));
  int calls = 0;
  ImportProgress hooks;
  hooks.doEvents = [&] {
    EXPECT_TRUE(ReadingLogFile());
    // A read that never ends would hang the test: after enough lines the
    // writer lets go and the pipe ends.
    if (++calls == 400) {
      close(writer);
      writer = -1;
    }
    if (writer >= 0) EXPECT_EQ(write(writer, "0:0:10:15:31.000,850,35\n", 24), 24);
  };
  hooks.stopped = [] { return false; };
  FolderItem file(fifo);
  const OpenedLogFile slow = OpenLogFile(file, hooks);
  EXPECT_TRUE(slow.Readable);
  EXPECT_FALSE(slow.Stopped);
  EXPECT_EQ(slow.Format, LogFormat::User);
  EXPECT_FALSE(slow.Added);
  EXPECT_EQ(slow.Message, "The File Did Not End Within 0.3 Seconds Of Reading. It Was Not Opened.");
  EXPECT_GT(calls, 1);
  EXPECT_LT(calls, 400);
  EXPECT_EQ(LogCount(), 0);

  calls = 0;
  hooks.stopped = [&] { return calls == 3; };
  const OpenedLogFile stopped = OpenLogFile(file, hooks);
  EXPECT_TRUE(stopped.Stopped);
  EXPECT_FALSE(stopped.Added);
  EXPECT_EQ(stopped.Message, "");
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(LogCount(), 0);
  EXPECT_FALSE(ReadingLogFile());
  if (writer >= 0) close(writer);
}

// The bound holds to the byte, for any file the reader is given.
TEST_F(Devices, TheWholeReaderStopsOneBytePastItsBound) {
  const std::string path = dir + "/ten";
  ASSERT_TRUE(testsupport::WriteFile(path, "0123456789"));
  WholeFile whole;
  Int32 err = 0;
  EXPECT_EQ(whole.ReadFrom(path, 10, err), WholeFile::Result::Read);
  EXPECT_EQ(whole.Bytes(), "0123456789");
  EXPECT_EQ(whole.ReadFrom(path, 9, err), WholeFile::Result::TooLarge);
  EXPECT_EQ(whole.Bytes(), "0123456789");
  // An empty device, where a node of the test's own can be made.
  if (const auto null = testsupport::MakeDeviceNode(testsupport::Device::Null, dir + "/null")) {
    EXPECT_EQ(whole.ReadFrom(null.path, 9, err), WholeFile::Result::Read);
    EXPECT_EQ(whole.Size(), 0);
  }
  EXPECT_EQ(whole.ReadFrom(dir, 9, err), WholeFile::Result::Failed);
  EXPECT_EQ(whole.ReadFrom(dir + "/missing", 9, err), WholeFile::Result::Failed);
}

}  // namespace
