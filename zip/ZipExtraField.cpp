/*
 * Walks a member's raw extra-field block once, in the constructor, and remembers the offset of a
 * ZipIt record or the times of a lone Unix record. The getters work from that offset and the kept
 * bytes, so they never search the block again.
 */
#include "zip/ZipExtraField.h"

#include "platform/Thread.h"

ZipExtraField::ZipExtraField(const Ref<ZipArchiveData>& d_, std::string_view raw) : d(d_) {
  if (raw.empty()) return;
  data = MemoryBlock::FromString(raw);
  data->LittleEndian = true;
  const Int64 len = data->Size();
  Int64 offset = 0;
  while (offset + 4 < len) {
    const Int64 size = data->UInt16Value(offset + 2);
    const Int64 next = offset + size + 4;
    // An empty record, or one that runs past the block, ends the walk; a ZipIt record found before
    // it still counts.
    if (size < 1 || next > len) break;
    const Int32 id = data->UInt16Value(offset);
    if (size > 11 && data->StringValue(offset + 4, 4) == "ZPIT" && (id == 0x2605 || id == 0x2705))
      zpit_rec = static_cast<Int32>(offset);
    offset = next;
    YieldToNextThread();
  }
  if (zpit_rec < 0 && len == 12 && data->UInt16Value(0) == 0x5855 && data->UInt16Value(2) == 8) {
    hasUXonly = true;
    accTime = data->Int32Value(4);
    modTime = data->Int32Value(8);
  }
}

String ZipExtraField::AsData() { return data ? data->Data() : String(); }

Boolean ZipExtraField::IsLocked() { return locked; }

void ZipExtraField::Lock() { locked = true; }

Boolean ZipExtraField::GetTypeCreatorName(String& type, String& creator, String& name) {
  if (!data || zpit_rec < 0) return false;
  const Int64 id = data->UInt16Value(zpit_rec);
  const Int64 size = data->UInt16Value(zpit_rec + 2);
  if (!((id == 0x2605 && size > 12) || (id == 0x2705 && size > 11))) return false;
  const Int64 recordEnd = zpit_rec + 4 + size;
  String n;
  Int64 skip = 0;
  if (id == 0x2605) {
    // The name's length byte and the name push type and creator back: a name of 5 bytes gives a
    // skip of 6, so type is at 14, creator at 18, and the record must reach 22.
    skip = data->UInt8Value(zpit_rec + 8) + 1;
    if (zpit_rec + 8 + skip > recordEnd) return false;
    n = data->StringValue(zpit_rec + 9, skip - 1);
  }
  if (zpit_rec + 16 + skip > recordEnd) return false;
  String decoded = d->decodeFromZip(n);
  type = data->StringValue(zpit_rec + 8 + skip, 4);
  creator = data->StringValue(zpit_rec + 12 + skip, 4);
  name = std::move(decoded);
  return true;
}

Boolean ZipExtraField::IsUnixType1Only() { return hasUXonly; }

Boolean ZipExtraField::GetUnixTimes(Int32& accessTime, Int32& modificationTime) {
  if (accTime == 0) return false;
  accessTime = accTime;
  modificationTime = modTime;
  return true;
}
