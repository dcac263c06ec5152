#include "platform/FileHandle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace file_detail {
namespace {
String dirOf(const String& path) {
  size_t slash = path.rfind('/');
  if (slash == String::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

String baseOf(const String& path) {
  size_t slash = path.rfind('/');
  return slash == String::npos ? path : path.substr(slash + 1);
}

mode_t currentUmask() {
  mode_t m = umask(022);
  umask(m);
  return m;
}

// The file that a save to path replaces: the target of a symbolic link, so
// that the link stays a link.
String resolveTarget(const String& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char buf[PATH_MAX];
    if (realpath(path.c_str(), buf) != nullptr) return buf;
  }
  return path;
}
}  // namespace

bool WriteAll(int fd, const char* p, size_t n, Int64 offset, Int32& err) {
  while (n > 0) {
    ssize_t w = pwrite(fd, p, n, static_cast<off_t>(offset));
    if (w < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    if (w == 0) {
      err = EIO;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
    offset += w;
  }
  return true;
}

std::unique_ptr<FileHandle> FileHandle::Open(const String& path, OpenMode mode, Int32& err) {
  std::unique_ptr<FileHandle> h(new FileHandle());
  err = 0;
  if (path.empty() || path.find('\0') != String::npos) {
    err = EINVAL;
    return nullptr;
  }
  int flags = O_CLOEXEC;
  switch (mode) {
    case OpenMode::Read:
      // Opening a pipe for reading would wait for its writer.
      flags |= O_RDONLY | O_NONBLOCK;
      h->readable_ = true;
      break;
    case OpenMode::ReadWrite:
      flags |= O_RDWR;
      h->readable_ = h->writable_ = true;
      break;
    case OpenMode::Create:
      flags |= O_RDWR | O_CREAT | O_TRUNC;
      h->readable_ = h->writable_ = true;
      break;
    case OpenMode::CreateAtomic: h->readable_ = h->writable_ = true; break;
  }
  if (mode == OpenMode::CreateAtomic) {
    h->targetPath_ = resolveTarget(path);
    struct stat st;
    mode_t perms = 0666 & ~currentUmask();
    if (stat(h->targetPath_.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) {
        err = EISDIR;
        return nullptr;
      }
      perms = st.st_mode & 07777;
    }
    String tmpl = dirOf(h->targetPath_) + "/." + baseOf(h->targetPath_) + ".tmp-XXXXXX";
    int fd = mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0) {
      err = errno;
      return nullptr;
    }
    fchmod(fd, perms);
    h->fd_ = fd;
    h->tempPath_ = tmpl;
    return h;
  }
  int fd = open(path.c_str(), flags, 0666);
  if (fd < 0) {
    err = errno;
    return nullptr;
  }
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    close(fd);
    err = EISDIR;
    return nullptr;
  }
  // A regular file reads as usual; a pipe or a device never blocks a read:
  // what it does not have at once reads as an error.
  if ((flags & O_NONBLOCK) && S_ISREG(st.st_mode)) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  h->fd_ = fd;
  return h;
}

bool FileHandle::Close(bool commit, Int32& err) {
  err = 0;
  if (fd_ < 0) return true;
  bool ok = true;
  if (Atomic() && commit && fsync(fd_) != 0) {
    err = errno;
    ok = false;
  }
  if (close(fd_) != 0 && ok) {
    err = errno;
    ok = false;
  }
  fd_ = -1;
  if (!Atomic()) return ok;
  if (ok && commit) {
    if (rename(tempPath_.c_str(), targetPath_.c_str()) != 0) {
      err = errno;
      ok = false;
    } else {
      int dfd = open(dirOf(targetPath_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
      }
    }
  }
  if (!ok || !commit) unlink(tempPath_.c_str());
  tempPath_.clear();
  return ok && commit;
}

FileHandle::~FileHandle() {
  Int32 err;
  // An atomic save that was never closed is dropped: the target stays as it was.
  Close(false, err);
}

}  // namespace file_detail
