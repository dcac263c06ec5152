/*
 * Opens tab-separated dealer logs with OpenLog and compares the names, samples and length of the
 * File that Last() returns. A fixture file comes first, then a table of short texts that one loop
 * opens, and finally logs whose last line end is missing or cut. Items count from 1: item 1 holds
 * the times, relative to the first data line's time, and the columns follow.
 */
#include "tests/import/ImportTestUtil.h"

namespace {
using namespace importtest;

class DealerLog : public ImportTest {};

TEST_F(DealerLog, ReadsHeaderAndDataLines) {
  const String name = "dealer.txt";
  ASSERT_TRUE(OpenLog(LogFormat::Dealer, ReadFixture("dealer.txt"), &name));
  File& f = Last();
  EXPECT_EQ(f.Name, "dealer.txt");
  // Names stay as the header writes them, blanks included.
  EXPECT_EQ(Names(f), (N{"Time", "Engine Speed (rpm)", "MAP (kPa)", " Coolant "}));
  // Starts at 2 because item 1, Time, is created inactive.
  for (Int32 i = 2; i <= 4; ++i) EXPECT_TRUE(f.Items(i)->Active);
  EXPECT_EQ(Vals(f, 1), (V{0, 20, 40}));
  EXPECT_EQ(Vals(f, 2), (V{850, 900, 1250}));
  EXPECT_EQ(Vals(f, 3), (V{35.5, 36, 41.25}));
  EXPECT_EQ(Vals(f, 4), (V{82, 82, 83}));
  EXPECT_EQ(f.MaxBottom, 40);
}

// Each case: a log's lines (joined with CR LF), the names and samples it gives.
struct Case {
  const char* what;
  std::vector<const char*> lines;
  N names;
  // One inner list per item, Time first, so the outer size must equal the log's highest item
  // index.
  std::vector<V> vals;
};

// Columns A and B need four fields: time, A, B and whatever follows the last tab. So "1010\t1\t2"
// with three fields is skipped, while a repeated "Timestamp (ms)\t7\t8\t" counts as data: its time
// part "(ms)" reads as 0, and 0 - 1000 gives -1000. Likewise "08:15:32 " has nothing after its
// last blank, which reads as 0 and gives -1500 against a base of 1500.
const Case kCases[] = {
    {"Created, Calibration and empty lines are skipped anywhere",
     {"Created", "Timestamp (ms)\tA\tB\t", "1000\t12\t7\t", "", "Created x", "Calibration y", "1020\t13\t8\t", ""},
     {"Time", "A", "B"},
     {{0, 20}, {12, 13}, {7, 8}}},
    {"a data line has one field per column and one more",
     {"Created", "Timestamp (ms)\tA\tB\t", "1000\t12\t7\t", "1010\t1\t2", "1020\t1\t2\t3\t", "1030\t1\t",
      "1040\t5\t6\t"},
     {"Time", "A", "B"},
     {{0, 40}, {12, 5}, {7, 6}}},
    {"the last field is not read",
     {"Created", "Timestamp (ms)\tA\tB", "1000\t12\t7\t99"},
     {"Time", "A", "B"},
     {{0}, {12}, {7}}},
    {"an empty name in the middle keeps the columns in place",
     {"Created", "Timestamp (ms)\tA\t\tB\t", "1000\t1\t2\t3\t", "1020\t4\t5\t6\t"},
     {"Time", "A", "B"},
     {{0, 20}, {1, 4}, {3, 6}}},
    {"the time is the last blank-separated part of field 1",
     {"Created", "Timestamp (ms)\tA\t", "08:15:30 x 1500\t1\t", "08:15:31 1520\t2\t", "08:15:32 \t3\t"},
     {"Time", "A"},
     {{0, 20, -1500}, {1, 2, 3}}},
    {"a first time of 0 is the time base",
     {"Created", "Timestamp (ms)\tA\t", "0\t1\t", "100\t2\t", "150\t3\t"},
     {"Time", "A"},
     {{0, 100, 150}, {1, 2, 3}}},
    {"times keep the order of the lines",
     {"Created", "Timestamp (ms)\tA\t", "1000\t1\t", "900\t2\t"},
     {"Time", "A"},
     {{0, -100}, {1, 2}}},
    {"text that is no number reads as 0",
     {"Created", "Timestamp (ms)\tA\tB\t", "1000\tx\t\t", "1020\t&h20\t-2.5\t"},
     {"Time", "A", "B"},
     {{0, 20}, {0, 32}, {0, -2.5}}},
    {"before the header a line of two fields holds a time only",
     {"Created", "1000\tx", "Timestamp (ms)\tA\t", "1020\t5\t"},
     {"Time", "A"},
     {{0, 20}, {0, 5}}},
    {"a second header with the data lines' field count is a data line",
     {"Created", "Timestamp (ms)\tA\tB\t", "1000\t1\t2\t", "Timestamp (ms)\t7\t8\t"},
     {"Time", "A", "B"},
     {{0, -1000}, {1, 7}, {2, 8}}},
    {"a second header with another field count adds columns",
     {"Created", "Timestamp (ms)\tA\t", "1000\t1\t", "Timestamp (ms)\tB\tC\t", "1020\t2\t3\t4\t"},
     {"Time", "A", "B", "C"},
     {{0, 20}, {1, 2}, {0, 3}, {0, 4}}},  // B and C padded for the line read before them
    {"other lines are skipped",
     {"Created", "Timestamp (ms)\tA\t", "Timestamp (ms) x", "header?\tA\tB\tC", "1000\t1\t"},
     {"Time", "A"},
     {{0}, {1}}},
    {"a lone CR or LF is part of its line",
     {"Created", "Timestamp (ms)\tA\t", "1000\t1\n\t", "1020\t3\r\t", "1040\t4\t\r"},
     {"Time", "A"},
     {{0, 20, 40}, {1, 3, 4}}},
};

TEST_F(DealerLog, Lines) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    String text;
    for (const char* line : c.lines) text += String(line) + "\r\n";
    // Drops the logs and the time span left by the previous case, so each text is opened from the
    // same start.
    Globe::ResetState();
    ASSERT_TRUE(OpenLog(LogFormat::Dealer, text, nullptr));
    File& f = Last();
    EXPECT_EQ(Names(f), c.names);
    // Stops the test on a wrong item count, before the loop below asks for an item the log lacks.
    ASSERT_EQ(static_cast<size_t>(f.Items.Ubound()), c.vals.size());
    for (size_t i = 0; i < c.vals.size(); ++i) EXPECT_EQ(Vals(f, Int32(i + 1)), c.vals[i]) << "item " << i + 1;
  }
}

TEST_F(DealerLog, LastLineWithoutLineEnd) {
  // The complete data line in the head gives every log here one sample, so OpenLog succeeds even
  // when the appended line is skipped.
  const String head = "Created\r\nTimestamp (ms)\tA\tB\t\r\n1000\t1\t2\t\r\n";
  ASSERT_TRUE(OpenLog(LogFormat::Dealer, head + "1020\t3\t4\t", nullptr));  // whole: read
  EXPECT_EQ(Vals(Last(), 2), (V{1, 3}));
  ASSERT_TRUE(OpenLog(LogFormat::Dealer, head + "1020\t3\t4", nullptr));  // lacks its last field: skipped
  EXPECT_EQ(Vals(Last(), 2), (V{1}));
  // The CR lands in the field after the last tab, which is not read, so the line still has its
  // four fields.
  ASSERT_TRUE(OpenLog(LogFormat::Dealer, head + "1020\t3\t4\t\r", nullptr));  // the LF lost: still whole
  EXPECT_EQ(Vals(Last(), 1), (V{0, 20}));
}

}  // namespace
