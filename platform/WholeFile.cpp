#include "platform/WholeFile.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>

namespace {
constexpr Int32 kQuietMs = 2000;
constexpr size_t kFirstBytes = size_t{1} << 20;
std::atomic<Int32> g_quietMs{kQuietMs};

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};
}  // namespace

void SetQuietWaitForTesting(Int32 ms) { g_quietMs = ms > 0 ? ms : kQuietMs; }

void WholeFile::Clear() {
  data_.reset();
  size_ = cap_ = 0;
}

WholeFile::Result WholeFile::ReadFrom(const String& path, Int64 maxBytes, Int32& err) {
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
    // A pipe that no writer has opened yet reports nothing here until one
    // does, so a writer that is just starting is waited for.
    pollfd pfd{f.fd, POLLIN, 0};
    const int ready = ::poll(&pfd, 1, g_quietMs.load());
    if (ready < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return Result::Failed;
    }
    const ssize_t got = ::read(f.fd, data_.get() + size_, cap_ - size_);
    if (got > 0) {
      size_ += static_cast<size_t>(got);
      continue;
    }
    if (got == 0) break;  // the end, or a pipe that no writer holds
    if (errno == EINTR) continue;
    if ((errno == EAGAIN || errno == EWOULDBLOCK) && ready > 0) continue;
    // Nothing within the wait while a writer holds the pipe, or a real error.
    err = errno;
    return Result::Failed;
  }
  if (size_ > limit) return Result::TooLarge;
  return Result::Read;
}
