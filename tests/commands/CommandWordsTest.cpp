// The dispatcher's words and the arithmetic of stepping, zoom and re-centring,
// with the figures of the command's description.
#include <gtest/gtest.h>

#include "commands/CommandWords.h"

namespace {

// A word's place in kCommandWords is its CommandWord value, so the two lists must keep the same
// order. The match is exact: case, a trailing space or line break and a mere beginning of a word
// all count as different.
TEST(CommandWords, EachWordIsFoundInItsPlaceAndNothingElse) {
  for (size_t i = 0; i < kCommandWords.size(); ++i) {
    const auto w = FindCommandWord(kCommandWords[i]);
    ASSERT_TRUE(w) << kCommandWords[i];
    EXPECT_EQ(static_cast<size_t>(*w), i);
  }
  EXPECT_EQ(FindCommandWord("Open"), CommandWord::Open);
  EXPECT_EQ(FindCommandWord("ZoomOut"), CommandWord::ZoomOut);
  for (const char* other : {"", "open", "Open ", "Zoom", "Gauge", "Help", "ZoomOut\n"})
    EXPECT_FALSE(FindCommandWord(other)) << '"' << other << '"';
}

// A step that would pass either end is refused whole, not shortened: Back from 15 would reach -5
// and gives nothing, while Back from 20 lands on 0. Both ends can be reached. In the last row
// 2147483640 + 20 does not fit an Int32, so the sum must not wrap round to a negative moment that
// looks valid.
TEST(CommandWords, Steps) {
  const struct {
    CommandWord word;
    Int32 cursor, maxTime;
    std::optional<Int32> to;
  } cases[] = {
      {CommandWord::Back, 15, 20000, std::nullopt},
      {CommandWord::Back, 20, 20000, 0},
      {CommandWord::Back, 0, 20000, std::nullopt},
      {CommandWord::SBack, 999, 20000, std::nullopt},
      {CommandWord::SBack, 1000, 20000, 0},
      {CommandWord::SBack, 4321, 20000, 3321},
      {CommandWord::Next, 19980, 20000, 20000},
      {CommandWord::Next, 19981, 20000, std::nullopt},
      {CommandWord::Next, 0, 20000, 20},
      {CommandWord::SNext, 19000, 20000, 20000},
      {CommandWord::SNext, 19001, 20000, std::nullopt},
      {CommandWord::SNext, 0, 625, std::nullopt},  // a span shorter than a second
      {CommandWord::Next, 2147483640, 2147483647, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << kCommandWords[static_cast<size_t>(c.word)] << " from " << c.cursor);
    EXPECT_EQ(SteppedCursor(c.cursor, CursorStep(c.word), c.maxTime), c.to);
  }
  // A word that does not move the cursor has a step of 0.
  EXPECT_EQ(CursorStep(CommandWord::Play), 0);
  EXPECT_EQ(CursorStep(CommandWord::ZoomIn), 0);
}

// The span is first cut to whole seconds, then loses 10000 from 30000 upwards and 2000 below that:
// 31234 becomes 31000 and gives 21000, 29500 becomes 29000 and gives 27000. A result of 0 or less
// is refused.
TEST(CommandWords, ZoomIn) {
  const struct {
    Int32 from;
    std::optional<Int32> to;
  } cases[] = {
      {20000, 18000},       {30000, 20000},       {29500, 27000},       {45000, 35000},       {31234, 21000},
      {4000, 2000},         {3000, 1000},         {3999, 1000},         {2999, std::nullopt},  // would be 0 ms
      {2001, std::nullopt}, {2500, std::nullopt}, {2000, std::nullopt}, {1250, std::nullopt}, {0, std::nullopt},
      {-5, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ZoomedInSpan(c.from), c.to) << c.from;
}

// Adds 2000 below 30000 and 5000 from there on, without rounding: 29999 gives 31999. Only the
// present span is held against the longest, so 18000 with 19000 still grows to 20000, but 20000
// with 20000 does not.
TEST(CommandWords, ZoomOut) {
  const struct {
    Int32 from, longest;
    std::optional<Int32> to;
  } cases[] = {
      {28000, 60000, 30000},        {30000, 60000, 35000},       {29999, 30000, 31999},
      {18000, 19000, 20000},                                                                // may pass the log's end
      {20000, 20000, std::nullopt}, {20000, 5000, std::nullopt}, {20000, 0, std::nullopt},  // no log
  };
  for (const auto& c : cases) EXPECT_EQ(ZoomedOutSpan(c.from, c.longest), c.to) << c.from << " " << c.longest;
}

// Moment is the start plus the cursor in whole milliseconds, and the new start is Moment less half
// the span: 6000 + 9000 = 15000, less 10000, gives 5000. The view moves only if that lies above 0.
TEST(CommandWords, RecentringPutsTheCursorInTheMiddle) {
  const struct {
    Int32 start;
    Double cursor;
    Int32 maxTime;
    Recentring r;
  } cases[] = {
      {0, 15000, 18000, {15000, true, 6000}}, {0, 5000, 18000, {5000, false, 0}},
      {0, 9000, 18000, {9000, false, 0}},  // exactly at the middle: no move
      {0, 9001, 18000, {9001, true, 1}},      {6000, 9000, 20000, {15000, true, 5000}},
      {6000, 1000, 20000, {7000, false, 0}},  {0, 15000.7, 18000, {15000, true, 6000}},  // whole milliseconds
      {0, 10001, 1, {10001, true, 10000}},                                               // half a millisecond dropped
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " + " << c.cursor << " in " << c.maxTime);
    const Recentring r = Recentre(c.start, c.cursor, c.maxTime);
    EXPECT_EQ(r.Moment, c.r.Moment);
    EXPECT_EQ(r.Moves, c.r.Moves);
    // Start is 0 whenever nothing moves, even if the view stood at 6000, so Moves has to be looked
    // at before Start is used.
    EXPECT_EQ(r.Start, c.r.Start);
  }
}

}  // namespace
