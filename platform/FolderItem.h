#pragma once
// Files and folders by POSIX byte paths. Every operation that changes the disk
// reports whether it worked, by its result and by LastErrorCode (0, or the
// system's error number). Nothing here replaces or removes a file the user
// keeps unless the operation says so.
#include "platform/BinaryStream.h"
#include "platform/Date.h"
#include "platform/Ref.h"
#include "platform/TextStream.h"

#include <functional>
#include <vector>

class FolderItem {
public:
  // An absolute path, or one relative to the process's working folder;
  // "." and ".." components are resolved by name. A path holding a NUL byte
  // raises UnsupportedOperationException.
  explicit FolderItem(std::string_view path);

  // The absolute path.
  const String& NativePath() const { return path_; }
  String Name() const;
  // The name shown to the user: the same as Name here.
  String DisplayName() const { return Name(); }
  // Renames the item in its folder; refuses a name that Child refuses and a
  // name that is already taken.
  bool SetName(std::string_view name);

  // nil for the root folder.
  Ref<FolderItem> Parent() const;
  // The item of that name in this folder, a symbolic link resolved to its
  // target; nil for a name that is not one path component ("", ".", "..",
  // a name holding "/" or a NUL byte).
  Ref<FolderItem> Child(std::string_view name) const;
  // The same without resolving a symbolic link.
  Ref<FolderItem> TrueChild(std::string_view name) const;
  // The folder's entries, sorted by name, counted from 1; nil past the last.
  Int32 Count() const;
  Ref<FolderItem> Item(Int32 index) const;      // links resolved
  Ref<FolderItem> TrueItem(Int32 index) const;  // links as they are

  // True also for a symbolic link whose target is missing.
  Boolean Exists() const;
  // A folder, or a link to one.
  Boolean Directory() const;
  // A symbolic link (the item itself, not its target).
  Boolean Alias() const;
  // A file without write permission for its owner.
  Boolean Locked() const;
  bool SetLocked(Boolean locked);
  // Not hidden: the name does not begin with ".".
  Boolean Visible() const;
  // Bytes of a file; 0 for a folder or a missing item.
  Int64 Length() const;
  // nil when the item does not exist.
  Ref<Date> ModificationDate() const;
  bool SetModificationDate(const Date& d);
  // The birth time where the file system keeps one, else the modification
  // date. It cannot be set on this system: SetCreationDate reports failure.
  Ref<Date> CreationDate() const;
  bool SetCreationDate(const Date& d);

  bool CreateAsFolder();
  // Copies a file into the folder dest, or to the file dest. A file already
  // there is replaced, as one step: it is never left half written.
  bool CopyFileTo(const FolderItem& dest);
  // Moves into the folder dest, or to dest as a new name; never replaces an
  // existing item. Moving into the Trash folder follows the freedesktop trash
  // rules (files/ and info/*.trashinfo). Works across file systems.
  bool MoveFileTo(const FolderItem& dest);
  // Removes a file, a link (not its target) or an empty folder.
  bool Delete();
  // Starts a program bundle (a folder "X.app" with Contents/MacOS/X) or an
  // executable file; other items go to the launch hook.
  bool Launch(Boolean activate = true) const;
  // The desktop layer opens documents in their applications through this.
  static void SetLaunchHook(std::function<bool(const FolderItem&, Boolean)> hook);

  // nil on failure (LastErrorCode tells why). The file type is not used here.
  Ref<BinaryStream> CreateBinaryFile(std::string_view fileType = {});
  Ref<BinaryStream> OpenAsBinaryFile(Boolean readWrite = false);
  Ref<TextOutputStream> CreateTextFile();
  Ref<TextInputStream> OpenAsTextFile();
  // Saves that never leave a half-written file: the stream writes a temporary
  // file beside this one, and its Close renames it over this file. A stream
  // destroyed without Close, or one that met a write error, leaves this file
  // as it was.
  Ref<BinaryStream> CreateBinaryFileAtomic(std::string_view fileType = {});
  Ref<TextOutputStream> CreateTextFileAtomic();

  Int32 LastErrorCode() const { return lastError_; }

  bool operator==(const FolderItem& o) const { return path_ == o.path_; }

private:
  bool setError(Int32 err) const {
    lastError_ = err;
    return err == 0;
  }
  Ref<FolderItem> entry(Int32 index, bool resolve) const;
  template <class Stream>
  Ref<Stream> openStream(file_detail::OpenMode mode);
  String path_;
  mutable Int32 lastError_ = 0;
  mutable std::vector<String> listing_;
  mutable Int64 listingStamp_ = -1;
};

// A path as FolderItem takes it; a bare name (no "/") is taken in the
// current folder.
Ref<FolderItem> GetFolderItem(std::string_view path);

namespace SpecialFolder {
// $XDG_DATA_HOME, else ~/.local/share; created when missing.
Ref<FolderItem> ApplicationData();
// $XDG_CONFIG_HOME, else ~/.config; created when missing.
Ref<FolderItem> Preferences();
// The home trash, $XDG_DATA_HOME/Trash with files/ and info/, created when missing.
Ref<FolderItem> Trash();
// The folder that holds Telvane.app when the program runs from its bundle,
// else the process's working folder.
Ref<FolderItem> CurrentFolder();
// The folder "Resources" two levels above the executable.
Ref<FolderItem> Resources();
}  // namespace SpecialFolder

// The running executable (from /proc/self/exe).
Ref<FolderItem> ExecutableFile();
// Tests stand the executable somewhere else; "" goes back to the real one.
void SetExecutablePath(std::string_view path);
