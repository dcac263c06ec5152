#include "platform/FileHandle.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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

// 0 when a save may replace what is at target (nothing, or a regular file
// that its owner may write), else why not. The owner's write bit decides, not
// access(): root may write anything, yet a file its owner locked is kept.
int replaceable(const String& target, mode_t* perms) {
  struct stat st;
  if (lstat(target.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  // A device, a pipe or a socket is never replaced by a file.
  if (!S_ISREG(st.st_mode)) return EINVAL;
  if (!(st.st_mode & S_IWUSR)) return EACCES;
  if (perms) *perms = st.st_mode & 07777;
  return 0;
}

// The temporary files of saves to the file `base` in dir: "." base ".tmp-"
// and six letters or digits.
bool isTemporaryOf(std::string_view name, std::string_view base) {
  constexpr std::string_view kMid = ".tmp-";
  if (name.size() != 1 + base.size() + kMid.size() + 6 || name[0] != '.') return false;
  if (name.substr(1, base.size()) != base || name.substr(1 + base.size(), kMid.size()) != kMid) return false;
  for (char c : name.substr(name.size() - 6))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  return true;
}

// Removes what saves of base that were killed midway left in dir. A save in
// progress holds a lock on its temporary file, so only the files of saves
// that ended without closing are removed.
void removeStaleTemporaries(const String& dir, const String& base) {
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  const int dfd = dirfd(d);
  while (const dirent* e = readdir(d)) {
    const char* name = e->d_name;
    if (!isTemporaryOf(name, base)) continue;
    int fd = openat(dfd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == EACCES) fd = openat(dfd, name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat held, now;
    if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        fstatat(dfd, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == held.st_dev && now.st_ino == held.st_ino)
      unlinkat(dfd, name, 0);
    close(fd);
  }
  closedir(d);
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
    mode_t perms = 0666 & ~currentUmask();
    if (int why = replaceable(h->targetPath_, &perms)) {
      err = why;
      return nullptr;
    }
    const String dir = dirOf(h->targetPath_), base = baseOf(h->targetPath_);
    removeStaleTemporaries(dir, base);
    String tmpl = dir + "/." + base + ".tmp-XXXXXX";
    int fd = mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0) {
      err = errno;
      return nullptr;
    }
    // Held until the save ends: a later save leaves this file alone.
    flock(fd, LOCK_EX | LOCK_NB);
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
  bool renamed = false;
  if (Atomic() && ok && commit) {
    // Checked again: what is there now may have changed since the save began.
    // Renamed while the file is still open, so its lock is held throughout.
    if (int why = replaceable(targetPath_, nullptr)) {
      err = why;
      ok = false;
    } else if (rename(tempPath_.c_str(), targetPath_.c_str()) != 0) {
      err = errno;
      ok = false;
    } else {
      renamed = true;
    }
  }
  // Once renamed, the synced file is in place whatever closing says.
  if (close(fd_) != 0 && ok && !renamed) {
    err = errno;
    ok = false;
  }
  fd_ = -1;
  if (!Atomic()) return ok;
  if (renamed) {
    int dfd = open(dirOf(targetPath_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      fsync(dfd);
      close(dfd);
    }
  } else {
    unlink(tempPath_.c_str());
  }
  tempPath_.clear();
  return ok && commit;
}

FileHandle::~FileHandle() {
  Int32 err;
  // An atomic save that was never closed is dropped: the target stays as it was.
  Close(false, err);
}

}  // namespace file_detail
