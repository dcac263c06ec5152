// What every importer shares: the new log, the progress window, the span
// fitting, the hand-over and the guard against a second import.
#include <functional>
#include <new>
#include <stdexcept>

#include "platform/Memory.h"
#include "platform/Text.h"

#include "tests/import/ImportTestUtil.h"

namespace {
using namespace importtest;

// A dealer log whose times run from 0 to lengthMs.
String DealerOfLength(Double lengthMs) {
  return "Created\r\nTimestamp (ms)\tA\t\r\n5000\t1\t\r\n" + Str(5000 + lengthMs) + "\t2\t\r\n";
}

// One short log of each format.
const struct {
  const char* name;
  LogFormat format;
  const char* text;
} kLogs[] = {
    {"user", LogFormat::User, "Interval (ms),20\n,A\n0:0:1:0:0,5\n0:0:1:0:1,6\n"},
    {"dealer", LogFormat::Dealer, "Created\r\nTimestamp (ms)\tA\t\r\n100\t5\t\r\n1100\t6\t\r\n"},
    {"logger", LogFormat::Logger, "sample,time,Log,1,2,3,4,5,6,7\r\n1,1,0\r\n2,2,0\r\n"},
};

class Frame : public ImportTest {};

TEST_F(Frame, EmptyTextChangesNothing) {
  int calls = 0;
  const ImportProgress hooks{[&](const String&) { ++calls; }, [&] { ++calls; }, [&] { ++calls; }};
  Globe::MaxTime = 12345;
  for (LogFormat f : {LogFormat::User, LogFormat::Dealer, LogFormat::Logger}) {
    EXPECT_FALSE(OpenLog(f, "", nullptr, hooks));
  }
  EXPECT_EQ(LogCount(), 0);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(Globe::MaxTime, 12345);
}

TEST_F(Frame, EveryFormatBuildsTheLogTheSameWay) {
  for (const auto& log : kLogs) {
    SCOPED_TRACE(log.name);
    Globe::ResetState();
    std::vector<String> events;
    Int32 before = 0;
    const ImportProgress hooks{[&](const String& title) { events.push_back("open " + title); },
                               [&] { events.push_back("close"); },
                               [&] {
                                 events.push_back("events");
                                 EXPECT_EQ(LogCount(), before);  // no thread sees the log before it is done
                               }};
    const String name = "run 7.csv";
    ASSERT_TRUE(OpenLog(log.format, log.text, &name, hooks));
    EXPECT_EQ(events, (N{"open Opening File", "events", "close"}));
    ASSERT_EQ(LogCount(), 1);
    File& f = Last();
    EXPECT_EQ(f.Name, "run 7.csv");
    const Item& time = *f.Items(1);
    EXPECT_EQ(time.Name, "Time");
    EXPECT_FALSE(time.Active);
    EXPECT_EQ(time.Col, Color{});
    EXPECT_EQ(time.Min, 0);
    EXPECT_EQ(time.Max, 0);
    EXPECT_EQ(V(time.Vals.begin(), time.Vals.end()), (V{0, 1000}));
    EXPECT_EQ(f.MaxBottom, 1000);
    // Cut to the span: every item holds its window samples.
    EXPECT_EQ(time.FVals.Count(), 2);
    for (Int32 i = 2; i <= f.Items.Ubound(); ++i) EXPECT_EQ(f.Items(i)->FVals.Count(), 2) << i;

    before = 1;
    ASSERT_TRUE(OpenLog(log.format, log.text, nullptr, hooks));
    EXPECT_EQ(LogCount(), 2);
    EXPECT_EQ(Last().Name, "DemoFile.csv");
  }
}

TEST_F(Frame, NoDataLineAddsNoLog) {
  const char* texts[] = {
      "Interval (ms),20\n,A,B\n",                // user: header only
      "Interval (ms),20\n,A,B\n0:0:1:0:0,5",     // and a last line without all its fields
      "Created\r\nTimestamp (ms)\tA\t\r\n",      // dealer: header only
      "Created\nTimestamp (ms)\tA\t\n5\t1\t\n",  // LF alone ends no dealer line
      "sample,time,Log,1,2,3,4,5,6,7\r\n",       // logger: header only
      "sample,time,Log,1,2,3,4,5,6,7",           // no line end at all
  };
  for (const char* text : texts) {
    int closes = 0;
    const ImportProgress hooks{nullptr, [&] { ++closes; }, nullptr};
    EXPECT_FALSE(OpenLog(DetectLogFormat(text), text, nullptr, hooks)) << text;
    EXPECT_EQ(closes, 1) << text;
    EXPECT_FALSE(ImportRunning());
  }
  EXPECT_EQ(LogCount(), 0);
  EXPECT_EQ(Globe::MaxTime, 20000);
}

TEST_F(Frame, SpanIsHalvedUntilShorterThanTheLog) {
  const struct {
    Int32 span;
    Double length;
    Int32 fitted;
  } cases[] = {
      {20000, 15000, 10000}, {20000, 10000, 5000}, {20000, 20000, 20000}, {20000, 25000, 20000},
      {20000, 0, 20000},     {20000, -100, 20000}, {20000, 2500, 1250},   {20000, 2499.5, 1250},
      {5000, 15000, 5000},   {20000, 1, 1},        {19999, 9999, 4999},   {3, 2, 1},
  };
  for (const auto& c : cases) {
    Globe::ResetState();
    Globe::MaxTime = c.span;
    ASSERT_TRUE(OpenLog(LogFormat::Dealer, DealerOfLength(c.length), nullptr));
    EXPECT_EQ(Last().MaxBottom, c.length);
    EXPECT_EQ(Globe::MaxTime, c.fitted) << c.span << " " << c.length;
  }
}

TEST_F(Frame, NoSecondImportInsideARunningOne) {
  EXPECT_FALSE(ImportRunning());
  bool sawRunning = false, nested = true;
  const ImportProgress hooks{nullptr, nullptr, [&] {
                               sawRunning = ImportRunning();
                               for (const auto& log : kLogs) nested = nested && OpenLog(log.format, log.text, nullptr);
                             }};
  EXPECT_TRUE(OpenLog(LogFormat::User, kLogs[0].text, nullptr, hooks));
  EXPECT_TRUE(sawRunning);
  EXPECT_FALSE(nested);
  EXPECT_FALSE(ImportRunning());
  EXPECT_EQ(LogCount(), 1);
}

// No exception leaves an import: it ends cleanly, and the user is told.
TEST_F(Frame, AnExceptionEndsTheImportCleanlyWithAMessage) {
  SetAvailableMemoryForTesting(Int64{1} << 30);
  const struct {
    const char* what;
    std::function<void()> raise;
    String message;
  } cases[] = {
      {"run-time error", [] { throw NilObjectException(); },
       "An Error Occurred While Opening The Log (NilObjectException). It Was Not Opened."},
      {"no memory", [] { throw std::bad_alloc(); },
       "This Log Needs More Memory Than The Computer Can Give (896 MB Free). It Was Not Opened."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& log : kLogs) {
      int closes = 0;
      const ImportProgress hooks{nullptr, [&] { ++closes; }, c.raise};
      String message;
      EXPECT_FALSE(OpenLog(log.format, log.text, nullptr, hooks, &message));
      EXPECT_EQ(message, c.message);
      EXPECT_EQ(closes, 1);
      EXPECT_FALSE(ImportRunning());
      EXPECT_EQ(LogCount(), 0);
    }
  }
  SetAvailableMemoryForTesting(-1);
  EXPECT_TRUE(OpenLog(LogFormat::Dealer, kLogs[1].text, nullptr));
}

// Channels named after many data lines are padded with zeros, but all the
// zeros together stay within the text's size: a header that would need more
// is skipped, so a damaged log cannot blow the memory up.
TEST_F(Frame, LateChannelsArePaddedWithinTheTextSize) {
  auto header = [](char sep, int channels) {
    String h;
    for (int k = 1; k <= channels; ++k) h += sep + ("c" + std::to_string(k));
    return h;
  };
  const struct {
    LogFormat format;
    String head, timeLine, lineEnd, headerStart;
  } formats[] = {
      {LogFormat::User, "Interval (ms),20\n", "0:0:0:0:1", "\n", ""},
      {LogFormat::Dealer, "Created\r\n", "1000\tx", "\r\n", "Timestamp (ms)"},
  };
  for (const auto& f : formats) {
    String lines = f.head;
    for (int k = 0; k < 2000; ++k) lines += f.timeLine + f.lineEnd;  // 2000 lines of a time only
    const char sep = f.format == LogFormat::User ? ',' : '\t';
    for (int channels : {5, 50}) {
      SCOPED_TRACE(std::to_string(channels));
      const String text = lines + f.headerStart + header(sep, channels) + f.lineEnd;
      Globe::ResetState();
      ASSERT_TRUE(OpenLog(f.format, text, nullptr));
      const File& log = Last();
      // 5 channels need 10 000 zeros, within the text; 50 would need 100 000.
      EXPECT_EQ(log.Items.Ubound(), channels == 5 ? 6 : 1);
      for (Int32 i = 1; i <= log.Items.Ubound(); ++i) EXPECT_EQ(log.Items(i)->Vals.Count(), 2000);
    }
  }
}

// An importer only reads: the log comes back with its length, and the span,
// the cut and the list of logs are left to the open-log step.
TEST_F(Frame, ImportersReturnTheLogAndCountSkippedLines) {
  const struct {
    LogFormat format;
    const char* text;
    Int32 samples;
    Int64 skipped;
  } cases[] = {
      {LogFormat::User, "Interval (ms),20\n,A,B\n0:0:1:0:0,5,6\nbad,line\n0:0:1:0:1,5,6\n", 2, 2},
      {LogFormat::Dealer, "Created\r\nTimestamp (ms)\tA\t\r\n0\t1\t\r\n\r\nx\r\n10\t2\t\r\n", 2, 3},
      {LogFormat::Logger, "sample,time,Log,1,2,3,4,5,6,7\r\n1,1,0\r\n2,2,0\r\n3,3", 2, 1},
      {LogFormat::User, "Interval (ms),20\n,A\n", 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Globe::ResetState();
    Globe::MaxTime = 40;
    const ImportResult r = ImportLog(c.format, c.text, nullptr);
    EXPECT_EQ(r.SkippedLines, c.skipped);
    EXPECT_EQ(LogCount(), 0);
    EXPECT_EQ(Globe::MaxTime, 40);
    if (c.samples == 0) {
      EXPECT_TRUE(r.Log == nil);
      continue;
    }
    ASSERT_TRUE(r.Log != nil);
    EXPECT_EQ(r.Log->Items(1)->Vals.Count(), c.samples);
    EXPECT_GT(r.Log->MaxBottom, 0);
    EXPECT_EQ(r.Log->Items(1)->FVals.Count(), 0);  // not cut yet
    PublishLog(r.Log);
    EXPECT_EQ(LogCount(), 1);
    EXPECT_EQ(r.Log->Items(1)->FVals.Count(), c.samples);
  }
}

TEST(LogFormat, HeadsChooseTheImporter) {
  const struct {
    const char* text;
    LogFormat format;
  } cases[] = {
      {"sample,time,RPM,1,2,3,4,5,6,7,8\r\n", LogFormat::LoggerOld},
      {"sample,time,Log,1,2,3,4,5,6,7,8\r\n", LogFormat::Logger},
      {"sample,time,Log,P1,P2,P3,P4,P5,P6,P7,P8\r\n", LogFormat::Logger},
      {"Interval (ms),20\n", LogFormat::User},
      {"Created 2024-01-01\r\n", LogFormat::Dealer},
      {"Created", LogFormat::Dealer},
      {"sample,time,Log,1,2,3,4,5,6,7", LogFormat::Logger},  // the head alone
      {"Interval (ms),", LogFormat::User},
      {"sample,time,Log,1,2,3,4,5,6", LogFormat::Unknown},
      {"sample,time,RPM,1,2,3,4,5,6,", LogFormat::Unknown},
      {"sample,time,Log,P1,P2,P3,P4,P5,P6,P", LogFormat::Unknown},
      {"sample,time,RPM,P1,P2,P3,P4,P5,P6,P7", LogFormat::Unknown},
      {"\xEF\xBB\xBFInterval (ms),20\n", LogFormat::Unknown},  // nothing before the head
      {"sample,time,log,1,2,3,4,5,6,7", LogFormat::Unknown},   // letter case counts
      {"Interval (ms)\n", LogFormat::Unknown},
      {" Created", LogFormat::Unknown},
      {"created", LogFormat::Unknown},
      {"", LogFormat::Unknown},
  };
  for (const auto& c : cases) EXPECT_EQ(DetectLogFormat(c.text), c.format) << c.text;
  EXPECT_FALSE(OpenLog(LogFormat::Unknown, "Created\r\n", nullptr));
}

}  // namespace
