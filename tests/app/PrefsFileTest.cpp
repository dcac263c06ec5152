/*
 * Pins the byte layout of the preferences file from both sides: the encoder against stored golden
 * files, the decoder against hand-built byte strings. The small helpers assemble those strings
 * independently of the encoder, so a mistake made alike in writing and reading still shows. A file
 * runs tag, version, rectangle, tab names, acceptance, and the decoder keeps what it read before a
 * file breaks off. A few time-formatting examples follow at the end.
 */
#include <gtest/gtest.h>

#include "app/PrefsFile.h"
#include "model/Globe.h"
#include "tests/support/TempHome.h"

using testsupport::Fixture;
using testsupport::ReadFile;

namespace {
// One length byte, then the text. The length must stay within 255, as a longer one would wrap in
// the cast.
String pstr(std::string_view s) { return String(1, static_cast<char>(s.size())) + String(s); }
// High byte first, two's complement: 120 gives 00 78 and -40 gives FF D8.
String i16(Int32 v) {
  auto u = static_cast<UInt16>(static_cast<Int16>(v));
  return {static_cast<char>(u >> 8), static_cast<char>(u & 0xFF)};
}
String b(int v) { return String(1, static_cast<char>(v)); }
// Always 18 bytes: 8 for the tag with its length byte, then five 2-byte numbers. Top comes before
// left, and height before width.
String head(Int32 version, Int32 top = 0, Int32 left = 0, Int32 height = 0, Int32 width = 0) {
  return pstr("QZVKLDN") + i16(version) + i16(top) + i16(left) + i16(height) + i16(width);
}
}  // namespace

TEST(PrefsFile, DefaultsAreTheTwentyByteGoldenFile) {
  const String bytes = PrefsFile::Encode({});
  // 18 bytes of head, a zero tab count and a zero acceptance byte.
  EXPECT_EQ(bytes.size(), 20u);
  EXPECT_EQ(bytes, ReadFile(Fixture("app/prefs-first-run.bin")));
}

TEST(PrefsFile, GoldenFileWithRectangleAndTabs) {
  PrefsFile::Contents c;
  // The negative left edge makes the golden file cover the sign as well.
  c.Top = 120, c.Left = -40, c.Height = 600, c.Width = 1100;
  c.TabNames = {"Boost", "Fuel Map"};
  c.Agreed = true;
  const String bytes = PrefsFile::Encode(c);
  EXPECT_EQ(bytes, ReadFile(Fixture("app/prefs-v2-two-tabs.bin")));

  const PrefsFile::Reading r = PrefsFile::Decode(bytes);
  EXPECT_TRUE(r.Complete);
  EXPECT_EQ(r.Version, 2);
  EXPECT_TRUE(r.HasRect);
  EXPECT_EQ(r.Values.Top, 120);
  EXPECT_EQ(r.Values.Left, -40);
  EXPECT_EQ(r.Values.Height, 600);
  EXPECT_EQ(r.Values.Width, 1100);
  EXPECT_EQ(r.Values.TabNames, (Array<String>{"Boost", "Fuel Map"}));
  EXPECT_TRUE(r.HasAgreed);
  EXPECT_TRUE(r.Values.Agreed);
}

// The count is a single byte, so at most 255 names fit, and a name over 255 bytes cannot state its
// length. Of the 304 names here the 256-byte one is dropped and the rest move up: "A", the y's and
// "" take places 0 to 2, T0 lands at 3, and so T251 at 254.
TEST(PrefsFile, WriterKeepsTheCountEqualToTheNamesWritten) {
  PrefsFile::Contents c;
  c.TabNames = {String(256, 'x'), "A", String(255, 'y'), ""};
  for (int i = 0; i < 300; ++i) c.TabNames.Append("T" + std::to_string(i));
  const PrefsFile::Reading r = PrefsFile::Decode(PrefsFile::Encode(c));
  ASSERT_TRUE(r.Complete);
  ASSERT_EQ(r.Values.TabNames.size(), 255u);
  EXPECT_EQ(r.Values.TabNames[0], "A");
  EXPECT_EQ(r.Values.TabNames[1], String(255, 'y'));
  EXPECT_EQ(r.Values.TabNames[2], "");
  EXPECT_EQ(r.Values.TabNames[254], "T251");
}

// Plain truncation would turn 40000 into -25536 and put the window on the opposite side; clamping
// keeps the direction. The two exact limits pass unchanged.
TEST(PrefsFile, RectangleBeyondSixteenBitsIsClamped) {
  PrefsFile::Contents c;
  c.Top = 40000, c.Left = -40000, c.Height = 32767, c.Width = -32768;
  const PrefsFile::Reading r = PrefsFile::Decode(PrefsFile::Encode(c));
  EXPECT_EQ(r.Values.Top, 32767);
  EXPECT_EQ(r.Values.Left, -32768);
  EXPECT_EQ(r.Values.Height, 32767);
  EXPECT_EQ(r.Values.Width, -32768);
}

TEST(PrefsFile, ReadingCases) {
  struct Case {
    const char* what;
    String bytes;
    Int32 version;
    bool rect;
    Array<String> tabs;
    bool hasAgreed, agreed, complete;
  };
  // The shared start of the version 2 cases, with 5, 6, 7, 8 as the rectangle that the loop below
  // looks for.
  const String two = head(2, 5, 6, 7, 8);
  // In each case Complete goes with HasAgreed, since the acceptance is the last thing read. Names
  // read before a break are kept, but a partial one is not: 0xC8 announces 200 bytes where 5
  // remain, so only "Boost" survives and the final 01 is not taken for an acceptance.
  const Case cases[] = {
      {"version 1: no tab list, next byte is the acceptance",
       head(1, 5, 6, 7, 8) + b(0x01),
       1,
       true,
       {},
       true,
       true,
       true},
      {"version 2", two + b(0x01) + pstr("Boost") + b(0x01), 2, true, {"Boost"}, true, true, true},
      {"version 3 reads the tab list",
       head(3, 5, 6, 7, 8) + b(0x01) + pstr("Boost") + b(0x00) + b(0x00),
       3,
       true,
       {"Boost"},
       true,
       false,
       true},
      {"wrong tag: the byte after it is the acceptance",
       pstr("QZVKLDX") + b(0x01) + "junk",
       0,
       false,
       {},
       true,
       true,
       true},
      {"nothing after a wrong tag", pstr("OTHER"), 0, false, {}, false, false, false},
      {"empty file", "", 0, false, {}, false, false, false},
      {"tag cut short", pstr("QZVKLDN").substr(0, 4), 0, false, {}, false, false, false},
      {"version cut short", pstr("QZVKLDN") + b(0x00), 0, false, {}, false, false, false},
      {"rectangle cut short", pstr("QZVKLDN") + i16(2) + i16(5) + i16(6) + i16(7), 2, false, {}, false, false, false},
      {"no tab count", two, 2, true, {}, false, false, false},
      {"fewer names than the count",
       two + b(0x03) + pstr("Boost") + pstr("Fuel"),
       2,
       true,
       {"Boost", "Fuel"},
       false,
       false,
       false},
      {"a name longer than the rest of the file",
       two + b(0x02) + pstr("Boost") + b(0xC8) + "Fuel" + b(0x01),
       2,
       true,
       {"Boost"},
       false,
       false,
       false},
      {"no acceptance byte", two + b(0x00), 2, true, {}, false, false, false},
      {"bytes after the acceptance are ignored", two + b(0x00) + b(0x01) + "more", 2, true, {}, true, true, true},
      {"any non-zero acceptance byte is True", two + b(0x00) + b(0x07), 2, true, {}, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PrefsFile::Reading r = PrefsFile::Decode(c.bytes);
    EXPECT_EQ(r.Version, c.version);
    EXPECT_EQ(r.HasRect, c.rect);
    if (c.rect) {
      EXPECT_EQ(r.Values.Top, 5);
      EXPECT_EQ(r.Values.Width, 8);
    } else {
      // The rectangle is taken whole or not at all: the cut-short case does hold a top of 5, yet
      // Top stays 0.
      EXPECT_EQ(r.Values.Top, 0);
    }
    EXPECT_EQ(r.Values.TabNames, c.tabs);
    EXPECT_EQ(r.HasAgreed, c.hasAgreed);
    EXPECT_EQ(r.Values.Agreed, c.agreed);
    EXPECT_EQ(r.Complete, c.complete);
  }
}

TEST(SecToMin, Examples) {
  EXPECT_EQ(Globe::SecToMin(125), "2m:5.0s");
  EXPECT_EQ(Globe::SecToMin(30), "30.0s");
  // Minutes round down and the seconds stay positive: -30 is -60 plus 30.
  EXPECT_EQ(Globe::SecToMin(-30), "-1m:30.0s");
  EXPECT_EQ(Globe::SecToMin(61.5), "1m:1.5s");
}
