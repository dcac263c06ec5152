// The archive's look-ups, options, size estimates and Unix permissions.
#include "platform/Thread.h"
#include "zip/ZipArchive.h"

String ZipArchive::CleanName(std::string_view name) { return d->cleanName(name); }

// Applies to members added from now on; headers already made keep their byte. NewCentralHeader
// uses only the low 8 bits.
void ZipArchive::SetDefaultOSMadeBy(Int32 os) { d->defaultOSMadeBy = os; }
Int32 ZipArchive::DefaultOSMadeBy() { return d->defaultOSMadeBy; }
void ZipArchive::PreserveUnixPermissions(Boolean on) { d->addUnixPerm = on; }
Boolean ZipArchive::PreservingUnixPermissions() { return d->addUnixPerm; }
Boolean ZipArchive::UsesAppleDittoFormat() { return d->dittoFormat; }

Boolean ZipArchive::GetUnixPermissions(const Ref<FolderItem>& item, Int32& mode) {
  Ref<MemoryBlock> ref = d->makeFSRef(item);
  if (!ref) return false;
  // The helper sets its result to 0 on failure, so a local takes it and the caller's mode stays
  // untouched unless the call succeeds.
  Int32 m = 0;
  if (d->getUnixPermissionsFromFile(ref, m) != 0) return false;
  mode = m;
  return true;
}

// An empty path becomes "/", and one leading "/" is dropped from others: "/a/b" is stored as
// "a/b". z_zip names members through this as well, which is why a search by the same path finds
// them.
String ZipArchive::z_pathToEncName(std::string_view path) {
  String p = path.empty() ? String("/") : String(path);
  if (p != "/" && p[0] == '/') p.erase(0, 1);
  return d->encodeForZip(p);
}

Int32 ZipArchive::EntryIdxByRawPath(std::string_view rawPath, Int32 startIndex) {
  if (!entriesRead) throw RuntimeException();
  // One past the last entry is allowed, so that a search can resume at the previous hit plus 1
  // even after the last entry; lookup then returns 0.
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
  // The data string carries bytes only; without the same byte order, multi-byte values in the copy
  // could read differently.
  copy->LittleEndian = block->LittleEndian;
  return copy;
}

Int32 ZipArchive::CalcItemSize(const Ref<FolderItem>& item, Int32 mbMode) {
  return z_addItem(item, "", mbMode, false, true);
}

Int32 ZipArchive::CalcFolderSize(const Ref<FolderItem>& folder, Boolean followAliases, Int32 mbMode) {
  return z_addFolder(folder, "", followAliases, mbMode, false, true);
}
