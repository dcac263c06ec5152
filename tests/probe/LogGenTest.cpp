/*
 * Checks the text made by the log generator against the item names and line values it reports for
 * the same kind of log. The framing test takes what differs between the kinds from one table and
 * uses Split twice, first to cut the text into lines and then each line into fields. The other
 * tests cover repeatable output, names at fixed places in the item lists, and the time step of
 * very long logs.
 */
#include <gtest/gtest.h>

#include "bench/LogGen.h"

#include <string>
#include <vector>

using loggen::Kind;

namespace {

// Gives one piece more than there are separators, so "a,b," cut at "," gives "a", "b" and "". The
// separator must not be empty, or the search would never move on.
std::vector<std::string> Split(const std::string& s, const std::string& sep) {
  std::vector<std::string> out;
  size_t b = 0, p;
  while ((p = s.find(sep, b)) != std::string::npos) {
    out.push_back(s.substr(b, p - b));
    b = p + sep.size();
  }
  out.push_back(s.substr(b));
  return out;
}

struct Framing {
  Kind kind;
  const char* signature;
  const char* lineEnd;
  const char* fieldSep;
  size_t headLines;    // lines before the first data line
  size_t extraFields;  // fields of a data line beyond one per item
};

const Framing kFramings[] = {
    {Kind::Logger, "sample,time,Log,1,2,3,4,5,6,7", "\r\n", ",", 1, 0},
    {Kind::LoggerOld, "sample,time,RPM,1,2,3,4,5,6,7", "\r\n", ",", 1, 0},
    {Kind::User, "Interval (ms),", "\n", ",", 3, 0},
    {Kind::Dealer, "Created", "\r\n", "\t", 3, 1},
};

}  // namespace

TEST(LogGen, FramingOfEveryFormat) {
  for (const Framing& f : kFramings) {
    SCOPED_TRACE(loggen::KindName(f.kind));
    const std::string text = loggen::MakeLog(f.kind, 40);
    // A search backwards from position 0 can match only at the very start, so this tests how the
    // text begins.
    ASSERT_EQ(text.rfind(f.signature, 0), 0u);
    std::vector<std::string> lines = Split(text, f.lineEnd);
    ASSERT_EQ(lines.back(), "");  // the last line ends too
    // With the empty piece after the last line end dropped, head and data lines remain: 3 + 40 =
    // 43 for Dealer.
    lines.pop_back();
    ASSERT_EQ(lines.size(), f.headLines + 40);
    const size_t items = loggen::ItemNames(f.kind).size();
    EXPECT_EQ(loggen::LineValues(f.kind, 0, 40).size(), items);
    for (size_t i = f.headLines; i < lines.size(); ++i) {
      const size_t fields = Split(lines[i], f.fieldSep).size();
      // The fields of the two logger kinds cannot be counted from their items: 45 fields stand for
      // 119 items, and 41 for 109.
      if (f.kind == Kind::Logger) EXPECT_EQ(fields, 45u) << lines[i];
      else if (f.kind == Kind::LoggerOld) EXPECT_EQ(fields, 41u) << lines[i];
      else EXPECT_EQ(fields, items + f.extraFields) << lines[i];
      // No line end of another format inside a line.
      EXPECT_EQ(lines[i].find_first_of("\r\n"), std::string::npos);
    }
  }
}

TEST(LogGen, SameLinesGiveSameBytesAndLongerLogsExtendShorter) {
  for (Kind k : {Kind::Logger, Kind::LoggerOld, Kind::User, Kind::Dealer}) {
    const std::string a = loggen::MakeLog(k, 30);
    EXPECT_EQ(a, loggen::MakeLog(k, 30));
    EXPECT_EQ(loggen::MakeLog(k, 60).substr(0, a.size()), a);
  }
  EXPECT_EQ(loggen::MakeLog("user", 5), loggen::MakeLog(Kind::User, 5));
  EXPECT_THROW(loggen::MakeLog("csv", 5), std::invalid_argument);
}

TEST(LogGen, ItemTablesMatchTheLayouts) {
  const auto cur = loggen::ItemNames(Kind::Logger);
  // Ends the test on a wrong size, before index 118 could read past the end.
  ASSERT_EQ(cur.size(), 119u);
  EXPECT_EQ(cur[1], "Spark_Advance_Log");
  EXPECT_EQ(cur[5], "MAP-PSI");
  EXPECT_EQ(cur[118], "Cam1PhaseRelative");
  const auto old = loggen::ItemNames(Kind::LoggerOld);
  ASSERT_EQ(old.size(), 109u);
  EXPECT_EQ(old[1], "RPM");
  EXPECT_EQ(old[23], "Inlet_Air_Temp");
  EXPECT_EQ(old[108], "DriveShaft_RPM");
  const auto user = loggen::ItemNames(Kind::User);
  ASSERT_EQ(user.size(), 21u);
  EXPECT_EQ(user[1], "RPM");  // the header's "ECU.RPM"
  EXPECT_EQ(loggen::ItemNames(Kind::Dealer)[1], "Engine Speed (rpm)");
}

TEST(LogGen, LongLogsStayWithinTheDayTheyStartOn) {
  // At 20 ms a million lines last 20000000 ms, about 5.6 hours. Five million would last 100000000
  // ms, more than the 86400000 of a day, so longer logs need a shorter step.
  EXPECT_EQ(loggen::IntervalMs(1000000), 20);
  for (Int64 lines : {Int64(1000000), Int64(5000000), Int64(50000000)}) {
    SCOPED_TRACE(lines);
    const Int64 iv = loggen::IntervalMs(lines);
    ASSERT_GE(iv, 1);
    // A user log's time of day never wraps, so its times rise to the last line.
    const double last = loggen::LineValues(Kind::User, lines - 1, lines)[0];
    EXPECT_GT(last, loggen::LineValues(Kind::User, lines - 2, lines)[0]);
    EXPECT_NEAR(last, double(lines - 1) * double(iv), 1.0);
  }
}
