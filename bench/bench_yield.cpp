// The cost of the yield that the program's loops call once per pass: one that
// does not switch (no thread, a sleeping thread, inside a thread whose slice
// has time left) and one that switches to the scheduler and back.
#include <benchmark/benchmark.h>

#include "platform/Thread.h"

namespace {
struct Slice {
  explicit Slice(Int64 us) : old(ThreadScheduler::SliceMicros()) { ThreadScheduler::SetSliceMicros(us); }
  ~Slice() { ThreadScheduler::SetSliceMicros(old); }
  Int64 old;
};

// Runs the benchmark loop inside a fiber, as the playback thread's loop runs.
void inFiber(benchmark::State& state) {
  Thread t;
  t.OnRun = [&](Thread&) {
    for (auto _ : state) YieldToNextThread();
  };
  t.Run();
  while (t.State() != Thread::NotRunning) ThreadScheduler::RunSlice(600000);
}
}  // namespace

static void BM_YieldNoThreads(benchmark::State& state) {
  for (auto _ : state) YieldToNextThread();
}
BENCHMARK(BM_YieldNoThreads);

// An import on the event-loop side while the playback thread sleeps.
static void BM_YieldWithSleepingThread(benchmark::State& state) {
  Thread sleeper;
  sleeper.OnRun = [](Thread& self) { self.Sleep(3600 * 1000); };
  sleeper.Run();
  ThreadScheduler::RunSlice(1);
  for (auto _ : state) YieldToNextThread();
  sleeper.Kill();
}
BENCHMARK(BM_YieldWithSleepingThread);

static void BM_YieldInThreadNoSwitch(benchmark::State& state) {
  Slice longSlice(3600LL * 1000000);
  inFiber(state);
}
BENCHMARK(BM_YieldInThreadNoSwitch);

// Every yield switches: into the scheduler and back into the thread.
static void BM_YieldSwitch(benchmark::State& state) {
  Slice every(0);
  inFiber(state);
}
BENCHMARK(BM_YieldSwitch);

// Ten million yields, the per-line yield of a ten-million-line import.
static void BM_TenMillionYields(benchmark::State& state) {
  Thread sleeper;
  sleeper.OnRun = [](Thread& self) { self.Sleep(3600 * 1000); };
  sleeper.Run();
  ThreadScheduler::RunSlice(1);
  for (auto _ : state)
    for (int i = 0; i < 10000000; ++i) YieldToNextThread();
  sleeper.Kill();
}
BENCHMARK(BM_TenMillionYields)->Unit(benchmark::kMillisecond);
