/*
 * Checks the bounds, resizing and change count of Array, and the slices that read an array in
 * place. Out-of-range access raises an exception instead of touching memory. A slice starts as a
 * view of its source and gets elements of its own when it is copied, changed or assigned a list.
 */
#include <gtest/gtest.h>

#include "platform/Array.h"

#include <functional>
#include <vector>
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
  // NewList starts with a nil element 0, so appended elements count from 1.
  EXPECT_EQ(list.Ubound(), 0);
  EXPECT_TRUE(list(0).IsNil());
}

TEST(Array, SizedOnceWithoutZerosRedimStillZeros) {
  Array<Double> a{1, 2};
  a.ResizeUninitialized(1000);
  EXPECT_EQ(a.Count(), 1000);
  EXPECT_EQ(a(0), 1);  // what it held is kept
  EXPECT_EQ(a(1), 2);
  // Fills the storage with -7 so that leftovers would show when the array grows again.
  for (Int64 i = 2; i < 1000; ++i) a(i) = -7;
  a.ResizeUninitialized(3);
  // Redim takes the last index and ResizeUninitialized a count: Redim(9) leaves ten elements, of
  // which 3 to 9 are new.
  a.Redim(9);  // new elements of Redim are 0, whatever the storage held
  for (Int64 i = 3; i <= 9; ++i) EXPECT_EQ(a(i), 0) << i;
  a.vec().resize(20);
  for (Int64 i = 10; i < 20; ++i) EXPECT_EQ(a(i), 0) << i;
  EXPECT_EQ(Array<Double>::WithUbound(4), (Array<Double>{0, 0, 0, 0, 0}));
}

TEST(Array, ChangesGrowWithEveryUseThatMayChangeIt) {
  Array<Int32> a{1, 2, 3};
  // Reads go through a const reference, because access through the non-const array counts as a
  // change even if nothing is written.
  const Array<Int32>& read = a;
  UInt64 c = a.Changes();
  (void)read(1), (void)read.Count(), (void)read.data();
  EXPECT_EQ(a.Changes(), c);  // reading leaves it
  for (auto change : std::vector<std::function<void()>>{
           [&] { a(0) = 5; }, [&] { a.Append(4); }, [&] { a.Insert(0, 1); }, [&] { a.Remove(0); }, [&] { a.Redim(2); },
           [&] { a = Array<Int32>{9}; }, [&] { a.data()[0] = 3; }, [&] { a.clear(); }}) {
    change();
    EXPECT_GT(a.Changes(), c);
    c = a.Changes();
  }
}

TEST(ArraySlice, ViewsOrOwnsItsElements) {
  Array<Double> source{10, 11, 12, 13, 14};
  ArraySlice<Double> s;
  s.View(source, 1, 3);
  EXPECT_TRUE(s.IsView());
  EXPECT_EQ(s.Count(), 3);
  EXPECT_EQ(s.Ubound(), 2);
  EXPECT_EQ(s.data(), source.data() + 1);  // read in place
  EXPECT_EQ(s(0), 11);
  EXPECT_EQ(s(2), 13);
  EXPECT_THROW(s(3), OutOfBoundsException);
  // Three elements from index 3 would need index 5, but the source ends at 4.
  EXPECT_THROW(s.View(source, 3, 3), OutOfBoundsException);

  // A copy owns its elements; a change makes them its own first.
  ArraySlice<Double> copy = s;
  EXPECT_FALSE(copy.IsView());
  s.Append(99);
  EXPECT_FALSE(s.IsView());
  EXPECT_EQ(std::vector<Double>(s.begin(), s.end()), (std::vector<Double>{11, 12, 13, 99}));
  EXPECT_EQ(source.Count(), 5);
  EXPECT_EQ(copy(2), 13);

  // A source that shrinks under a view is not read out of bounds.
  s.View(source, 2, 3);
  // Indexes 0 to 2 remain while the view covers 2 to 4. Even s(0) raises, although its element
  // still exists, because the whole view must fit.
  source.Redim(2);
  EXPECT_THROW(s(0), OutOfBoundsException);
  EXPECT_THROW(s.data(), OutOfBoundsException);
  s = {1, 2};
  EXPECT_EQ(s.Count(), 2);
  s.clear();
  EXPECT_TRUE(s.Empty());
}
