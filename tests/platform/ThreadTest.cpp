/*
 * Exercises cooperative threads, which run as fibers and switch at yields, sleeps and suspensions.
 * Run just marks a thread ready; its body advances when the event-loop side lets the scheduler
 * run, here mostly through RunSlice or RunThreadsUntil. The slice length, the live threads and a
 * pending exception belong to the whole scheduler, so the tests bring their threads to an end and
 * restore the slice length. Because no two bodies run at once, plain local variables serve as
 * shared state without locks.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <memory>
#include <string>

#include "platform/Date.h"
#include "platform/Exceptions.h"
#include "platform/Thread.h"
#include "tests/support/RunThreads.h"

using testsupport::RunThreadsUntil;

namespace {
// Sets the slice length for one test and puts the old one back on destruction, also when a failed
// ASSERT returns early. With 0, each yield finds its slice used up and hands over the turn.
struct SliceGuard {
  explicit SliceGuard(Int64 us) : old(ThreadScheduler::SliceMicros()) { ThreadScheduler::SetSliceMicros(us); }
  ~SliceGuard() { ThreadScheduler::SetSliceMicros(old); }
  Int64 old;
};

// Takes its body from an override of Event_Run, where other tests set OnRun.
class Logger : public Thread {
public:
  Logger(std::string* log, char tag, int steps) : log_(log), tag_(tag), steps_(steps) {}

protected:
  void Event_Run() override {
    for (int i = 1; i <= steps_; ++i) {
      *log_ += tag_;
      *log_ += std::to_string(i);
      // Yields after a whole entry is written, so tag and number are never torn apart.
      YieldToNextThread();
    }
  }

private:
  // Not owned; the string must outlive the thread.
  std::string* log_;
  char tag_;
  int steps_;
};
}  // namespace

TEST(Thread, InterleavesOnlyAtYields) {
  SliceGuard every(0);
  std::string log;
  Logger a(&log, 'A', 3), b(&log, 'B', 3);
  Thread plain;  // a body without yields runs whole in one turn
  plain.OnRun = [&](Thread&) { log += "[c1c2c3]"; };
  a.Run();
  b.Run();
  plain.Run();
  EXPECT_EQ(log, "") << "Run only makes the thread ready";
  // The state is already Running although the body has not started.
  EXPECT_EQ(a.State(), Thread::Running);
  ASSERT_TRUE(RunThreadsUntil([&] { return ThreadScheduler::LiveThreads() == 0; }));
  // Turns go round in the order of the Run calls. The body without yields writes its entry in its
  // first turn and then drops out.
  EXPECT_EQ(log, "A1B1[c1c2c3]A2B2A3B3");
  EXPECT_EQ(a.State(), Thread::NotRunning);
}

TEST(Thread, YieldSwitchesOnlyWhenTheSliceIsUsedUp) {
  // One second, in microseconds, far more than a thousand short steps need.
  SliceGuard long_(1000000);
  std::string log;
  Logger a(&log, 'A', 1000), b(&log, 'B', 1);
  a.Run();
  b.Run();
  ASSERT_TRUE(RunThreadsUntil([&] { return ThreadScheduler::LiveThreads() == 0; }));
  EXPECT_EQ(log.substr(log.size() - 2), "B1") << "A ran its thousand steps in one slice";
}

TEST(Thread, CurrentTellsWhetherCodeRunsInAThread) {
  EXPECT_EQ(Thread::Current(), nullptr);
  EXPECT_FALSE(ThreadScheduler::InFiber());
  Thread t;
  Thread* seen = nullptr;
  bool inFiber = false;
  t.OnRun = [&](Thread& self) {
    seen = Thread::Current();
    inFiber = ThreadScheduler::InFiber();
    EXPECT_EQ(&self, &t);
  };
  t.Run();
  // Waits for this thread's own end, after which Current must be empty again.
  ASSERT_TRUE(RunThreadsUntil([&] { return t.State() == Thread::NotRunning; }));
  EXPECT_EQ(seen, &t);
  EXPECT_TRUE(inFiber);
  EXPECT_EQ(Thread::Current(), nullptr);
}

TEST(Thread, SleepGivesUpTheTurnForItsTime) {
  Thread t;
  Double slept = 0;
  t.OnRun = [&](Thread& self) {
    const Double start = Microseconds();
    // Sleep takes milliseconds, Microseconds counts in millionths: 30 here is the 30000 below.
    self.Sleep(30);
    slept = Microseconds() - start;
  };
  t.Run();
  ThreadScheduler::RunSlice(5);
  EXPECT_EQ(t.State(), Thread::Sleeping);
  EXPECT_FALSE(ThreadScheduler::HasReady());
  const Int64 wait = ThreadScheduler::MicrosUntilNextWake();
  EXPECT_GT(wait, 0);
  // Less than the full sleep may be left, since time has passed since it began.
  EXPECT_LE(wait, 30000);
  ASSERT_TRUE(RunThreadsUntil([&] { return t.State() == Thread::NotRunning; }));
  EXPECT_GE(slept, 30000);
  // -1 says that no thread is asleep, which differs from 0, a wake that is due now.
  EXPECT_EQ(ThreadScheduler::MicrosUntilNextWake(), -1);
}

TEST(Thread, SuspendHoldsWhereItStandsAndResumeGoesOn) {
  constexpr Int32 kNap = 300;
  SliceGuard every(0);
  int count = 0;
  bool stop = false;
  Thread t;
  t.OnRun = [&](Thread& self) {
    while (!stop) {
      ++count;
      // Long enough that a loaded machine cannot end it before the checks below.
      if (count == 3) self.Sleep(kNap);
      YieldToNextThread();
    }
  };
  t.Run();
  ThreadScheduler::RunSlice(1);
  // How far one slice gets depends on the machine, so the count is recorded rather than assumed.
  const int before = count;
  t.Suspend();
  EXPECT_EQ(t.State(), Thread::Suspended);
  for (int i = 0; i < 5; ++i) ThreadScheduler::RunSlice(1);
  EXPECT_EQ(count, before);
  t.Resume();
  // The third pass ends in the long sleep, so the count stands at 3 while the checks run.
  ASSERT_TRUE(RunThreadsUntil([&] { return count >= 3; }));
  // Suspended in its sleep: it stays held past the sleep's end.
  ASSERT_EQ(t.State(), Thread::Sleeping);
  t.Suspend();
  // Waits 350 ms, longer than the whole sleep, so that only the suspension can still hold the
  // thread.
  usleep((kNap + 50) * 1000);
  for (int i = 0; i < 5; ++i) ThreadScheduler::RunSlice(1);
  EXPECT_EQ(count, 3);
  t.Resume();
  ASSERT_TRUE(RunThreadsUntil([&] { return count > 3; }));

  // Resume wakes a sleeping thread early.
  stop = true;
  Thread sleeper;
  bool woke = false;
  sleeper.OnRun = [&](Thread& self) {
    self.Sleep(60000);
    woke = true;
  };
  sleeper.Run();
  ASSERT_TRUE(RunThreadsUntil([&] { return sleeper.State() == Thread::Sleeping; }));
  sleeper.Resume();
  ASSERT_TRUE(RunThreadsUntil([&] { return woke; }, 1000));
  ASSERT_TRUE(RunThreadsUntil([&] { return ThreadScheduler::LiveThreads() == 0; }));
}

TEST(Thread, AnExceptionFromTheBodyReachesTheEventLoopSide) {
  Thread t;
  t.OnRun = [](Thread&) { throw OutOfBoundsException("index 7"); };
  t.Run();
  // The exception does not come out of RunSlice: it ends the thread and is kept until
  // RethrowPending.
  ThreadScheduler::RunSlice(5);
  EXPECT_EQ(t.State(), Thread::NotRunning);
  ASSERT_TRUE(ThreadScheduler::HasPending());
  try {
    ThreadScheduler::RethrowPending();
    FAIL() << "nothing was raised";
  } catch (const OutOfBoundsException& e) {
    EXPECT_EQ(e.Message, "index 7");
  }
  EXPECT_FALSE(ThreadScheduler::HasPending());
  // The first call cleared the pending exception, so a second one does nothing.
  EXPECT_NO_THROW(ThreadScheduler::RethrowPending());
}

TEST(Thread, KillAndDestructionReleaseWhatTheStackHolds) {
  auto held = std::make_shared<int>(1);
  std::weak_ptr<int> watch = held;
  bool after = false;
  Thread t;
  t.OnRun = [&](Thread& self) {
    // Moves the sole reference onto the fiber's stack, so the weak pointer expires exactly when
    // that stack is unwound.
    std::shared_ptr<int> mine = std::move(held);
    self.Sleep(60000);
    after = true;
  };
  t.Run();
  ThreadScheduler::RunSlice(1);
  ASSERT_EQ(t.State(), Thread::Sleeping);
  EXPECT_FALSE(watch.expired());
  // Returns after the sleeping body's locals have been destroyed; nothing after the Sleep is run.
  t.Kill();
  EXPECT_TRUE(watch.expired());
  EXPECT_FALSE(after);
  EXPECT_EQ(t.State(), Thread::NotRunning);
  EXPECT_FALSE(ThreadScheduler::HasPending()) << "an ended thread is no failure";

  // Run again after the end; destroy it while it is suspended.
  held = std::make_shared<int>(2);
  watch = held;
  t.Run();
  // Being ready is enough to refuse a second Run, even before the body has started.
  EXPECT_THROW(t.Run(), ThreadAlreadyRunningException);
  ThreadScheduler::RunSlice(1);
  {
    auto u = std::make_unique<Thread>();
    auto held2 = std::make_shared<int>(3);
    std::weak_ptr<int> watch2 = held2;
    u->OnRun = [&held2](Thread& self) {
      std::shared_ptr<int> mine = std::move(held2);
      self.Suspend();
    };
    u->Run();
    ThreadScheduler::RunSlice(1);
    ASSERT_EQ(u->State(), Thread::Suspended);
    // Destroying a suspended thread unwinds its stack just as Kill does.
    u.reset();
    EXPECT_TRUE(watch2.expired());
  }
  t.Kill();
  EXPECT_TRUE(watch.expired());

  // A thread that kills itself ends at once.
  Thread self;
  bool past = false;
  self.OnRun = [&](Thread& me) {
    // Does not return to the body.
    me.Kill();
    past = true;
  };
  self.Run();
  ThreadScheduler::RunSlice(1);
  EXPECT_FALSE(past);
  EXPECT_EQ(ThreadScheduler::LiveThreads(), 0);
}

// The C++ runtime keeps the exceptions being handled per system thread, and fibers share one. Each
// switch therefore has to swap that state, or the rethrow in the fiber would raise "main" instead
// of "fiber".
TEST(Thread, AYieldInsideACatchBlockKeepsEachSidesException) {
  SliceGuard every(0);
  std::string log;
  Thread t;
  t.OnRun = [&](Thread&) {
    try {
      try {
        throw IOException("fiber");
      } catch (const IOException&) {
        YieldToNextThread();
        throw;  // runs while the event-loop side is inside its own catch block
      }
    } catch (const IOException& e) {
      log += e.Message;
    }
  };
  t.Run();
  ThreadScheduler::RunSlice(0);  // stops inside the catch block
  try {
    throw KeyNotFoundException("main");
  } catch (const KeyNotFoundException& e) {
    ThreadScheduler::RunSlice(0);
    // Reads the exception after the fiber has finished its own handling, so this side's object
    // must still be alive.
    log += "+" + e.Message + "+";
  }
  ASSERT_TRUE(RunThreadsUntil([&] { return t.State() == Thread::NotRunning; }));
  EXPECT_FALSE(ThreadScheduler::HasPending());
  EXPECT_EQ(log, "fiber+main+");
  // The runtime's count must be back at zero, or the two sides have mixed up their bookkeeping.
  EXPECT_EQ(std::uncaught_exceptions(), 0);
}

TEST(Thread, YieldsOnTheEventLoopSideLetThreadsRun) {
  int turns = 0;
  bool stop = false;
  Thread t;
  t.OnRun = [&](Thread& self) {
    while (!stop) {
      ++turns;
      self.Sleep(1);
    }
  };
  t.Run();
  // A long loop in a menu handler, say: it yields and never enters the scheduler itself.
  const Double end = Microseconds() + 60000;
  while (Microseconds() < end) YieldToNextThread();
  // With sleeps of 1 ms, 60 ms leave room for many more turns; 3 allows for a loaded machine.
  EXPECT_GE(turns, 3);
  stop = true;
  ASSERT_TRUE(RunThreadsUntil([&] { return t.State() == Thread::NotRunning; }));
}

TEST(Thread, HigherPriorityGetsLongerSlices) {
  SliceGuard base(2000);
  bool stop = false;
  long hiCount = 0, loCount = 0;
  Thread hi, lo;
  hi.Priority = 10;
  lo.Priority = 1;
  // Both bodies do the same work and yield each time, so the counts reflect the time given to
  // each.
  hi.OnRun = [&](Thread&) {
    while (!stop) {
      ++hiCount;
      YieldToNextThread();
    }
  };
  lo.OnRun = [&](Thread&) {
    while (!stop) {
      ++loCount;
      YieldToNextThread();
    }
  };
  hi.Run();
  lo.Run();
  const Double end = Microseconds() + 100000;
  while (Microseconds() < end) ThreadScheduler::RunSlice(10);
  stop = true;
  ASSERT_TRUE(RunThreadsUntil([&] { return ThreadScheduler::LiveThreads() == 0; }));
  // Twice is a modest demand for priorities of 10 and 1, which keeps the test steady under load.
  EXPECT_GT(hiCount, 2 * loCount);
}

TEST(Thread, DeepStackInAThread) {
  Thread t;
  Int64 sum = 0;
  t.OnRun = [&](Thread&) {
    // About 600 KiB of stack, within the default 1 MiB.
    std::function<Int64(int)> down = [&](int n) -> Int64 {
      // volatile keeps the compiler from dropping the array. 101 calls with 6000 bytes each come
      // to some 590 KiB.
      volatile char pad[6000];
      pad[0] = static_cast<char>(n);
      // The two uses of pad[0] cancel out, so each level adds 1 and the sum is the depth. The use
      // after the inner call keeps the frame in place.
      return n == 0 ? 0 : pad[0] + down(n - 1) - pad[0] + 1;
    };
    sum = down(100);
  };
  t.Run();
  ASSERT_TRUE(RunThreadsUntil([&] { return t.State() == Thread::NotRunning; }));
  EXPECT_EQ(sum, 100);
}

TEST(Thread, AThreadDestroyedByItsOwnBodyEndsAtItsNextYield) {
  bool inFiber = false, past = false;
  // A value that is neither null nor a real thread, so a null afterwards proves that the body
  // stored it. It is never dereferenced.
  Thread* seen = reinterpret_cast<Thread*>(1);
  auto* t = new Thread;
  t->OnRun = [&](Thread& self) {
    delete &self;
    // The fiber outlives its Thread object: the code still runs in it, but Current has nothing to
    // return.
    inFiber = ThreadScheduler::InFiber();
    seen = Thread::Current();
    ThreadScheduler::SleepInFiber(1);  // a modal wait's loop, say
    past = true;
  };
  t->Run();
  ASSERT_TRUE(RunThreadsUntil([&] { return ThreadScheduler::LiveThreads() == 0; }));
  EXPECT_TRUE(inFiber);
  EXPECT_EQ(seen, nullptr);
  EXPECT_FALSE(past);
  ThreadScheduler::SleepInFiber(1000);  // on the event-loop side: nothing
}
