#include <gtest/gtest.h>

#include "platform/Array.h"
#include "platform/Ref.h"

TEST(Array, BoundsAndNil) {
  Array<Int32> a;
  EXPECT_EQ(a.Ubound(), -1);
  EXPECT_THROW(a(0), OutOfBoundsException);
  a.Append(4);
  a.Insert(0, 3);
  EXPECT_EQ(a.Ubound(), 1);
  EXPECT_EQ(a(0), 3);
  EXPECT_THROW(a(-1), OutOfBoundsException);
  EXPECT_THROW(a.Insert(3, 1), OutOfBoundsException);
  a.Remove(0);
  EXPECT_EQ(a(0), 4);
  a.Redim(-1);
  EXPECT_TRUE(a.Empty());

  Ref<Array<Int32>> none;
  EXPECT_THROW(none->Ubound(), NilObjectException);
  auto list = NewList<Ref<Array<Int32>>>();
  EXPECT_EQ(list.Ubound(), 0);
  EXPECT_TRUE(list(0).IsNil());
}
