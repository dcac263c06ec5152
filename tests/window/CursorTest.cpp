// The time cursor of every panel, the grid's "Value" column that follows the
// selected one, and the panels' mouse handlers.
#include "platform/Numbers.h"
#include "platform/desktop/Testing.h"
#include "tests/window/CursorFixture.h"

using namespace windowtest;

TEST_F(CursorTest, SetTimeMovesEveryPanelAlsoOnHiddenPages) {
  auto w = Loaded({"Alpha"});
  w->AddGraph();
  ShowNewPage(*w, "Second");
  w->AddGraph();
  w->Tab()->Value(0);
  ASSERT_EQ(w->GCount, 3);
  ASSERT_FALSE(w->G(3)->IsShown());

  w->SetTime(1234.7);
  EXPECT_EQ(w->CurTime, 1234);
  EXPECT_EQ(Cursors(*w), (std::vector<Double>{1234.7, 1234.7, 1234.7}));

  // A panel that went while others ran ends the walk; nothing is raised.
  w->GCount += 2;
  EXPECT_NO_THROW(w->SetTime(50));
  w->GCount -= 2;
  EXPECT_EQ(Cursors(*w), (std::vector<Double>{50, 50, 50}));
}

TEST_F(CursorTest, ValueColumnShowsTheSampleAtTheSelectedPanelsCursor) {
  auto w = Loaded({"Alpha", "Beta"});  // samples every 10 ms up to 1000; Alpha k, Beta 2k
  ASSERT_TRUE(w->GSel == w->G(1));
  ASSERT_EQ(w->Grid()->Rows(), 2);
  struct Case {
    Double t;
    String alpha, beta;
  };
  const Case cases[] = {{25, "2", "4"},       {40, "4", "8"},       {999.9, "99", "198"},
                        {1000, "100", "200"}, {5000, "100", "200"}, {-5, "0", "0"}};
  for (const Case& c : cases) {
    w->SetTime(c.t);
    EXPECT_EQ(Value(*w, 1), c.alpha) << c.t;
    EXPECT_EQ(Value(*w, 2), c.beta) << c.t;
  }
  EXPECT_FALSE(w->Grid()->LockDrawing());
  // A scaled channel's value as a person reads it, not its binary rounding.
  Globe::Files(1)->Items(2)->Vals(4) = 1479 * 0.01;
  Globe::Files(1)->Items(3)->Vals(4) = 83 * 0.01;
  w->SetTime(45);
  EXPECT_EQ(Value(*w, 1), "14.79");
  EXPECT_EQ(Value(*w, 2), "0.83");
}

TEST_F(CursorTest, ValueColumnMatchesRowsByNameAndIgnoresOtherPanels) {
  auto w = Loaded({"Alpha", "Beta"});
  w->AddGraph();
  const Ref<DataGrid> grid = w->Grid();
  w->SetTime(30);
  ASSERT_EQ(Value(*w, 1), "3");

  // Another panel's event leaves the grid alone.
  w->G_UpdateTime(*w->G(2), 70);
  EXPECT_EQ(Value(*w, 1), "3");

  // A row naming the time channel, or nothing in the log, keeps its text.
  grid->CellText(3, 1, "Time");
  grid->CellText(3, 2, "Gamma");
  w->SetTime(50);
  EXPECT_EQ(Value(*w, 1), "3");
  EXPECT_EQ(Value(*w, 2), "6");

  // Items with no sample in the span show nothing.
  w->ListItems();
  Globe::Start = 5000;
  w->ResetZoom();
  w->SetTime(100);
  EXPECT_EQ(Value(*w, 1), "");
  EXPECT_EQ(Value(*w, 2), "");
}

TEST_F(CursorTest, PressMovesEveryCursorAndHoldsPlaybackUntilTheRelease) {
  auto w = Loaded({"Alpha"});
  w->AddGraph();
  FakeInput in;
  const Ref<Graph> g = w->G(2);
  const Ref<Window1Thread1> thread = w->Thread1();
  ASSERT_NE(thread->State(), Thread::Suspended);

  // In the tick strip at the bottom: only the column counts.
  const Double t = g->ThePlot->getXValue(345);
  EXPECT_TRUE(w->G_MouseDown(*g, 345, g->Height() - 3));
  EXPECT_TRUE(w->GSel == g);
  EXPECT_EQ(Cursors(*w), (std::vector<Double>{t, t}));
  EXPECT_EQ(w->CurTime, ToInt32(t));
  EXPECT_DOUBLE_EQ(w->Playback().SPlay, 1000 - t);
  EXPECT_EQ(thread->State(), Thread::Suspended);

  in.nowMs = 1500;
  const Double t2 = g->ThePlot->getXValue(100);
  w->G_MouseDrag(*g, 100, 5);
  EXPECT_EQ(Cursors(*w), (std::vector<Double>{t2, t2}));
  EXPECT_DOUBLE_EQ(w->Playback().SPlay, 1500 - t2);
  EXPECT_EQ(w->Scroll1()->Value(), 0);

  in.nowMs = 4000;
  w->G_MouseUp(*g, 100, 5);
  EXPECT_NE(thread->State(), Thread::Suspended);
  EXPECT_DOUBLE_EQ(w->Playback().SPlay, 1500 - t2) << "the release does not re-base";

  // One resume per press: a stray release resumes nothing.
  thread->Suspend();
  w->G_MouseUp(*g, 100, 5);
  EXPECT_EQ(thread->State(), Thread::Suspended);
  thread->Resume();
}

TEST_F(CursorTest, APressIsTakenOnlyOnAPanelWithAChart) {
  auto w = Main();
  w->AddGraph();
  FakeInput in;
  const Ref<Window1Thread1> thread = w->Thread1();

  // No log: the press is taken and every cursor stays at 0.
  const Ref<Graph> g1 = w->G(1);
  EXPECT_TRUE(w->G_MouseDown(*g1, 200, 10));
  EXPECT_EQ(w->CurTime, ToInt32(g1->ThePlot->getXValue(200)));
  EXPECT_EQ(Cursors(*w), (std::vector<Double>{0, 0}));
  EXPECT_EQ(w->Grid()->Rows(), 0);
  w->G_MouseUp(*g1, 200, 10);
  EXPECT_NE(thread->State(), Thread::Suspended);

  // No chart: the panel is selected, the press is not taken, playback runs on.
  const Ref<Graph> g2 = w->G(2);
  g2->ThePlot = nil;
  w->Playback().SPlay = 7;
  EXPECT_FALSE(w->G_MouseDown(*g2, 200, 10));
  EXPECT_TRUE(w->GSel == g2);
  EXPECT_NE(thread->State(), Thread::Suspended);
  EXPECT_EQ(w->Playback().SPlay, 7);
}

TEST_F(CursorTest, DraggingBeyondAnEdgePagesTheSpan) {
  auto w = Loaded({"Alpha"}, {5001});  // 50 s: the span bar runs to 30000
  const Ref<Graph> g = w->G(1);
  const Ref<Item> alpha = Globe::Files(1)->Items(2);
  ASSERT_EQ(w->Scroll1()->Maximum(), 30000);
  ASSERT_TRUE(w->G_MouseDown(*g, 10, 10));
  const Int32 width = g->Width();
  struct Case {
    Int32 x, start;
  };
  const Case cases[] = {{width + 1, 200}, {width, 200}, {width + 40, 400}, {width / 2, 400},
                        {0, 400},         {-1, 200},    {-300, 0},         {-1, 0}};
  for (const Case& c : cases) {
    w->G_MouseDrag(*g, c.x, 10);
    EXPECT_EQ(w->Scroll1()->Value(), c.start) << c.x;
    EXPECT_EQ(Globe::Start, c.start) << c.x;
    // The log is cut anew from the span's start: Alpha is the sample number.
    EXPECT_EQ(alpha->FVals(0), c.start / 10) << c.x;
  }
  EXPECT_EQ(Globe::MaxTime, 20000);
  w->G_MouseUp(*g, 0, 10);
}

// A press whose release never reaches the panel still lets playback go on.
TEST_F(CursorTest, APressEndsWhenItsPanelIsHiddenOrClosed) {
  auto w = Loaded({"Alpha"});
  w->Show();
  w->AddGraph();
  const Ref<Window1Thread1> thread = w->Thread1();
  Graph& first = *w->G(1);
  ASSERT_TRUE(Testing::ShownOnScreen(first));

  Testing::MousePress(first, Testing::LeftButton, {}, {100, 10});
  ASSERT_EQ(thread->State(), Thread::Suspended);
  ShowNewPage(*w, "Second");
  ASSERT_FALSE(Testing::ShownOnScreen(first));
  EXPECT_NE(thread->State(), Thread::Suspended);
  // Its late release resumes nothing that another holds.
  thread->Suspend();
  Testing::MouseRelease(first, Testing::LeftButton, {}, {100, 10});
  EXPECT_EQ(thread->State(), Thread::Suspended);
  thread->Resume();

  w->Tab()->Value(0);
  const Ref<Graph> second = w->G(2);
  Testing::MousePress(*second, Testing::LeftButton, {}, {50, 10});
  ASSERT_EQ(thread->State(), Thread::Suspended);
  w->DeleteGraph(2, nil);
  EXPECT_FALSE(second->IsOnWindow());
  EXPECT_NE(thread->State(), Thread::Suspended);

  // A press and its release in the ordinary way.
  Testing::MousePress(first, Testing::LeftButton, {}, {100, 10});
  EXPECT_EQ(thread->State(), Thread::Suspended);
  Testing::MouseRelease(first, Testing::LeftButton, {}, {120, 10});
  EXPECT_NE(thread->State(), Thread::Suspended);
}
