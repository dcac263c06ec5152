#include "tests/graph/GraphFixture.h"

namespace {

using GraphItems = GraphTest;

TEST_F(GraphItems, AddItemDecisionTable) {
  struct Row {
    bool ignoreNew;
    Int32 index;
    bool holdsOther;  // the panel already holds a copy of another name
    bool holdsName;   // ... or of the offered name
    bool takes;
  };
  const Row rows[] = {
      {false, 1, false, false, true}, {false, 2, false, false, true}, {false, 2, true, false, true},
      {false, 2, true, true, false},  {false, 1, false, true, false}, {false, 0, false, false, true},
      {true, 1, false, false, true},  {true, 1, true, false, false},  {true, 2, false, false, false},
      {true, 0, false, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "ignoreNew " << r.ignoreNew << " index " << r.index << " other "
                                      << r.holdsOther << " name " << r.holdsName);
    auto g = Panel(r.index);
    if (r.holdsOther) g->AddItem(Copy("Time", false), false);
    if (r.holdsName) g->AddItem(Copy("RPM", false, RGB(1, 2, 3), 5, 6), false);
    const Int32 before = g->Items.Ubound();
    g->AddItem(Copy("RPM", true, RGB(9, 9, 9), 0, 100), r.ignoreNew);
    ASSERT_EQ(g->Items.Ubound(), before + (r.takes ? 1 : 0));
    if (r.holdsName) {  // the held copy keeps its own look
      EXPECT_EQ(g->Items(g->Items.Ubound())->Col, RGB(1, 2, 3));
      EXPECT_FALSE(g->Items(g->Items.Ubound())->Active);
    }
  }
}

TEST_F(GraphItems, AddItemCopiesLookOnly) {
  auto g = Panel(2);
  auto offered = Copy("RPM", true, RGB(10, 20, 30), -1, 7000);
  offered->Vals = {1, 2, 3};
  offered->FVals = {2};
  offered->FMax = 3;
  offered->Filters.Append(New<Filter>());
  g->AddItem(offered, false);
  ASSERT_EQ(g->Items.Ubound(), 1);
  const auto& c = g->Items(1);
  EXPECT_NE(c.get(), offered.get());
  EXPECT_EQ(c->Name, "RPM");
  EXPECT_TRUE(c->Active);
  EXPECT_EQ(c->Col, RGB(10, 20, 30));
  EXPECT_EQ(c->Min, -1);
  EXPECT_EQ(c->Max, 7000);
  EXPECT_EQ(c->Vals.Count(), 0);
  EXPECT_EQ(c->FVals.Count(), 0);
  EXPECT_EQ(c->FMax, 0);
  EXPECT_EQ(c->Filters.Ubound(), 0);

  // A name held twice: the search stops at the first, nothing is added.
  g->Items.Append(Copy("RPM", false));
  g->AddItem(Copy("RPM", true), false);
  EXPECT_EQ(g->Items.Ubound(), 2);
  // Offering a log's items again adds only what is missing, at the end.
  g->AddItem(Copy("TPS", true), false);
  g->AddItem(Copy("RPM", true), false);
  g->AddItem(Copy("TPS", true), false);
  ASSERT_EQ(g->Items.Ubound(), 3);
  EXPECT_EQ(g->Items(3)->Name, "TPS");
}

TEST_F(GraphItems, SetItemSetsEverySameNamedCopyOrAppendsAClone) {
  auto g = Panel(1);
  g->Items.Append(Copy("RPM", false, RGB(1, 1, 1)));
  g->Items.Append(Copy("TPS", true));
  g->Items.Append(Copy("RPM", false, RGB(2, 2, 2)));
  g->Items(1)->Filters.Append(New<Filter>());
  g->Items(1)->Vals = {5};

  auto offered = Copy("RPM", true, RGB(50, 60, 70), 10, 20);
  offered->Filters.Append(New<Filter>());
  offered->Filters.Append(New<Filter>());
  g->SetItem(offered);
  ASSERT_EQ(g->Items.Ubound(), 3);
  for (Int32 i : {1, 3}) {
    const auto& c = g->Items(i);
    EXPECT_EQ(c->Col, RGB(50, 60, 70));
    EXPECT_EQ(c->Min, 10);
    EXPECT_EQ(c->Max, 20);
    EXPECT_TRUE(c->Active);
    ASSERT_EQ(c->Filters.Ubound(), 2);
    EXPECT_NE(c->Filters(1).get(), offered->Filters(1).get());
  }
  EXPECT_EQ(g->Items(1)->Vals.Count(), 1);  // samples untouched

  // No filters on the offered item empties the copies' lists.
  g->SetItem(Copy("RPM", true));
  EXPECT_EQ(g->Items(1)->Filters.Ubound(), 0);
  EXPECT_EQ(g->Items(3)->Filters.Ubound(), 0);

  // An absent name: a clone at the end, a new object; a second SetItem sets it.
  auto knock = Copy("Knock", true, RGB(3, 3, 3));
  g->SetItem(knock);
  ASSERT_EQ(g->Items.Ubound(), 4);
  EXPECT_NE(g->Items(4).get(), knock.get());
  knock->Col = RGB(4, 4, 4);
  EXPECT_EQ(g->Items(4)->Col, RGB(3, 3, 3));
  g->SetItem(knock);
  ASSERT_EQ(g->Items.Ubound(), 4);
  EXPECT_EQ(g->Items(4)->Col, RGB(4, 4, 4));
}

TEST_F(GraphItems, ClearItemsAndClearVals) {
  auto g = Panel(1);
  g->ClearItems();
  EXPECT_EQ(g->Items.Ubound(), 0);
  g->Items.Append(Copy("Time", false));
  g->Items.Append(Copy("RPM", true, RGB(7, 7, 7)));
  g->Items(2)->Vals = {1, 2};
  g->Items(2)->FVals = {2};
  g->ClearVals();
  EXPECT_EQ(g->Items(2)->Vals.Ubound(), -1);
  EXPECT_EQ(g->Items(2)->FVals.Count(), 1);
  EXPECT_EQ(g->Items(2)->Col, RGB(7, 7, 7));
  g->ClearItems();
  EXPECT_EQ(g->Items.Ubound(), 0);
  EXPECT_TRUE(g->Items(0).IsNil());
}

// Names are looked up by hash; the lookup follows every change the window
// makes to the list between two offers.
TEST_F(GraphItems, NamesFoundAfterEveryChangeOfTheList) {
  auto g = Panel(2);
  const Int32 n = 20000;
  for (Int32 k = 0; k < n; ++k) g->AddItem(Copy("C" + std::to_string(k % (n / 2)), true, RGB(k % 200, 0, 0)), false);
  ASSERT_EQ(g->Items.Ubound(), n / 2);  // the second half repeats names
  EXPECT_EQ(g->Items(7)->Col, RGB(6, 0, 0));
  for (Int32 k = 0; k < n / 2; ++k) g->AddItem(Copy("C" + std::to_string(k), false), false);
  EXPECT_EQ(g->Items.Ubound(), n / 2);

  // Removed, moved, replaced or listed anew by the window.
  g->Items.Remove(3);  // "C2"
  g->AddItem(Copy("C2", true), false);
  EXPECT_EQ(g->Items(g->Items.Ubound())->Name, "C2");
  const Int32 before = g->Items.Ubound();
  g->Items.Insert(1, g->Items.Pop());
  g->AddItem(Copy("C2", true), false);
  EXPECT_EQ(g->Items.Ubound(), before);
  g->Items(5) = Copy("Z", false);
  g->AddItem(Copy("Z", true), false);
  EXPECT_EQ(g->Items.Ubound(), before);
  g->AddItem(Copy("C4", true), false);  // the name that Z replaced
  EXPECT_EQ(g->Items.Ubound(), before + 1);
  g->Items = NewList<Ref<Item>>();
  g->Items.Append(Copy("C1", false));
  g->AddItem(Copy("C1", true), false);
  g->AddItem(Copy("C3", true), false);
  EXPECT_EQ(g->Items.Ubound(), 2);

  // SetItem reaches every copy of the name, and only those.
  g->Items.Append(Copy("C1", false));
  g->Items.Append(Copy("C5", false));
  g->SetItem(Copy("C1", true, RGB(1, 2, 3)));
  EXPECT_EQ(g->Items(1)->Col, RGB(1, 2, 3));
  EXPECT_EQ(g->Items(3)->Col, RGB(1, 2, 3));
  EXPECT_NE(g->Items(2)->Col, RGB(1, 2, 3));
  EXPECT_NE(g->Items(4)->Col, RGB(1, 2, 3));
  g->SetItem(Copy("C6", true));
  EXPECT_EQ(g->Items.Ubound(), 5);
  g->SetItem(Copy("C6", false, RGB(4, 4, 4)));
  EXPECT_EQ(g->Items.Ubound(), 5);
  EXPECT_EQ(g->Items(5)->Col, RGB(4, 4, 4));
}

TEST_F(GraphItems, NilOfferedItemRaises) {
  auto g = Panel(1);
  EXPECT_THROW(g->AddItem(nil, false), NilObjectException);
  g->Items.Append(Copy("Time", false));
  EXPECT_THROW(g->SetItem(nil), NilObjectException);
}

}  // namespace
