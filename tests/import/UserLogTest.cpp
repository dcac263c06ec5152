/*
 * Checks how a User log's text becomes a File, opened through OpenLog and read back by item names
 * and samples. Two fixture logs cover a plain file and one with CR LF line ends; a table of short
 * texts then runs through one loop, each text opened afresh and compared first by names, then item
 * by item. Item 1 is the time in ms since the first time of day, and the channels follow from item
 * 2. The opened logs live in Globe, so the loop resets it before each case.
 */
#include "tests/import/ImportTestUtil.h"

namespace {
using namespace importtest;

class UserLog : public ImportTest {};

TEST_F(UserLog, ReadsHeaderAndDataLines) {
  const String name = "user.csv";
  ASSERT_TRUE(OpenLog(LogFormat::User, ReadFixture("user.csv"), &name));
  File& f = Last();
  EXPECT_EQ(f.Name, "user.csv");
  EXPECT_EQ(Names(f), (N{"Time", "RPM", "MAP", "Coolant Temp", "Throttle"}));
  // Items 2 to 5 are the four channels; item 1, the time, is left out here.
  for (Int32 i = 2; i <= 5; ++i) {
    EXPECT_TRUE(f.Items(i)->Active);
    EXPECT_EQ(f.Items(i)->Min, 0);
    EXPECT_EQ(f.Items(i)->Max, 0);
  }
  const V time = Vals(f, 1);
  ASSERT_EQ(time.size(), 3u);
  EXPECT_EQ(time[0], 0);
  EXPECT_NEAR(time[1], 100, 1e-6);
  EXPECT_NEAR(time[2], 200, 1e-6);
  EXPECT_EQ(Vals(f, 2), (V{850, 900, 1250}));
  EXPECT_EQ(Vals(f, 3), (V{35.5, 36, 41.25}));
  EXPECT_EQ(Vals(f, 4), (V{82, 82, 83}));
  EXPECT_EQ(Vals(f, 5), (V{0, 1.5, 4}));
  // Compared with the time read rather than with 200, which that time need only approach within
  // 1e-6.
  EXPECT_EQ(f.MaxBottom, time[2]);
  // The halving runs 10000, 5000, 2500, 1250, 625, about 312, then 156, the first value below the
  // log's last time.
  EXPECT_EQ(Globe::MaxTime, 156);  // 20000 halved until below 200 ms
}

TEST_F(UserLog, CrLfLinesKeepTheirCr) {
  ASSERT_TRUE(OpenLog(LogFormat::User, ReadFixture("user_crlf.csv"), nullptr));
  File& f = Last();
  // Lines end at the LF alone, so the CR stays on the last field: a name keeps it, while a number
  // ending in it still reads.
  EXPECT_EQ(Names(f), (N{"Time", "RPM", "MAP", "Coolant Temp", "Throttle\r"}));
  EXPECT_EQ(Vals(f, 2), (V{850, 900, 1250}));
  EXPECT_EQ(Vals(f, 5), (V{0, 1.5, 4}));  // "1.5\r" reads as 1.5
}

// Each case: a log's lines (joined with LF), the names and samples it gives.
struct Case {
  const char* what;
  const char* text;
  N names;              // items from 1
  std::vector<V> vals;  // samples of items 1, 2, ...
};

// Times count in ms from the first one. With 10:20:30.5 as the base, 10:21 without seconds is 60 -
// 30.5 = 29.5 s later, so 29500. A fall of more than 12 hours adds a day: from 13:00:00.5 to
// 01:00:00 is 43200.5 s down, so 86400 - 43200.5 gives 43199500 ms. The added day stays, which
// puts the last 23:59:59 of the midnight case at 86399500.
const Case kCases[] = {
    {"names after the last full stop",
     "Interval (ms),20\n,Engine.RPM,MAP,a.b.c,Bad.,,RPM\n0:0:0:0:1,1,2,3,4,5,6\n",
     {"Time", "RPM", "MAP", "c", "", "", "RPM"},
     {{0}, {1}, {2}, {3}, {4}, {5}, {6}}},
    {"Interval, DateTime and ,Ra lines carry nothing",
     "Interval (ms),20\nDateTime,x\n,A\n0:0:0:0:1,5\n,Ra,7\nDateTime,9\nInterval,1\n0:0:0:0:2,6\n",
     {"Time", "A"},
     {{0, 1000}, {5, 6}}},
    {"lines with another number of fields are skipped",
     "Interval (ms),20\n,A,B\n0:0:0:0:1,1,2\n0:0:0:0:2,3\n0:0:0:0:3,4,5,6\n0:0:0:0:4,7,8\n",
     {"Time", "A", "B"},
     {{0, 3000}, {1, 7}, {2, 8}}},
    {"text that is no number reads as 0",
     "Interval (ms),20\n,A,B\n0:0:0:0:1,x,\n0:0:0:0:2,&h10,1e2\n",
     {"Time", "A", "B"},
     {{0, 1000}, {0, 16}, {0, 100}}},
    {"a line beginning with a comma is a further header",
     "Interval (ms),20\n,A\n0:0:0:0:1,1\n,B,C\n0:0:0:0:2,2,3,4\n0:0:0:0:3,5\n",
     {"Time", "A", "B", "C"},
     {{0, 1000}, {1, 2}, {0, 3}, {0, 4}}},  // B and C padded for the line read before them
    {"before the header a line without comma holds a time only",
     "Interval (ms),20\n0:0:0:0:1\n,A\n0:0:0:0:2,5\n",
     {"Time", "A"},
     {{0, 1000}, {0, 5}}},
    {"a first time of day of 0 leaves the time base unset",
     "Interval (ms),20\n,A\n0:0:0:0:0,1\nx:y:z,2\n0:0:0:0:5,3\n0:0:0:0:6,4\n",
     {"Time", "A"},
     {{0, 0, 0, 1000}, {1, 2, 3, 4}}},
    {"hours, minutes and seconds are parts 3 to 5; missing parts read 0",
     "Interval (ms),20\n,A\n1:2:10:20:30.5:9,1\n1:2:10:21,2\n",
     {"Time", "A"},
     {{0, 29500}, {1, 2}}},
    {"past midnight the times keep rising",
     "Interval (ms),20\n,A\n0:0:23:59:59.5,1\n0:0:0:0:0.5,2\n0:0:0:0:1.5,3\n0:0:23:59:59,4\n",
     {"Time", "A"},
     {{0, 1000, 2000, 86399500}, {1, 2, 3, 4}}},
    {"a fall of 12 hours or less is no new day",
     "Interval (ms),20\n,A\n0:0:13:0:0,1\n0:0:1:0:0,2\n",
     {"Time", "A"},
     {{0, -43200000}, {1, 2}}},
    {"a fall of exactly 12 hours between fractions of a second is no new day",
     "Interval (ms),20\n,A\n0:0:12:0:0.25,1\n0:0:0:0:0.25,2\n",
     {"Time", "A"},
     {{0, -43200000}, {1, 2}}},
    {"a fall of just over 12 hours is the next day",
     "Interval (ms),20\n,A\n0:0:13:0:0.5,1\n0:0:1:0:0,2\n",
     {"Time", "A"},
     {{0, 43199500}, {1, 2}}},
    {"an empty line is skipped, also before the header",
     "Interval (ms),20\n\n,A\n\n0:0:0:0:1,1\n\n0:0:0:0:2,2\n",
     {"Time", "A"},
     {{0, 1000}, {1, 2}}},
    {"a last line without LF is read when it holds all its fields",
     "Interval (ms),20\n,A,B\n0:0:0:0:1,1,2\n0:0:0:0:2,3,4",
     {"Time", "A", "B"},
     {{0, 1000}, {1, 3}, {2, 4}}},
    {"a last line without LF that lacks fields is skipped",
     "Interval (ms),20\n,A,B\n0:0:0:0:1,1,2\n0:0:0:0:2,3",
     {"Time", "A", "B"},
     {{0}, {1}, {2}}},
    {"a last header line without LF adds nothing", "Interval (ms),20\n,A\n0:0:0:0:1,1\n,B", {"Time", "A"}, {{0}, {1}}},
};

TEST_F(UserLog, Lines) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Globe::ResetState();
    ASSERT_TRUE(OpenLog(LogFormat::User, c.text, nullptr));
    File& f = Last();
    EXPECT_EQ(Names(f), c.names);
    // Stops the case when the counts differ, since the loop below asks for an item per expected
    // list.
    ASSERT_EQ(static_cast<size_t>(f.Items.Ubound()), c.vals.size());
    for (size_t i = 0; i < c.vals.size(); ++i) EXPECT_EQ(Vals(f, Int32(i + 1)), c.vals[i]) << "item " << i + 1;
  }
}

}  // namespace
