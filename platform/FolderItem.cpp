/*
 * Holds file and folder items as normalized absolute paths and carries out their disk operations
 * with POSIX calls. The helpers in the unnamed namespace mostly return 0 or an errno value; the
 * FolderItem methods that change the disk pass that value to setError, which stores it for
 * LastErrorCode and turns it into a bool. Renames and moves go through renameNoReplace, with
 * moveTree copying and then removing when the target is on another file system. Folder entries are
 * read through a listing cached in the item and checked against the folder's modification time.
 * The SpecialFolder functions derive their paths from the environment, the user's home or the
 * location of the executable, which SetExecutablePath can override.
 */
#include "platform/FolderItem.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/Exceptions.h"
#include "platform/FileHandle.h"

// posix_spawn takes the environment as an argument, so spawnDetached hands this one on to give the
// new program the same variables.
extern char** environ;

namespace {

// Adds a slash only where dir does not end in one, so the root gives "/a" and not "//a".
String joinPath(const String& dir, std::string_view name) {
  String p = dir;
  if (p.empty() || p.back() != '/') p += '/';
  p += name;
  return p;
}

// An item directly below the root has its only slash at position 0, so "/a" gives "/" instead of
// an empty string. The root itself also gives "/", which is why Parent tests for it first.
String dirName(const String& path) {
  size_t slash = path.rfind('/');
  if (slash == String::npos || slash == 0) return "/";
  return path.substr(0, slash);
}

String baseName(const String& path) {
  size_t slash = path.rfind('/');
  return slash == String::npos ? path : path.substr(slash + 1);
}

// Falls back to the root when the working folder cannot be read, for instance because it was
// removed, so callers still get an absolute path.
String workingFolder() {
  char buf[PATH_MAX];
  if (getcwd(buf, sizeof buf) != nullptr) return buf;
  return "/";
}

// Works on the text alone and never asks the disk, so the path need not exist and links are not
// followed. "/a/./b//../c" gives the parts a, then a and b, then a again, then a and c: "/a/c".
// The result has no trailing slash unless it is the root, and the comparisons of path_ in this
// class rely on that form.
String normalizePath(std::string_view p) {
  String full;
  if (p.empty() || p[0] != '/') {
    full = workingFolder();
    full += '/';
  }
  full += p;
  // The parts are views into full, so full must stay unchanged until out is built.
  std::vector<std::string_view> parts;
  std::string_view rest = full;
  while (!rest.empty()) {
    size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // A ".." at the root has nothing to drop and is ignored: "/../a" gives "/a".
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  String out;
  for (std::string_view part : parts) {
    out += '/';
    out += part;
  }
  return out.empty() ? "/" : out;
}

// Keeps a name to one component, so joining it to a folder cannot lead to another level. SetName,
// Child and TrueChild depend on this, because joinPath does not normalize.
bool validName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

// Uses lstat so that a link with a missing target still counts as taken. Any failure of lstat
// gives false, including a folder on the way that may not be searched.
bool lexists(const String& p) {
  struct stat st;
  return lstat(p.c_str(), &st) == 0;
}

// Creates every missing folder of path.
void makeFolders(const String& path, mode_t mode) {
  String sofar;
  std::string_view rest = path;
  while (!rest.empty()) {
    size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    if (part.empty()) continue;
    sofar += '/';
    sofar += part;
    // The result is ignored: for folders that exist already mkdir fails with EEXIST, which is the
    // normal case. A real failure shows up when the caller next uses the folder. The mode applies
    // only to folders made here; existing ones keep theirs.
    mkdir(sofar.c_str(), mode);
  }
}

// rename that never replaces: false with EEXIST when newPath is taken.
int renameNoReplace(const String& from, const String& to) {
  // The result is 0 or an errno value. The kernel tests for the target and renames in one step, so
  // nothing can take the name in between.
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // EINVAL and ENOSYS can mean that the flag is not supported, so these two go on to the fallback.
  // Other errors are final, among them EEXIST and the EXDEV that moveTree looks for.
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without RENAME_NOREPLACE: a hard link cannot replace
  // anything; folders, which cannot be linked, are tested first.
  struct stat st;
  if (lstat(from.c_str(), &st) != 0) return errno;
  if (S_ISDIR(st.st_mode)) {
    if (lexists(to)) return EEXIST;
    return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
  }
  if (link(from.c_str(), to.c_str()) != 0) return errno;
  unlink(from.c_str());
  return 0;
}

// Copies from the current position of in to its end and returns 0 or an errno value. Both
// descriptors stay open and belong to the caller.
int copyData(int in, int out) {
  std::vector<char> buf(256 * 1024);
  for (;;) {
    ssize_t r = read(in, buf.data(), buf.size());
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return errno;
    if (r == 0) return 0;
    const char* p = buf.data();
    size_t n = static_cast<size_t>(r);
    // write may take fewer bytes than it was given, so the rest of the buffer is offered again
    // before more is read.
    while (n > 0) {
      ssize_t w = write(out, p, n);
      if (w < 0 && errno == EINTR) continue;
      // A write of 0 bytes sets no errno; it becomes EIO so that the loop cannot spin forever.
      if (w <= 0) return w < 0 ? errno : EIO;
      p += w;
      n -= static_cast<size_t>(w);
    }
  }
}

// The names in a folder but "." and "..", in the order the system gives them.
int listFolder(const String& path, std::vector<String>* names) {
  DIR* d = opendir(path.c_str());
  if (!d) return errno;
  while (dirent* e = readdir(d)) {
    std::string_view n = e->d_name;
    if (n != "." && n != "..") names->emplace_back(n);
  }
  closedir(d);
  return 0;
}

// Uses lstat, so a link is removed itself and its target is left alone. Errors of single entries
// are not collected: whatever stays behind makes the final rmdir fail, and that error is returned.
int removeTree(const String& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return errno;
  if (S_ISDIR(st.st_mode)) {
    std::vector<String> names;
    if (int err = listFolder(path, &names)) return err;
    for (const String& n : names) removeTree(joinPath(path, n));
    return rmdir(path.c_str()) == 0 ? 0 : errno;
  }
  return unlink(path.c_str()) == 0 ? 0 : errno;
}

// Copies a file, link or folder to dst, which must not exist.
int copyTree(const String& src, const String& dst) {
  struct stat st;
  if (lstat(src.c_str(), &st) != 0) return errno;
  if (S_ISLNK(st.st_mode)) {
    // Some file systems report a size of 0 for a link, hence PATH_MAX as the fallback. The extra
    // byte is for the NUL, which readlink does not write.
    std::vector<char> buf(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    ssize_t n = readlink(src.c_str(), buf.data(), buf.size() - 1);
    if (n < 0) return errno;
    buf[static_cast<size_t>(n)] = '\0';
    return symlink(buf.data(), dst.c_str()) == 0 ? 0 : errno;
  }
  if (S_ISDIR(st.st_mode)) {
    // The folder starts writable for its owner, whatever the source's mode. A read-only source
    // mode set at once would stop the entries from being created inside.
    if (mkdir(dst.c_str(), 0700) != 0) return errno;
    std::vector<String> names;
    if (int err = listFolder(src, &names)) return err;
    for (const String& n : names)
      if (int err = copyTree(joinPath(src, n), joinPath(dst, n))) return err;
    // Mode and times come after the entries: creating an entry changes the folder's modification
    // time, and the final mode may forbid writing.
    chmod(dst.c_str(), st.st_mode & 07777);
    timespec times[2] = {st.st_atim, st.st_mtim};
    utimensat(AT_FDCWD, dst.c_str(), times, 0);
    return 0;
  }
  if (!S_ISREG(st.st_mode)) return ENOTSUP;
  // O_NONBLOCK keeps open from waiting if the path has become a pipe since lstat.
  int in = open(src.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (in < 0) return errno;
  // O_EXCL makes the open fail when dst exists, so an existing file is never overwritten.
  int out = open(dst.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
  if (out < 0) {
    int err = errno;
    close(in);
    return err;
  }
  int err = copyData(in, out);
  // Set after the data, since each write would move the modification time again.
  timespec times[2] = {st.st_atim, st.st_mtim};
  futimens(out, times);
  // Some file systems report a failed write only at close, so its error counts, but it does not
  // hide an earlier one.
  if (close(out) != 0 && err == 0) err = errno;
  close(in);
  return err;
}

// Moves src to dst (which must not exist), across file systems too.
int moveTree(const String& src, const String& dst) {
  int err = renameNoReplace(src, dst);
  if (err != EXDEV) return err;
  // Must come before the copy: after a failed copyTree, dst is removed as a whole, and that must
  // not hit an item that was there before.
  if (lexists(dst)) return EEXIST;
  err = copyTree(src, dst);
  if (err != 0) {
    removeTree(dst);
    return err;
  }
  // The source goes only after a complete copy. An error here means that the copy at dst exists
  // while the source, or part of it, is still in place.
  return removeTree(src);
}

// A relative HOME is ignored and the user database is asked instead. An empty result means that no
// home is known, and xdgFolder passes that on.
String homeFolder() {
  const char* h = std::getenv("HOME");
  if (h && h[0] == '/') return h;
  if (passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') return pw->pw_dir;
  return {};
}

// A variable that is unset, empty or relative counts as missing. Normalizing matters because
// MoveFileTo compares the trash path with an item's path as text.
String xdgFolder(const char* var, const char* fallback) {
  const char* v = std::getenv(var);
  if (v && v[0] == '/') return normalizePath(v);
  String home = homeFolder();
  if (home.empty()) return {};
  return normalizePath(home + "/" + fallback);
}

String trashPath() {
  String data = xdgFolder("XDG_DATA_HOME", ".local/share");
  return data.empty() ? String() : data + "/Trash";
}

String percentEncode(const String& path) {
  static const char hex[] = "0123456789ABCDEF";
  String out;
  // unsigned char keeps bytes above 127 positive, so that c >> 4 is an index from 0 to 15. A
  // space, 0x20, becomes "%20", and the two UTF-8 bytes C3 A9 become "%C3%A9". Slashes stay, so
  // the path keeps its shape.
  for (unsigned char c : path) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' || c == '-' ||
        c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

int moveToTrash(const String& path) {
  String trash = trashPath();
  if (trash.empty()) return ENOENT;
  makeFolders(trash + "/files", 0700);
  makeFolders(trash + "/info", 0700);
  const String name = baseName(path);
  // Tries "a.txt", then "a.txt.2", "a.txt.3" and so on until both the info file and the place in
  // files/ are free.
  for (int n = 1; n < 100000; ++n) {
    const String candidate = n == 1 ? name : name + "." + std::to_string(n);
    const String info = trash + "/info/" + candidate + ".trashinfo";
    // The info file is made first, exclusively: it reserves the name.
    int fd = open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return errno;
    }
    const String target = trash + "/files/" + candidate;
    // An item can lie in files/ without its info file. The reservation is then given back and the
    // next number tried.
    if (lexists(target)) {
      close(fd);
      unlink(info.c_str());
      continue;
    }
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%S", &tm);
    const String text = "[Trash Info]\nPath=" + percentEncode(path) + "\nDeletionDate=" + when + "\n";
    Int32 werr = 0;
    bool wrote = file_detail::WriteAll(fd, text.data(), text.size(), 0, werr);
    close(fd);
    // The item moves only once its info text is written, so a failed write leaves it where it was.
    int err = wrote ? moveTree(path, target) : werr;
    if (err != 0) unlink(info.c_str());
    return err;
  }
  return EEXIST;
}

// A static inside the function is built on first use, so the hook can be set from another file's
// static initializer. It starts empty, which Launch tests for.
std::function<bool(const FolderItem&, Boolean)>& launchHook() {
  static std::function<bool(const FolderItem&, Boolean)> hook;
  return hook;
}

String& executableOverride() {
  static String path;
  return path;
}

String executablePath() {
  // An empty override means none, which is how SetExecutablePath("") returns to the real path.
  if (!executableOverride().empty()) return executableOverride();
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  // readlink writes no NUL, so the length has to come from its result.
  return String(buf, static_cast<size_t>(n));
}

// Starts the program in a session of its own, detached from the caller's terminal, with its path
// as the only argument. posix_spawn returns the error number itself and does not report it through
// errno.
int spawnDetached(const String& program) {
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  pid_t pid;
  int err = posix_spawn(&pid, program.c_str(), nullptr, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  return err;
}

}  // namespace

FolderItem::FolderItem(std::string_view path) {
  // The system would read such a path only up to the NUL: another file.
  if (path.find('\0') != std::string_view::npos) throw UnsupportedOperationException("A path cannot hold a NUL byte.");
  path_ = normalizePath(path);
}

String FolderItem::Name() const { return path_ == "/" ? String() : baseName(path_); }

bool FolderItem::SetName(std::string_view name) {
  if (!validName(name)) return setError(EINVAL);
  if (path_ == "/") return setError(EINVAL);
  const String target = joinPath(dirName(path_), name);
  // The unchanged name has to succeed here, because renameNoReplace would find the item itself and
  // return EEXIST.
  if (target == path_) return setError(0);
  int err = renameNoReplace(path_, target);
  // The item follows its file to the new name, but only after the rename worked.
  if (err == 0) path_ = target;
  return setError(err);
}

Ref<FolderItem> FolderItem::Parent() const {
  if (path_ == "/") return nil;
  return New<FolderItem>(dirName(path_));
}

Ref<FolderItem> FolderItem::TrueChild(std::string_view name) const {
  if (!validName(name)) return nil;
  return New<FolderItem>(joinPath(path_, name));
}

Ref<FolderItem> FolderItem::Child(std::string_view name) const {
  if (!validName(name)) return nil;
  String p = joinPath(path_, name);
  struct stat st;
  if (lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char buf[PATH_MAX];
    // When realpath fails, as for a link whose target is missing, the item falls through to the
    // link itself instead of becoming nil.
    if (realpath(p.c_str(), buf) != nullptr) return New<FolderItem>(buf);
  }
  return New<FolderItem>(p);
}

Int32 FolderItem::Count() const {
  // A stamp of -1 makes entry read the folder again, so the count is fresh. Index 0 matches no
  // entry; the call is made only to fill listing_.
  listingStamp_ = -1;
  entry(0, false);
  return static_cast<Int32>(listing_.size());
}

Ref<FolderItem> FolderItem::entry(Int32 index, bool resolve) const {
  struct stat st;
  // stat follows links, so a link to a folder can be listed too. Anything else gives ENOTDIR.
  const int statErr = stat(path_.c_str(), &st) == 0 ? (S_ISDIR(st.st_mode) ? 0 : ENOTDIR) : errno;
  if (statErr != 0) {
    listing_.clear();
    listingStamp_ = -1;
    setError(statErr);
    return nil;
  }
  const Int64 stamp = static_cast<Int64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  // A loop over the items reads the folder once, as long as its modification time stays the same.
  // Index 1 always reads again, which catches a change too quick to alter the time stamp. If the
  // folder changes during a loop, later indexes refer to the new listing.
  if (stamp != listingStamp_ || index == 1) {
    listing_.clear();
    listFolder(path_, &listing_);  // an unreadable folder lists nothing
    // Sorts by byte value, so "B" comes before "a". The order of readdir is not defined, and the
    // indexes need a steady one.
    std::sort(listing_.begin(), listing_.end());
    listingStamp_ = stamp;
  }
  setError(0);
  if (index < 1 || index > static_cast<Int64>(listing_.size())) return nil;
  const String& name = listing_[static_cast<size_t>(index - 1)];
  return resolve ? Child(name) : TrueChild(name);
}

Ref<FolderItem> FolderItem::Item(Int32 index) const { return entry(index, true); }
Ref<FolderItem> FolderItem::TrueItem(Int32 index) const { return entry(index, false); }

Boolean FolderItem::Exists() const { return lexists(path_); }

Boolean FolderItem::Directory() const {
  struct stat st;
  return stat(path_.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

Boolean FolderItem::Alias() const {
  struct stat st;
  return lstat(path_.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

Boolean FolderItem::Locked() const {
  struct stat st;
  return stat(path_.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0;
}

bool FolderItem::SetLocked(Boolean locked) {
  struct stat st;
  if (stat(path_.c_str(), &st) != 0) return setError(errno);
  mode_t m = st.st_mode & 07777;
  // Locking takes write permission from everyone, but unlocking gives it back to the owner only:
  // 0664 becomes 0444 and then 0644.
  m = locked ? (m & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) : (m | S_IWUSR);
  return setError(chmod(path_.c_str(), m) == 0 ? 0 : errno);
}

Boolean FolderItem::Visible() const {
  // The root has an empty name and counts as visible.
  String n = Name();
  return n.empty() || n[0] != '.';
}

Int64 FolderItem::Length() const {
  struct stat st;
  if (stat(path_.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  return static_cast<Int64>(st.st_size);
}

Ref<Date> FolderItem::ModificationDate() const {
  struct stat st;
  if (stat(path_.c_str(), &st) != 0) {
    setError(errno);
    return nil;
  }
  return New<Date>(Date::FromUnixTime(st.st_mtim.tv_sec));
}

bool FolderItem::SetModificationDate(const Date& d) {
  timespec times[2];
  // UTIME_OMIT leaves the access time as it is; only the second entry, the modification time, is
  // set.
  times[0].tv_nsec = UTIME_OMIT;
  times[0].tv_sec = 0;
  times[1].tv_sec = static_cast<time_t>(d.UnixTime());
  times[1].tv_nsec = 0;
  return setError(utimensat(AT_FDCWD, path_.c_str(), times, 0) == 0 ? 0 : errno);
}

Ref<Date> FolderItem::CreationDate() const {
  struct statx sx;
  if (statx(AT_FDCWD, path_.c_str(), 0, STATX_BTIME | STATX_MTIME, &sx) != 0) {
    setError(errno);
    return nil;
  }
  // statx succeeds even where no birth time is kept; stx_mask tells which fields were really
  // filled in.
  const auto& t = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_mtime;
  return New<Date>(Date::FromUnixTime(t.tv_sec));
}

bool FolderItem::SetCreationDate(const Date&) { return setError(ENOTSUP); }

bool FolderItem::CreateAsFolder() { return setError(mkdir(path_.c_str(), 0777) == 0 ? 0 : errno); }

bool FolderItem::CopyFileTo(const FolderItem& dest) {
  // A folder as dest keeps the item's name: "/a/x.txt" copied to the folder "/b" gives "/b/x.txt".
  // Otherwise dest is itself the new path.
  const String target = dest.Directory() ? joinPath(dest.path_, Name()) : dest.path_;
  struct stat st;
  if (stat(path_.c_str(), &st) != 0) return setError(errno);
  if (S_ISDIR(st.st_mode)) {
    // Unlike files, folders are never replaced. The test also ensures that the cleanup after a
    // failed copy does not remove an item that was there before.
    if (lexists(target)) return setError(EEXIST);
    int err = copyTree(path_, target);
    if (err != 0) removeTree(target);
    return setError(err);
  }
  // A pipe or a device is no file to copy (and opening a pipe would wait).
  if (!S_ISREG(st.st_mode)) return setError(ENOTSUP);
  int in = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (in < 0) return setError(errno);
  Int32 err = 0;
  auto out = file_detail::FileHandle::Open(target, file_detail::OpenMode::CreateAtomic, err);
  if (!out) {
    close(in);
    return setError(err);
  }
  fchmod(out->fd(), st.st_mode & 07777);
  err = copyData(in, out->fd());
  timespec times[2] = {st.st_atim, st.st_mtim};
  futimens(out->fd(), times);
  close(in);
  Int32 closeErr = 0;
  // A failed copy closes without commit, which drops the temporary file and leaves the old target
  // as it was.
  bool ok = out->Close(err == 0, closeErr);
  // The copy's error goes before that of closing, since it came first.
  return setError(err != 0 ? err : ok ? 0 : closeErr);
}

bool FolderItem::MoveFileTo(const FolderItem& dest) {
  if (!Exists()) return setError(ENOENT);
  const String trash = trashPath();
  // Tested before the general case, where the Trash would be taken as a plain folder and the item
  // put directly into it without an info file.
  if (!trash.empty() && dest.path_ == trash) return setError(moveToTrash(path_));
  const String target = dest.Directory() ? joinPath(dest.path_, Name()) : dest.path_;
  // Moving an item to where it already is succeeds without touching the disk; moveTree would
  // report EEXIST. After a real move path_ keeps the old path, unlike in SetName.
  if (target == path_) return setError(0);
  return setError(moveTree(path_, target));
}

bool FolderItem::Delete() {
  struct stat st;
  if (lstat(path_.c_str(), &st) != 0) return setError(errno);
  int r = S_ISDIR(st.st_mode) ? rmdir(path_.c_str()) : unlink(path_.c_str());
  return setError(r == 0 ? 0 : errno);
}

void FolderItem::SetLaunchHook(std::function<bool(const FolderItem&, Boolean)> hook) { launchHook() = std::move(hook); }

bool FolderItem::Launch(Boolean activate) const {
  const String name = Name();
  // The size test demands a name before the suffix, so a folder called just ".app" is no bundle.
  // "/x/Foo.app" starts "/x/Foo.app/Contents/MacOS/Foo".
  if (Directory() && name.size() > 4 && name.compare(name.size() - 4, 4, ".app") == 0) {
    const String program = path_ + "/Contents/MacOS/" + name.substr(0, name.size() - 4);
    if (access(program.c_str(), X_OK) != 0) return setError(errno);
    return setError(spawnDetached(program));
  }
  struct stat st;
  if (stat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path_.c_str(), X_OK) == 0)
    return setError(spawnDetached(path_));
  // Reached by documents, plain folders and missing items alike. activate matters only here, and a
  // hook that returns false is reported as ENOEXEC.
  if (launchHook()) return setError(launchHook()(*this, activate) ? 0 : ENOEXEC);
  return setError(Exists() ? ENOEXEC : ENOENT);
}

// The stream takes over the handle. Being a template defined in this file, it can be used only by
// the methods here.
template <class Stream>
Ref<Stream> FolderItem::openStream(file_detail::OpenMode mode) {
  Int32 err = 0;
  auto h = file_detail::FileHandle::Open(path_, mode, err);
  setError(err);
  return h ? New<Stream>(std::move(h)) : Ref<Stream>();
}

Ref<BinaryStream> FolderItem::CreateBinaryFile(std::string_view) {
  return openStream<BinaryStream>(file_detail::OpenMode::Create);
}

Ref<BinaryStream> FolderItem::CreateBinaryFileAtomic(std::string_view) {
  return openStream<BinaryStream>(file_detail::OpenMode::CreateAtomic);
}

Ref<BinaryStream> FolderItem::OpenAsBinaryFile(Boolean readWrite) {
  return openStream<BinaryStream>(readWrite ? file_detail::OpenMode::ReadWrite : file_detail::OpenMode::Read);
}

Ref<TextOutputStream> FolderItem::CreateTextFile() {
  return openStream<TextOutputStream>(file_detail::OpenMode::Create);
}

Ref<TextOutputStream> FolderItem::CreateTextFileAtomic() {
  return openStream<TextOutputStream>(file_detail::OpenMode::CreateAtomic);
}

Ref<TextInputStream> FolderItem::OpenAsTextFile() { return openStream<TextInputStream>(file_detail::OpenMode::Read); }

// An empty path or one with a NUL gives nil here, where the constructor would take the working
// folder or throw. Any path without a leading "/" starts from CurrentFolder, "docs/a.txt" as well
// as a bare name, while the constructor starts from the working folder.
Ref<FolderItem> GetFolderItem(std::string_view path) {
  if (path.empty() || path.find('\0') != std::string_view::npos) return nil;
  if (path[0] == '/') return New<FolderItem>(path);
  Ref<FolderItem> here = SpecialFolder::CurrentFolder();
  if (!here) return nil;
  return New<FolderItem>(joinPath(here->NativePath(), path));
}

namespace SpecialFolder {
Ref<FolderItem> ApplicationData() {
  String p = xdgFolder("XDG_DATA_HOME", ".local/share");
  if (p.empty()) return nil;
  makeFolders(p, 0700);
  return New<FolderItem>(p);
}

Ref<FolderItem> Preferences() {
  String p = xdgFolder("XDG_CONFIG_HOME", ".config");
  if (p.empty()) return nil;
  makeFolders(p, 0700);
  return New<FolderItem>(p);
}

Ref<FolderItem> Trash() {
  String p = trashPath();
  if (p.empty()) return nil;
  makeFolders(p + "/files", 0700);
  makeFolders(p + "/info", 0700);
  return New<FolderItem>(p);
}

Ref<FolderItem> CurrentFolder() {
  // With "/apps/Foo.app/Contents/MacOS/Foo", macos is "/apps/Foo.app/Contents/MacOS", bundle is
  // "/apps/Foo.app", and the result is "/apps". All three folder names must fit; otherwise the
  // working folder is used.
  const String exe = executablePath();
  if (!exe.empty()) {
    const String macos = dirName(exe);
    const String contents = dirName(macos);
    const String bundle = dirName(contents);
    const String bundleName = baseName(bundle);
    if (baseName(macos) == "MacOS" && baseName(contents) == "Contents" && bundleName.size() > 4 &&
        bundleName.compare(bundleName.size() - 4, 4, ".app") == 0)
      return New<FolderItem>(dirName(bundle));
  }
  return New<FolderItem>(workingFolder());
}

// For "/apps/Foo.app/Contents/MacOS/Foo" this gives "/apps/Foo.app/Contents/Resources". The folder
// is not tested for existence, so a result other than nil does not mean that it is there.
Ref<FolderItem> Resources() {
  Ref<FolderItem> exe = ExecutableFile();
  if (!exe) return nil;
  Ref<FolderItem> up = exe->Parent();
  if (up) up = up->Parent();
  if (!up) return nil;
  return up->Child("Resources");
}
}  // namespace SpecialFolder

Ref<FolderItem> ExecutableFile() {
  String p = executablePath();
  if (p.empty()) return nil;
  return New<FolderItem>(p);
}

// Affects what is derived from the executable's path afterwards: ExecutableFile, Resources,
// CurrentFolder and, through it, relative paths in GetFolderItem.
void SetExecutablePath(std::string_view path) { executableOverride() = String(path); }
