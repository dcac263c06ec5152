// The Mac side of an entry: MacBinary headers recognised in a member's data,
// AppleDouble companions turned into such headers, and a header's dates, Mac
// name and lock given to the extracted item.
#include "platform/Text.h"
#include "platform/TextEncoding.h"
#include "zip/Compression.h"
#include "zip/MacFileServices.h"
#include "zip/ZipEntry.h"
#include "zip/ZipFormat.h"

using namespace zipformat;

namespace {
constexpr const char* kBadAppleDouble = "Invalid or unsupported AppleDouble header";
constexpr UInt32 kMBIN = 0x6D42494E;
constexpr Int64 kMacEpochToUnix = 2082844800;
// The Finder information of an AppleDouble header: 16 bytes from its
// offset, then the script and extended flags at 24 and 25.
constexpr Int64 kFinderInfoUsed = 26;
}  // namespace

void ZipEntry::EnableMacBinary1Detection(Boolean on) { supportMB1 = on; }
void ZipEntry::EnableFileLocking(Boolean on) { lockFiles = on; }

Int32 ZipEntry::z_CRC(const Ref<MemoryBlock>& block, Int32 length) {
  Int32 c = Crc16_MemoryBlock(*block, 0, length, 0);
  if (c < 0) c += 65536;
  return c;
}

Double ZipEntry::z_ulongToDouble(Int32 value) {
  if (value >= 0) return value;
  return (value + maxIntPlus1) + maxIntPlus1;
}

Int32 ZipEntry::z_MBHdrLevel(const Ref<MemoryBlock>& h) {
  const Int32 nameLength = h->UInt8Value(1);
  if (h->UInt8Value(0) != 0 || h->UInt8Value(82) != 0 || h->UInt16Value(126) != 0 || h->Int32Value(83) < 0 ||
      h->Int32Value(87) < 0 || nameLength < 1 || nameLength > kMacNameMax)
    return 0;
  if (h->UInt16Value(124) == z_CRC(h, 124)) {
    if (h->UInt32Value(102) != kMBIN) return 2;
    return h->UInt8Value(123) > 130 ? 4 : 3;
  }
  return supportMB1 && nameLength < 32 ? 1 : 0;
}

Boolean ZipEntry::z_unzipMBHdr(Boolean isAppleDouble, std::string_view bytes, Ref<MemoryBlock>& macHeader,
                               Int64& rsrcOffset) {
  Ref<MemoryBlock> h = NewMemoryBlock(128);
  h->LittleEndian = false;
  if (!isAppleDouble) {
    h->SetStringValue(0, bytes.substr(0, 128));
    if (z_MBHdrLevel(h) == 0) return true;
    macHeader = h;
    rsrcOffset = (static_cast<Int64>(h->Int32Value(83)) + 255) & ~Int64{127};
    return true;
  }

  macHeader = h;
  Ref<MemoryBlock> ad = MemoryBlock::FromString(bytes);
  ad->LittleEndian = false;
  auto fail = [this] {
    errmsg = kBadAppleDouble;
    return false;
  };
  if (ad->Size() < kAppleDoubleHeaderSize) return fail();
  if (ad->UInt32Value(0) != 0x00051607 || ad->UInt32Value(4) != 0x00020000 || ad->UInt16Value(24) != 2 ||
      ad->UInt32Value(26) != 9 || ad->UInt32Value(34) < 32 || ad->UInt32Value(38) != 2)
    return fail();
  // Offsets and lengths are unsigned 32-bit values: the Finder information
  // must lie inside the bytes handed in, a resource fork after them.
  const Int64 finderInfo = ad->UInt32Value(30);
  const Int64 forkOffset = ad->UInt32Value(42);
  const Int64 forkLength = ad->UInt32Value(46);
  if (finderInfo + kFinderInfoUsed > kAppleDoubleHeaderSize || (forkLength > 0 && forkOffset < kAppleDoubleHeaderSize))
    return fail();
  h->SetStringValue(65, ad->StringValue(finderInfo, 16));
  h->SetUInt8Value(106, ad->UInt8Value(finderInfo + 24));
  h->SetUInt8Value(107, ad->UInt8Value(finderInfo + 25));
  h->SetUInt8Value(101, h->UInt8Value(74));
  h->SetUInt8Value(74, 0);
  Int32 accessTime = 0, modificationTime = 0;
  if (extra->GetUnixTimes(accessTime, modificationTime)) {
    const Int64 t = static_cast<Int64>(modificationTime) + kMacEpochToUnix + 60 * Int64{UTCOffsetInMinutes()};
    h->SetUInt32Value(91, static_cast<UInt32>(t));
    h->SetUInt32Value(95, static_cast<UInt32>(t));
  }
  rsrcOffset = forkOffset;
  h->SetUInt32Value(87, static_cast<UInt32>(forkLength));
  return true;
}

void ZipEntry::ApplyMacBinaryInformation(const Ref<FolderItem>& item, const Ref<MemoryBlock>& macHeader) {
  if (!item || !item->Exists() || !macHeader) return;
  macHeader->LittleEndian = false;
  Date created, modified;
  created.SetTotalSeconds(z_ulongToDouble(macHeader->Int32Value(91)));
  modified.SetTotalSeconds(z_ulongToDouble(macHeader->Int32Value(95)));
  // This system keeps no creation date: only the modification date sticks.
  item->SetCreationDate(created);
  item->SetModificationDate(modified);
  const Int64 nameLength = std::min<Int32>(macHeader->UInt8Value(1), kMacNameMax);
  z_adjustMacFilename(macHeader->StringValue(2, nameLength), macHeader->UInt8Value(106), item);
  // The Finder type and creator (offsets 65 and 69) have no place on this
  // system's files.

  if (Ref<MemoryBlock> fsSpec = d->FSSpecOfFolderItem(item)) {
    Ref<MemoryBlock> block = NewMemoryBlock(108);
    block->LittleEndian = false;
    block->SetInt16Value(22, fsSpec->Int16Value(0));
    block->SetInt32Value(48, fsSpec->Int32Value(2));
    // No sound from this layer when the catalog cannot be read.
    if (MacFS::PBGetCatInfoSync(block) == MacFS::noErr) {
      block->SetUInt8Value(40, macHeader->UInt8Value(73) & 0xEE);
      block->SetUInt8Value(41, macHeader->UInt8Value(101));
      block->SetUInt8Value(92, macHeader->UInt8Value(106));
      block->SetUInt8Value(93, macHeader->UInt8Value(107));
      block->SetInt32Value(48, fsSpec->Int32Value(2));
      MacFS::PBSetCatInfoSync(block);
    }
  }

  if (lockFiles && macHeader->UInt8Value(81) != 0 && !item->Directory()) item->SetLocked(true);
}

void ZipEntry::z_adjustMacFilename(std::string_view name, Int32 script, const Ref<FolderItem>& item) {
  const Ref<TextEncoding> encoding = (script & 128) != 0 ? GetTextEncoding(script & 127, 0, 0) : Encodings::MacRoman();
  if (!encoding) return;
  const String text = ConvertEncoding(name, *encoding, *Encodings::UTF8());
  if (text.empty() || path.Ubound() < 0) return;
  const String current = item->Name();
  // SetName keeps the item in its folder: it refuses "/", "..", a NUL byte
  // and a name already taken.
  if (current != text && current == d->cleanName(text) && current == path(path.Ubound())) item->SetName(text);
}

Boolean ZipEntry::z_icMapFilename(std::string_view name, String& type, String& creator) {
  Ref<MemoryBlock> instance = NewMemoryBlock(4);
  if (MacFS::ICStart(instance, "Kvxq") != MacFS::noErr) return false;
  Ref<MemoryBlock> entry = NewMemoryBlock(1302);
  entry->LittleEndian = false;
  const std::string_view cut = name.substr(0, 255);
  const String pascal = String(1, static_cast<char>(cut.size())) + String(cut);
  Boolean found = false;
  if (MacFS::ICMapFilename(instance, pascal, entry) == MacFS::noErr) {
    type = entry->StringValue(6, 4);
    creator = entry->StringValue(10, 4);
    found = true;
  }
  MacFS::ICStop(instance);
  return found;
}
