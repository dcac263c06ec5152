// Extracting an entry to disk: the destination under a base folder, never
// outside it, and the file written beside its destination and put in place
// only once its data has decoded and checked.
#include <sys/stat.h>
#include <new>

#include "platform/MacFileInfo.h"
#include "platform/SafeFiles.h"
#include "platform/Thread.h"
#include "zip/FileStreams.h"
#include "zip/ZipEntry.h"
#include "zip/ZipFormat.h"

using namespace zipformat;

namespace {
constexpr const char* kNoDestination = "No destination given";
constexpr const char* kFolderFailed = "Folder creation failed";
constexpr const char* kFileInTheWay =
    "Archive entry is a folder but a file exists at the destination already. Won't replace that.";
constexpr const char* kFolderInTheWay =
    "Archive entry is a file but a folder exists at the destination already. Won't replace that.";
constexpr const char* kAliasStays = "Destination exists as an alias file that can't be deleted";
constexpr const char* kCreateFailed = "Creating destination file failed";
constexpr const char* kLocked = "Destination file is write protected";
constexpr const char* kCompanionFailed = "Creating destination rsrc fork failed";

constexpr Int32 kExecuteMask = 0511;

bool honoursUnixMode(Int32 host) { return host == 0 || host == 3 || host == 7; }

constexpr Int32 kFileTypeBits = 0170000;

// The high 16 bits hold a mode to apply: one with bit 31 set (a regular
// file's or a link's), or, for a file, permission bits without a file type,
// as some writers store them. A folder's own mode (bit 31 clear) is never
// applied.
bool storesMode(Int32 attributes, Boolean folder) {
  if (attributes < 0) return true;
  const Int32 mode = static_cast<Int32>(static_cast<UInt32>(attributes) >> 16);
  return !folder && mode != 0 && (mode & kFileTypeBits) == 0;
}

// Removes the file that holds a member's data unless it was put in place,
// however the extraction ends.
struct PartFile {
  Ref<FolderItem> item;
  ~PartFile() {
    if (item) item->Delete();
  }
};
}  // namespace

Boolean ZipEntry::Extract(const Ref<FolderItem>& dest) { return Extract(dest, true); }

Boolean ZipEntry::Extract(const Ref<FolderItem>& dest, Boolean decodeMacBinary) {
  return Extract(dest, decodeMacBinary, true);
}

Boolean ZipEntry::Extract(const Ref<FolderItem>& dest, Boolean decodeMacBinary, Boolean execForBinaries) {
  auto fail = [this](const char* message) {
    errmsg = message;
    return false;
  };
  PartFile part;
  try {
    if (!dest) return fail(kNoDestination);
    // A link at the destination goes first, so that nothing below looks
    // through it.
    if (dest->Alias()) {
      dest->Delete();
      if (dest->Exists()) return fail(kAliasStays);
    }
    Boolean madeFolder = false;
    if (isFolder) {
      if (!dest->Exists()) madeFolder = dest->CreateAsFolder();
      if (!dest->Exists()) return fail(kFolderFailed);
      if (!dest->Directory()) return fail(kFileInTheWay);
    } else if (dest->Directory()) {
      return fail(kFolderInTheWay);
    }
    if (dest->Exists() && dest->Locked()) return fail(kLocked);

    if (!isFolder) {
      // A file that is replaced keeps its permissions unless the entry
      // brings its own.
      Int32 perms = -1;
      UInt16 mode = 0;
      if (ReadUnixMode(dest->NativePath(), mode) == 0 && S_ISREG(mode)) perms = mode & 0777;
      part.item = CreateTemporarySibling(*dest, perms);
      if (!part.item) return fail(kCreateFailed);
    }

    Ref<SeqDataOutputStream> dataWriter = New<FileWriter>(isFolder ? dest : part.item);
    Ref<SeqDataOutputStream> rsrcWriter;
    // This system has no resource forks: a file's goes to its AppleDouble
    // companion "._NAME" beside it.
    Ref<AppleDoubleWriter> companion;
    if (decodeMacBinary && !isFolder) {
      Ref<FolderItem> parent = dest->Parent();
      Ref<FolderItem> place = parent ? parent->TrueChild("._" + dest->Name()) : nil;
      companion = New<AppleDoubleWriter>(place);
      rsrcWriter = companion;
    } else if (decodeMacBinary) {
      rsrcWriter = New<RsrcForkWriter>(dest);
    }
    Ref<MemoryBlock> macHeader;
    if (!z_unzip(dataWriter, rsrcWriter, decodeMacBinary, isFolder, macHeader)) {
      // Only a folder this call made, and only while it is empty.
      if (madeFolder) dest->Delete();
      return false;
    }
    dataWriter = nil;
    // The companion first: when it cannot be put in place, the file stays as
    // it was too.
    const Boolean hasCompanion = companion && companion->Written();
    if (companion && !companion->Place(macHeader)) return fail(kCompanionFailed);
    if (part.item) {
      if (RenameReplacing(*part.item, *dest) != 0) return fail(kCreateFailed);
      part.item = nil;
    }

    if (Ref<Date> t = Time()) {
      dest->SetCreationDate(*t);
      dest->SetModificationDate(*t);
    }

    String type, creator, name;
    if (macHeader) {
      const String placedName = dest->Name();
      ApplyMacBinaryInformation(dest, macHeader);
      // A file that took its Mac name takes its companion along.
      if (hasCompanion && dest->Name() != placedName) {
        if (Ref<FolderItem> parent = dest->Parent()) {
          if (Ref<FolderItem> placed = parent->TrueChild("._" + placedName)) placed->SetName("._" + dest->Name());
        }
      }
    } else if (extra && extra->GetTypeCreatorName(type, creator, name)) {
      // Type and creator have no place on this system's files; the name is
      // text, handed on in the system font's Mac encoding.
      if (!name.empty())
        z_adjustMacFilename(ConvertEncoding(name, *Encodings::UTF8(), *Encodings::MacRoman()), 0, dest);
    } else {
      z_icMapFilename(dest->Name(), type, creator);
    }

    const Int32 attributes = ExternalFileAttributes();
    if (storesMode(attributes, isFolder) && honoursUnixMode(OSMadeBy())) {
      ApplyUnixPermissions(dest, attributes);
    } else if (execForBinaries && !isFolder && !IsTextFile()) {
      if (Ref<MemoryBlock> ref = d->makeFSRef(dest)) d->updateUnixPermissions(ref, -1, kExecuteMask);
    }
    return true;
  } catch (const RuntimeException&) {
  } catch (const std::bad_alloc&) {
  }
  errmsg = kInternal;
  return false;
}

Ref<FolderItem> ZipEntry::MakeDestination(const Ref<FolderItem>& base, Boolean followAliases) {
  Ref<FolderItem> current = base;
  try {
    // The base folder is the caller's choice: a link there is followed once.
    if (current && current->Alias()) {
      if (Ref<FolderItem> parent = current->Parent()) current = parent->Child(current->Name());
    }
  } catch (const RuntimeException&) {
    current = nil;
  }
  for (Int32 i = 0; i <= path.Ubound(); ++i) {
    current = current ? MakeDestinationChild(current, path(i), followAliases) : nil;
    YieldToNextThread();
  }
  return current;
}

Ref<FolderItem> ZipEntry::MakeDestinationChild(const Ref<FolderItem>& item, std::string_view component,
                                               Boolean followAliases) {
  try {
    const String name = d->decodeFromZip(d->encodeForZip(component));
    if (name == ".." || name.find('\0') != String::npos) return nil;
    if (name.empty()) return item;
    // The system would follow a link on the way: with aliases not followed,
    // nothing goes below one.
    if (!followAliases && item->Alias()) return nil;
    if (!item->Exists()) item->CreateAsFolder();
    return followAliases ? item->Child(name) : item->TrueChild(name);
  } catch (const RuntimeException&) {
    return nil;
  } catch (const std::bad_alloc&) {
    return nil;
  }
}

Boolean ZipEntry::ApplyUnixPermissions(const Ref<FolderItem>& item) {
  const Int32 attributes = ExternalFileAttributes();
  if (storesMode(attributes, isFolder)) return ApplyUnixPermissions(item, attributes);
  return false;
}

Boolean ZipEntry::ApplyUnixPermissions(const Ref<FolderItem>& item, Int32 attributes) {
  const Int32 mode = d->shiftRight16(attributes);
  // A stored symbolic link was written as a plain file holding the link's
  // text; a link's mode (all bits set) would open that file to everyone.
  if (S_ISLNK(static_cast<mode_t>(mode))) return false;
  Ref<MemoryBlock> ref = d->makeFSRef(item);
  if (!ref) return false;
  return d->updateUnixPermissions(ref, 0, mode) == 0;
}
