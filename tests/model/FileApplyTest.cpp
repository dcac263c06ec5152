#include <gtest/gtest.h>

#include "model/File.h"
#include "model/Globe.h"

#include <utility>

namespace {

// A log of samples every 10 ms from 0 to 60000; item 2 holds each sample's
// index, item 3 (when short > 0) only the first `short` indexes.
Ref<File> TenMsLog(Int64 shortLen = 0) {
  auto f = New<File>();
  auto t = New<Item>();
  t->Name = "Time";
  auto v = New<Item>();
  v->Name = "RPM";
  for (int i = 0; i <= 6000; ++i) {
    t->Vals.Append(i * 10.0);
    v->Vals.Append(i);
  }
  f->Items.Append(t);
  f->Items.Append(v);
  if (shortLen > 0) {
    auto s = New<Item>();
    s->Name = "Short";
    for (Int64 i = 0; i < shortLen; ++i) s->Vals.Append(static_cast<Double>(i));
    f->Items.Append(s);
  }
  return f;
}

struct Case {
  const char* what;
  Double offset;
  Int32 start;
  Int32 maxTime;
  Int64 count;  // window samples of every full item
  Double firstTime, lastTime;
  Double firstVal, lastVal;
  Int32 len;
};

class FileApplyTable : public ::testing::TestWithParam<Case> {};

TEST_P(FileApplyTable, CutsTheSpan) {
  const Case& c = GetParam();
  Globe::ResetState();
  Globe::Start = c.start;
  Globe::MaxTime = c.maxTime;
  auto f = TenMsLog();
  f->Offset = c.offset;
  f->Apply();
  const auto& t = f->Items(1)->FVals;
  const auto& v = f->Items(2)->FVals;
  EXPECT_EQ(f->Len, c.len);
  ASSERT_EQ(t.Count(), c.count);
  ASSERT_EQ(v.Count(), c.count);
  if (c.count == 0) return;
  EXPECT_EQ(t(0), c.firstTime);
  EXPECT_EQ(t(t.Ubound()), c.lastTime);
  EXPECT_EQ(v(0), c.firstVal);
  EXPECT_EQ(v(v.Ubound()), c.lastVal);
  // Only a time exactly at the span's end is moved; the rest keep 10 ms steps.
  for (Int64 i = 1; i + 1 < t.Count(); ++i) ASSERT_EQ(t(i) - t(i - 1), 10.0) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Spans, FileApplyTable,
    ::testing::Values(Case{"from the log's start", 0, 0, 20000, 2001, 0, 19998, 0, 2000, 2000},
                      Case{"inside, end on a sample", 0, 5000, 20000, 2001, 0, 19998, 500, 2500, 2500},
                      Case{"inside, end between samples", 0, 5005, 20000, 2001, 5, 20005, 501, 2501, 2501},
                      Case{"shifted by the offset", 5000, 0, 20000, 2001, 0, 19998, 500, 2500, 2500},
                      Case{"offset and start add up", 2000, 3000, 20000, 2001, 0, 19998, 500, 2500, 2500},
                      Case{"ending beyond the log", 0, 50000, 20000, 1001, 0, 10000, 5000, 6000, 6000},
                      Case{"starting beyond the log", 70000, 0, 20000, 0, 0, 0, 0, 0, 6000},
                      Case{"starting on the last sample", 0, 60000, 20000, 1, 0, 0, 6000, 6000, 6000},
                      // No search for the start when neither offset nor start is positive.
                      Case{"negative offset", -5000, 0, 20000, 1501, 5000, 19998, 0, 1500, 1500}),
    [](const auto& info) {
      String s = info.param.what;
      for (char& ch : s)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return s;
    });

// The channels' window samples are views of their samples; the time
// channel's are times of their own.
TEST(FileApply, ChannelsViewTheirSamples) {
  Globe::ResetState();
  Globe::Start = 1000;
  auto f = TenMsLog(50);
  f->Apply();
  const Item& v = *f->Items(2);
  EXPECT_TRUE(v.FVals.IsView());
  EXPECT_EQ(v.FVals.data(), std::as_const(v.Vals).data() + 100);
  EXPECT_EQ(v.FVals.Count(), 2001);
  EXPECT_FALSE(f->Items(1)->FVals.IsView());
  EXPECT_EQ(f->Items(1)->FVals(0), 0);
  EXPECT_EQ(f->Items(3)->FVals.Count(), 0);  // the short item ends before the span
  Globe::ResetState();
}

TEST(FileApply, EmptyLogGivesEmptyCuts) {
  Globe::ResetState();
  File f;
  f.Items.Append(New<Item>());
  f.Items.Append(New<Item>());
  f.Items(2)->FVals.Append(1);  // left from an earlier cut
  f.Apply();
  EXPECT_EQ(f.Len, -1);
  EXPECT_EQ(f.Items(1)->FVals.Count(), 0);
  EXPECT_EQ(f.Items(2)->FVals.Count(), 0);
}

TEST(FileApply, ShortItemIsCutOnlyAsFarAsItsSamples) {
  Globe::ResetState();
  Globe::Start = 5000;
  auto f = TenMsLog(1000);
  f->Apply();
  const auto& s = f->Items(3)->FVals;
  ASSERT_EQ(s.Count(), 500);  // indexes 500 to 999
  EXPECT_EQ(s(0), 500);
  EXPECT_EQ(s(499), 999);
  EXPECT_EQ(f->Items(1)->FVals.Count(), 2001);

  auto g = TenMsLog(100);  // ends before the span's start
  g->Apply();
  EXPECT_EQ(g->Items(3)->FVals.Count(), 0);
  EXPECT_EQ(g->Items(2)->FVals.Count(), 2001);
}

TEST(FileApply, RebuildsFromEmptyAtEveryCall) {
  Globe::ResetState();
  auto f = TenMsLog();
  f->Apply();
  Globe::Start = 59000;
  f->Apply();
  EXPECT_EQ(f->Items(1)->FVals.Count(), 101);
  EXPECT_EQ(f->Items(2)->FVals(0), 5900);
}

TEST(FileApply, TheLoadedLogsAreMeasuredAndCutTogether) {
  Globe::ResetState();
  EXPECT_EQ(Globe::LongestLog(), 0);
  auto a = TenMsLog();
  a->MaxBottom = 30000;
  auto b = TenMsLog();
  b->MaxBottom = 59999.5;
  Globe::Files.Append(a);
  Globe::Files.Append(b);
  EXPECT_EQ(Globe::LongestLog(), 59999);
  a->Items(1)->Vals.Redim(2999);  // log a ends at 29980 ms
  Globe::Start = 40000;
  Globe::CutAllLogs();
  EXPECT_EQ(a->Items(1)->FVals.Count(), 0);  // the span starts after log a ends
  EXPECT_EQ(b->Items(2)->FVals(0), 4000);
  const LogView logs = Globe::Logs();
  EXPECT_EQ(logs.Count(), 2);
  EXPECT_EQ(logs.Span.Start, 40000);
  EXPECT_EQ(logs.Span.MaxTime, 20000);
  Globe::ResetState();
}

TEST(FileApply, LogWithoutTimeChannelRaises) {
  Globe::ResetState();
  File f;
  EXPECT_THROW(f.Apply(), OutOfBoundsException);
  f.Items.Append(nil);
  EXPECT_THROW(f.Apply(), NilObjectException);
}

}  // namespace
