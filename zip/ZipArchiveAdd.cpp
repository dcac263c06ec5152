// Adding files, folders and streams as members, measuring what they will
// take, fake duplicate entries, and the raw paths of members.
#include <sys/stat.h>

#include <algorithm>
#include <new>

#include "platform/MacFileInfo.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "platform/Thread.h"
#include "zip/FileStreams.h"
#include "zip/ZipArchive.h"
#include "zip/ZipFormat.h"

using namespace zipformat;

namespace {
constexpr const char* kNoFileReference = "no file reference given";
constexpr const char* kNoFolderReference = "no folder reference given";
constexpr const char* kNoEntryReference = "no entry reference given";
constexpr const char* kFolderException = "Unexpected error (exception) in 'z_addFolder'";
constexpr const char* kDuplicateFailed = "An unexpected error occured while adding a duplicate item";
constexpr const char* kDuplicateExtra = "The extra field must be as long as the duplicated entry's";

constexpr const char* kNotAFile = "Only files and folders can be stored";

// In the ZIP format, host 3 in the "made by" field is Unix; it tells readers that the high half of
// the external attributes holds a Unix mode.
constexpr Int32 kUnixHost = 3;
// Octal, as in sys/stat.h: a regular file's mode 0100644 masked with 0170000 gives 0100000, while
// a symbolic link gives 0120000.
constexpr Int32 kFileTypeMask = 0170000;
constexpr Int32 kSymbolicLink = 0120000;

// A FIFO, a device or a socket (a link followed): nothing to store, and
// opening a FIFO waits for a writer that may never come.
bool isSpecialFile(const FolderItem& item) {
  struct stat st;
  // When stat fails the item does not count as special, so a missing file is left to fail in the
  // steps that follow.
  return stat(item.NativePath().c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}
}  // namespace

Int32 ZipArchive::AddItemToRoot(const Ref<FolderItem>& item, Int32 mbMode) {
  String path;
  // A nil item leaves the path empty and goes on to z_addItem, which sets the error text.
  if (item) path = d->cleanName(item->Name()) + (item->Directory() ? "/" : "");
  return z_addItem(item, path, mbMode, d->addUnixPerm, false);
}

Int32 ZipArchive::AddItemWithRawPath(const Ref<FolderItem>& item, std::string_view rawPath, Int32 mbMode) {
  return z_addItem(item, rawPath, mbMode, d->addUnixPerm, false);
}

Boolean ZipArchive::AddFolderContents(const Ref<FolderItem>& folder, std::string_view path, Int32 mbMode,
                                      Boolean followAliases) {
  if (!writeMode) {
    z_noWriteMsg();
    return false;
  }
  // The added "/" is folded into one already there: "Docs" and "Docs/" both become "Docs/".
  // z_addFolder appends names directly to this prefix, so without the slash "a.txt" would be
  // stored as "Docsa.txt".
  const String normalised = ReplaceAll(String(path) + "/", "//", "/");
  // Files that fail and that the monitor lets pass still leave a result of 0, so True does not
  // prove that every file was stored.
  return z_addFolder(folder, normalised, followAliases, mbMode, d->addUnixPerm, false) == 0;
}

Int32 ZipArchive::AddItemByStreams(const Ref<SeqDataInputStream>& dataStream, Int32 dataLen,
                                   const Ref<SeqDataInputStream>& rsrcStream, Int32 rsrcLen,
                                   const Ref<MemoryBlock>& macBinaryHeader, std::string_view rawPath,
                                   const Ref<ZipExtraField>& extra, const Ref<Date>& modDate) {
  // Checked before writeMode, so the misuse raises on a read-only archive too.
  if (!macBinaryHeader && rsrcStream) throw RuntimeException();
  if (!writeMode) {
    z_noWriteMsg();
    return 0;
  }
  // z_zip takes the date before the extra field, the reverse of this method's own order.
  return z_zip(dataStream, dataLen, rsrcStream, rsrcLen, macBinaryHeader, rawPath, modDate, extra);
}

// Measures or stores one item. With sizeOnly the result is a byte count, where 0 is valid, or -1,
// and neither an open archive nor a path is needed; otherwise it is the new entry's index, or 0 or
// less on failure.
Int32 ZipArchive::z_addItem(const Ref<FolderItem>& item, std::string_view rawPath, Int32 mbMode, Boolean unixPerm,
                            Boolean sizeOnly) {
  try {
    if (!sizeOnly && !writeMode) {
      z_noWriteMsg();
      return 0;
    }
    if (!item) {
      errmsg = kNoFileReference;
      return 0;
    }
    const bool folder = item->Directory();
    if (!folder && !sizeOnly && isSpecialFile(*item)) {
      errmsg = kNotAFile;
      return -2;
    }
    const Int64 dataLength = folder ? 0 : item->Length();
    Int64 rsrcLength = 0;
    // In mode 0 the resource fork is not even looked at and is left out of the member. A negative
    // length counts as no fork.
    if (!folder && mbMode > 0) rsrcLength = std::max<Int64>(ResourceForkLength(*item), 0);
    const bool macBinary = mbMode == 2 || (mbMode == 1 && rsrcLength > 0);
    const Int64 total = macBinary ? MacBinaryLength(dataLength, rsrcLength) : dataLength;
    // The size fields are 32-bit: a member of 2 GiB or more is refused, never
    // stored with its length cut.
    if (total > kMaxOffset) {
      errmsg = kTooLarge;
      return sizeOnly ? -1 : -2;
    }
    if (sizeOnly) return static_cast<Int32>(total);

    Ref<SeqDataInputStream> data, rsrc;
    if (!folder) data = New<FileReader>(item);
    // In modes 1 and 2 a fork with bytes also makes macBinary true, so the reader comes with a
    // header, the same pairing that AddItemByStreams demands.
    if (rsrcLength > 0) rsrc = New<RsrcForkReader>(item);
    Ref<MemoryBlock> header;
    Ref<ZipExtraField> extra;
    if (macBinary) {
      header = MakeMacBinaryHeader(item, static_cast<Int32>(dataLength), static_cast<Int32>(rsrcLength), item->Name());
      extra = MakeZipExtraField(item);
    } else {
      extra = MakeZipExtraField(item, "");
    }
    const Int32 result = z_zip(data, static_cast<Int32>(dataLength), rsrc, static_cast<Int32>(rsrcLength), header,
                               rawPath, item->ModificationDate(), extra);
    Int32 mode = 0;
    // A symbolic link's own mode would make readers restore the member, which
    // holds the target's data, as a link.
    if (unixPerm && result >= 1 && GetUnixPermissions(item, mode) && (mode & kFileTypeMask) != kSymbolicLink) {
      Ref<ZipEntry> entry = d->entries_1(result);
      entry->SetOSMadeBy(kUnixHost);
      // The low 16 bits stay and the mode replaces the high 16: attributes 0x00000010 with mode
      // 0100644 (0x81A4) become 0x81A40010.
      entry->SetExternalFileAttributes((entry->ExternalFileAttributes() & 0xFFFF) | d->shiftLeft16(mode));
    }
    return result;
  } catch (const RuntimeException&) {
    // Turning the exception into a code lets z_addFolder report this one file and perhaps go on,
    // instead of ending its whole walk.
    errmsg = kStoreFailed;
    return -1;
  } catch (const std::bad_alloc&) {
    errmsg = kStoreFailed;
    return -1;
  }
}

// Lists the folder completely, then handles its files, then recurses into its subfolders. The
// result is 0 after storing, the byte total after measuring, and negative when the walk ended
// early. Subfolders get no member either, so an empty one leaves no trace in the archive.
Int32 ZipArchive::z_addFolder(const Ref<FolderItem>& folder, std::string_view rawPath, Boolean followAliases,
                              Int32 mbMode, Boolean unixPerm, Boolean sizeOnly) {
  if (!folder) {
    errmsg = kNoFolderReference;
    return -1;
  }
  // The item in hand, kept outside the try block so that the handlers can name it to the monitor.
  Ref<FolderItem> current;
  try {
    Array<Ref<FolderItem>> files, folders;
    for (Int32 i = 1;; ++i) {
      Ref<FolderItem> child = folder->TrueItem(i);
      if (!child) break;
      YieldToNextThread();
      current = child;
      if (child->Alias()) {
        if (!followAliases) continue;
        child = folder->Item(i);
        // A link whose target is missing resolves to no item.
        if (child && child->Alias()) child = nil;
        // Links to folders are passed over even when links are followed, so a link back to a
        // parent cannot make the recursion endless.
        if (child->Directory()) continue;
      }
      if (child->Directory()) {
        folders.Append(child);
      } else if (!isSpecialFile(*child) && !isArchiveFile(child)) {
        files.Append(child);
      }
    }
    Double sum = 0;
    for (const Ref<FolderItem>& file : files) {
      current = file;
      if (d->monitor) {
        Boolean stop = false;
        d->monitor->ZipFileStarting(file, stop);
        if (stop) return -1;
      }
      const String path = sizeOnly ? String() : String(rawPath) + d->cleanName(file->Name());
      const Int32 r = z_addItem(file, path, mbMode, unixPerm, sizeOnly);
      // When measuring, 0 is the size of an empty file; when storing, it is a failure.
      if (r < 0 || (r == 0 && !sizeOnly)) {
        if (z_abort(file, r, errmsg, true)) return -1;
      } else if (sizeOnly) {
        sum += r;
      }
      YieldToNextThread();
    }
    // Frees this level's file list before the recursion, so a deep tree does not hold the lists of
    // all its levels at once.
    files.clear();
    for (const Ref<FolderItem>& sub : folders) {
      current = sub;
      const String path = sizeOnly ? String() : String(rawPath) + d->cleanName(sub->Name()) + "/";
      const Int32 r = z_addFolder(sub, path, followAliases, mbMode, unixPerm, sizeOnly);
      // Handed up without another z_abort call, so an error below is not reported again at each
      // level.
      if (r < 0) return r;
      if (sizeOnly) sum += r;
      YieldToNextThread();
    }
    if (!sizeOnly) return 0;
    // Single sizes fit 32 bits but their sum may not: two files of 1,500,000,000 bytes give
    // 3,000,000,000, hence the Double and the result -1.
    return sum >= 2147483648.0 ? -1 : ToInt32(sum);
  } catch (const RuntimeException&) {
    z_abort(current, -1, kFolderException, false);
    return -1;
  } catch (const std::bad_alloc&) {
    z_abort(current, -1, kFolderException, false);
    return -1;
  }
}

// Records the failure and decides whether the walk ends. Without a monitor the first failure ends
// it; with one it goes on unless the monitor sets stop or mayContinue is false.
Boolean ZipArchive::z_abort(const Ref<FolderItem>& item, Int32 code, const String& message, Boolean mayContinue) {
  errmsg = message;
  Boolean stop = true;
  if (d->monitor) {
    stop = false;
    d->monitor->ZipFileError(item, code, message, stop);
  }
  return !mayContinue || stop;
}

bool ZipArchive::isArchiveFile(const Ref<FolderItem>& item) {
  return d->zipStream && d->theFile && z_sameFolderItem(item, d->theFile);
}

Boolean ZipArchive::z_sameFolderItem(const Ref<FolderItem>& a, const Ref<FolderItem>& b) {
  const String& pa = a->NativePath();
  const String& pb = b->NativePath();
  struct stat sa, sb;
  // Device and inode together identify a file, so hard links and symbolic links to it match
  // although their paths differ. Paths decide only when either stat fails.
  if (stat(pa.c_str(), &sa) == 0 && stat(pb.c_str(), &sb) == 0) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  return pa == pb;
}

// Climbs from item through its parents until it meets base, collecting names. For base /a and item
// /a/b/c.txt the chain is "c.txt", "b", which is reversed to give "b/c.txt". An item equal to base
// gives "".
String ZipArchive::RawPath(const Ref<FolderItem>& base, const Ref<FolderItem>& item) {
  if (!base->Directory() || !item) return {};
  Ref<FolderItem> cur = item;
  Array<String> chain;
  for (;;) {
    YieldToNextThread();
    if (z_sameFolderItem(cur, base)) {
      Array<String> names;
      // Arrays count from 0, unlike the entry list, which counts from 1.
      for (Int32 i = chain.Ubound(); i >= 0; --i) names.Append(chain(i));
      return RawPath(names);
    }
    Ref<FolderItem> parent = cur->Parent();
    // The top of the file system has no parent or is its own; without this test the climb would
    // never end for an item outside base.
    if (!parent || z_sameFolderItem(parent, cur)) return {};
    chain.Append(cur->Name());
    cur = parent;
  }
}

String ZipArchive::RawPath(const Array<String>& names) {
  String s;
  for (const String& name : names) {
    s += "/" + d->cleanName(name);
    YieldToNextThread();
  }
  return s.empty() ? s : s.substr(1);
}

// Valid means that cleaning changes nothing, so a valid name is stored by AddItemToRoot just as it
// stands.
Boolean ZipArchive::IsValidName(std::string_view name) { return d->cleanName(name) == name; }

// Adds a list entry only: the header is taken from the source entry, member offset included, so
// both entries lead to the same data and no member bytes are written here.
Int32 ZipArchive::AddFakeDuplicate(const Ref<ZipEntry>& entry, std::string_view rawPath, const Ref<Date>& date,
                                   const Ref<ZipExtraField>& extra) {
  if (!writeMode) {
    z_noWriteMsg();
    return 0;
  }
  if (!entry) {
    errmsg = kNoEntryReference;
    return 0;
  }
  try {
    const String name = d->encodeForZip(rawPath);
    Ref<ZipExtraField> field = extra ? extra : entry->ExtraField();
    if (!field) field = New<ZipExtraField>(d, "");
    Ref<MemoryBlock> header = z_cloneMB(entry->z_Header());
    // What the directory writer would refuse at Close is refused here, while
    // the caller can still react: the duplicate keeps the source's extra
    // field length, so its field must have that length.
    if (static_cast<Int64>(field->AsData().size()) != header->UInt16Value(30)) {
      errmsg = kDuplicateExtra;
      return 0;
    }
    if (static_cast<Int64>(name.size()) > kMaxField16) {
      errmsg = kNameTooLong;
      return 0;
    }
    // The end record counts entries in 16 bits, so a list already at the limit cannot take one
    // more.
    if (d->entries_1.Ubound() >= kMaxField16) {
      errmsg = kTooManyEntries;
      return 0;
    }
    // Locked only after the checks, so a refused call leaves the caller's field as it was.
    field->Lock();
    // Readers find the extra field by skipping this many bytes, so the length must be that of the
    // encoded name, not of rawPath.
    header->SetUInt16Value(28, static_cast<UInt16>(name.size()));
    if (date) {
      Int32 dosDate = 0, dosTime = 0;
      DosDateTime(*date, dosDate, dosTime);
      header->SetUInt16Value(12, static_cast<UInt16>(dosTime));
      header->SetUInt16Value(14, static_cast<UInt16>(dosDate));
    }
    // Sets bit 3 of the flags and keeps the others: 0x0800 becomes 0x0808. In the ZIP format this
    // bit announces a data descriptor after the member's data.
    header->SetUInt16Value(8, static_cast<UInt16>(header->UInt16Value(8) | 0x0008));
    Ref<ZipEntry> duplicate = New<ZipEntry>(d, header, name, field, entry->z_origEncodedComment());
    d->entries_1.Append(duplicate);
    // A directory already written since the archive was opened is out of
    // date again.
    d->dirty = true;
    return d->entries_1.Ubound();
  } catch (const RuntimeException&) {
    errmsg = kDuplicateFailed;
    return -1;
  } catch (const std::bad_alloc&) {
    errmsg = kDuplicateFailed;
    return -1;
  }
}
