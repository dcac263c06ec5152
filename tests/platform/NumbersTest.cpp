#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/Array.h"
#include "platform/Color.h"
#include "platform/Numbers.h"
#include "platform/Ref.h"

TEST(Numbers, ToInt32DropsTheFractionAndSaturates) {
  const Double nan = std::numeric_limits<Double>::quiet_NaN();
  const struct {
    Double in;
    Int32 want;
  } cases[] = {
      {0.5, 0},
      {-0.5, 0},
      {1.9, 1},
      {-1.9, -1},
      {nan, 0},
      {3e9, 2147483647},
      {-3e9, -2147483647 - 1},
      {HUGE_VAL, 2147483647},
      {-HUGE_VAL, -2147483647 - 1},
      {2147483647.0, 2147483647},
      {-2147483648.0, -2147483647 - 1},
      {20000 / 2.0, 10000},
  };
  for (const auto& c : cases) EXPECT_EQ(ToInt32(c.in), c.want) << c.in;
  EXPECT_EQ(ToInt64(1e30), std::numeric_limits<Int64>::max());
  EXPECT_EQ(ToInt64(nan), 0);
  EXPECT_EQ(ToUInt32(-1), 0u);
  EXPECT_EQ(ToUInt64(1.8446744073709552e19), std::numeric_limits<UInt64>::max());
  EXPECT_EQ(ToUInt64(4294967296.0), 4294967296ULL);
}

TEST(Numbers, RoundRndAndColours) {
  EXPECT_EQ(Round(2.5), 3);
  EXPECT_EQ(Round(-2.5), -3);
  EXPECT_EQ(Round(0.49999999999999994), 0);
  EXPECT_EQ(Round(-0.4), 0);

  Double sum = 0, lo = 1, hi = 0;
  for (int i = 0; i < 20000; ++i) {
    Double r = Rnd();
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
    sum += r;
    lo = std::min(lo, r);
    hi = std::max(hi, r);
  }
  EXPECT_NEAR(sum / 20000, 0.5, 0.02);
  EXPECT_LT(lo, 0.01);
  EXPECT_GT(hi, 0.99);

  Color c = RGB(300, -5, 128);
  EXPECT_EQ(c.Red, 255);
  EXPECT_EQ(c.Green, 0);
  EXPECT_EQ(c.Blue, 128);
  EXPECT_EQ(RGB(ToInt32(0.999 * 255), 0, 0).Red, 254);
  EXPECT_EQ(HexColor(0x12AB34).rgb(), 0x12AB34u);
}

TEST(Array, OutOfBoundsAndNilRaise) {
  auto list = NewList<Ref<Array<Int32>>>();
  EXPECT_THROW(list(1), OutOfBoundsException);
  EXPECT_THROW(list.Remove(1), OutOfBoundsException);
  EXPECT_THROW(list.Redim(-2), OutOfBoundsException);
  EXPECT_THROW(list(0)->Append(1), NilObjectException);
  EXPECT_THROW(*list(0), NilObjectException);
  Array<Double> empty;
  EXPECT_THROW(empty.Pop(), OutOfBoundsException);
  EXPECT_THROW(empty[0] = 1, OutOfBoundsException);
  EXPECT_EQ(empty.IndexOf(1), -1);
  try {
    list(5);
  } catch (const RuntimeException& e) {
    EXPECT_STREQ(e.what(), "OutOfBoundsException");
  }

  struct Base {
    virtual ~Base() = default;
  };
  struct Derived : Base {};
  Ref<Base> b = New<Base>();
  EXPECT_TRUE(As<Derived>(b).IsNil());
  EXPECT_FALSE(As<Base>(Ref<Base>(New<Derived>())).IsNil());
}
