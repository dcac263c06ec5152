// MacBinary III headers and ZipIt extra fields, the two forms in which a Mac
// file's name, type, creator and dates travel in an archive.
#include "platform/MacFileInfo.h"
#include "platform/Numbers.h"
#include "zip/Compression.h"
#include "zip/ZipArchive.h"
#include "zip/ZipFormat.h"

using namespace zipformat;

namespace {
constexpr size_t kZipItNameMax = 255;

// The first max bytes of s, or up to three fewer so that a UTF-8 sequence is
// not split.
std::string_view cutAtCharacter(std::string_view s, size_t max) {
  if (s.size() <= max) return s;
  // s[n] is the first byte cut off; while it is a continuation byte, the cut moves back. With max
  // 63 and a three-byte character at 62 to 64, s[63] is a continuation byte and s[62] is not, so
  // 62 bytes remain.
  size_t n = max;
  while (n > 0 && max - n < 3 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return s.substr(0, n);
}

void putCode(MemoryBlock& block, Int64 offset, std::string_view code) {
  // A longer code would spill into the field that follows, or past the end of the block.
  block.SetStringValue(offset, code.substr(0, 4));
}
}  // namespace

Int32 ZipArchive::z_dblToLong(Double value) {
  // Values from maxIntPlus1 up have it taken off twice and come out negative: if it is 2147483648,
  // 3000000000 becomes -1294967296, which has the same 32 bits as the unsigned number.
  // ZipEntry::z_ulongToDouble reverses this on reading.
  if (value < maxIntPlus1) return ToInt32(value);
  return ToInt32((value - maxIntPlus1) - maxIntPlus1);
}

Ref<MemoryBlock> ZipArchive::z_makeMBHdr(Int32 dataLength, Int32 rsrcLength, std::string_view name,
                                         std::string_view type, std::string_view creator, const Ref<Date>& created,
                                         const Ref<Date>& modified, const Ref<FolderItem>& item) {
  // z_MBHdrLevel takes no header whose name length is outside 1 to 63, hence the refusal here and
  // the cut below.
  if (name.empty()) throw RuntimeException();
  Ref<MemoryBlock> h = NewMemoryBlock(128);
  h->LittleEndian = false;
  const std::string_view n = cutAtCharacter(name, kMacNameMax);
  h->SetUInt8Value(1, static_cast<UInt8>(n.size()));
  h->SetStringValue(2, n);
  putCode(*h, 65, type);
  putCode(*h, 69, creator);
  if (created) h->SetInt32Value(91, z_dblToLong(created->TotalSeconds()));
  if (modified) h->SetInt32Value(95, z_dblToLong(modified->TotalSeconds()));
  if (item) {
    if (item->Locked()) h->SetUInt8Value(81, 1);
    // This bit of the Finder flags' high byte means invisible; it survives the 0xEE mask in
    // ApplyMacBinaryInformation.
    if (!item->Visible()) h->SetUInt8Value(73, 0x40);
  }
  // Both lengths must stay below 2 GiB: z_MBHdrLevel reads them as signed and does not recognise a
  // header in which one is negative.
  h->SetInt32Value(83, dataLength);
  h->SetInt32Value(87, rsrcLength);
  h->SetUInt32Value(102, 0x6D42494E);  // "mBIN"
  h->SetUInt8Value(122, 130);
  h->SetUInt8Value(123, 129);
  // The checksum covers bytes 0 to 123, so it has to come after every other field; a change to
  // those bytes later would make z_MBHdrLevel's comparison fail.
  h->SetUInt16Value(124, static_cast<UInt16>(Crc16_MemoryBlock(*h, 0, 124, 0)));
  return h;
}

Ref<MemoryBlock> ZipArchive::MakeMacBinaryHeader(const Ref<FolderItem>& item) {
  return z_makeMBHdr(static_cast<Int32>(static_cast<UInt32>(item->Length())),
                     static_cast<Int32>(ResourceForkLength(*item)), item->Name(), MacType(*item), MacCreator(*item),
                     item->CreationDate(), item->ModificationDate(), item);
}

Ref<MemoryBlock> ZipArchive::MakeMacBinaryHeader(const Ref<FolderItem>& item, Int32 dataLength, Int32 rsrcLength,
                                                 std::string_view name) {
  return z_makeMBHdr(dataLength, rsrcLength, name, MacType(*item), MacCreator(*item), item->CreationDate(),
                     item->ModificationDate(), item);
}

Ref<MemoryBlock> ZipArchive::MakeMacBinaryHeader(Int32 dataLength, Int32 rsrcLength, std::string_view name,
                                                 std::string_view type, std::string_view creator,
                                                 const Ref<Date>& created, const Ref<Date>& modified) {
  return z_makeMBHdr(dataLength, rsrcLength, name, type, creator, created, modified, nil);
}

Ref<ZipExtraField> ZipArchive::MakeZipExtraField(std::string_view type, std::string_view creator,
                                                 std::string_view name) {
  String stored;
  if (!name.empty()) {
    // Text is converted to the archive's name encoding; other bytes are
    // stored as they are.
    stored = IsUtf8(name) ? d->encodeForZip(name) : String(name);
    // The name has a one-byte length.
    stored.resize(cutAtCharacter(stored, kZipItNameMax).size());
  }
  // The length byte plus the name, or nothing at all. A name of 5 bytes gives 6, so the block has
  // 22 bytes, a size field of 18, and type and creator at 14 and 18, where GetTypeCreatorName
  // looks for them. Without a name the block has 16 bytes and a size field of 12.
  const Int64 count = stored.empty() ? 0 : static_cast<Int64>(stored.size()) + 1;
  Ref<MemoryBlock> block = NewMemoryBlock(count + 16);
  block->LittleEndian = true;
  block->SetUInt16Value(0, count != 0 ? 0x2605 : 0x2705);
  block->SetUInt16Value(2, static_cast<UInt16>(block->Size() - 4));
  block->SetStringValue(4, "ZPIT");
  if (count != 0) {
    block->SetUInt8Value(8, static_cast<UInt8>(stored.size()));
    block->SetStringValue(9, stored);
  }
  putCode(*block, count + 8, type);
  putCode(*block, count + 12, creator);
  return MakeZipExtraField(block->Data());
}

Ref<ZipExtraField> ZipArchive::MakeZipExtraField(const Ref<FolderItem>& item, std::string_view name) {
  // A folder without a name gets no field, so callers must expect nil; a file without one still
  // gets the short record.
  if (!name.empty() || !item->Directory()) return MakeZipExtraField(MacType(*item), MacCreator(*item), name);
  return nil;
}

Ref<ZipExtraField> ZipArchive::MakeZipExtraField(const Ref<FolderItem>& item) {
  return MakeZipExtraField(item, item->Name());
}

Ref<ZipExtraField> ZipArchive::MakeZipExtraField(std::string_view raw) { return New<ZipExtraField>(d, raw); }
