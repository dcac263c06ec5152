/*
 * Checks the text of the probe's records by calling its functions directly. A record is one line
 * of fields parted by tabs, so a tab or line end inside a name has to be escaped to keep the
 * fields countable.
 */
#include <gtest/gtest.h>

#include "bench/Probe.h"

#include <cstdlib>

namespace {

Ref<Item> MakeItem(const String& name, bool active, std::initializer_list<Double> vals) {
  auto it = New<Item>();
  it->Name = name;
  it->Active = active;
  for (Double v : vals) it->Vals.Append(v);
  return it;
}

}  // namespace

TEST(ProbeRecords, NamesEscapeOnlyTheFourBytes) {
  EXPECT_EQ(probe::EscapeName("a\\b\tc\rd\ne"), "a\\\\b\\tc\\rd\\ne");
  EXPECT_EQ(probe::EscapeName("Air/Fuel Ratio (%) \xC3\xA9,\"x\""), "Air/Fuel Ratio (%) \xC3\xA9,\"x\"");
  EXPECT_EQ(probe::EscapeName(""), "");
  EXPECT_EQ(probe::EscapeName(std::string(1, '\0')), std::string(1, '\0'));
  // The zip records escape NUL too.
  EXPECT_EQ(probe::EscapeZipText(std::string("a\\0\0b\t", 6)), "a\\\\0\\0b\\t");
}

TEST(ProbeRecords, NumbersReadBackToTheSameDouble) {
  for (Double v : {0.0, -0.0, 0.1, 14.700000000000001, -327.67, 1e-300, 4294967295.0, 1.0 / 3}) {
    const std::string s = probe::Number(v);
    // Compared exactly: 14.700000000000001 shortened to 14.7 would read back as another double.
    EXPECT_EQ(std::strtod(s.c_str(), nullptr), v) << s;
  }
  EXPECT_EQ(probe::Number(250), "250");
}

TEST(ProbeRecords, ALogGivesItsLengthAndOneRecordPerItem) {
  File f;
  f.MaxBottom = 40;
  f.Items.Append(MakeItem("Time", false, {0, 20, 40}));
  // Its record ends in 3, 800, 900 and 1000: the count, the lowest value, the mean 2700 / 3 and
  // the highest.
  f.Items.Append(MakeItem("RPM", true, {800, 1000, 900}));
  f.Items.Append(MakeItem("Tab\tName", false, {}));
  EXPECT_EQ(probe::DescribeLog(&f),
            "file\t40\n"
            "item\t1\tTime\t0\t3\t0\t20\t40\n"
            "item\t2\tRPM\t1\t3\t800\t900\t1000\n"
            "item\t3\tTab\\tName\t0\t0\t0\t0\t0\n");
  EXPECT_EQ(probe::DescribeLog(nullptr), "file\tnone\n");
}
