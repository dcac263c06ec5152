// Graph panels on the tab pages: stacking, adding, deleting, selecting,
// offering the logs' items, colours and the scroll ranges.
#include "tests/window/WindowFixture.h"

using namespace windowtest;

namespace {
std::vector<Box> Boxes(class Window1& w) {
  std::vector<Box> out;
  for (Int32 i = 1; i <= w.GCount; ++i) out.push_back(BoxOf(*w.G(i)));
  return out;
}

// A second panel on page 0, then a second page with two panels, shown.
void TwoPagesOfTwo(class Window1& w) {
  w.AddGraph();
  ShowNewPage(w, "Second");
  w.AddGraph();
  w.AddGraph();
}

// A log of one item in page 0's panel, and a second page with a panel of
// its own; page 0 shown.
void OneLogOnTwoPages(class Window1& w) {
  Globe::Files.Append(MakeLog("a.csv", {"Alpha"}));
  w.GraphAddItems();
  ShowNewPage(w, "Other");
  w.AddGraph();
  w.Tab()->Value(0);
}
}  // namespace

TEST_F(WindowTest, ResizeGraphsStacksEachPageOnItsOwn) {
  auto w = Main();
  EXPECT_EQ(Boxes(*w), (std::vector<Box>{{20, 76, 690, 314}}));

  w->AddGraph();
  EXPECT_EQ(w->GCount, 2);
  EXPECT_EQ(Boxes(*w), (std::vector<Box>{{20, 76, 690, 157}, {20, 233, 690, 157}}));

  w->Height(412);
  w->AddGraph();
  EXPECT_EQ(Boxes(*w), (std::vector<Box>{{20, 76, 690, 100}, {20, 176, 690, 100}, {20, 276, 690, 100}}));

  // A second page with one panel: full height there, page 0 keeps its thirds.
  ShowNewPage(*w, "Second");
  w->AddGraph();
  ASSERT_EQ(w->GCount, 4);
  EXPECT_EQ(w->G(4)->PanelIndex(), 1);
  EXPECT_TRUE(w->G(4)->Parent() == w->Tab());
  EXPECT_EQ(Boxes(*w),
            (std::vector<Box>{{20, 76, 690, 100}, {20, 176, 690, 100}, {20, 276, 690, 100}, {20, 76, 690, 300}}));

  // A window too low for its panels still gives each a row of its own.
  w->Height(64);
  for (Int32 i = 1; i <= w->GCount; ++i) EXPECT_GE(w->G(i)->Height(), 1) << i;
  EXPECT_EQ(w->G(2)->Top(), 77);
}

TEST_F(WindowTest, AddGraphCopiesTheSelectedPanelOntoTheShownPage) {
  auto w = Main();
  Globe::Files.Append(MakeLog("a.csv", {"Alpha", "Beta"}));
  w->GraphAddItems();
  w->ListItems();
  ASSERT_TRUE(w->GSel == w->G(1));
  Ref<Graph> src = w->G(1);
  src->Items(2)->Active = false;
  src->Items(3)->Col = RGB(1, 2, 3);
  src->Items(3)->Min = -5;
  src->Items(3)->Max = 50;
  src->CurTime = 250;

  ShowNewPage(*w, "Second");
  // The page has no panel yet, so nothing took the selection.
  ASSERT_TRUE(w->GSel == src);
  w->AddGraph();
  ASSERT_EQ(w->GCount, 2);
  Ref<Graph> g = w->G(2);
  EXPECT_EQ(g->PanelIndex(), 1);
  EXPECT_EQ(Names(*g), (std::vector<String>{"Time", "Alpha", "Beta"}));
  EXPECT_FALSE(g->Items(2)->Active);
  EXPECT_EQ(g->Items(3)->Col, RGB(1, 2, 3));
  EXPECT_EQ(g->Items(3)->Min, -5);
  EXPECT_EQ(g->Items(3)->Max, 50);
  EXPECT_TRUE(g->Items(3)->Vals.Empty());
  EXPECT_FALSE(g->Items(3) == src->Items(3));
  EXPECT_EQ(g->CurTime, 250);
  EXPECT_TRUE(w->GSel == src) << "the new panel is not selected";
  EXPECT_EQ(BoxOf(*g), (Box{20, 76, 690, 314}));
}

TEST_F(WindowTest, AddGraphWithNothingSelectedCopiesTheFirstPanel) {
  auto w = Main();
  Globe::Files.Append(MakeLog("a.csv", {"Alpha"}));
  w->GraphAddItems();
  ASSERT_TRUE(w->GSel == nil);
  w->AddGraph();
  ASSERT_EQ(w->GCount, 2);
  EXPECT_EQ(Names(*w->G(2)), (std::vector<String>{"Time", "Alpha"}));
  EXPECT_TRUE(w->GSel == nil);

  // The hidden member 0 selected counts as nothing selected too.
  w->GSel = w->G(0);
  w->AddGraph();
  EXPECT_EQ(Names(*w->G(3)), (std::vector<String>{"Time", "Alpha"}));
}

TEST_F(WindowTest, DeleteGraphKeepsEachPagesLastPanel) {
  auto w = Main();
  Ref<Graph> only = w->G(1);
  w->GSel = only;
  w->DeleteGraph(0, w->GSel);
  EXPECT_EQ(w->GCount, 1);
  EXPECT_TRUE(w->G(1) == only);
  EXPECT_TRUE(only->IsOnWindow());

  // Three panels, the middle one selected.
  w->AddGraph();
  w->AddGraph();
  Ref<Graph> first = w->G(1), middle = w->G(2), third = w->G(3);
  w->GSel = middle;
  w->DeleteGraph(0, w->GSel);
  EXPECT_EQ(w->GCount, 2);
  EXPECT_FALSE(middle->IsOnWindow());
  EXPECT_TRUE(w->G(1) == first);
  EXPECT_TRUE(w->G(2) == third);
  EXPECT_EQ(third->Index(), 2);
  EXPECT_TRUE(w->G(3) == nil);
  EXPECT_TRUE(w->GSel == third);
  EXPECT_EQ(Boxes(*w), (std::vector<Box>{{20, 76, 690, 157}, {20, 233, 690, 157}}));

  // By index, and with neither index nor panel: the selection still moves
  // to the page's last panel.
  w->AddGraph();
  w->GSel = w->G(1);
  w->DeleteGraph(3, nil);
  EXPECT_EQ(w->GCount, 2);
  w->GSel = w->G(1);
  w->DeleteGraph(0, nil);
  EXPECT_EQ(w->GCount, 2);
  EXPECT_TRUE(w->GSel == w->G(2));
}

TEST_F(WindowTest, DeleteGraphClosesOnlyAPanelOfTheShownPage) {
  auto w = Main();
  TwoPagesOfTwo(*w);
  ASSERT_EQ(w->GCount, 4);

  // Member 0 and a panel of page 0 are not the shown page's panels.
  for (Ref<Graph> g : {w->G(0), w->G(1)}) {
    w->DeleteGraph(0, g);
    EXPECT_EQ(w->GCount, 4);
    EXPECT_TRUE(g->IsOnWindow());
  }
  w->DeleteGraph(1, nil);
  EXPECT_EQ(w->GCount, 4);
  EXPECT_TRUE(w->GSel == w->G(4));
}

TEST_F(WindowTest, SelectionNeverNamesAClosedPanel) {
  auto w = Main();
  w->AddGraph();
  w->AddGraph();
  Ref<Graph> victim = w->G(3);
  w->GSel = victim;

  // The deletion runs in one cooperative thread while another looks at GSel
  // at each of its yields: with a slice of 0 the two take turns at every yield.
  Int32 looks = 0, closedSeen = 0;
  bool done = false;
  Thread deleter, watcher;
  deleter.OnRun = [&](Thread&) {
    w->DeleteGraph(0, w->GSel);
    done = true;
  };
  watcher.OnRun = [&](Thread&) {
    while (!done) {
      ++looks;
      if (w->GSel && !w->GSel->IsOnWindow()) ++closedSeen;
      YieldToNextThread();
    }
  };
  ThreadScheduler::SetSliceMicros(0);
  deleter.Run();
  watcher.Run();
  for (Int32 turns = 0; turns < 10000 && ThreadScheduler::LiveThreads() > 0; ++turns) {
    ThreadScheduler::RunSlice(20);
    ThreadScheduler::RethrowPending();
  }
  ASSERT_TRUE(done);
  EXPECT_GT(looks, 10);
  EXPECT_EQ(closedSeen, 0);
  EXPECT_FALSE(victim->IsOnWindow());
  EXPECT_TRUE(w->GSel == w->G(2));
}

TEST_F(WindowTest, TabChangeSelectsThePagesFirstPanel) {
  auto w = Main();
  Globe::Files.Append(MakeLog("a.csv", {"Alpha"}));
  w->GraphAddItems();
  w->ListItems();
  w->Redraw();
  TwoPagesOfTwo(*w);
  ASSERT_EQ(w->GCount, 4);
  w->G(3)->CurTime = 300;

  w->Tab()->Value(1);  // already shown: no change event
  w->Tab()->Value(0);
  EXPECT_TRUE(w->GSel == w->G(1));
  w->Tab()->Value(1);
  EXPECT_TRUE(w->GSel == w->G(3));
  EXPECT_EQ(w->CurTime, 300);
  for (Int32 i = 1; i <= 4; ++i) EXPECT_EQ(w->G(i)->CurTime, 300) << i;

  // Back: the first panel of page 0, not the one selected before.
  w->GSel = w->G(2);
  w->Tab()->Value(0);
  w->Tab()->Value(1);
  w->G(4)->SetFocus();
  EXPECT_TRUE(w->GSel == w->G(4));
  w->Tab()->Value(0);
  EXPECT_TRUE(w->GSel == w->G(1));

  // Focus on the selected panel changes nothing.
  w->CurTime = 7;
  w->G_GotFocus(*w->G(1));
  EXPECT_EQ(w->CurTime, 7);
}

TEST_F(WindowTest, GraphAddItemsOffersToPageZeroAndTheShownPage) {
  auto w = Main();
  ShowNewPage(*w, "One");
  w->AddGraph();
  ShowNewPage(*w, "Two");
  w->AddGraph();
  w->Tab()->Value(1);
  ASSERT_EQ(w->GCount, 3);
  Globe::Files.Append(MakeLog("a.csv", {"Alpha", "Beta"}));
  Globe::Files.Append(MakeLog("b.csv", {"Beta", "Gamma"}));
  w->GraphAddItems();
  const std::vector<String> all = {"Time", "Alpha", "Beta", "Gamma"};
  EXPECT_EQ(Names(*w->G(1)), all);
  EXPECT_EQ(Names(*w->G(2)), all);
  EXPECT_TRUE(Names(*w->G(3)).empty());
  EXPECT_TRUE(w->G(0)->Items.Ubound() == 0);
  // The panels hold copies without samples.
  EXPECT_FALSE(w->G(1)->Items(2) == Globe::Files(1)->Items(2));
  EXPECT_TRUE(w->G(1)->Items(2)->Vals.Empty());
}

TEST_F(WindowTest, GraphAddItemsWithNewItemsDeclined) {
  auto w = Main();
  w->AddGraph();
  // Panel 2 already holds a template of its own.
  w->G(2)->AddItem(MakeLog("t", {"Alpha"})->Items(1), false);
  w->G(2)->AddItem(MakeLog("t", {"Alpha"})->Items(2), false);
  Globe::Files.Append(MakeLog("a.csv", {"Alpha", "Beta"}));
  Globe::IgnoreNew = true;
  w->GraphAddItems();
  // The empty first panel takes the first item offered, and no more.
  EXPECT_EQ(Names(*w->G(1)), (std::vector<String>{"Time"}));
  EXPECT_EQ(Names(*w->G(2)), (std::vector<String>{"Time", "Alpha"}));

  Globe::IgnoreNew = false;
  w->GraphAddItems();
  EXPECT_EQ(Names(*w->G(1)), (std::vector<String>{"Time", "Alpha", "Beta"}));
  EXPECT_EQ(Names(*w->G(2)), (std::vector<String>{"Time", "Alpha", "Beta"}));
}

TEST_F(WindowTest, SetColRecoloursTheShownPagesItemsButItemOne) {
  auto w = Main();
  Globe::Files.Append(MakeLog("a.csv", {"Alpha", "Beta"}));
  w->GraphAddItems();
  w->AddGraph();
  ShowNewPage(*w, "Other");
  w->AddGraph();
  w->Tab()->Value(0);
  const Color before = w->G(3)->Items(2)->Col;
  const Color logColour = Globe::Files(1)->Items(2)->Col;
  const Color red = RGB(255, 0, 0);

  w->SetCol("Alpha", red);
  for (Int32 i : {1, 2}) {
    EXPECT_EQ(w->G(i)->Items(2)->Col, red) << i;
    EXPECT_NE(w->G(i)->Items(3)->Col, red) << i;
  }
  EXPECT_EQ(w->G(3)->Items(2)->Col, before) << "another page";
  EXPECT_EQ(Globe::Files(1)->Items(2)->Col, logColour) << "the log's own item";

  // Item 1 keeps its colour, whatever its name.
  const Color timeColour = w->G(1)->Items(1)->Col;
  w->SetCol("Time", red);
  EXPECT_EQ(w->G(1)->Items(1)->Col, timeColour);
  w->SetCol("Nothing", red);
}

TEST_F(WindowTest, RedrawSetsTheRangesFromTheLongestLog) {
  auto w = Main();
  w->Redraw();
  EXPECT_EQ(w->MaxBottom, 0);
  EXPECT_EQ(w->Scroll()->Minimum(), 0);
  EXPECT_EQ(w->Scroll()->Maximum(), 0);
  EXPECT_EQ(w->Scroll1()->Maximum(), -20000);

  auto shorter = MakeLog("a.csv", {"Alpha"}, 300);
  auto longer = MakeLog("b.csv", {"Alpha"}, 500);
  longer->MaxBottom = 4990.7;
  Globe::Files.Append(shorter);
  Globe::Files.Append(longer);
  Globe::MaxTime = 2000;
  w->Redraw();
  EXPECT_EQ(w->MaxBottom, 4990);
  EXPECT_EQ(w->Scroll()->Maximum(), 4990);
  EXPECT_EQ(w->Scroll1()->Maximum(), 2990);

  // The span bar moves the span's start; a negative range keeps it at 0.
  w->Scroll1()->Value(1000);
  EXPECT_EQ(Globe::Start, 1000);
  Globe::MaxTime = 20000;
  w->Redraw();
  EXPECT_EQ(w->Scroll1()->Maximum(), 4990 - 20000);
  EXPECT_EQ(w->Scroll1()->Value(), 0);
  EXPECT_EQ(Globe::Start, 0);
  w->Scroll1()->Value(300);
  EXPECT_EQ(Globe::Start, 0);

  // The offset bar shifts the current log.
  w->Scroll()->Value(40);
  EXPECT_EQ(Globe::Files(1)->Offset, 40);
  EXPECT_EQ(Globe::Files(2)->Offset, 0);
}

// Each panel's build may ask once for the span its chart laid out: the
// window adopts it, cuts every log to it and has the panel built again.
TEST_F(WindowTest, RedrawAdoptsTheSpanEachPanelLaysOutOnce) {
  // A chart kit that widens the time axis by a second at every layout.
  class WideningChart : public XYChart {
  public:
    using XYChart::XYChart;
    void layout() override {
      XYChart::layout();
      if (xAxis()->HasScale()) xAxis()->setLinearScale(0, xAxis()->getMaxValue() + 1000, 0, 0);
      XYChart::layout();
    }
  };
  const auto saved = Graph::ChartMaker;
  int builds = 0;
  Graph::ChartMaker = [&builds](Int32 width, Int32 height) {
    ++builds;
    return Ref<XYChart>(New<WideningChart>(width, height, 15658734, 0, 0));
  };
  auto w = Main();
  w->AddGraph();
  auto log = MakeLog("a.csv", {"Alpha"}, 6001);
  Globe::Files.Append(log);
  w->GraphAddItems();
  for (const Boolean zoom : {true, false}) {
    SCOPED_TRACE(zoom);
    Globe::Zoom = zoom;
    Globe::MaxTime = 20000;
    w->ResetZoom();
    builds = 0;
    w->Redraw();
    // Zoomed, nothing is adopted; else each of the two panels adopts once.
    EXPECT_EQ(builds, zoom ? 2 : 4);
    EXPECT_EQ(Globe::MaxTime, zoom ? 20000 : 22000);
    EXPECT_EQ(log->Items(1)->FVals(log->Items(1)->FVals.Ubound()), Globe::MaxTime - 2);
    EXPECT_EQ(w->G(2)->ThePlot->Layers().Count(), 1);
  }
  Graph::ChartMaker = saved;
}

TEST_F(WindowTest, RedrawDrawsOnlyTheShownPage) {
  auto w = Main();
  OneLogOnTwoPages(*w);
  Ref<XYChart> page1Chart = w->G(2)->ThePlot;
  Ref<XYChart> page0Chart = w->G(1)->ThePlot;
  w->Redraw();
  EXPECT_FALSE(w->G(1)->ThePlot == page0Chart);
  EXPECT_TRUE(w->G(2)->ThePlot == page1Chart);
  // Member 0 never draws.
  EXPECT_TRUE(w->G(0)->ThePlot == nil);
}

TEST_F(WindowTest, SetTimeMovesEveryCursorAndClearAllEmptiesEveryPanel) {
  auto w = Main();
  OneLogOnTwoPages(*w);
  w->Redraw();
  w->SetTime(123.9);
  EXPECT_EQ(w->CurTime, 123);
  EXPECT_EQ(w->G(1)->CurTime, 123.9);
  EXPECT_EQ(w->G(2)->CurTime, 123.9);
  EXPECT_EQ(w->G(0)->CurTime, 0);

  w->ClearAll();
  EXPECT_TRUE(w->G(1)->Items.Ubound() == 0);
  EXPECT_TRUE(w->G(2)->Items.Ubound() == 0);
}

TEST_F(WindowTest, ResetZoomCutsEveryLogAnew) {
  auto w = Main();
  Globe::Files.Append(MakeLog("a.csv", {"Alpha"}));
  Globe::Files.Append(MakeLog("b.csv", {"Alpha"}));
  Globe::MaxTime = 100;
  w->ResetZoom();
  EXPECT_EQ(Globe::MaxTime, 100);
  for (Int32 k = 1; k <= 2; ++k) {
    EXPECT_LE(Globe::Files(k)->Items(1)->FVals.Count(), 12) << k;
    EXPECT_GE(Globe::Files(k)->Items(1)->FVals.Count(), 10) << k;
  }
}
