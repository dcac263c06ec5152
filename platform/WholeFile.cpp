#include "platform/WholeFile.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>

namespace {
using Clock = std::chrono::steady_clock;
using Ms = std::chrono::milliseconds;

constexpr Int32 kQuietMs = 2000;
constexpr Int32 kDeadlineMs = 10000;
constexpr Ms kBetween{25};
constexpr size_t kFirstBytes = size_t{1} << 20;
// A device fills any buffer at once; smaller reads keep the deadline and the
// calls of between() on time.
constexpr size_t kMostPerRead = size_t{8} << 20;
std::atomic<Int32> g_quietMs{kQuietMs};
std::atomic<Int32> g_deadlineMs{kDeadlineMs};

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};
}  // namespace

void SetQuietWaitForTesting(Int32 ms) { g_quietMs = ms > 0 ? ms : kQuietMs; }

Int32 ReadDeadlineMs() { return g_deadlineMs.load(); }

void SetReadDeadlineForTesting(Int32 ms) { g_deadlineMs = ms > 0 ? ms : kDeadlineMs; }

void WholeFile::Clear() {
  data_.reset();
  size_ = cap_ = 0;
}

WholeFile::Result WholeFile::ReadFrom(const String& path, Int64 maxBytes, Int32& err,
                                      const std::function<bool()>& between) {
  Clear();
  err = 0;
  if (path.empty() || path.find('\0') != String::npos) {
    err = EINVAL;
    return Result::Failed;
  }
  // Without O_NONBLOCK, opening a pipe waits until a writer opens it.
  Fd f;
  f.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (f.fd < 0) {
    err = errno;
    return Result::Failed;
  }
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) {
    err = errno;
    return Result::Failed;
  }
  if (S_ISDIR(st.st_mode)) {
    err = EISDIR;
    return Result::Failed;
  }
  const size_t limit = static_cast<size_t>(std::max<Int64>(maxBytes, 0));
  const Ms quiet{g_quietMs.load()};
  const Clock::time_point deadline = Clock::now() + Ms{g_deadlineMs.load()};
  // The quiet wait counts from the last bytes read.
  Clock::time_point lastBytes = Clock::now(), lastCall = lastBytes;
  for (;;) {
    if (size_ == cap_) {
      // One byte past the limit tells a file of exactly the limit from a longer one.
      if (cap_ > limit) return Result::TooLarge;
      const size_t want = std::min(limit + 1, std::max(kFirstBytes, cap_ * 2));
      // realloc moves a large block by remapping it: growing never needs
      // twice the memory.
      char* p = static_cast<char*>(std::realloc(data_.get(), want));
      if (!p) return Result::TooLarge;
      (void)data_.release();
      data_.reset(p);
      cap_ = want;
    }
    Clock::time_point now = Clock::now();
    if (between && now - lastCall >= kBetween) {
      if (!between()) return Result::Stopped;
      lastCall = now = Clock::now();
    }
    if (now >= deadline) return Result::TimedOut;
    Clock::time_point until = std::min(lastBytes + quiet, deadline);
    if (between) until = std::min(until, lastCall + kBetween);
    const auto wait = std::chrono::ceil<Ms>(std::max(until - now, Clock::duration::zero()));
    // A pipe that no writer has opened yet reports nothing here until one
    // does, so a writer that is just starting is waited for.
    pollfd pfd{f.fd, POLLIN, 0};
    const int ready = ::poll(&pfd, 1, static_cast<int>(wait.count()));
    if (ready < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return Result::Failed;
    }
    const ssize_t got = ::read(f.fd, data_.get() + size_, std::min(cap_ - size_, kMostPerRead));
    if (got > 0) {
      size_ += static_cast<size_t>(got);
      lastBytes = Clock::now();
      continue;
    }
    const int why = errno;
    const bool quietOver = Clock::now() >= lastBytes + quiet;
    // The end, or a pipe that no writer holds: one that never had a writer
    // reports nothing and is waited for until the quiet wait is over.
    if (got == 0 && (ready > 0 || quietOver)) break;
    if (got == 0 || why == EINTR) continue;
    if ((why == EAGAIN || why == EWOULDBLOCK) && (ready > 0 || !quietOver)) continue;
    // Nothing within the wait while a writer holds the pipe, or a real error.
    err = why;
    return Result::Failed;
  }
  if (size_ > limit) return Result::TooLarge;
  return Result::Read;
}
