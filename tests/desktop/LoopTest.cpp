// The event loop: timers, cooperative threads taking turns with it, modal waits
// inside a thread, DoEvents, and the application's Run and Quit.
#include <gtest/gtest.h>

#include "platform/Date.h"
#include "platform/Thread.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/Responder.h"

#include <QApplication>
#include <QTimer>

namespace {

TEST(Timer, ModesMultipleSingleAndOff) {
  Int32 many = 0, once = 0, never = 0;
  auto a = New<Timer>();
  a->Action = [&](Timer&) { ++many; };
  a->Period(10);
  a->Mode(Timer::ModeMultiple);
  auto b = New<Timer>();
  b->Action = [&](Timer&) { ++once; };
  b->Period(10);
  b->Mode(Timer::ModeSingle);
  auto c = New<Timer>();
  c->Action = [&](Timer&) { ++never; };
  c->Period(10);
  c->Mode(Timer::ModeOff);
  DoEvents(150);
  // 150 ms at a period of 10 allows about 15 ticks. Asking for 4 leaves room for a slow machine.
  EXPECT_GE(many, 4);
  EXPECT_EQ(once, 1);
  // A single timer turns itself off when it fires, so it must be given a mode again to run once
  // more.
  EXPECT_EQ(b->Mode(), Timer::ModeOff);
  EXPECT_EQ(never, 0);
  // A timer of a window stops with it.
  auto w = New<Window>();
  w->Construct();
  auto t = New<Timer>();
  Int32 ticks = 0;
  t->Action = [&](Timer&) { ++ticks; };
  t->Period(5);
  w->AddControl("Timer1", t);  // its mode (multiple) runs from the window's creation on
  DoEvents(50);
  EXPECT_GT(ticks, 0);
  w->Close();
  // The count is taken after Close, because the timer has already ticked. A timer still running
  // would add about ten ticks in the next 50 ms.
  const Int32 atClose = ticks;
  DoEvents(50);
  EXPECT_EQ(ticks, atClose);
}

TEST(Timer, AnExceptionInTheActionIsReportedOnce) {
  auto t = New<Timer>();
  t->Action = [](Timer&) { throw OutOfBoundsException(); };
  t->Period(1);
  t->Mode(Timer::ModeSingle);
  DoEvents(50);
  // The exception does not come out of DoEvents. It becomes a message that names its class, and
  // the loop goes on.
  ASSERT_EQ(Responder::Messages().size(), 1u);
  EXPECT_NE(Responder::Messages()[0].find("OutOfBoundsException"), String::npos);
}

TEST(Threads, AThreadAndATimerTakeTurnsWithTheEventLoop) {
  Int32 passes = 0, ticks = 0;
  bool stop = false;
  Thread th;
  th.OnRun = [&](Thread& self) {
    // A plain bool is enough because the threads take turns: the flag changes while this one is
    // inside Sleep, not in the middle of a pass.
    while (!stop) {
      ++passes;
      self.Sleep(5);
    }
  };
  auto t = New<Timer>();
  t->Action = [&](Timer&) { ++ticks; };
  t->Period(10);
  t->Mode(Timer::ModeMultiple);
  th.Run();
  DoEvents(200);
  EXPECT_GT(passes, 5);
  EXPECT_GT(ticks, 5);
  stop = true;
  // The thread needs the loop to run so that it can wake, see the flag and end. It must end before
  // the test returns, because its lambda refers to the test's locals.
  DoEvents(50);
  EXPECT_EQ(th.State(), Thread::NotRunning);
}

TEST(Threads, AnExceptionThatLeavesAThreadIsReportedOnTheEventLoopSide) {
  Thread th;
  th.OnRun = [](Thread&) { throw NilObjectException(); };
  th.Run();
  DoEvents(50);
  ASSERT_EQ(Responder::Messages().size(), 1u);
  EXPECT_NE(Responder::Messages()[0].find("NilObjectException"), String::npos);
}

class PressWin : public Window {
public:
  Boolean pressed = false;

protected:
  void CreateControls() override {
    auto b = New<PushButton>();
    b->Caption("OK");
    b->Action = [this](PushButton&) {
      pressed = true;
      Close();
    };
    AddControl("OK", b);
  }
};

TEST(Threads, AModalWaitInsideAThreadIsALoopOfSleeps) {
  // The thread shows a modal window; the event loop keeps running (a timer
  // ticks) and answers it; the thread then goes on.
  Int32 ticks = 0;
  auto t = New<Timer>();
  t->Action = [&](Timer&) { ++ticks; };
  t->Period(2);
  t->Mode(Timer::ModeMultiple);
  bool done = false;
  // Stays at -1 if the thread doesn't get past the modal window, so the check below fails in that
  // case too.
  Int32 ticksSeenByThread = -1;
  Thread th;
  th.OnRun = [&](Thread&) {
    auto w = WindowAccessor<PressWin>();
    const Int32 before = ticks;
    // The press must be queued before ShowModal, which does not return until the window has
    // closed. The lambda holds its own reference to the window.
    QTimer::singleShot(40, [w] { w->ControlNamed<PushButton>("OK")->Push(); });
    // The responder is off only around ShowModal, so the wait ends by the button press. It is on
    // again before MsgBox, whose text the last check looks for.
    Responder::Disable();
    w->ShowModal();
    Responder::Enable([](const String& what) { ADD_FAILURE() << what; });
    ticksSeenByThread = ticks - before;
    EXPECT_TRUE(w->pressed);
    // DoEvents and MsgBox inside a thread never start a nested loop either.
    DoEvents(5);
    MsgBox("from the thread");
    done = true;
  };
  th.Run();
  const Double start = Microseconds();
  while (!done && Microseconds() - start < 3e6) DoEvents(10);
  EXPECT_TRUE(done);
  // The window stays open for about 40 ms and the timer has a period of 2, so more than two ticks
  // show that the loop ran while the thread waited.
  EXPECT_GT(ticksSeenByThread, 2);
  EXPECT_EQ(Responder::Messages(), std::vector<String>{"from the thread"});
}

TEST(Loop, DoEventsRunsForAboutTheTimeGiven) {
  const Double start = Microseconds();
  DoEvents(60);
  const Double ms = (Microseconds() - start) / 1000;
  // The bound is 5 ms under the time asked for, to allow for coarse timers. There is no upper
  // bound, as a busy machine may take longer.
  EXPECT_GE(ms, 55);
  DoEvents(-1);  // one pass
  DoEvents();
}

class QuickApp : public Application {
public:
  std::vector<String> log;

protected:
  void Event_Open() override {
    log.push_back("open");
    auto w = New<Window>();
    w->Construct();
    // Quit returns to its caller, so the rest of the handler still runs and the log gets its
    // second entry.
    Quit(3);
    log.push_back("after quit");
  }
  // The number of open windows is logged to show the order: at 0, the window made in Event_Open
  // was closed before this event.
  void Event_Close() override { log.push_back("close " + std::to_string(OpenWindows().Count())); }
};

TEST(Application, RunRaisesOpenAndCloseAndReturnsTheExitCode) {
  auto app = New<QuickApp>();
  char name[] = "Telvane";
  // The list ends in a null pointer, as the argument list of main does.
  char* argv[] = {name, nullptr};
  EXPECT_EQ(app->Run(1, argv), 3);
  EXPECT_EQ(app->log, (std::vector<String>{"open", "after quit", "close 0"}));
  // The test's own loops still work afterwards.
  Int32 fired = 0;
  QTimer::singleShot(1, [&] { ++fired; });
  DoEvents(20);
  EXPECT_EQ(fired, 1);
}

}  // namespace
