// What an import tells the user: a late header line left out of a damaged
// log, and a log that needs more memory than the machine can give.
#include "platform/Memory.h"
#include "platform/Text.h"

#include <cstdio>

#include "tests/import/ImportTestUtil.h"

namespace {
using namespace importtest;

class Limits : public ImportTest {
protected:
  void TearDown() override { SetAvailableMemoryForTesting(-1); }
};

String Header(char sep, int channels, int from = 1) {
  String h;
  for (int k = from; k < from + channels; ++k) h += sep + ("c" + std::to_string(k));
  return h;
}

// 2000 lines of a time only, then headers that need padding for each of them.
TEST_F(Limits, ALateHeaderLeftOutIsReportedAndTheRestKept) {
  const struct {
    LogFormat format;
    String head, timeLine, lineEnd, headerStart;
    char sep;
  } formats[] = {
      {LogFormat::User, "Interval (ms),20\n", "0:0:0:0:1", "\n", "", ','},
      {LogFormat::Dealer, "Created\r\n", "1000\tx", "\r\n", "Timestamp (ms)", '\t'},
  };
  for (const auto& f : formats) {
    SCOPED_TRACE(f.lineEnd.size() == 1 ? "user" : "dealer");
    String lines = f.head;
    for (int k = 0; k < 2000; ++k) lines += f.timeLine + f.lineEnd;
    // Line 2002 fits the padding budget, 2003 and 2004 do not; later data
    // lines of the first field count are still read.
    const String text = lines + f.headerStart + Header(f.sep, 5) + f.lineEnd + f.headerStart + Header(f.sep, 50, 6) +
                        f.lineEnd + f.headerStart + Header(f.sep, 70, 56) + f.lineEnd;
    const ImportResult r = ImportLog(f.format, text, nullptr);
    ASSERT_TRUE(r.Log != nil);
    EXPECT_EQ(r.Log->Items.Ubound(), 6);
    EXPECT_EQ(r.Message,
              "This Log Is Damaged. 2 Header Lines Late In The Log (The First At Line 2003) Were Left Out With Their "
              "120 Channels, And So Were The Lines That Carry Them. The Rest Of The Log Was Opened.");

    const ImportResult one = ImportLog(f.format, lines + f.headerStart + Header(f.sep, 50) + f.lineEnd, nullptr);
    ASSERT_TRUE(one.Log != nil);
    EXPECT_EQ(one.Message,
              "This Log Is Damaged. A Header Line Late In The Log (Line 2002) Was Left Out With Its 50 Channels, And "
              "So Were The Lines That Carry Them. The Rest Of The Log Was Opened.");
    EXPECT_EQ(ImportLog(f.format, lines + f.headerStart + Header(f.sep, 5) + f.lineEnd, nullptr).Message, "");
  }
}

// With 1 GiB free, the margin leaves 896 MiB for a log.
TEST_F(Limits, ALogThatNeedsMoreMemoryThanTheMachineHasIsNotOpened) {
  SetAvailableMemoryForTesting(Int64{1} << 30);
  const struct {
    const char* what;
    LogFormat format;
    String text;
  } cases[] = {
      // 119 samples a line, whatever its length: 1.2 million lines need 1.1 GB.
      {"logger lines of a 0", LogFormat::Logger,
       "sample,time,Log,1,2,3,4,5,6,7\r\n" +
           [] {
             String s;
             for (int k = 0; k < 1200000; ++k) s += "0\r\n";
             return s;
           }()},
      // Three million channels cost more than their samples.
      {"a user header of three million fields", LogFormat::User, "Interval (ms),20\n" + String(3000000, ',') + "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    String message;
    EXPECT_FALSE(OpenLog(c.format, c.text, nullptr, {}, &message));
    EXPECT_EQ(LogCount(), 0);
    EXPECT_TRUE(BeginsWith(message, "This Log Needs About ")) << message;
    // 1 GiB free: 896 MiB for a log.
    EXPECT_NE(message.find(" MB Of Memory, More Than The Computer Can Give (896 MB Free). It Was Not Opened."),
              String::npos)
        << message;
    EXPECT_FALSE(ImportRunning());
  }
  // A log that fits opens, and says nothing.
  String message = "x";
  EXPECT_TRUE(OpenLog(LogFormat::User, ReadFixture("user.csv"), nullptr, {}, &message));
  EXPECT_EQ(message, "");
}

}  // namespace

namespace {
using namespace importtest;

// The memory a log may take is what the smallest room leaves, whichever kind
// sets it: 100 MiB of room (36 MiB for a log) refuse 100 000 channels, which
// cost about 60 MB; 1 GiB opens them.
TEST_F(Limits, AWideLogFollowsEveryKindOfLimit) {
  constexpr Int64 kMiB = Int64{1} << 20;
  MemoryReadings free;
  free.Available = 100 * kMiB;
  MemoryReadings address;
  address.Available = Int64{20} << 30;
  address.AddressLimit = Int64{4} << 30;
  address.AddressUsed = (Int64{4} << 30) - 100 * kMiB;
  MemoryReadings group;
  group.Available = Int64{20} << 30;
  group.Groups = {{Int64{1} << 30, (Int64{1} << 30) - 100 * kMiB}};
  const struct {
    const char* what;
    MemoryReadings readings;
  } kinds[] = {{"free memory", free}, {"address-space limit", address}, {"control group", group}};

  String text = "Interval (ms),20\n";
  for (int k = 0; k < 100000; ++k) text += ",c" + std::to_string(k);
  text += "\n0:0:0:0:0" + String(100000, ',') + "\n0:0:0:0:1" + String(100000, ',') + "\n";
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.what);
    SetAvailableMemoryForTesting(AvailableMemoryFrom(kind.readings));
    String message;
    EXPECT_FALSE(OpenLog(LogFormat::User, text, nullptr, {}, &message));
    EXPECT_TRUE(BeginsWith(message, "This Log Needs About ")) << message;
    EXPECT_NE(message.find("More Than The Computer Can Give (36 MB Free). It Was Not Opened."), String::npos)
        << message;
    EXPECT_EQ(LogCount(), 0);
  }
  SetAvailableMemoryForTesting(Int64{1} << 30);
  EXPECT_TRUE(OpenLog(LogFormat::User, text, nullptr));
  EXPECT_EQ(Last().Items.Ubound(), 100001);
}

// The message names the two figures that were compared: the need, at least
// 1 MB, above the memory a log may take, however close or small the two are.
TEST_F(Limits, TheMemoryMessageNamesTheNeedAboveTheMemoryForALog) {
  constexpr Int64 kMiB = Int64{1} << 20;
  const String end = ". It Was Not Opened.";
  const struct {
    const char* what;
    Double need;
    Int64 available;
    String message;
  } cases[] = {
      // Ten million channels under a 7400 MB address-space limit.
      {"need below the free memory", 6454.6 * kMiB, 7195 * kMiB,
       "This Log Needs About 6455 MB Of Memory, More Than The Computer Can Give (6295 MB Free)" + end},
      {"a small log, less free than the margin", 237, 47 * kMiB,
       "This Log Needs About 1 MB Of Memory, More Than The Computer Can Give (0 MB Free)" + end},
      {"one byte over", 36.0 * kMiB + 1, 100 * kMiB,
       "This Log Needs About 37 MB Of Memory, More Than The Computer Can Give (36 MB Free)" + end},
      {"need not known", 0, 100 * kMiB, "This Log Needs More Memory Than The Computer Can Give (36 MB Free)" + end},
      {"room not known", 5.0 * kMiB, -1, "This Log Needs About 5 MB Of Memory, More Than The Computer Can Give" + end},
  };
  for (const auto& c : cases) EXPECT_EQ(MemoryMessage(c.need, c.available), c.message) << c.what;

  for (const Int64 available : {Int64{0}, 47 * kMiB, 64 * kMiB, 100 * kMiB + 12345, (Int64{1} << 30) + 777}) {
    for (const Int64 over : {Int64{1}, Int64{1000}, kMiB - 1, kMiB, kMiB + 1}) {
      const Double need = static_cast<Double>(std::max<Int64>(LogMemoryBudget(available), 0) + over);
      const String m = MemoryMessage(need, available);
      long long named = -1, figure = -1;
      ASSERT_EQ(std::sscanf(m.c_str(), "This Log Needs About %lld MB Of Memory, More Than The Computer Can Give (%lld",
                            &named, &figure),
                2)
          << m;
      EXPECT_GE(named, 1) << m;
      EXPECT_GT(named, figure) << m;
    }
  }
}

}  // namespace

namespace {
using namespace importtest;

// With 180 MiB of room a log may take 116 MiB (122 MB). What a header line
// costs counts for as long as the log holds its channels, and a name as often
// as the program holds it (the log, a graph's copy, the grid's row): 100 000
// channels (62 MB) fit, twice that in two header lines does not; a name of
// 10 MB fits, one of 45 MB does not.
TEST_F(Limits, EveryHeaderLineAndEveryCopyOfANameCounts) {
  SetAvailableMemoryForTesting(Int64{180} << 20);
  const String head = "Interval (ms),20\n";
  const String data = "0:0:0:0:0,1\n0:0:0:0:1,2\n";
  const struct {
    const char* what;
    String text;
    bool opens;
  } cases[] = {
      {"one header of 100 000 channels", head + String(100000, ',') + "\n0:0:0:0:0" + String(100000, ',') + "\n", true},
      {"two headers of 100 000 channels",
       head + String(100000, ',') + "\n" + String(100000, ',') + "\n" + "0:0:0:0:0" + String(200000, ',') + "\n",
       false},
      {"a name of 10 MB", head + "," + String(10000000, 'N') + "\n" + data, true},
      {"a name of 45 MB", head + "," + String(45000000, 'N') + "\n" + data, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Globe::ResetState();
    String message;
    EXPECT_EQ(OpenLog(LogFormat::User, c.text, nullptr, {}, &message), c.opens) << message;
    EXPECT_EQ(BeginsWith(message, "This Log Needs About "), !c.opens) << message;
  }
}

}  // namespace
