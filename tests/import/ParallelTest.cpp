// Logs read by worker threads in slices are the logs that line-by-line
// reading makes, bit for bit: generated logs of every format, the fixtures
// and awkward texts, cut at every byte; files read by pieces as well as texts
// in memory; a file that shrinks while it is read.
#include <sys/stat.h>
#include <unistd.h>
#include <bit>
#include <cstdio>
#include <fstream>
#include <limits>
#include <thread>

#include "bench/LogGen.h"
#include "import/ImportFrame.h"
#include "platform/FileSlices.h"
#include "platform/FolderItem.h"
#include "platform/Memory.h"
#include "platform/Statistics.h"
#include "platform/Workers.h"
#include "tests/import/ImportTestUtil.h"

namespace {
using namespace importtest;

bool Same(Double a, Double b) { return std::bit_cast<UInt64>(a) == std::bit_cast<UInt64>(b); }

// Everything an import made but the random colours.
void ExpectSameLog(const ImportResult& want, const ImportResult& got) {
  EXPECT_EQ(want.Message, got.Message);
  EXPECT_EQ(want.SkippedLines, got.SkippedLines);
  ASSERT_EQ(want.Log == nil, got.Log == nil);
  if (!want.Log) return;
  const File& a = *want.Log;
  const File& b = *got.Log;
  EXPECT_TRUE(Same(a.MaxBottom, b.MaxBottom));
  ASSERT_EQ(a.Items.Ubound(), b.Items.Ubound());
  for (Int32 i = 1; i <= a.Items.Ubound(); ++i) {
    const Item& x = *a.Items(i);
    const Item& y = *b.Items(i);
    SCOPED_TRACE("item " + std::to_string(i) + " " + x.Name);
    EXPECT_EQ(x.Name, y.Name);
    EXPECT_EQ(x.Active, y.Active);
    ASSERT_EQ(x.Vals.Count(), y.Vals.Count());
    Int64 differ = 0;
    for (Int64 k = 0; k < x.Vals.Count(); ++k) differ += !Same(x.Vals(k), y.Vals(k));
    EXPECT_EQ(differ, 0);
    // Statistics taken as the chart kit takes them.
    const SampleStats s = TakeStatistics(x.Vals.data(), x.Vals.Count());
    EXPECT_TRUE(y.ValStats.Valid);
    EXPECT_TRUE(Same(y.ValStats.Min, s.Min) && Same(y.ValStats.Avg, s.Avg) && Same(y.ValStats.Max, s.Max));
  }
}

class Parallel : public ImportTest {
protected:
  void SetUp() override {
    ImportTest::SetUp();
    saved_ = importframe::CurrentTuning();
  }
  void TearDown() override {
    importframe::CurrentTuning() = saved_;
    workers::SetCount(0);
    SetAvailableMemoryForTesting(-1);
  }

  static ImportResult Serial(LogFormat f, std::string_view text) {
    importframe::CurrentTuning().MinParallelBytes = std::numeric_limits<size_t>::max();
    return ImportLog(f, text, nullptr);
  }
  // Read in slices of about `block` bytes by `count` workers.
  static void Slices(size_t block, Int32 count) {
    importframe::CurrentTuning().MinParallelBytes = 0;
    importframe::CurrentTuning().BlockBytes = block;
    workers::SetCount(count);
  }
  static ImportResult InSlices(LogFormat f, std::string_view text, size_t block, Int32 count) {
    Slices(block, count);
    return ImportLog(f, text, nullptr);
  }

  // A temporary file holding text.
  struct TempFile {
    explicit TempFile(std::string_view text) {
      path = testsupport::TempHome() + "/slices-XXXXXX";
      const int fd = mkstemp(path.data());
      if (fd < 0) throw std::runtime_error("no temporary file");
      close(fd);
      std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    ~TempFile() { std::remove(path.c_str()); }
    std::string path;
  };

  importframe::Tuning saved_;
};

const struct {
  loggen::Kind kind;
  LogFormat format;
} kKinds[] = {{loggen::Kind::User, LogFormat::User},
              {loggen::Kind::Dealer, LogFormat::Dealer},
              {loggen::Kind::Logger, LogFormat::Logger},
              {loggen::Kind::LoggerOld, LogFormat::LoggerOld}};

TEST_F(Parallel, GeneratedLogsOfEveryFormat) {
  for (const auto& k : kKinds) {
    SCOPED_TRACE(loggen::KindName(k.kind));
    const std::string text = loggen::MakeLog(k.kind, 3000);
    const ImportResult serial = Serial(k.format, text);
    ASSERT_TRUE(serial.Log != nil);
    for (size_t block : {size_t{700}, size_t{4096}, size_t{65536}}) {
      for (Int32 count : {2, 5}) {
        SCOPED_TRACE(std::to_string(block) + " bytes, " + std::to_string(count) + " workers");
        ExpectSameLog(serial, InSlices(k.format, text, block, count));
      }
    }
  }
}

// Small texts cut into slices at every byte: slices that begin right after a
// line end, inside CR LF pairs, at a header line in the middle, at a last line
// without a line end.
TEST_F(Parallel, AwkwardTextsCutAtEveryByte) {
  const struct {
    const char* what;
    LogFormat format;
    std::string text;
  } cases[] = {
      {"user fixture", LogFormat::User, ReadFixture("user.csv")},
      {"user fixture with CR LF", LogFormat::User, ReadFixture("user_crlf.csv")},
      {"dealer fixture", LogFormat::Dealer, ReadFixture("dealer.txt")},
      {"logger fixture", LogFormat::Logger, ReadFixture("logger.csv")},
      {"user: a header line in the middle, lines skipped around it", LogFormat::User,
       "Interval (ms),20\n,A,B\n0:0:1:0:0,1,2\n0:0:1:0:1,3,4\nbad\n,Ra,1\nDateTime,x\n\n0:0:1:0:2,5,6\n,C\n"
       "0:0:1:0:3,7,8\n0:0:1:0:4,7,8,9\n0:0:1:0:5,1,2,3\n0:0:1:0:6,1,2,3"},
      {"user: the first times at 0, a day boundary, a last line without its fields", LogFormat::User,
       "Interval (ms),20\n,A\n0:0:0:0:0,1\n0:0:0:0:0,2\n0:0:23:59:59.5,3\n0:0:0:0:0.5,4\n0:0:0:0:1,5\n0:0:1"},
      {"dealer: headers in the middle, one read as data", LogFormat::Dealer,
       "Created\r\nTimestamp (ms)\tA\t\r\n1000\t1\t\r\n\r\nCalibration x\r\n1020\t2\t\r\nTimestamp (ms)\tB\tC\t\r\n"
       "1040\t3\t4\t5\t\r\nTimestamp (ms)\tD\tE\tF\t\r\n1060\t1\t\r\n1080\t6\t7\t8\t\n\t\r\n1100\t9\t9\t9\t"},
      {"logger: empty lines, a lone LF and CR, a last line with every column", LogFormat::Logger,
       "sample,time,Log,1,2,3,4,5,6,7\r\n1,x -1,0,5,6\r\n2,2.5,0,1\r\n\r\n3,3\n,0,7\r\r\n4,4,0,1,2,3,4,5,6,7,8,9,10,"
       "11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32,33,34,35,36,37,38,39,40,41,42"},
      {"logger: a last line that lacks columns", LogFormat::Logger,
       "sample,time,Log,1,2,3,4,5,6,7\r\n1,1,0,4294967295\r\n2,2,0,12.5\r\n3,3,0,1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ImportResult serial = Serial(c.format, c.text);
    // Every cut within lines up to 64 bytes long, then a few of many lines.
    for (size_t block : {65, 100, 200, 400}) {
      SCOPED_TRACE("block of " + std::to_string(block));
      ExpectSameLog(serial, InSlices(c.format, c.text, block, 3));
    }
    for (size_t block = 1; block <= 64; ++block) {
      SCOPED_TRACE("block of " + std::to_string(block));
      ExpectSameLog(serial, InSlices(c.format, c.text, block, 3));
    }
  }
}

TEST_F(Parallel, FilesReadByPiecesGiveTheSameLogs) {
  for (const auto& k : kKinds) {
    SCOPED_TRACE(loggen::KindName(k.kind));
    // Lines longer than a piece, too: a user log with a header of many fields.
    std::string text = loggen::MakeLog(k.kind, 2000);
    const TempFile file(text);
    Int32 err = 0;
    const auto slices = FileSlices::Open(file.path, err);
    ASSERT_TRUE(slices) << err;
    EXPECT_EQ(DetectLogFormat(*slices), k.format);
    const ImportResult serial = Serial(k.format, text);
    importframe::CurrentTuning().MinParallelBytes = std::numeric_limits<size_t>::max();
    ExpectSameLog(serial, ImportLog(k.format, *slices, nullptr));
    Slices(5000, 4);
    ExpectSameLog(serial, ImportLog(k.format, *slices, nullptr));
  }
  String wide = "Interval (ms),20\n";
  for (int k = 0; k < 20000; ++k) wide += ",Group.Channel" + std::to_string(k);
  wide += "\n";
  for (int line = 0; line < 5; ++line) {
    wide += "0:0:1:0:" + std::to_string(line);
    for (int k = 0; k < 20000; ++k) wide += "," + std::to_string(k % 97);
    wide += "\n";
  }
  const TempFile file(wide);
  Int32 err = 0;
  const auto slices = FileSlices::Open(file.path, err);
  ASSERT_TRUE(slices);
  const ImportResult serial = Serial(LogFormat::User, wide);
  ASSERT_TRUE(serial.Log != nil);
  EXPECT_EQ(serial.Log->Items.Ubound(), 20001);
  Slices(1000, 3);
  ExpectSameLog(serial, ImportLog(LogFormat::User, *slices, nullptr));
}

// The file is cut short after it was opened: before the lines are read, and
// (from the progress window's hook) after its line ends were counted.
TEST_F(Parallel, AFileThatShrinksGivesAMessageAndNoLog) {
  const std::string text = loggen::MakeLog(loggen::Kind::Logger, 3000);
  for (bool parallel : {false, true}) {
    for (bool whileReading : {false, true}) {
      SCOPED_TRACE(std::string(parallel ? "in slices" : "line by line") + (whileReading ? ", while read" : ""));
      Globe::ResetState();
      const TempFile file(text);
      Int32 err = 0;
      const auto slices = FileSlices::Open(file.path, err);
      ASSERT_TRUE(slices);
      auto cut = [&] { ASSERT_EQ(truncate(file.path.c_str(), static_cast<off_t>(text.size() / 2)), 0); };
      if (!whileReading) cut();
      if (parallel) Slices(4096, 3);
      else importframe::CurrentTuning().MinParallelBytes = std::numeric_limits<size_t>::max();
      int closes = 0;
      const ImportProgress hooks{[&](const String&) {
                                   if (whileReading) cut();
                                 },
                                 [&] { ++closes; }, nullptr};
      const ImportResult r = ImportLog(LogFormat::Logger, *slices, nullptr, hooks);
      EXPECT_TRUE(r.Log == nil);
      EXPECT_EQ(r.Message, importframe::ChangedMessage());
      EXPECT_EQ(closes, whileReading ? 1 : 0);
      EXPECT_FALSE(ImportRunning());
    }
  }
}

// While workers read, the cooperative threads take their turns as before.
TEST_F(Parallel, CooperativeThreadsRunWhileWorkersRead) {
  const std::string text = loggen::MakeLog(loggen::Kind::Logger, 40000);
  Slices(size_t{64} << 10, 2);
  Int64 turns = 0;
  bool stop = false;
  Thread playback;
  playback.OnRun = [&](Thread& self) {
    while (!stop) {
      ++turns;
      self.Sleep(1);
    }
  };
  playback.Run();
  Int64 before = -1;
  const ImportProgress hooks{nullptr, nullptr, [&] { before = turns; }};
  ASSERT_TRUE(OpenLog(LogFormat::Logger, text, nullptr, hooks));
  EXPECT_GT(turns, before);
  stop = true;
  while (ThreadScheduler::LiveThreads() > 0) ThreadScheduler::RunSlice(5);
}

}  // namespace

namespace {

// A file that cannot be read by slices (a pipe) is read whole, as before.
TEST_F(Parallel, APipeIsReadWhole) {
  const std::string path = testsupport::FreshDir("pipe-whole") + "/run.csv";
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  const String text = ReadFixture("user.csv");
  std::thread writer([&] {
    std::ofstream out(path, std::ios::binary);  // waits for the reader
    out << text;
  });
  FolderItem file(path);
  const OpenedLogFile opened = OpenLogFile(file);
  writer.join();
  EXPECT_TRUE(opened.Readable);
  EXPECT_EQ(opened.Format, LogFormat::User);
  EXPECT_TRUE(opened.Added);
  ASSERT_EQ(LogCount(), 1);
  EXPECT_EQ(Last().Name, "run.csv");
  EXPECT_EQ(Vals(Last(), 2), (V{850, 900, 1250}));
  std::remove(path.c_str());
}

}  // namespace
