/*
 * Makes a temporary file next to a target, renames one file over another, and measures free space.
 * A caller fills the file from CreateTemporarySibling and then passes it to RenameReplacing; both
 * names share a folder, which lets one rename do the replacement.
 */
#include "platform/SafeFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <cerrno>
#include <random>

Ref<FolderItem> CreateTemporarySibling(const FolderItem& item, Int32 perms) {
  Ref<FolderItem> parent = item.Parent();
  if (!parent) return nil;
  static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  static std::mt19937_64 rng{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    String name = ".tvpart-";
    UInt64 r = rng();
    for (int i = 0; i < 12; ++i, r /= 36) name += digits[r % 36];
    Ref<FolderItem> temp = parent->TrueChild(name);
    if (!temp) return nil;
    const int fd = open(temp->NativePath().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      // fchmod sets the exact bits because the mode given to open is reduced by the umask.
      const bool ok = perms < 0 || fchmod(fd, static_cast<mode_t>(perms & 0777)) == 0;
      close(fd);
      if (ok) return temp;
      unlink(temp->NativePath().c_str());
      return nil;
    }
    // A name already taken is worth another draw; other errors would just repeat.
    if (errno != EEXIST) return nil;
  }
  return nil;
}

Int32 RenameReplacing(const FolderItem& from, const FolderItem& to) {
  struct stat st;
  // lstat looks at a link itself, so a link to a folder passes this test and is replaced.
  if (lstat(to.NativePath().c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return -EISDIR;
  if (rename(from.NativePath().c_str(), to.NativePath().c_str()) != 0) return -errno;
  return 0;
}

Int64 FreeSpace(const FolderItem& item) {
  Ref<FolderItem> at = New<FolderItem>(item.NativePath());
  while (at) {
    struct statvfs sv;
    if (statvfs(at->NativePath().c_str(), &sv) == 0)
      return static_cast<Int64>(sv.f_bavail) * static_cast<Int64>(sv.f_frsize);
    // A missing path moves the question up to its parent.
    if (errno != ENOENT && errno != ENOTDIR) return -1;
    at = at->Parent();
  }
  return -1;
}
