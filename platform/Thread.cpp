// Fibers on Boost.Context's fcontext: a switch is a few register saves, with
// no system call (ucontext's swapcontext changes the signal mask on every
// switch). Each context keeps its own C++ exception state, so a fiber may
// yield inside a catch block.
#include "platform/Thread.h"

#include <cxxabi.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <algorithm>
#include <boost/context/detail/fcontext.hpp>
#include <deque>
#include <exception>
#include <vector>

#include "platform/Exceptions.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#define TELVANE_FIBER_ASAN 1
#endif

namespace fctx = boost::context::detail;

namespace {

constexpr Int32 kIdleCountdown = 1 << 30;
// The clock is read about this often while yields come fast.
constexpr Int64 kCheckMicros = 250;
constexpr Int32 kMaxStride = 256;
// How long event-loop-side code runs between two turns of the threads, and
// how long those turns may take.
constexpr Int64 kMainSliceMicros = 5000;
constexpr Int32 kThreadShareMillis = 3;
#if defined(TELVANE_FIBER_ASAN)
constexpr size_t kDefaultStack = 4 << 20;
#else
constexpr size_t kDefaultStack = 1 << 20;
#endif
constexpr size_t kMinStack = 64 << 10;

Int64 nowMicros() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<Int64>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// The C++ run time's per-thread exception state (libstdc++ layout).
struct EhGlobals {
  void* caughtExceptions;
  unsigned int uncaughtExceptions;
};

EhGlobals* ehGlobals() { return reinterpret_cast<EhGlobals*>(abi::__cxa_get_globals()); }

struct Context {
  fctx::fcontext_t fc = nullptr;
  EhGlobals eh{nullptr, 0};
  const void* stackBottom = nullptr;
  size_t stackSize = 0;
  void* fakeStack = nullptr;
};

// Jumps from the running context into `to`; returns, in `from`, when some
// context jumps back, and gives that context.
Context* jumpTo(Context& from, Context& to) {
  EhGlobals* g = ehGlobals();
  from.eh = *g;
  *g = to.eh;
#if defined(TELVANE_FIBER_ASAN)
  __sanitizer_start_switch_fiber(&from.fakeStack, to.stackBottom, to.stackSize);
#endif
  fctx::transfer_t t = fctx::jump_fcontext(to.fc, &from);
  auto* jumper = static_cast<Context*>(t.data);
  jumper->fc = t.fctx;
#if defined(TELVANE_FIBER_ASAN)
  __sanitizer_finish_switch_fiber(from.fakeStack, &jumper->stackBottom, &jumper->stackSize);
#endif
  return jumper;
}

}  // namespace

struct Thread::Impl {
  enum class S { Idle, Ready, Running, Sleeping, Suspended, Done };

  Thread* owner = nullptr;
  S state = S::Idle;
  Context ctx;
  Context* resumer = nullptr;
  bool entered = false;
  void* stackBase = nullptr;
  size_t stackBytes = 0;
  Int64 wakeAt = 0;
  bool wakeEarly = false;
  bool sleepAfterResume = false;  // suspended in a sleep that has time left
  bool killRequested = false;
  bool suspendRequested = false;
  Int64 sliceEnd = 0;
  std::function<void(Thread&)> body;
  std::exception_ptr error;

  bool alive() const { return state != S::Idle && state != S::Done; }
  void freeStack();
  // The body, with every exception caught: a thread's end never leaves its fiber.
  static void runBody(Impl* self);
  ~Impl() { freeStack(); }
};

namespace {

struct Scheduler {
  std::deque<Thread::Impl*> ready;
  std::vector<Thread::Impl*> sleepers;
  std::vector<Thread::Impl*> alive;
  Thread::Impl* current = nullptr;
  Context mainCtx;
  bool inSlice = false;
  Int64 sliceMicros = 3000;
  Int64 mainSliceStart = 0;
  Int32 stride = 1;
  Int64 lastCheck = 0;
  std::deque<std::exception_ptr> pending;
};

// Never destroyed: threads may outlive every static object.
Scheduler& sched() {
  static Scheduler* s = new Scheduler();
  return *s;
}

void eraseFrom(std::vector<Thread::Impl*>& v, Thread::Impl* t) { v.erase(std::remove(v.begin(), v.end(), t), v.end()); }

void unschedule(Thread::Impl* t) {
  Scheduler& s = sched();
  s.ready.erase(std::remove(s.ready.begin(), s.ready.end(), t), s.ready.end());
  eraseFrom(s.sleepers, t);
}

// After a switch the next yield checks the clock; the stride grows again from 1.
void armCountdown() {
  sched().stride = 1;
  sched().lastCheck = 0;
  threading_detail::yieldCountdown = 1;
}

Int64 sliceFor(const Thread::Impl* t) {
  const Int64 base = sched().sliceMicros;
  const Int32 prio = t->owner ? std::clamp(t->owner->Priority, 1, 20) : 5;
  return base * prio / 5;
}

// now < 0: read the clock only when someone sleeps.
void wakeSleepers(Int64 now = -1) {
  Scheduler& s = sched();
  if (s.sleepers.empty()) return;
  if (now < 0) now = nowMicros();
  std::vector<Thread::Impl*> due;
  for (Thread::Impl* t : s.sleepers)
    if (t->wakeAt <= now) due.push_back(t);
  if (due.empty() && s.ready.empty()) {
    for (Thread::Impl* t : s.sleepers)
      if (t->wakeEarly && (due.empty() || t->wakeAt < due.front()->wakeAt)) due.assign(1, t);
  }
  std::stable_sort(due.begin(), due.end(), [](auto* a, auto* b) { return a->wakeAt < b->wakeAt; });
  for (Thread::Impl* t : due) {
    eraseFrom(s.sleepers, t);
    t->state = Thread::Impl::S::Ready;
    s.ready.push_back(t);
  }
}

[[noreturn]] void finish(Thread::Impl* self) {
  Context& to = *self->resumer;
  *ehGlobals() = to.eh;
#if defined(TELVANE_FIBER_ASAN)
  // No fake stack to keep: this fiber never runs again.
  __sanitizer_start_switch_fiber(nullptr, to.stackBottom, to.stackSize);
#endif
  fctx::jump_fcontext(to.fc, &self->ctx);
  __builtin_unreachable();
}

void fiberEntry(fctx::transfer_t t) {
  auto* jumper = static_cast<Context*>(t.data);
  jumper->fc = t.fctx;
#if defined(TELVANE_FIBER_ASAN)
  __sanitizer_finish_switch_fiber(nullptr, &jumper->stackBottom, &jumper->stackSize);
#endif
  Thread::Impl* self = sched().current;
  self->resumer = jumper;
  armCountdown();
  if (!self->killRequested) Thread::Impl::runBody(self);
  self->body = nullptr;
  self->state = Thread::Impl::S::Done;
  finish(self);
}

// Gives the running fiber's turn back to whoever resumed it.
void switchOut(Thread::Impl* self) {
  self->resumer = jumpTo(self->ctx, *self->resumer);
  armCountdown();
  if (self->killRequested && std::uncaught_exceptions() == 0) throw ThreadEndException();
}

// Runs t from where it stands until it gives its turn back.
void enter(Thread::Impl* t) {
  Scheduler& s = sched();
  Thread::Impl* prev = s.current;
  Context& from = prev ? prev->ctx : s.mainCtx;
  if (!t->entered) {
    t->entered = true;
    t->ctx.fc = fctx::make_fcontext(static_cast<char*>(t->stackBase) + t->stackBytes,
                                    static_cast<size_t>(t->ctx.stackSize), fiberEntry);
  }
  t->state = Thread::Impl::S::Running;
  s.current = t;
  jumpTo(from, t->ctx);
  s.current = prev;
  armCountdown();
}

// Files a thread that has just given its turn back.
void park(Thread::Impl* t) {
  Scheduler& s = sched();
  using S = Thread::Impl::S;
  switch (t->state) {
    case S::Ready: s.ready.push_back(t); break;
    case S::Sleeping: s.sleepers.push_back(t); break;
    case S::Done:
      eraseFrom(s.alive, t);
      if (t->error) s.pending.push_back(std::move(t->error));
      t->error = nullptr;
      t->freeStack();
      t->entered = false;
      // A thread object destroyed while its fiber ran: nothing else owns it.
      if (!t->owner) delete t;
      break;
    default: break;
  }
}

// Ends a thread that is neither running nor current: one never entered is
// done at once; one that was is entered, so that its stack unwinds. Returns
// whether it is still alive (it caught the end and went on).
bool endStopped(Thread::Impl* t) {
  unschedule(t);
  if (!t->entered) {
    t->state = Thread::Impl::S::Done;
    return false;
  }
  enter(t);
  return t->alive();
}

}  // namespace

void Thread::Impl::runBody(Impl* self) {
  try {
    if (self->owner) {
      if (self->body) self->body(*self->owner);
      else self->owner->Event_Run();
    }
  } catch (const ThreadEndException&) {
  } catch (...) {
    self->error = std::current_exception();
  }
}

void Thread::Impl::freeStack() {
  if (!stackBase) return;
#if defined(TELVANE_FIBER_ASAN)
  __asan_unpoison_memory_region(stackBase, stackBytes);
#endif
  munmap(stackBase, stackBytes);
  stackBase = nullptr;
  stackBytes = 0;
}

namespace threading_detail {
Int32 yieldCountdown = kIdleCountdown;

void yieldSlow() {
  Scheduler& s = sched();
  if (s.alive.empty()) {
    yieldCountdown = kIdleCountdown;
    return;
  }
  const Int64 now = nowMicros();
  if (s.sliceMicros == 0) {
    s.stride = 1;
  } else {
    const Int64 dt = now - s.lastCheck;
    if (dt < kCheckMicros / 2) s.stride = std::min(s.stride * 2, kMaxStride);
    else if (dt > kCheckMicros * 2) s.stride = static_cast<Int32>(std::max<Int64>(1, s.stride * kCheckMicros / dt));
  }
  s.lastCheck = now;
  yieldCountdown = s.stride;

  if (Thread::Impl* self = s.current) {
    if (self->killRequested && std::uncaught_exceptions() == 0) throw ThreadEndException();
    if (self->suspendRequested) {
      self->suspendRequested = false;
      self->state = Thread::Impl::S::Suspended;
      switchOut(self);
      return;
    }
    if (now < self->sliceEnd) return;
    self->state = Thread::Impl::S::Ready;
    switchOut(self);
    return;
  }
  if (s.inSlice || now - s.mainSliceStart < kMainSliceMicros) return;
  wakeSleepers(now);
  if (!s.ready.empty()) ThreadScheduler::RunSlice(kThreadShareMillis);
  s.mainSliceStart = nowMicros();
}
}  // namespace threading_detail

Thread::Thread() : impl_(std::make_unique<Impl>()) { impl_->owner = this; }

Thread::~Thread() {
  Impl* t = impl_.get();
  if (!t->alive()) return;
  Scheduler& s = sched();
  t->killRequested = true;
  if (s.current == t || t->state == Impl::S::Running) {
    // Its stack is in use (it is running, or it resumed the running one): it
    // ends at its next yield, and frees itself then.
    t->owner = nullptr;
    impl_.release();
    return;
  }
  if (endStopped(t)) {
    // It caught the end and went on: it ends at a later yield, on its own.
    t->owner = nullptr;
    park(t);
    impl_.release();
    return;
  }
  park(t);
}

void Thread::Event_Run() {}

void Thread::Run() {
  Impl* t = impl_.get();
  if (t->alive()) throw ThreadAlreadyRunningException("The thread is already running.");
  size_t usable = StackSize > 0 ? std::max<size_t>(static_cast<size_t>(StackSize), kMinStack) : kDefaultStack;
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  usable = (usable + page - 1) / page * page;
  const size_t total = usable + page;
  void* base =
      mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
  if (base == MAP_FAILED) throw OutOfMemoryException("No memory for a thread's stack.");
  mprotect(base, page, PROT_NONE);  // a guard page below the stack
  t->freeStack();
  t->stackBase = base;
  t->stackBytes = total;
  t->ctx = Context{};
  t->ctx.stackBottom = static_cast<char*>(base) + page;
  t->ctx.stackSize = usable;
  t->entered = false;
  t->killRequested = t->suspendRequested = t->sleepAfterResume = false;
  t->error = nullptr;
  t->body = OnRun;
  t->state = Impl::S::Ready;
  Scheduler& s = sched();
  s.alive.push_back(t);
  s.ready.push_back(t);
  armCountdown();
}

void Thread::Suspend() {
  Impl* t = impl_.get();
  Scheduler& s = sched();
  switch (t->state) {
    case Impl::S::Running:
      if (s.current == t) {
        t->state = Impl::S::Suspended;
        switchOut(t);
      } else {
        t->suspendRequested = true;  // it resumed the running thread; it stops at its next yield
      }
      break;
    case Impl::S::Ready:
      unschedule(t);
      t->state = Impl::S::Suspended;
      break;
    case Impl::S::Sleeping:
      unschedule(t);
      t->sleepAfterResume = true;
      t->state = Impl::S::Suspended;
      break;
    default: break;
  }
}

void Thread::Resume() {
  Impl* t = impl_.get();
  Scheduler& s = sched();
  t->suspendRequested = false;
  if (t->state == Impl::S::Suspended) {
    if (t->sleepAfterResume && t->wakeAt > nowMicros()) {
      t->state = Impl::S::Sleeping;
      s.sleepers.push_back(t);
    } else {
      t->state = Impl::S::Ready;
      s.ready.push_back(t);
    }
    t->sleepAfterResume = false;
    armCountdown();
  } else if (t->state == Impl::S::Sleeping) {
    unschedule(t);
    t->state = Impl::S::Ready;
    s.ready.push_back(t);
    armCountdown();
  }
}

namespace {
void sleepRunning(Thread::Impl* t, Int32 ms, bool wakeEarly) {
  t->wakeAt = nowMicros() + static_cast<Int64>(std::max(ms, 0)) * 1000;
  t->wakeEarly = wakeEarly;
  t->state = Thread::Impl::S::Sleeping;
  switchOut(t);
}
}  // namespace

void Thread::Sleep(Int32 ms, bool wakeEarly) {
  Impl* t = impl_.get();
  Scheduler& s = sched();
  const Int64 wake = nowMicros() + static_cast<Int64>(std::max(ms, 0)) * 1000;
  t->wakeEarly = wakeEarly;
  switch (t->state) {
    case Impl::S::Running:
      if (s.current == t) sleepRunning(t, ms, wakeEarly);
      break;
    case Impl::S::Ready:
      unschedule(t);
      t->wakeAt = wake;
      t->state = Impl::S::Sleeping;
      s.sleepers.push_back(t);
      break;
    case Impl::S::Sleeping: t->wakeAt = wake; break;
    case Impl::S::Suspended:
      t->wakeAt = wake;
      t->sleepAfterResume = true;
      break;
    default: break;
  }
}

void Thread::Kill() {
  Impl* t = impl_.get();
  if (!t->alive()) return;
  Scheduler& s = sched();
  if (s.current == t) throw ThreadEndException();
  t->killRequested = true;
  if (t->state == Impl::S::Running) return;  // it resumed the running thread: it ends at its next yield
  endStopped(t);
  park(t);
}

Int32 Thread::State() const {
  switch (impl_->state) {
    case Impl::S::Ready:
    case Impl::S::Running: return Running;
    case Impl::S::Sleeping: return Sleeping;
    case Impl::S::Suspended: return Suspended;
    default: return NotRunning;
  }
}

Thread* Thread::Current() {
  Impl* t = sched().current;
  return t ? t->owner : nullptr;
}

namespace ThreadScheduler {
void RunSlice(Int32 maxMs) {
  Scheduler& s = sched();
  if (s.current || s.inSlice) return;
  s.inSlice = true;
  const Int64 start = nowMicros();
  const Int64 deadline = start + static_cast<Int64>(std::max(maxMs, 0)) * 1000;
  wakeSleepers(start);
  bool first = true;
  while (!s.ready.empty()) {
    const Int64 t0 = nowMicros();
    if (!first && t0 >= deadline) break;
    first = false;
    Thread::Impl* t = s.ready.front();
    s.ready.pop_front();
    t->sliceEnd = std::min(t0 + sliceFor(t), std::max(deadline, t0));
    enter(t);
    park(t);
    if (!s.pending.empty()) break;
    wakeSleepers();
  }
  s.inSlice = false;
  s.mainSliceStart = nowMicros();
}

bool HasReady() {
  wakeSleepers();
  return !sched().ready.empty();
}

Int64 MicrosUntilNextWake() {
  Scheduler& s = sched();
  if (s.sleepers.empty()) return -1;
  Int64 wake = s.sleepers.front()->wakeAt;
  for (Thread::Impl* t : s.sleepers) wake = std::min(wake, t->wakeAt);
  return std::max<Int64>(0, wake - nowMicros());
}

void RethrowPending() {
  Scheduler& s = sched();
  if (s.pending.empty()) return;
  std::exception_ptr e = std::move(s.pending.front());
  s.pending.pop_front();
  std::rethrow_exception(e);
}

bool HasPending() { return !sched().pending.empty(); }

void RunUntil(const std::function<bool()>& done) {
  while (!done()) {
    if (HasReady()) {
      RunSlice(50);
      RethrowPending();
      continue;
    }
    const Int64 wait = MicrosUntilNextWake();
    if (wait < 0 && LiveThreads() == 0) break;
    usleep(static_cast<useconds_t>(std::clamp<Int64>(wait, 100, 10000)));
  }
}

void SleepInFiber(Int32 ms) {
  if (Thread::Impl* t = sched().current) sleepRunning(t, ms, false);
}
bool InFiber() { return sched().current != nullptr; }
Int32 LiveThreads() { return static_cast<Int32>(sched().alive.size()); }
void SetSliceMicros(Int64 us) { sched().sliceMicros = std::max<Int64>(us, 0); }
Int64 SliceMicros() { return sched().sliceMicros; }
}  // namespace ThreadScheduler
