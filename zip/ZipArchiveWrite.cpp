// Writing the central directory back, and the member writer as far as the
// directory writer needs it: a member without data.
#include <algorithm>
#include <new>

#include "platform/Thread.h"
#include "zip/ZipArchive.h"

namespace {
constexpr const char* kReadOnly = "Archive was opened read-only";
constexpr const char* kEmptyName = "Name must not be empty";
constexpr const char* kStoreFailed = "An unexpected error occured while storing an item";
constexpr const char* kExtraMismatch = "Internal error (extra field length mismatch)";
constexpr const char* kDirWriteException = "Internal error (Exception in z_writeDirectory)";

Int32 padded(Int32 n) { return static_cast<Int32>((static_cast<UInt32>(n) + 127u) & ~127u); }
}  // namespace

void ZipArchive::z_noWriteMsg() { errmsg = kReadOnly; }

Int32 ZipArchive::z_zip(const Ref<SeqDataInputStream>& dataStream, Int32 dataLen,
                        const Ref<SeqDataInputStream>& rsrcStream, Int32 rsrcLen,
                        const Ref<MemoryBlock>& macBinaryHeader, std::string_view rawPath, const Ref<Date>& modDate,
                        const Ref<ZipExtraField>& extra) {
  try {
    BinaryStream& s = *d->zipStream;
    if (rawPath.empty()) {
      errmsg = kEmptyName;
      return -50;
    }
    const String storedName = z_pathToEncName(rawPath);
    if (!rsrcStream || !macBinaryHeader) rsrcLen = 0;
    if (!dataStream) dataLen = 0;
    Int32 total = dataLen;
    if (macBinaryHeader) {
      if (macBinaryHeader->Int32Value(83) != dataLen || macBinaryHeader->Int32Value(87) != rsrcLen) {
        errmsg = kStoreFailed;
        return -2;
      }
      total = static_cast<Int32>(128u + static_cast<UInt32>(padded(dataLen)) + static_cast<UInt32>(padded(rsrcLen)));
    }
    if (total != 0) {
      // Only members without data are written here.
      errmsg = kStoreFailed;
      return -2;
    }

    Int32 dosDate = 0, dosTime = 0;
    if (modDate) {
      dosDate = std::max(modDate->Year() - 1980, 0) * 512 + modDate->Month() * 32 + modDate->Day();
      dosTime = modDate->Hour() * 2048 + modDate->Minute() * 32 + modDate->Second() / 2;
    }
    String extraData;
    if (extra) {
      extraData = extra->AsData();
      extra->Lock();
    }

    Ref<MemoryBlock> header = NewMemoryBlock(46);
    header->LittleEndian = true;
    header->SetUInt32Value(0, 0x02014B50);
    header->SetUInt8Value(4, 20);
    header->SetUInt8Value(5, static_cast<UInt8>(d->defaultOSMadeBy & 0xFF));
    header->SetUInt16Value(6, 20);
    header->SetUInt16Value(10, 0);
    header->SetUInt16Value(12, static_cast<UInt16>(dosTime));
    header->SetUInt16Value(14, static_cast<UInt16>(dosDate));
    header->SetInt32Value(24, total);
    header->SetUInt16Value(28, static_cast<UInt16>(storedName.size()));
    header->SetUInt16Value(30, static_cast<UInt16>(extraData.size()));
    const Ref<TextEncoding> utf8 = Encodings::UTF8();
    header->SetInt32Value(38, *d->archiveEncoding == *utf8 ? 1 : 0);

    Ref<ZipEntry> entry = New<ZipEntry>(d, header, storedName, extra, "");
    d->dirty = true;

    s.SetPosition(startOfDirInArchive);
    s.WriteUInt32(0x04034B50);
    s.Write(header->StringValue(6, 10));
    s.WriteInt32(0);      // CRC-32
    s.WriteInt32(total);  // compressed size: the data is stored
    s.WriteInt32(total);
    s.WriteUInt16(static_cast<UInt16>(storedName.size()));
    s.WriteUInt16(static_cast<UInt16>(extraData.size()));
    s.Write(storedName);
    if (!extraData.empty()) s.Write(extraData);
    const Int64 memberEnd = s.Position();

    header->SetInt32Value(16, 0);
    header->SetInt32Value(20, 0);
    header->SetInt32Value(42, startOfDirInArchive);
    startOfDirInArchive = static_cast<Int32>(memberEnd);
    d->entries_1.Append(entry);
    return d->entries_1.Ubound();
  } catch (const RuntimeException&) {
    errmsg = kStoreFailed;
    return -2;
  } catch (const std::bad_alloc&) {
    errmsg = kStoreFailed;
    return -2;
  }
}

Boolean ZipArchive::z_writeDirectory() {
  if (!d->dirty) return true;
  try {
    BinaryStream& s = *d->zipStream;
    // Every archive written begins with a local header.
    if (d->entries_1.Ubound() == 0) z_zip(nil, 0, nil, 0, nil, "/", nil, nil);
    const Int32 n = d->entries_1.Ubound();
    // Every entry is checked before the first byte is written, so that a
    // refusal never leaves the file without its end record.
    for (Int32 i = 1; i <= n; ++i) {
      Ref<ZipEntry> e = d->entries_1(i);
      if (static_cast<Int64>(e->ExtraFieldInCentralDir()->AsData().size()) != e->z_Header()->UInt16Value(30)) {
        errmsg = kExtraMismatch;
        return false;
      }
    }
    s.SetPosition(startOfDirInArchive);
    for (Int32 i = 1; i <= n; ++i) {
      Ref<ZipEntry> e = d->entries_1(i);
      Ref<MemoryBlock> header = e->z_Header();
      const String name = e->z_origEncodedName();
      const String comment = e->z_origEncodedComment();
      const String extra = e->ExtraFieldInCentralDir()->AsData();
      header->SetUInt16Value(28, static_cast<UInt16>(name.size()));
      header->SetUInt16Value(30, static_cast<UInt16>(extra.size()));
      header->SetUInt16Value(32, static_cast<UInt16>(comment.size()));
      s.Write(header->Data());
      s.Write(name);
      if (!extra.empty()) s.Write(extra);
      s.Write(comment);
      YieldToNextThread();
    }
    const Int64 dirSize = s.Position() - startOfDirInArchive;
    s.WriteUInt32(0x06054B50);
    s.WriteUInt16(0);
    s.WriteUInt16(0);
    s.WriteUInt16(static_cast<UInt16>(n));
    s.WriteUInt16(static_cast<UInt16>(n));
    s.WriteUInt32(static_cast<UInt32>(dirSize));
    s.WriteUInt32(static_cast<UInt32>(startOfDirInArchive));
    s.WriteUInt16(static_cast<UInt16>(comment_.size()));
    s.Write(comment_);
    s.SetLength(s.Position());
    s.Flush();
    if (s.WriteError()) {
      errmsg = kDirWriteException;
      return false;
    }
    d->dirty = false;
    return true;
  } catch (const RuntimeException&) {
    errmsg = kDirWriteException;
    return false;
  } catch (const std::bad_alloc&) {
    errmsg = kDirWriteException;
    return false;
  }
}
