#pragma once
// Cooperative threads: fibers on the GUI thread. A thread runs only when the
// event loop or a yield hands it the turn, and gives it back at its own yields.
// Nothing here dispatches user input or enters an event loop.
#include <functional>
#include <memory>
#include "platform/Types.h"

namespace threading_detail {
extern Int32 yieldCountdown;
void yieldSlow();
}  // namespace threading_detail

// Hands the turn to another cooperative thread when the running slice is used
// up; otherwise costs a decrement. Never dispatches user input. On the
// event-loop side (code in no thread) it lets ready threads run for a slice
// once the event-loop side has had its own, then returns.
inline void YieldToNextThread() {
  if (--threading_detail::yieldCountdown <= 0) [[unlikely]]
    threading_detail::yieldSlow();
}

class Thread {
public:
  // State() values. A thread that waits for its turn counts as Running.
  enum ThreadStates { Running = 0, Waiting = 1, Suspended = 2, Sleeping = 3, NotRunning = 4 };

  Thread();
  // A thread destroyed while its body is under way is ended first: its stack
  // unwinds (ThreadEndException), so what the body holds is released.
  virtual ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Starts the body (OnRun when set, else Event_Run); it first runs at the
  // next turn. A thread whose body has ended may be run again; one whose body
  // is under way raises ThreadAlreadyRunningException.
  void Run();
  // Holds the thread where it stands (at a yield or in a sleep) until Resume.
  void Suspend();
  // Releases a suspended thread (a sleep it was in goes on until its time)
  // and wakes a sleeping one.
  void Resume();
  // Called from inside the thread: gives up the turn for at least ms. With
  // wakeEarly the thread may wake sooner when no other thread is ready.
  void Sleep(Int32 ms, bool wakeEarly = false);
  // Ends the body: ThreadEndException is raised where the thread stands and
  // is caught at its entry. Called from the thread itself, it raises at once.
  void Kill();
  Int32 State() const;

  // Relative share of time: a slice lasts Priority / 5 times the base slice.
  Int32 Priority = 5;
  Int32 StackSize = 0;  // bytes; 0: the default (1 MiB)
  std::function<void(Thread&)> OnRun;

  // The thread whose body is running, or nullptr on the event-loop side. A
  // fiber never runs a nested event loop: modal waits inside one are loops
  // of Sleep.
  static Thread* Current();

  struct Impl;

protected:
  virtual void Event_Run();

private:
  std::unique_ptr<Impl> impl_;
};

// Driven by the event loop of the desktop layer; tests call it directly.
namespace ThreadScheduler {
// Runs ready threads for up to maxMs (at least one turn when one is ready),
// returning early when none is ready or a thread's body ended with an
// exception. Does nothing when called from inside a thread.
void RunSlice(Int32 maxMs);
// True when some thread is ready to run now (sleepers whose time has come
// count).
bool HasReady();
// Microseconds until the earliest sleeping thread wakes, or -1 when none sleeps.
Int64 MicrosUntilNextWake();
// An exception that left a thread's body is kept for the event-loop side;
// this raises the oldest one kept, if any.
void RethrowPending();
bool HasPending();
// True while a thread's body is running (the caller is inside a fiber).
bool InFiber();
// Sleeps the running fiber for ms, also one whose Thread object is gone (so
// Current() is nullptr); does nothing on the event-loop side. The loop of a
// modal wait inside a fiber.
void SleepInFiber(Int32 ms);
// Threads whose body has started and not ended.
Int32 LiveThreads();
// The base slice, 3000 us by default; 0 switches at every yield (tests).
void SetSliceMicros(Int64 us);
Int64 SliceMicros();
// Without an event loop: runs the threads as the loop would, sleeping while
// every thread sleeps, until done() or no thread is left. Raises an exception
// that left a thread's body.
void RunUntil(const std::function<bool()>& done);
}  // namespace ThreadScheduler
