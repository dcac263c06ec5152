#include "platform/FileSlices.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

std::unique_ptr<FileSlices> FileSlices::Open(const String& path, Int32& err) {
  err = 0;
  if (path.find('\0') != String::npos) {
    err = EINVAL;
    return nullptr;
  }
  // Told apart before it is opened: opening a pipe would wait for its writer.
  struct stat before {};
  if (::stat(path.c_str(), &before) != 0) {
    err = errno;
    return nullptr;
  }
  if (!S_ISREG(before.st_mode)) {
    err = EINVAL;
    return nullptr;
  }
  // Without waiting: the file may have become a pipe since.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    err = errno;
    return nullptr;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    err = errno ? errno : EINVAL;
    ::close(fd);
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::unique_ptr<FileSlices> f(new FileSlices);
  f->fd_ = fd;
  f->size_ = static_cast<Int64>(st.st_size);
  return f;
}

FileSlices::~FileSlices() {
  if (fd_ >= 0) ::close(fd_);
}

bool FileSlices::Read(Int64 offset, char* out, size_t n) const {
  while (n > 0) {
    const ssize_t got = ::pread(fd_, out, n, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;  // an error, or the end of a file that shrank
    out += got;
    offset += got;
    n -= static_cast<size_t>(got);
  }
  return true;
}

Int64 FileSlices::SizeNow() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return -1;
  return static_cast<Int64>(st.st_size);
}
