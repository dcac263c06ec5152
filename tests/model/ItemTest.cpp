/*
 * Checks what a new Item holds and what Clone carries over: the name, the look, the range and
 * fresh copies of the filters, but neither samples nor the figures worked out from them.
 */
#include <gtest/gtest.h>

#include "model/Item.h"

namespace {

TEST(Item, StartValues) {
  Item i;
  EXPECT_EQ(i.Name, "");
  EXPECT_EQ(i.Vals.Ubound(), -1);
  EXPECT_EQ(i.FVals.Ubound(), -1);
  // Filters starts with a nil element 0, so the first filter appended lands at index 1, whereas
  // Vals and FVals start with no element at all.
  EXPECT_EQ(i.Filters.Ubound(), 0);
  EXPECT_TRUE(i.Filters(0).IsNil());
  EXPECT_EQ(i.Col, RGB(0, 0, 0));
  EXPECT_FALSE(i.Active);
  EXPECT_EQ(i.Min, 0);
  EXPECT_EQ(i.Max, 0);
  EXPECT_EQ(i.FAvg, 0);
  EXPECT_EQ(i.FMin, 0);
  EXPECT_EQ(i.FMax, 0);
  EXPECT_TRUE(i.ax.IsNil());
  EXPECT_TRUE(i.Arr.IsNil());
}

TEST(Item, CloneCopiesLookAndNameOnlyAndSharesNothing) {
  auto src = New<Item>();
  src->Name = "RPM";
  src->Active = true;
  src->Col = RGB(10, 20, 30);
  src->Min = -5;
  src->Max = 7000;
  src->Vals = {1, 2, 3};
  src->FVals = {2, 3};
  src->FMin = 1;
  src->FAvg = 2;
  src->FMax = 3;
  src->Filters.Append(New<Filter>());

  auto c = src->Clone();
  ASSERT_NE(c.get(), src.get());
  EXPECT_EQ(c->Name, "RPM");
  EXPECT_TRUE(c->Active);
  EXPECT_EQ(c->Col, RGB(10, 20, 30));
  EXPECT_EQ(c->Min, -5);
  EXPECT_EQ(c->Max, 7000);
  EXPECT_EQ(c->Vals.Count(), 0);
  EXPECT_EQ(c->FVals.Count(), 0);
  EXPECT_EQ(c->FMin, 0);
  EXPECT_EQ(c->FAvg, 0);
  EXPECT_EQ(c->FMax, 0);
  EXPECT_TRUE(c->ax.IsNil());
  EXPECT_TRUE(c->Arr.IsNil());
  ASSERT_EQ(c->Filters.Ubound(), 1);
  EXPECT_TRUE(c->Filters(0).IsNil());
  // The filter is copied as an object of its own, so changing a clone's filter cannot reach the
  // source.
  EXPECT_NE(c->Filters(1).get(), src->Filters(1).get());

  c->Col = RGB(1, 1, 1);
  c->Filters.Append(New<Filter>());
  EXPECT_EQ(src->Col, RGB(10, 20, 30));
  EXPECT_EQ(src->Filters.Ubound(), 1);
}

TEST(Item, CloneOfPlainItemHasOnlyFilterElementZero) {
  Item src;
  src.Name = "TPS";
  auto c = src.Clone();
  EXPECT_EQ(c->Filters.Ubound(), 0);
}

}  // namespace
