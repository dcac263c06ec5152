#include "platform/Workers.h"

#include "platform/Thread.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace workers {
namespace {
std::atomic<Int32> g_count{0};

// What the threads of one ForEach share.
struct Run {
  const std::function<void(size_t, size_t)>* task = nullptr;
  size_t n = 0;
  std::atomic<size_t> next{0};
  std::atomic<bool> stop{false};
  std::mutex m;
  std::condition_variable done;
  size_t running = 0;
  std::exception_ptr error;

  void Work(size_t worker) {
    for (;;) {
      const size_t i = next.fetch_add(1);
      if (i >= n || stop.load(std::memory_order_relaxed)) break;
      try {
        (*task)(i, worker);
      } catch (...) {
        std::lock_guard<std::mutex> lock(m);
        if (!error) error = std::current_exception();
        stop = true;
      }
    }
  }
};
}  // namespace

Int32 Count() {
  const Int32 set = g_count.load();
  if (set > 0) return set;
  return static_cast<Int32>(std::max(1u, std::thread::hardware_concurrency()));
}

void SetCount(Int32 n) { g_count = std::max(n, 0); }

void ForEach(size_t n, const std::function<void(size_t, size_t)>& task) {
  if (n == 0) return;
  Run run;
  run.task = &task;
  run.n = n;
  const size_t want = std::min<size_t>(static_cast<size_t>(Count()), n);
  std::vector<std::thread> threads;
  threads.reserve(want);
  for (size_t k = 0; k < want; ++k) {
    try {
      {
        std::lock_guard<std::mutex> lock(run.m);
        ++run.running;
      }
      threads.emplace_back([&run, k] {
        run.Work(k);
        std::lock_guard<std::mutex> lock(run.m);
        if (--run.running == 0) run.done.notify_all();
      });
    } catch (...) {
      // No further thread: those started, or this one, do the work.
      std::lock_guard<std::mutex> lock(run.m);
      --run.running;
      break;
    }
  }
  if (threads.empty()) {
    run.Work(0);
  } else {
    try {
      std::unique_lock<std::mutex> lock(run.m);
      while (run.running > 0) {
        run.done.wait_for(lock, std::chrono::microseconds(250));
        if (run.running == 0) break;
        lock.unlock();
        YieldToNextThread();
        lock.lock();
      }
    } catch (...) {
      // The caller's turn ended at a yield: the work stops, its threads end first.
      run.stop = true;
      for (auto& t : threads) t.join();
      throw;
    }
  }
  for (auto& t : threads) t.join();
  if (run.error) std::rethrow_exception(run.error);
}

}  // namespace workers
