// The playback loop stepped pass by pass on a fake clock, the loop on its
// own thread, and the two scroll bars of the span.
#include "platform/Numbers.h"
#include "platform/desktop/Responder.h"
#include "platform/desktop/Testing.h"
#include "tests/window/CursorFixture.h"

using namespace windowtest;

namespace {

// Playback started as the "Play" command starts it, from the cursor where it is.
void Play(class Window1& w, const FakeInput& in) {
  w.Playback().SPlay = in.nowMs - w.CurTime;
  Globe::Play = true;
}

}  // namespace

TEST_F(CursorTest, PlaybackFollowsTheClockPastTwentyMsAndStopsAtTheSpansEnd) {
  auto w = Loaded({"Alpha"});
  FakeInput in;
  w->Thread1()->Suspend();  // the test runs the passes
  const Ref<Graph> g = w->GSel;
  Play(*w, in);
  const Double start = in.nowMs;

  struct Step {
    Double elapsed;
    Int32 sleep;
    Double cursor;
  };
  // Between moves the loop sleeps until the next one is due.
  const Step steps[] = {{10, 11, 0},       {20, 1, 0},        {20.5, 4, 20.5},    {40.5, 1, 20.5},
                        {40.75, 4, 40.75}, {19999, 4, 19999}, {19999.5, 1, 19999}};
  for (const Step& s : steps) {
    in.nowMs = start + s.elapsed;
    EXPECT_EQ(w->PlaybackPass(), s.sleep) << s.elapsed;
    EXPECT_EQ(g->CurTime, s.cursor) << s.elapsed;
    EXPECT_TRUE(Globe::Play) << s.elapsed;
  }
  EXPECT_EQ(w->CurTime, 19999);

  in.nowMs = start + 20000;
  w->PlaybackPass();
  EXPECT_FALSE(Globe::Play);
  EXPECT_EQ(w->CurTime, 0);
  EXPECT_EQ(Cursors(*w), (std::vector<Double>{0}));
  EXPECT_EQ(w->PlaybackPass(), 50) << "idle";
}

TEST_F(CursorTest, PlaybackMovesTheValueColumnWithTheCursor) {
  auto w = Loaded({"Alpha", "Beta"});
  FakeInput in;
  w->Thread1()->Suspend();
  Play(*w, in);
  in.nowMs += 455;
  w->PlaybackPass();
  EXPECT_EQ(Value(*w, 1), "45");
  EXPECT_EQ(Value(*w, 2), "90");
}

TEST_F(CursorTest, PlaybackHoldsWhileTheCursorIsHeldAndGoesOnWithoutAJump) {
  auto w = Loaded({"Alpha"});
  FakeInput in;
  w->Thread1()->Suspend();
  const Ref<Graph> g = w->GSel;
  w->SetTime(500);
  Play(*w, in);

  // A mouse button down anywhere: the loop re-bases at every pass.
  in.button = true;
  for (Int32 i = 0; i < 3; ++i) {
    in.nowMs += 2000;
    EXPECT_EQ(w->PlaybackPass(), 1);
  }
  EXPECT_EQ(g->CurTime, 500);
  in.button = false;
  w->PlaybackPass();
  EXPECT_EQ(g->CurTime, 500) << "no jump after the release";
  in.nowMs += 25;
  w->PlaybackPass();
  EXPECT_EQ(g->CurTime, 525);

  // A command moving the cursor holds it the same way.
  w->Playback().SPUpdate = true;
  in.nowMs += 3000;
  w->PlaybackPass();
  w->Playback().SPUpdate = false;
  in.nowMs += 21.5;
  w->PlaybackPass();
  EXPECT_EQ(g->CurTime, 546.5);
}

TEST_F(CursorTest, PlaybackGoesOnFromTheLastMouseTimeAfterARelease) {
  auto w = Loaded({"Alpha"});
  FakeInput in;
  const Ref<Graph> g = w->GSel;
  Play(*w, in);
  ASSERT_TRUE(w->G_MouseDown(*g, 200, 10));
  const Double pressed = g->CurTime;
  in.nowMs += 300;  // the thread is held: no pass
  w->G_MouseUp(*g, 200, 10);
  w->Thread1()->Suspend();
  w->PlaybackPass();
  EXPECT_DOUBLE_EQ(g->CurTime, pressed + 300);
}

// A box that opens while a graph is held (the menu key of "Open") takes the
// release: the thread goes on at once, and the time since the press counts as
// played, as after a release.
TEST_F(CursorTest, PlaybackGoesOnAsABoxOpensDuringAPressOnAGraph) {
  auto w = Loaded({"Alpha"});
  w->Show();
  FakeInput in;
  const Ref<Graph> g = w->GSel;
  const Ref<Window1Thread1> thread = w->Thread1();
  Play(*w, in);
  Testing::MousePress(*g, Testing::LeftButton, {}, {200, 10});
  ASSERT_EQ(thread->State(), Thread::Suspended);
  const Double pressed = g->CurTime;
  in.nowMs += 300;
  w->PCommand("Open", 0);
  EXPECT_EQ(Responder::Messages(), std::vector<String>{"Only one file at a time for now."});
  EXPECT_NE(thread->State(), Thread::Suspended);
  EXPECT_TRUE(RunUntil([&] { return g->CurTime == pressed + 300; })) << g->CurTime;

  // Its late release resumes nothing that another holds.
  thread->Suspend();
  Testing::MouseRelease(*g, Testing::LeftButton, {}, {200, 10});
  EXPECT_EQ(thread->State(), Thread::Suspended);
  thread->Resume();
}

TEST_F(CursorTest, PlaybackWaitsForAGraphAndStopsWithoutALog) {
  auto w = Loaded({"Alpha"});
  FakeInput in;
  w->Thread1()->Suspend();
  Play(*w, in);
  in.nowMs += 1000;
  w->GSel = nil;
  EXPECT_GE(w->PlaybackPass(), 1) << "sleeps: no spinning without a selected graph";
  EXPECT_TRUE(Globe::Play);
  EXPECT_EQ(w->G(1)->CurTime, 0);

  // From the end of the span the first pass stops and rewinds.
  w->ListItems();
  w->SetTime(20000);
  Play(*w, in);
  w->PlaybackPass();
  EXPECT_FALSE(Globe::Play);
  EXPECT_EQ(w->G(1)->CurTime, 0);

  Play(*w, in);
  Globe::Files.Redim(0);
  EXPECT_EQ(w->PlaybackPass(), 50);
  EXPECT_FALSE(Globe::Play);
}

TEST_F(CursorTest, ThePlaybackThreadPlaysToTheEndAndEndsWhenQuitting) {
  auto w = Loaded({"Alpha"});
  FakeInput in;
  const Ref<Graph> g = w->GSel;
  const Ref<Window1Thread1> thread = w->Thread1();
  EXPECT_EQ(thread->Priority, 5);
  Play(*w, in);
  in.nowMs += 500;
  EXPECT_TRUE(RunUntil([&] { return g->CurTime == 500; })) << g->CurTime;
  EXPECT_EQ(Value(*w, 1), "50");

  in.nowMs += 20000;
  EXPECT_TRUE(RunUntil([&] { return !Globe::Play; }));
  EXPECT_EQ(g->CurTime, 0);

  Globe::Quitting = true;
  EXPECT_TRUE(RunUntil([&] { return thread->State() == Thread::NotRunning; }));
}

TEST_F(CursorTest, AZoomDuringPlaybackKeepsTheCursorsMoment) {
  // 120 s, played from 12 s into a 20 s span.
  auto w = Loaded({"Alpha"}, {12001});
  FakeInput in;
  w->Thread1()->Suspend();
  const Ref<Graph> g = w->GSel;
  const Ref<ToolBar> kt = w->KT();
  auto moment = [&] { return Globe::Start + g->CurTime; };
  w->SetTime(12000);
  w->PCommand("Play", 0);
  in.nowMs += 250;
  w->PlaybackPass();
  ASSERT_EQ(moment(), 12250);

  // Each word moves the span start, so playback that went on from the
  // cursor's old time would jump by the span's move (6 s, then 1 s back).
  const struct {
    const char* word;
    bool toolbar;
  } words[] = {{"ZoomIn", true}, {"ResetZoom", false}, {"ZoomOut", true}};
  for (const auto& c : words) {
    SCOPED_TRACE(c.word);
    ASSERT_TRUE(Globe::Play);
    const Int32 start = Globe::Start;
    const Double before = moment();
    if (c.toolbar) w->KT_Action(*kt, c.word, "");
    else w->PCommand(c.word, 0);
    ASSERT_NE(Globe::Start, start);
    EXPECT_EQ(moment(), before) << "the zoom itself keeps the moment";
    // From the zoom on the cursor advances with the clock.
    in.nowMs += 250;
    w->PlaybackPass();
    EXPECT_EQ(moment(), before + 250);
  }
  w->PCommand("Play", 0);
}

TEST_F(CursorTest, TheSpanBarMovesTheSpanAndTheLogBarShiftsTheCurrentLog) {
  auto w = Loaded({"Alpha"}, {5001, 4001});
  const Ref<Item> a = Globe::Files(1)->Items(2), b = Globe::Files(2)->Items(2);
  ASSERT_EQ(w->Scroll()->Maximum(), 50000);
  ASSERT_EQ(w->Scroll1()->Maximum(), 30000);

  w->Scroll1()->Value(1000);
  EXPECT_EQ(Globe::Start, 1000);
  EXPECT_EQ(Globe::MaxTime, 20000);
  EXPECT_EQ(a->FVals(0), 100);
  EXPECT_EQ(b->FVals(0), 100);

  w->Scroll()->Value(300);
  EXPECT_EQ(Globe::Files(1)->Offset, 300);
  EXPECT_EQ(Globe::Files(2)->Offset, 0);
  EXPECT_EQ(a->FVals(0), 130);
  EXPECT_EQ(b->FVals(0), 100) << "only the current log is cut anew";
  EXPECT_EQ(Globe::Start, 1000);

  // Without a log the handlers change nothing.
  Globe::Files.Redim(0);
  w->Scroll1()->Value(2000);
  w->Scroll()->Value(400);
  EXPECT_EQ(Globe::Start, 1000);
  EXPECT_NO_THROW(w->ResetZoom());
}
