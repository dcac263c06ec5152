/*
 * Converts names between program text and stored bytes, pairs AppleDouble companions with their
 * entries, and reads or changes Unix modes for one archive. Both conversions go through
 * archiveEncoding, so a name comes back correctly only under the encoding it was stored with. The
 * searches compare stored bytes, not text: a caller encodes a name before lookup, and
 * checkDirectory finds owners through keys made by nameKey. The file mode helpers take a file
 * reference, which makeFSRef provides.
 */
#include "zip/ZipArchiveData.h"

#include "platform/Text.h"
#include "platform/Thread.h"
#include "zip/MacFileServices.h"
#include "zip/ZipEntry.h"
#include "zip/ZipExtraField.h"

ZipArchiveData::ZipArchiveData() {
  dosLatinUS = GetTextEncoding(0x0400, 0, 0);
  // Set before setArchiveEncoding, which falls back on it for nil. Called from the constructor,
  // findFileNameEncoding is this class's own version, even when a derived class overrides it.
  filenameEncoding = findFileNameEncoding();
  setArchiveEncoding(Encodings::UTF8());
}

Ref<TextEncoding> ZipArchiveData::findFileNameEncoding() { return Encodings::UTF8(); }

void ZipArchiveData::setArchiveEncoding(const Ref<TextEncoding>& encoding) {
  archiveEncoding = encoding ? encoding : filenameEncoding;
}

String ZipArchiveData::encodeForZip(std::string_view text) {
  Ref<TextEncoding> from = Encodings::SystemDefault();
  String s(text);
  if (archiveEncoding->Base() == 0x0400) {
    Ref<TextEncoding> ansi = Encodings::WindowsANSI();
    s = ConvertEncoding(s, *from, *ansi);
    // s now holds Windows ANSI bytes, and the last conversion must read them as such.
    from = ansi;
  }
  return ConvertEncoding(s, *from, *archiveEncoding);
}

String ZipArchiveData::decodeFromZip(std::string_view stored) {
  return ConvertEncoding(stored, *archiveEncoding, *Encodings::UTF8());
}

String ZipArchiveData::cleanName(std::string_view name) { return ReplaceAll(ReplaceAll(name, "/", "-"), "\\", "-"); }

Int32 ZipArchiveData::lastInStr(std::string_view text, std::string_view pattern) {
  Int32 p = InStrB(text, pattern);
  if (p == 0) return 0;
  for (;;) {
    // The search resumes one byte after the last hit, so overlapping matches count: "aa" in "aaa"
    // gives 2.
    const Int32 q = InStrB(p + 1, text, pattern);
    YieldToNextThread();
    if (q == 0) return p;
    p = q;
  }
}

// The unsigned cast keeps the sign bit from filling the upper half: -65536 gives 65535, not -1.
Int32 ZipArchiveData::shiftRight16(Int32 value) { return static_cast<Int32>(static_cast<UInt32>(value) >> 16); }

Int32 ZipArchiveData::shiftLeft16(Int32 value) { return static_cast<Int32>(static_cast<UInt32>(value & 0xFFFF) << 16); }

Boolean ZipArchiveData::isFakeEntry(const MemoryBlock& header, Int32 localFlags) {
  const Int32 central = header.UInt16Value(8);
  if ((central & 0x0008) == 0) return false;
  if (localFlags == -1) {
    // The flags are at byte 6 of the local header. This moves the shared stream's position, so a
    // caller in the middle of reading has to set it again.
    zipStream->SetPosition(static_cast<Int64>(header.Int32Value(42)) + 6);
    localFlags = zipStream->ReadUInt16();
  }
  // Central flags 0x0808 match local flags 0x0800, but not 0x0808.
  return localFlags == (central & 0xFFF7);
}

Ref<MemoryBlock> ZipArchiveData::FSRefOfFolderItem(const Ref<FolderItem>& item) {
  if (!item) return nil;
  return MacFS::FSRefOfPath(item->NativePath());
}

Ref<MemoryBlock> ZipArchiveData::makeFSRef(const Ref<FolderItem>& item) { return FSRefOfFolderItem(item); }

Ref<MemoryBlock> ZipArchiveData::FSSpecOfFolderItem(const Ref<FolderItem>&) { return nil; }

Ref<MemoryBlock> ZipArchiveData::FSSpecOfFSRef(const Ref<MemoryBlock>& fsRef) {
  Ref<MemoryBlock> spec = NewMemoryBlock(70);
  return MacFS::FSGetCatalogInfo(fsRef, 0, spec) == MacFS::noErr ? spec : nil;
}

Int32 ZipArchiveData::getUnixPermissionsFromFile(const Ref<MemoryBlock>& fsRef, Int32& mode) {
  Ref<MemoryBlock> info = NewMemoryBlock(MacFS::kCatalogInfoSize);
  const Int32 code = MacFS::PBGetCatalogInfoSync(fsRef, MacFS::kFSCatInfoPermissions, info);
  mode = code != 0 ? 0 : info->UInt16Value(MacFS::kCatalogModeOffset);
  return code;
}

Int32 ZipArchiveData::updateUnixPermissions(const Ref<MemoryBlock>& fsRef, Int32 andMask, Int32 orMask) {
  Ref<MemoryBlock> info = NewMemoryBlock(MacFS::kCatalogInfoSize);
  Int32 code = MacFS::PBGetCatalogInfoSync(fsRef, MacFS::kFSCatInfoPermissions, info);
  if (code != 0) return code;
  const Int32 m = info->UInt16Value(MacFS::kCatalogModeOffset);
  const Int32 perms = ((andMask & m) | orMask) & 0777;
  // The file type bits above 07777 are kept from the mode just read. Mode 0104755 with andMask
  // 0700 and orMask 0044 becomes 0100744.
  info->SetUInt16Value(MacFS::kCatalogModeOffset, static_cast<UInt16>((m & ~07777) | perms));
  return MacFS::PBSetCatalogInfoSync(fsRef, MacFS::kFSCatInfoPermissions, info);
}

String ZipArchiveData::nameKey(std::string_view storedName) {
  if (!storedName.empty() && storedName.back() == '/') storedName.remove_suffix(1);
  return EncodeBase64(storedName, 76);
}

void ZipArchiveData::checkDirectory(Dictionary<Ref<ZipEntry>>& table) {
  static constexpr std::string_view kMacOSX = "__MACOSX/";
  // Runs downwards, so that removing entry n does not shift the entries still to be visited.
  for (Int32 n = entries_1.Ubound(); n >= 1; --n) {
    Ref<ZipEntry> e = entries_1(n);
    if (e->z_hasDittoName && e->ExtraFieldInCentralDir()->IsUnixType1Only()) {
      const String stored = e->z_origEncodedName();
      std::string_view s = stored;
      if (BeginsWith(s, kMacOSX)) s.remove_prefix(kMacOSX.size());
      if (s.empty() || s.back() == '/') {
        entries_1.Remove(n);
      } else {
        // The added "/" lets a companion at the top level match too. For "dir/._a" p is 5 and the
        // target is "dir/a"; for "._a" p is 1 and the target is "a".
        const String slashed = "/" + String(s);
        const Int32 p = lastInStr(slashed, "/._");
        if (p > 0) {
          // p is the "/" of "/._" in "/" + s: keep s up to that "/", drop the "._".
          const auto at = static_cast<size_t>(p);
          const String target = String(s.substr(0, at - 1)) + String(s.substr(at + 1));
          const String key = nameKey(target);
          // A companion without an owner stays in the list as an ordinary entry. Because a used
          // key is removed, so does a second companion for the same owner.
          if (table.HasKey(key)) {
            Ref<ZipEntry> owner = table.Value(key);
            table.Remove(key);
            entries_1.Remove(n);
            owner->z_setAppleDoubleEntry(e);
            dittoFormat = true;
          }
        }
      }
    }
    YieldToNextThread();
  }
}

Int32 ZipArchiveData::lookup(std::string_view storedName, Int32 firstIndex) {
  const Int32 last = entries_1.Ubound();
  for (Int32 i = firstIndex; i <= last; ++i) {
    if (entries_1(i)->z_origEncodedName() == storedName) return i;
    YieldToNextThread();
  }
  return 0;
}
