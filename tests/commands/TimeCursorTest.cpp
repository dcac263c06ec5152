// The cursor's arithmetic: the sample the "Value" column shows, the item a
// grid row names, drag paging and the playback loop's step.
#include <gtest/gtest.h>

#include "commands/PlaybackLoop.h"
#include "commands/TimeCursor.h"

namespace {

// Checks the cursor's functions against tables of inputs and wanted results, with no window or
// running clock. ValueIndex, ValueItemIndex and ValueText cover the way from a cursor time and an
// item name to a cell's text. NextPlaybackStep chooses what a pass of the playback loop does and
// PlaybackSleep how long it then waits; the last test feeds that wait back into NextPlaybackStep.
Ref<Item> NewItem(const String& name, Array<Double> fvals = {}) {
  auto it = New<Item>();
  it->Name = name;
  it->FVals = std::move(fvals);
  return it;
}

}  // namespace

TEST(ValueIndex, IsTheLastSampleAtOrBeforeTheCursor) {
  const Array<Double> four = {0, 20, 40, 60};
  struct Case {
    Array<Double> times;
    Double t;
    Int32 want;
  };
  // A time before the first sample gives 0, and so does an empty list, so 0 does not prove that a
  // sample exists.
  const Case cases[] = {
      {four, -5, 0},  {four, 0, 0},     {four, 19.9, 0}, {four, 20, 1},  {four, 25, 1},
      {four, 40, 2},  {four, 59.99, 2}, {four, 60, 3},   {four, 1e9, 3}, {{{5, 10}}, 1, 0},
      {{{7}}, -1, 0}, {{{7}}, 7, 0},    {{{7}}, 100, 0}, {{}, 0, 0},     {{}, 50, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ValueIndex(c.times, c.t), c.want) << "t = " << c.t;
}

TEST(ValueItemIndex, MatchesTheFirstItemFromTwoOnByName) {
  File log;
  log.Items.Append(NewItem("Time"));
  log.Items.Append(NewItem("RPM"));
  log.Items.Append(NewItem("TPS"));
  log.Items.Append(NewItem("RPM"));
  // Positions count from 1 and 0 means no match: RPM is the second item, and the later one at 4 is
  // not reached.
  EXPECT_EQ(ValueItemIndex(log, "RPM"), 2);
  EXPECT_EQ(ValueItemIndex(log, "TPS"), 3);
  EXPECT_EQ(ValueItemIndex(log, "Time"), 0) << "the time channel is never matched";
  EXPECT_EQ(ValueItemIndex(log, "rpm"), 0);
  EXPECT_EQ(ValueItemIndex(log, ""), 0);
  // This Time is found at 5, so the first one is skipped for its position, not its name.
  log.Items.Append(NewItem("Time"));
  EXPECT_EQ(ValueItemIndex(log, "Time"), 5);
}

TEST(ValueText, EmptiesTheCellWithoutSamplesAndKeepsItPastThem) {
  String text = "old";
  EXPECT_TRUE(ValueText(*NewItem("A"), 3, text));
  EXPECT_EQ(text, "");

  const Ref<Item> a = NewItem("A", {1.5, 2, -0.25});
  EXPECT_TRUE(ValueText(*a, 0, text));
  EXPECT_EQ(text, "1.5");
  EXPECT_TRUE(ValueText(*a, 2, text));
  EXPECT_EQ(text, "-0.25");
  // Index 3 is one past the three samples; false tells the caller that text was left alone.
  text = "kept";
  EXPECT_FALSE(ValueText(*a, 3, text));
  EXPECT_EQ(text, "kept");
}

TEST(DragPage, PagesOnlyBeyondThePanelsEdges) {
  struct Case {
    Int32 x, width, want;
  };
  const Case cases[] = {{691, 690, 200}, {5000, 690, 200}, {690, 690, 0},    {345, 690, 0},
                        {0, 690, 0},     {-1, 690, -200},  {-800, 690, -200}};
  for (const Case& c : cases) EXPECT_EQ(DragPage(c.x, c.width, 200), c.want) << "x = " << c.x;
}

TEST(PlaybackStep, FollowsTheClockOnlyPastTwentyMsOfLag) {
  auto view = [](Double elapsed, Double cursor) {
    PlaybackView v;
    v.play = true;
    v.graphSelected = true;
    v.elapsed = elapsed;
    v.cursor = cursor;
    v.maxTime = 20000;
    return v;
  };
  struct Case {
    Double elapsed, cursor;
    PlaybackStep want;
  };
  // The lag, elapsed minus cursor, must exceed 20 for a Move. The span's end is tested before the
  // lag: 20000 against 19990 lags by only 10 and still gives End.
  const Case cases[] = {
      {0, 0, PlaybackStep::Follow},       {20, 0, PlaybackStep::Follow},      {20.001, 0, PlaybackStep::Move},
      {1020, 1000, PlaybackStep::Follow}, {1020.5, 1000, PlaybackStep::Move}, {19999.9, 0, PlaybackStep::Move},
      {20000, 19990, PlaybackStep::End},  {25000, 0, PlaybackStep::End},      {-100, 500, PlaybackStep::Follow}};
  for (const Case& c : cases)
    EXPECT_EQ(NextPlaybackStep(view(c.elapsed, c.cursor)), c.want) << c.elapsed << " " << c.cursor;

  // One view changed step by step shows the precedence: play off, then no selected graph, then a
  // held cursor, then the span's end.
  PlaybackView v = view(30000, 0);
  v.held = true;
  EXPECT_EQ(NextPlaybackStep(v), PlaybackStep::Rebase) << "a held cursor re-bases, also past the span";
  v.graphSelected = false;
  EXPECT_EQ(NextPlaybackStep(v), PlaybackStep::Wait);
  v.play = false;
  EXPECT_EQ(NextPlaybackStep(v), PlaybackStep::Idle);
}

TEST(PlaybackStep, SleepsWhileIdleOrWaitingAndAfterEveryMove) {
  const PlaybackView any;
  EXPECT_EQ(PlaybackSleep(PlaybackStep::Idle, any), 50);
  EXPECT_GE(PlaybackSleep(PlaybackStep::Wait, any), 1) << "no spinning without a selected graph";
  EXPECT_EQ(PlaybackSleep(PlaybackStep::Move, any), 4);
  EXPECT_EQ(PlaybackSleep(PlaybackStep::Rebase, any), 1) << "no spinning while the cursor is held";
  EXPECT_EQ(PlaybackSleep(PlaybackStep::End, any), 0);
}

TEST(PlaybackStep, BetweenMovesSleepsUntilTheNextMoveIsDue) {
  struct Case {
    Double elapsed, cursor;
    Int32 maxTime, want;
  };
  // The wait is the whole milliseconds left plus 1, to wake past the mark: 20 - 4.3 = 15.7 gives
  // 16. The mark is cursor + 20 or maxTime, whichever comes first; the result stays within 1 to
  // 21.
  const Case cases[] = {
      {0, 0, 20000, 21},          // just moved: the next move in 20 ms
      {4.3, 0, 20000, 16},        // after the 4 ms sleep of a move
      {19.5, 0, 20000, 1},        //
      {20, 0, 20000, 1},          // due, but not yet past the mark
      {19990, 19985, 20000, 11},  // the span ends before the next move
      {995, 1000, 20000, 21},     // a cursor ahead of the clock: no longer than a move's wait
      {10, 0, 5, 1},              // past the span's end: the next pass ends playback
  };
  for (const Case& c : cases) {
    PlaybackView v;
    v.play = v.graphSelected = true;
    v.elapsed = c.elapsed;
    v.cursor = c.cursor;
    v.maxTime = c.maxTime;
    const Int32 ms = PlaybackSleep(PlaybackStep::Follow, v);
    EXPECT_EQ(ms, c.want) << c.elapsed << " " << c.cursor;
    // Waking then, the pass moves the cursor or ends playback: one wake per move.
    v.elapsed += ms;
    // Leaves out the cursor ahead of the clock: 995 + 21 = 1016 lags 1000 by 16, which is still
    // Follow.
    if (c.cursor + 20 - c.elapsed <= 20) {
      EXPECT_NE(NextPlaybackStep(v), PlaybackStep::Follow) << c.elapsed << " " << c.cursor;
    }
  }
}
