#include "platform/Workers.h"

#include "platform/Thread.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace workers {
namespace {
std::atomic<Int32> g_count{0};
thread_local bool t_isWorker = false;
// Set while this thread waits for a job: a cooperative thread that runs at
// one of its yields and asks for workers does its work alone.
thread_local bool t_waiting = false;

// One ForEach: what its threads share.
struct Job {
  const std::function<void(size_t, size_t)>* task = nullptr;
  size_t n = 0;
  size_t threads = 0;  // workers 0 to threads - 1 take part
  std::atomic<size_t> next{0};
  std::atomic<bool> stop{false};
  std::exception_ptr error;  // under the pool's lock

  void Work(size_t worker, std::mutex& m) {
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

// Threads that wait for jobs between two ForEach calls, so that a call costs
// a wake-up, not the start of every thread.
class Pool {
public:
  ~Pool() {
    {
      std::lock_guard<std::mutex> lock(m_);
      quit_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
  }

  // Runs the job on `want` workers, the caller yielding until it is done.
  void Run(Job& job, size_t want) {
    std::lock_guard<std::mutex> one(busy_);
    {
      std::lock_guard<std::mutex> lock(m_);
      while (threads_.size() < want) {
        const size_t id = threads_.size();
        try {
          threads_.emplace_back([this, id] { Serve(id); });
        } catch (...) {
          break;  // no further thread: fewer workers do the work
        }
      }
      job.threads = std::min(want, threads_.size());
      if (job.threads > 0) {
        job_ = &job;
        running_ = job.threads;
        ++generation_;
      }
    }
    if (job.threads == 0) {
      job.Work(0, m_);
      return;
    }
    wake_.notify_all();
    struct Waiting {
      Waiting() { t_waiting = true; }
      ~Waiting() { t_waiting = false; }
    } waiting;
    try {
      std::unique_lock<std::mutex> lock(m_);
      while (running_ > 0) {
        done_.wait_for(lock, std::chrono::microseconds(250));
        if (running_ == 0) break;
        lock.unlock();
        YieldToNextThread();
        lock.lock();
      }
      job_ = nullptr;
    } catch (...) {
      // The caller's turn ended at a yield: the work stops, and ends first.
      job.stop = true;
      std::unique_lock<std::mutex> lock(m_);
      done_.wait(lock, [&] { return running_ == 0; });
      job_ = nullptr;
      throw;
    }
  }

  std::mutex& Lock() { return m_; }

private:
  void Serve(size_t id) {
    t_isWorker = true;
    UInt64 seen = 0;
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
      wake_.wait(lock, [&] { return quit_ || (generation_ != seen && job_ && id < job_->threads); });
      if (quit_) return;
      seen = generation_;
      Job* job = job_;
      lock.unlock();
      job->Work(id, m_);
      lock.lock();
      if (--running_ == 0) done_.notify_all();
    }
  }

  std::mutex busy_;  // one job at a time
  std::mutex m_;
  std::condition_variable wake_, done_;
  std::vector<std::thread> threads_;
  Job* job_ = nullptr;
  UInt64 generation_ = 0;
  size_t running_ = 0;
  bool quit_ = false;
};

Pool& ThePool() {
  static Pool pool;
  return pool;
}
}  // namespace

Int32 Count() {
  const Int32 set = g_count.load();
  if (set > 0) return set;
  return static_cast<Int32>(std::max(1u, std::thread::hardware_concurrency()));
}

void SetCount(Int32 n) { g_count = std::max(n, 0); }

void ForEach(size_t n, const std::function<void(size_t, size_t)>& task) {
  if (n == 0) return;
  Job job;
  job.task = &task;
  job.n = n;
  if (t_isWorker || t_waiting) {
    // A task, or a cooperative thread that runs while workers work, does it
    // alone.
    std::mutex m;
    job.Work(0, m);
  } else {
    ThePool().Run(job, std::min<size_t>(static_cast<size_t>(Count()), n));
  }
  if (job.error) std::rethrow_exception(job.error);
}

}  // namespace workers
