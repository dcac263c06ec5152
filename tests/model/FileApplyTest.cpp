#include <gtest/gtest.h>

#include "app/Globe.h"
#include "model/File.h"

TEST(FileApply, SpanInsideLog) {
  Globe::ResetState();
  File f;
  auto t = New<Item>();
  auto v = New<Item>();
  for (int ms = 0; ms <= 60000; ms += 10) {
    t->Vals.Append(ms);
    v->Vals.Append(ms / 10);
  }
  f.Items.Append(t);
  f.Items.Append(v);
  Globe::Start = 5000;
  f.Apply();
  ASSERT_EQ(t->FVals.Count(), 2001);
  EXPECT_EQ(t->FVals(0), 0);
  EXPECT_EQ(t->FVals(1999), 19990);
  EXPECT_EQ(t->FVals(2000), 19998);
  EXPECT_EQ(v->FVals(0), 500);
  EXPECT_EQ(v->FVals(2000), 2500);
}
