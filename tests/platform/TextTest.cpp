/*
 * Pins down the text functions with tables of inputs and expected results: numbers to and from
 * text, format patterns, fields, searching and cutting, and Base64. The functions are called
 * directly and the tests share no state, so each one stands alone. Str and Val are also checked
 * against each other and against the C library on random doubles. Functions ending in B count
 * bytes, and their namesakes without it count UTF-8 characters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

#include "platform/Text.h"

// Val skips leading blanks, takes the longest start that forms a number and ignores the rest. An
// exponent without digits is not part of the number, so "1e+" gives 1, and a text with no number
// at its start gives 0. The prefixes &h, &b and &o select base 16, 2 and 8, while "0x1A" stops at
// the x.
TEST(Text, ValReadsTheLeadingNumber) {
  const struct {
    const char* text;
    Double want;
  } cases[] = {
      {"", 0},
      {"abc", 0},
      {"12", 12},
      {"  12abc", 12},
      {"\t-3.5x", -3.5},
      {"+7", 7},
      {".5", 0.5},
      {"-.5", -0.5},
      {"5.", 5},
      {"1e3", 1000},
      {"1E-2", 0.01},
      {"1e", 1},
      {"1e+", 1},
      {"2.5e3.7", 2500},
      {"1,234", 1},
      {"1310081", 1310081},
      {"1310080\r\n", 1310080},
      {"&hFF", 255},
      {"&b101", 5},
      {"&o17", 15},
      {"&h", 0},
      {"0x1A", 0},
      {"--5", 0},
      {"- 5", 0},
      {"00012", 12},
      {"(ms)", 0},
      {"12:34:56", 12},
      {"1e-400", 0},
      {"-0", 0},
      {"NAN", 0},
  };
  // The comparison is numeric, so "-0" passes whichever sign its zero has.
  for (const auto& c : cases) EXPECT_EQ(Val(c.text), c.want) << '"' << c.text << '"';
  EXPECT_EQ(Val("1e400"), HUGE_VAL);
  EXPECT_EQ(Val("-1e400"), -HUGE_VAL);
  // Out of range either way, whatever the digits and the exponent's sign say.
  const String zeros(400, '0');
  // The whole number decides, not the exponent alone. A 1 with 400 zeros and e-1 is 1e399, still
  // too large. In the third row the 1 stands at decimal place 403, and e+2 lifts it to just
  // 1e-401, which is 0. Zero digits stay 0 under any exponent.
  const struct {
    String text;
    Double want;
  } outOfRange[] = {
      {"1" + zeros + "e-1", HUGE_VAL},
      {"-1" + zeros + "e-0", -HUGE_VAL},
      {"0.00" + zeros + "1e+2", 0},
      {"." + zeros + "1", 0},
      {zeros + "2e308", HUGE_VAL},
      {"0.001e-323", 0},
      {"1e99999999999999999999999", HUGE_VAL},
      {"1e-99999999999999999999999", 0},
      {"0e99999", 0},
  };
  // Prints the first 12 characters and the length, since some of these texts run past 400
  // characters.
  for (const auto& c : outOfRange) EXPECT_EQ(Val(c.text), c.want) << c.text.substr(0, 12) << "... " << c.text.size();
  // The counterpart in range: 1e300 times 1e-10 must come out exactly as 1e290.
  EXPECT_EQ(Val("1" + zeros.substr(0, 300) + "e-10"), 1e290);
  // The explicit length puts the zero byte and the 8 inside the view. The zero byte ends the
  // number like any other character that is no digit.
  EXPECT_EQ(Val(std::string_view("7\0"
                                 "8",
                                 3)),
            7);
}

TEST(Text, StrShowsAtMostFifteenSignificantDigits) {
  // The value is rounded to 15 digits first, then trailing zeros go and the form is chosen. So 0.1
  // + 0.2, stored as 0.30000000000000004, shows as 0.3, and 999999999999999.9 rounds up to 1e15
  // and takes the exponent form.
  const struct {
    Double value;
    const char* want;
  } cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {1, "1"},
      {-20000, "-20000"},
      {0.5, "0.5"},
      {0.1, "0.1"},
      {-2.75, "-2.75"},
      {123.456, "123.456"},
      // A scaled channel's binary rounding does not show.
      {14.790000000000001, "14.79"},
      {0.8300000000000001, "0.83"},
      {0.1 + 0.2, "0.3"},
      {1253.2, "1253.2"},
      {12532 * 0.1, "1253.2"},
      {1.0 / 3, "0.333333333333333"},
      {-2.0 / 3, "-0.666666666666667"},
      {123456789012345.6, "123456789012346"},
      {12345678901234.56, "12345678901234.6"},
      {999999999999999, "999999999999999"},
      // Exponent form from 1e15 up and below 1e-5, by the rounded value.
      {1e15, "1e+15"},
      {999999999999999.9, "1e+15"},
      {1234567890123456789.0, "1.23456789012346e+18"},
      {1e20, "1e+20"},
      {-1.5e300, "-1.5e+300"},
      {0.0001, "0.0001"},
      {1e-5, "0.00001"},
      {0.0000099999999999999999, "0.00001"},
      {1.2345678e-5, "0.000012345678"},
      {1e-6, "1e-06"},
      {1.5e-7, "1.5e-07"},
      {5e-324, "4.94065645841247e-324"},
      {std::numeric_limits<Double>::max(), "1.79769313486232e+308"},
  };
  for (const auto& c : cases) EXPECT_EQ(Str(c.value), c.want) << c.value;
  // Written as a subtraction because 9223372036854775808 does not fit a signed 64-bit literal.
  EXPECT_EQ(Str(Int64(-9223372036854775807LL - 1)), "-9223372036854775808");
  EXPECT_EQ(Str(Int32(42)), "42");

  // Every text reads back to the value rounded to 15 digits, within half a
  // unit of its last digit.
  std::mt19937_64 rng(7);
  for (int i = 0; i < 20000; ++i) {
    // Random bits taken as a double cover the whole range of exponents, which evenly spread values
    // would not; memcpy is the defined way to reinterpret them.
    UInt64 bits = rng();
    Double d;
    std::memcpy(&d, &bits, sizeof d);
    // Infinities, NaN and zero have no 15-digit form to compare with.
    if (!std::isfinite(d) || d == 0) continue;
    char rounded[40];
    // One digit before the point and 14 after it make 15.
    std::snprintf(rounded, sizeof rounded, "%.14e", d);
    const String s = Str(d);
    ASSERT_EQ(Val(s), std::strtod(rounded, nullptr)) << s;
    // The longest exponent form has a sign, 1 digit, the point, 14 digits and "e-308", which is 22
    // characters. The longest plain form also has 22: "-0.0000" and 15 digits.
    ASSERT_LE(s.size(), 22u) << s;
  }
}

TEST(Text, FormatPatterns) {
  // A # place shows nothing for a missing digit, a 0 place always shows one, so 0.5 is ".5" under
  // "#.0". Halves round away from zero by their decimal digits: 1.005 gives 1.01 although it is
  // stored slightly below that. A minus appears just where the pattern has a sign place or the
  // value falls to a section of its own, and not when the value rounds to zero, as -0.004 does.
  // Semicolons part the positive, negative and zero forms.
  const struct {
    const char* pattern;
    Double value;
    const char* want;
  } cases[] = {
      // The cursor label, the tick labels and Globe.SecToMin.
      {"#.0", 0.5, ".5"},
      {"#.0", 12.34, "12.3"},
      {"#.0", 12.5, "12.5"},
      {"#.0", 30, "30.0"},
      {"#.0", 5, "5.0"},
      {"#.0", 0, ".0"},
      {"#.0", 0.05, ".1"},
      {"#.0", 0.15, ".2"},
      {"#.0", 0.25, ".3"},
      {"#.0", 99.96, "100.0"},
      {"#.0", 0.04, ".0"},
      {"#.0", 1234.56, "1234.6"},
      {"#.0", -30, "30.0"},
      {"#.0", 2000.0 / 1000, "2.0"},
      // The status line: a sign place, one to two decimals.
      {"-#.0#", -1.234, "-1.23"},
      {"-#.0#", 1.5, "1.5"},
      {"-#.0#", 2, "2.0"},
      {"-#.0#", 3.14159, "3.14"},
      {"-#.0#", 0.125, ".13"},
      {"-#.0#", -7.005, "-7.01"},
      {"-#.0#", -0.004, ".0"},
      {"-#.0#", -0.5, "-.5"},
      {"-#.0#", 1e6, "1000000.0"},
      // Other forms of the pattern language.
      {"#", 2.5, "3"},
      {"#", 0.4, ""},
      {"0", 0, "0"},
      {"0", -2.5, "3"},
      {"-0", -2.5, "-3"},
      {"0.00", 1.005, "1.01"},
      {"#,##0.00", 1234567.891, "1,234,567.89"},
      {"#,##0", 999, "999"},
      {"0%", 0.256, "26%"},
      {"+#.0", 5, "+5.0"},
      {"+#.0", -5, "-5.0"},
      {"#.0;(#.0);zero", -2, "(2.0)"},
      {"#.0;(#.0);zero", 0, "zero"},
      {"#.0;(#.0);zero", 3, "3.0"},
      {"0.00e+00", 12345, "1.23e+04"},
      {"0.00e+00", 0.000123, "1.23e-04"},
      {"0.00e+00", 999900, "1.00e+06"},
      {"\\#0", 5, "#5"},
      {"#.0 sec", 1.25, "1.3 sec"},
      {"000", 7, "007"},
  };
  for (const auto& c : cases) EXPECT_EQ(Format(c.value, c.pattern), c.want) << c.pattern << " of " << c.value;
  EXPECT_EQ(Format(std::numeric_limits<Double>::quiet_NaN(), "#.0"), "NAN");
  // A sign place stays empty for positive infinity, as it does for positive numbers.
  EXPECT_EQ(Format(HUGE_VAL, "-#.0"), "INF");
  EXPECT_EQ(Format(-HUGE_VAL, "-#.0"), "-INF");
  // A percentage that overflows is infinite too.
  EXPECT_EQ(Format(1e307, "0%"), "INF%");
  // The percent sign multiplies by 100, and 1e309 is beyond what a double holds. The text around
  // the digits is kept.
  EXPECT_EQ(Format(-1e307, "-0.00e+00%"), "-INF%");
  EXPECT_EQ(Format(-1e307, "0%;(0%)"), "(INF%)");
  // Unlike infinity, NaN drops the percent sign too.
  EXPECT_EQ(Format(std::numeric_limits<Double>::quiet_NaN(), "0%"), "NAN");
  // All 301 digits are written out; a # pattern never turns to exponent form by itself.
  EXPECT_EQ(Format(1e300, "#").size(), 301u);
}

TEST(Text, FieldsByExactSeparator) {
  // The count is the number of separators plus one, so a trailing separator adds an empty field.
  // Empty text has no fields, and an empty separator leaves the text as one field. Letter case
  // counts.
  const struct {
    const char* text;
    const char* sep;
    Int32 count;
  } counts[] = {
      {"a,b,c", ",", 3},   {"", ",", 0},        {"abc", ",", 1},   {",", ",", 2},     {"a,,b", ",", 3},
      {"a\tb\t", "\t", 3}, {"a::b:c", "::", 2}, {"xAyaz", "A", 2}, {"xAyaz", "a", 2}, {"abc", "", 1},
  };
  for (const auto& c : counts) EXPECT_EQ(CountFields(c.text, c.sep), c.count) << c.text << " by " << c.sep;

  // Fields count from 1. A number out of range gives empty text, just as an empty field does, so
  // CountFields is needed to tell the two apart.
  const struct {
    const char* text;
    const char* sep;
    Int32 n;
    const char* want;
  } fields[] = {
      {"a,b,c", ",", 2, "b"},       {"a,b,c", ",", 3, "c"},     {"a,b,c", ",", 4, ""},
      {"a,b,c", ",", 0, ""},        {"a,b,c", ",", -1, ""},     {"a,,b", ",", 2, ""},
      {"12:34:56", ":", 3, "56"},   {"a::b:c", "::", 2, "b:c"}, {"Boost.tvt", ".", 1, "Boost"},
      {"Run.2.tvt", ".", 1, "Run"}, {".tvt", ".", 1, ""},       {"abc", "", 1, "abc"},
  };
  for (const auto& f : fields) EXPECT_EQ(NthField(f.text, f.sep, f.n), f.want) << f.text << " #" << f.n;
}

TEST(Text, SearchAndCutByBytesAndByCharacters) {
  // Positions count from 1, and 0 means not found.
  EXPECT_EQ(InStrB("sample,time,Log", ","), 7);
  // The result counts from the start of the text, not from the start position: 12 rather than 5.
  EXPECT_EQ(InStrB(8, "sample,time,Log", ","), 12);
  EXPECT_EQ(InStrB(13, "sample,time,Log", ","), 0);
  EXPECT_EQ(InStrB(99, "abc", "c"), 0);
  EXPECT_EQ(InStrB("abc", ""), 0);
  EXPECT_EQ(InStrB("ABC", "b"), 0) << "letter case counts";
  EXPECT_EQ(InStrB("a\r\nb", "\r\n"), 2);
  EXPECT_EQ(MidB("abcdef", 3, 2), "cd");
  EXPECT_EQ(MidB("abcdef", 3), "cdef");
  EXPECT_EQ(MidB("abc", 5), "");
  // A start below 1 counts as 1, and the length is not shortened for it.
  EXPECT_EQ(MidB("abc", 0, 2), "ab");
  EXPECT_EQ(MidB("abc", 2, 99), "bc");
  EXPECT_EQ(MidB("abc", 2, -1), "");
  EXPECT_EQ(LeftB("abc", 5), "abc");
  EXPECT_EQ(LeftB("abc", -1), "");
  EXPECT_EQ(RightB("abc", 2), "bc");
  EXPECT_EQ(RightB("abc", 9), "abc");
  EXPECT_EQ(LenB("\xC3\xA9t\xC3\xA9"), 5);

  const std::string ete = "\xC3\xA9t\xC3\xA9";
  EXPECT_EQ(Len(ete), 3);
  EXPECT_EQ(Mid(ete, 2, 1), "t");
  EXPECT_EQ(Left(ete, 1), "\xC3\xA9");
  EXPECT_EQ(Right(ete, 1), "\xC3\xA9");
  EXPECT_EQ(InStr(ete, "t"), 2);
  // The é before the t is one character but two bytes, hence 2 by InStr and 3 by InStrB.
  EXPECT_EQ(InStrB(ete, "t"), 3);
  EXPECT_EQ(Asc(ete), 0xE9);
  EXPECT_EQ(Chr(0xE9), "\xC3\xA9");
  EXPECT_EQ(Chr(0x1F600), "\xF0\x9F\x98\x80");
  // The byte is taken as unsigned; a signed char would give -1.
  EXPECT_EQ(AscB("\xFF"), 255);

  EXPECT_EQ(ReplaceAll(ReplaceAll("a/b\\c", "/", "-"), "\\", "-"), "a-b-c");
  // The search goes on behind each match, so matches do not overlap.
  EXPECT_EQ(ReplaceAll("aaaa", "aa", "b"), "bb");
  EXPECT_EQ(Replace("a.b.c", ".", "-"), "a-b.c");
  EXPECT_EQ(Trim(" \t x y \r\n"), "x y");
  EXPECT_TRUE(BeginsWith("sample,time,Log,1", "sample,time,Log"));
  EXPECT_FALSE(BeginsWith("Sample", "sample"));
  EXPECT_EQ(Hex(255), "FF");
}

// A text cut to what can show keeps whole characters: e acute is 2 bytes,
// the euro sign 3, a smiley 4; bytes that make no character are cut at 4
// bytes a character.
TEST(Text, LeadingCharsNeverCutsACharacterInTwo) {
  const std::string e = "\xC3\xA9", euro = "\xE2\x82\xAC", smile = "\xF0\x9F\x98\x80";
  // The limit of 4 bytes a character explains the broken rows: 3 characters allow 12 stray bytes,
  // and 2 allow 8, of which "ab" takes 2. In the last row the limit is 12, while the euro sign
  // covers bytes 11 to 13, so it is left out whole and 10 bytes remain.
  const struct {
    std::string text;
    size_t chars;
    std::string want;
  } cases[] = {
      {"RPM", 3, "RPM"},
      {"RPM", 99, "RPM"},
      {"Engine RPM", 6, "Engine"},
      {"", 5, ""},
      {"abc", 0, ""},
      {e + "t" + e, 2, e + "t"},
      {euro + euro + euro, 2, euro + euro},
      {smile + smile, 1, smile},
      {"a" + smile + smile, 2, "a" + smile},
      {std::string(40, '\x80'), 3, std::string(12, '\x80')},
      {"ab" + std::string(20, '\x80'), 2, "ab" + std::string(6, '\x80')},
      // The byte bound falls inside a character that follows a broken run.
      {std::string(10, '\x80') + euro, 3, std::string(10, '\x80')},
  };
  for (const auto& c : cases) EXPECT_EQ(LeadingChars(c.text, c.chars), c.want) << c.text.size() << " " << c.chars;
  const std::string big(10 << 20, 'N');
  EXPECT_EQ(LeadingChars(big, 8192).size(), 8192u);
}

TEST(Text, Base64) {
  const struct {
    const char* data;
    const char* want;
  } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}};
  for (const auto& c : cases) EXPECT_EQ(EncodeBase64(c.data), c.want);

  // All 256 byte values, so zero bytes and those above 127 pass through both directions.
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  const std::string wrapped = EncodeBase64(all, 76);
  size_t start = 0;
  // 256 bytes encode to 344 characters: four full lines of 76 and a last one of 40.
  for (size_t p; (p = wrapped.find("\r\n", start)) != std::string::npos; start = p + 2) EXPECT_EQ(p - start, 76u);
  EXPECT_LE(wrapped.size() - start, 76u);
  // Decoding has to skip the line breaks that wrapping put in.
  EXPECT_EQ(DecodeBase64(wrapped), all);
  EXPECT_NE(EncodeBase64("dir/a", 76), EncodeBase64("dir/b", 76));
}
