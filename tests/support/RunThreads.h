#pragma once
// Drives the cooperative threads as the event loop does, for the tests that
// run threads without one.
#include <unistd.h>

#include "platform/Date.h"
#include "platform/Thread.h"

namespace testsupport {

// Runs the ready threads' slices, sleeping until the next wake while none is
// ready, until done() or the time-out; whether done() came.
template <class Pred>
bool RunThreadsUntil(Pred done, int timeoutMs = 20000) {
  const Double end = Microseconds() + timeoutMs * 1000.0;
  while (!done()) {
    if (Microseconds() > end) return false;
    if (ThreadScheduler::HasReady()) {
      ThreadScheduler::RunSlice(5);
    } else {
      const Int64 wait = ThreadScheduler::MicrosUntilNextWake();
      usleep(static_cast<useconds_t>(wait < 0 || wait > 2000 ? 2000 : wait));
    }
  }
  return true;
}

}  // namespace testsupport
