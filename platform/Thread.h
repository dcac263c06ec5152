#pragma once
// Cooperative threads: fibers on the GUI thread. A thread runs only when the
// event loop or a yield hands it the turn, and gives it back at its own yields.
#include "platform/Types.h"
#include <functional>
#include <memory>

namespace threading_detail {
extern Int32 yieldCountdown;
void yieldSlow();
}  // namespace threading_detail

// Hands the turn to another cooperative thread when the running slice is used
// up; otherwise costs a decrement. Never dispatches user input.
inline void YieldToNextThread() {
  if (--threading_detail::yieldCountdown <= 0) [[unlikely]]
    threading_detail::yieldSlow();
}

class Thread {
public:
  enum ThreadStates { Running = 0, Waiting = 1, Suspended = 2, Sleeping = 3, NotRunning = 4 };

  Thread();
  virtual ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Starts the thread's body (Event_Run, or OnRun when set).
  void Run();
  void Suspend();
  void Resume();
  // Called from inside the thread: gives up the turn for at least ms.
  void Sleep(Int32 ms, bool wakeEarly = false);
  void Kill();
  Int32 State() const;

  Int32 Priority = 5;
  Int32 StackSize = 0;  // 0: the default
  std::function<void(Thread&)> OnRun;

  // The thread whose body is running, or nullptr on the event-loop side.
  static Thread* Current();

protected:
  virtual void Event_Run();

public:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Driven by the event loop of the desktop layer.
namespace ThreadScheduler {
// Runs ready threads for up to maxMs, returning when none is ready.
void RunSlice(Int32 maxMs);
// True when some thread is ready to run now.
bool HasReady();
// Microseconds until the earliest sleeping thread wakes, or -1 when none sleeps.
Int64 MicrosUntilNextWake();
// An exception that left a thread's body, raised again on the event-loop side
// by the caller of RunSlice: rethrows it if one is pending.
void RethrowPending();
}  // namespace ThreadScheduler
