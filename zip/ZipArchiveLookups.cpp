// The archive's look-ups, options, size estimates and Unix permissions.
#include <new>

#include "platform/MacFileInfo.h"
#include "platform/Numbers.h"
#include "platform/Thread.h"
#include "zip/ZipArchive.h"

namespace {
constexpr const char* kNoFileReference = "no file reference given";
constexpr const char* kNoFolderReference = "no folder reference given";
constexpr const char* kStoreFailed = "An unexpected error occured while storing an item";
constexpr const char* kFolderException = "Unexpected error (exception) in 'z_addFolder'";

// A length rounded up to a multiple of 128, in the wrapping arithmetic of a
// 32-bit count.
UInt32 padded(UInt32 n) { return (n + 127u) & ~127u; }
}  // namespace

String ZipArchive::CleanName(std::string_view name) { return d->cleanName(name); }

void ZipArchive::SetDefaultOSMadeBy(Int32 os) { d->defaultOSMadeBy = os; }
Int32 ZipArchive::DefaultOSMadeBy() { return d->defaultOSMadeBy; }
void ZipArchive::PreserveUnixPermissions(Boolean on) { d->addUnixPerm = on; }
Boolean ZipArchive::PreservingUnixPermissions() { return d->addUnixPerm; }
Boolean ZipArchive::UsesAppleDittoFormat() { return d->dittoFormat; }

Boolean ZipArchive::GetUnixPermissions(const Ref<FolderItem>& item, Int32& mode) {
  Ref<MemoryBlock> ref = d->makeFSRef(item);
  if (!ref) return false;
  Int32 m = 0;
  if (d->getUnixPermissionsFromFile(ref, m) != 0) return false;
  mode = m;
  return true;
}

String ZipArchive::z_pathToEncName(std::string_view path) {
  String p = path.empty() ? String("/") : String(path);
  if (p != "/" && p[0] == '/') p.erase(0, 1);
  return d->encodeForZip(p);
}

Int32 ZipArchive::EntryIdxByRawPath(std::string_view rawPath, Int32 startIndex) {
  if (!entriesRead) throw RuntimeException();
  if (startIndex < 1 || startIndex > EntryCount() + 1) throw OutOfBoundsException();
  return d->lookup(z_pathToEncName(rawPath), startIndex);
}

Array<String> ZipArchive::AllEntriesAsRawPaths() {
  Array<String> paths;
  for (Int32 i = 1; i <= d->entries_1.Ubound(); ++i) {
    paths.Append(d->entries_1(i)->RawPath());
    YieldToNextThread();
  }
  return paths;
}

Ref<MemoryBlock> ZipArchive::z_cloneMB(const Ref<MemoryBlock>& block) {
  if (!block || block->Size() <= 0) return nil;
  Ref<MemoryBlock> copy = MemoryBlock::FromString(block->Data());
  copy->LittleEndian = block->LittleEndian;
  return copy;
}

Int32 ZipArchive::CalcItemSize(const Ref<FolderItem>& item, Int32 mbMode) {
  return z_addItem(item, "", mbMode, false, true);
}

Int32 ZipArchive::CalcFolderSize(const Ref<FolderItem>& folder, Boolean followAliases, Int32 mbMode) {
  return z_addFolder(folder, "", followAliases, mbMode, false, true);
}

Int32 ZipArchive::z_addItem(const Ref<FolderItem>& item, std::string_view, Int32 mbMode, Boolean, Boolean sizeOnly) {
  if (!sizeOnly && !writeMode) {
    z_noWriteMsg();
    return 0;
  }
  if (!item) {
    errmsg = kNoFileReference;
    return 0;
  }
  try {
    if (!sizeOnly) {
      // Only sizes are measured here: no member with data can be stored yet.
      errmsg = kStoreFailed;
      return -1;
    }
    const bool folder = item->Directory();
    const UInt32 dataLength = folder ? 0 : static_cast<UInt32>(item->Length());
    UInt32 rsrcLength = 0;
    if (!folder && (mbMode == 1 || mbMode == 2)) {
      const Int64 r = ResourceForkLength(*item);
      if (r > 0) rsrcLength = static_cast<UInt32>(r);
    }
    if (mbMode == 2 || (mbMode == 1 && rsrcLength > 0))
      return static_cast<Int32>(128u + padded(dataLength) + padded(rsrcLength));
    return static_cast<Int32>(dataLength);
  } catch (const RuntimeException&) {
    errmsg = kStoreFailed;
    return -1;
  } catch (const std::bad_alloc&) {
    errmsg = kStoreFailed;
    return -1;
  }
}

Int32 ZipArchive::z_addFolder(const Ref<FolderItem>& folder, std::string_view rawPath, Boolean followAliases,
                              Int32 mbMode, Boolean addUnixPerm, Boolean sizeOnly) {
  if (!folder) {
    errmsg = kNoFolderReference;
    return -1;
  }
  try {
    Array<Ref<FolderItem>> files, folders;
    for (Int32 i = 1;; ++i) {
      Ref<FolderItem> item = folder->TrueItem(i);
      if (!item) break;
      YieldToNextThread();
      if (item->Alias()) {
        if (!followAliases) continue;
        Ref<FolderItem> target = folder->Item(i);
        if (!target || !target->Exists() || target->Alias() || target->Directory()) continue;
        item = target;
      }
      (item->Directory() ? folders : files).Append(item);
    }
    Double sum = 0;
    for (const Ref<FolderItem>& file : files) {
      if (d->monitor) {
        Boolean stop = false;
        d->monitor->ZipFileStarting(file, stop);
        if (stop) return -1;
      }
      const String path = sizeOnly ? String() : String(rawPath) + d->cleanName(file->Name());
      const Int32 r = z_addItem(file, path, mbMode, addUnixPerm, sizeOnly);
      if (r < 0 || (r == 0 && !sizeOnly)) {
        if (z_abort(file, r, errmsg, true)) return -1;
      } else if (sizeOnly) {
        sum += r;
      }
      YieldToNextThread();
    }
    for (const Ref<FolderItem>& sub : folders) {
      const String path = String(rawPath) + d->cleanName(sub->Name()) + "/";
      const Int32 r = z_addFolder(sub, path, followAliases, mbMode, addUnixPerm, sizeOnly);
      if (r < 0) return r;
      if (sizeOnly) sum += r;
      YieldToNextThread();
    }
    if (!sizeOnly) return 0;
    return sum >= 2147483648.0 ? -1 : ToInt32(sum);
  } catch (const ThreadEndException&) {
    throw;
  } catch (const std::exception&) {
    z_abort(folder, -1, kFolderException, false);
    return 0;
  }
}

Boolean ZipArchive::z_abort(const Ref<FolderItem>& item, Int32 code, const String& message, Boolean mayContinue) {
  errmsg = message;
  Boolean stop = true;
  if (d->monitor) {
    stop = false;
    d->monitor->ZipFileError(item, code, message, stop);
  }
  return !mayContinue || stop;
}
