#include "platform/MacFileInfo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

String MacType(const FolderItem&) { return {}; }
String MacCreator(const FolderItem&) { return {}; }
Int64 ResourceForkLength(const FolderItem&) { return 0; }

Int32 ReadUnixMode(std::string_view path, UInt16& mode) {
  const String p(path);
  struct stat st;
  if (p.find('\0') != String::npos) return -EINVAL;
  if (lstat(p.c_str(), &st) != 0) return -errno;
  mode = static_cast<UInt16>(st.st_mode & 0xFFFF);
  return 0;
}

Int32 WriteUnixMode(std::string_view path, UInt16 mode) {
  const String p(path);
  struct stat st;
  if (p.find('\0') != String::npos) return -EINVAL;
  if (lstat(p.c_str(), &st) != 0) return -errno;
  if (S_ISLNK(st.st_mode)) return -ELOOP;
  // AT_SYMLINK_NOFOLLOW also closes the gap between the test and the change.
  if (fchmodat(AT_FDCWD, p.c_str(), mode & 07777, AT_SYMLINK_NOFOLLOW) == 0) return 0;
  if (errno != EOPNOTSUPP) return -errno;
  // Without /proc the C library cannot change a mode without following: a
  // descriptor opened with O_NOFOLLOW can.
  const int fd = open(p.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -errno;
  const int r = fchmod(fd, mode & 07777) == 0 ? 0 : -errno;
  close(fd);
  return r;
}
