/*
 * Checks the importers' small helpers directly, without opening a log: two's complement decoding,
 * pressure conversion, item creation and the in-place field readers. The first three are held to
 * written-out values, while the readers are held to whatever Val returns for the same text. The
 * tests share no state and can run in any order.
 */
#include <cmath>

#include "import/FieldReader.h"
#include "import/LoggerHelpers.h"
#include "tests/import/ImportTestUtil.h"

namespace {

TEST(Signed, ReadsTwosComplement) {
  // From 32768 up the result is raw - 65536, so 65534 gives -2; below that the value is unchanged.
  const struct {
    Double raw, s16;
  } cases16[] = {{0, 0}, {1, 1}, {32767, 32767}, {32768, -32768}, {32769, -32767}, {65534, -2}, {65535, -1}};
  for (const auto& c : cases16) EXPECT_EQ(Signed(c.raw), c.s16) << c.raw;

  // The same rule for one byte: from 128 up, 256 is taken off, so 254 gives -2.
  const struct {
    Double raw, s8;
  } cases8[] = {{0, 0}, {1, 1}, {127, 127}, {128, -128}, {129, -127}, {254, -2}, {255, -1}};
  for (const auto& c : cases8) EXPECT_EQ(Signed8(c.raw), c.s8) << c.raw;
}

TEST(ConvertmBar, WorkedValues) {
  // The results are the distance from 1013 mbar times 14.7 / 1013, rounded to one decimal: 1500 is
  // 487 above, giving 7.07 and so 7.1. Within 3 mbar of 1013 the result rounds to zero.
  const struct {
    Int32 mbar;
    Double psi;
  } cases[] = {{0, -14.7},  {100, -13.2}, {500, -7.4}, {1000, -0.2}, {1009, -0.1}, {1010, 0.0},     {1013, 0.0},
               {1016, 0.0}, {1017, 0.1},  {1500, 7.1}, {2026, 14.7}, {3000, 28.8}, {655350, 9495.3}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Globe::ConvertmBar(c.mbar), c.psi) << c.mbar;
  // A zero result is a positive zero on both sides of 1013 mbar.
  for (Int32 mbar = 1010; mbar <= 1016; ++mbar) {
    EXPECT_EQ(Globe::ConvertmBar(mbar), 0.0) << mbar;
    // Needed beside the comparison above, because -0.0 == 0.0 holds and would hide a negative
    // zero.
    EXPECT_FALSE(std::signbit(Globe::ConvertmBar(mbar))) << mbar;
  }
  // Far outside what a recording holds: no overflow in the mirroring.
  EXPECT_LT(Globe::ConvertmBar(-2147483647 - 1), -1e6);
}

TEST(ConvertmBar, mBarToPSI) {
  EXPECT_EQ(Globe::mBarToPSI(1013), 0.0);
  EXPECT_DOUBLE_EQ(Globe::mBarToPSI(2026), 14.7);
  EXPECT_DOUBLE_EQ(Globe::mBarToPSI(1517), 7.3);
  // Below 1013 the value comes back unconverted.
  EXPECT_EQ(Globe::mBarToPSI(1012), 1012.0);
  // ConvertmBar gives -14.7 for the same input, so the two functions can't be swapped.
  EXPECT_EQ(Globe::mBarToPSI(0), 0.0);
}

TEST(AddItem, NamedItemWithRandomColour) {
  // An empty name yields a nil item, so callers must check before using the result.
  EXPECT_TRUE(AddItem("", true).IsNil());

  auto item = AddItem("RPM", false);
  ASSERT_FALSE(item.IsNil());
  EXPECT_EQ(item->Name, "RPM");
  EXPECT_FALSE(item->Active);
  EXPECT_EQ(item->Col.Alpha, 0);
  EXPECT_TRUE(item->Vals.Empty());
  EXPECT_EQ(item->Filters.Ubound(), 0);
  EXPECT_EQ(item->Min, 0);
  EXPECT_EQ(item->Max, 0);
  EXPECT_TRUE(AddItem("MAP", true)->Active);

  // The colours are drawn, not fixed.
  bool differ = false;
  // Two random draws may match by chance, so up to 20 are tried and the first different colour
  // ends the loop.
  for (int k = 0; k < 20 && !differ; ++k) differ = AddItem("a", true)->Col != item->Col;
  EXPECT_TRUE(differ);
}

// The in-place readers give what Val gives for the field's text.
TEST(FieldReader, SameAsVal) {
  // Includes the edges of number reading: 4294967295 is the largest UInt32 and 4294967296 the
  // first value past it, and the long digit runs exceed what a Double holds exactly.
  const char* fields[] = {"",
                          "0",
                          "12",
                          "-3.5",
                          "+7",
                          "0.1",
                          "1e3",
                          "2.5E-2",
                          "&hFF",
                          " 7",
                          "abc",
                          "1.2.3",
                          "00012",
                          "12abc",
                          "-",
                          ".",
                          ".5",
                          "5.",
                          "-0",
                          "123456789012345",
                          "1234567890123456",
                          "0.000000000000001",
                          "4294967295",
                          "4294967296",
                          "99999999999999999999",
                          "12\r",
                          "1e400",
                          "-2",
                          "12345678",
                          "123456789",
                          "1234567890123456789",
                          "12345678901234567890",
                          "0000000000000000001",
                          "1234567x"};
  for (const char* f : fields) {
    // The extra field shows whether a reader stops at the separator or runs on into the 9.
    const String line = String(f) + ",9";
    const char* p = line.data();
    const char* end = p + line.size();
    const Double v = fieldreader::ReadField(p, end, ',');
    const Double want = Val(f);
    // NaN is unequal even to itself, so it needs its own check.
    if (std::isnan(want)) {
      EXPECT_TRUE(std::isnan(v)) << f;
    } else {
      EXPECT_EQ(v, want) << f;
      // Tells "-0" from "0", which compare as equal.
      EXPECT_EQ(std::signbit(v), std::signbit(want)) << f;
    }
    // The reader leaves p on the separator, so a caller has to step over it before the next field.
    EXPECT_EQ(*p, ',') << f;

    // ReadField has moved p, so it is set back to read the same field again.
    p = line.data();
    EXPECT_EQ(fieldreader::ReadWord(p, end, ','), ToUInt32(want)) << f;
    EXPECT_EQ(*p, ',') << f;

    EXPECT_EQ(fieldreader::ReadValue(f), want) << f;
  }
}

}  // namespace
