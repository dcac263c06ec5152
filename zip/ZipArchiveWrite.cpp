// The member writer, the central directory writer, the archive comment, and
// mark and rollback.
#include <algorithm>
#include <new>
#include <optional>

#include "platform/Thread.h"
#include "zip/Compression.h"
#include "zip/ZipArchive.h"
#include "zip/ZipFormat.h"
#include "zip/ZipStreamAdapters.h"

using namespace zipformat;

namespace {
constexpr const char* kReadOnly = "Archive was opened read-only";
constexpr const char* kEmptyName = "Name must not be empty";
constexpr const char* kWriteFailed = "Write error, the archived item may be corrupted";
constexpr const char* kDataOpenFailed = "Opening the source data stream failed";
constexpr const char* kRsrcOpenFailed = "Opening the source rsrc stream failed";
constexpr const char* kCommentTooLong = "The archive comment must not be longer than 65535 bytes";
constexpr const char* kFieldTooLong = "An entry's name, extra field or comment is longer than 65535 bytes";
constexpr const char* kExtraMismatch = "Internal error (extra field length mismatch)";

// The gzip framing of the compressor's output: a 10-byte header dropped on
// the way to the archive, an 8-byte trailer (CRC-32, length) at its end.
constexpr Int32 kGzipHeader = 10;
constexpr Int64 kGzipTrailer = 8;

// What a new member is made of: its MacBinary header (nil for none) and
// forks, each padded behind it, or the data alone; the streams not yet open.
struct MemberSources {
  Ref<SeqDataInputStream> data;
  Int32 dataLen = 0;
  Ref<SeqDataInputStream> rsrc;
  Int32 rsrcLen = 0;
  Ref<MemoryBlock> macBinaryHeader;
};

// The stored length of a new member; nil, else why it is refused before a
// byte is written: fork lengths the header does not announce, sizes that do
// not fit the 32-bit fields, an entry count past the directory's 16-bit one.
const char* MemberTotal(const MemberSources& src, Int32 entries, Int32& total) {
  Int64 total64 = src.dataLen;
  if (src.macBinaryHeader) {
    if (src.macBinaryHeader->Size() < kMacBinaryHeaderSize || src.macBinaryHeader->Int32Value(83) != src.dataLen ||
        src.macBinaryHeader->Int32Value(87) != src.rsrcLen)
      return kStoreFailed;
    total64 = MacBinaryLength(src.dataLen, src.rsrcLen);
  }
  if (src.dataLen < 0 || src.rsrcLen < 0 || total64 > kMaxOffset || entries >= kMaxField16)
    return entries >= kMaxField16 ? kTooManyEntries : kStoreFailed;
  total = static_cast<Int32>(total64);
  return nullptr;
}

// The central header of a new member, its CRC-32, compressed size and offset
// still 0.
Ref<MemoryBlock> NewCentralHeader(const String& storedName, Int64 extraLength, Int32 total, const Ref<Date>& modDate,
                                  Boolean utf8Name, Int32 madeBy) {
  Int32 dosDate = 0, dosTime = 0;
  if (modDate) DosDateTime(*modDate, dosDate, dosTime);
  Ref<MemoryBlock> header = NewMemoryBlock(kCentralHeaderSize);
  header->LittleEndian = true;
  header->SetUInt32Value(0, kCentralSignature);
  header->SetUInt8Value(4, 20);
  header->SetUInt8Value(5, static_cast<UInt8>(madeBy & 0xFF));
  header->SetUInt16Value(6, 20);
  // Flag bit 11 tells other readers that a name with bytes above 127 is
  // UTF-8, not code page 437; the local header takes these flags too.
  header->SetUInt16Value(8, utf8Name ? 0x0800 : 0);
  header->SetUInt16Value(10, static_cast<UInt16>(total > 0 ? 8 : 0));
  header->SetUInt16Value(12, static_cast<UInt16>(dosTime));
  header->SetUInt16Value(14, static_cast<UInt16>(dosDate));
  header->SetInt32Value(24, total);
  header->SetUInt16Value(28, static_cast<UInt16>(storedName.size()));
  header->SetUInt16Value(30, static_cast<UInt16>(extraLength));
  // No MS-DOS attributes: bit 0 would make other tools extract read-only.
  header->SetInt32Value(38, 0);
  return header;
}

// The local header at localStart, from the central one; its CRC-32 (and a
// deflated member's compressed size) filled in once the data is written. The
// offset of the member's data.
Int64 WriteLocalHeader(BinaryStream& s, Int64 localStart, const MemoryBlock& header, const String& storedName,
                       const String& extraData) {
  s.SetPosition(localStart);
  const Int32 total = header.Int32Value(24);
  s.WriteUInt32(kLocalSignature);
  s.Write(header.StringValue(6, 10));
  s.WriteInt32(0);                                        // CRC-32
  s.WriteInt32(header.UInt16Value(10) == 8 ? 0 : total);  // compressed size
  s.WriteInt32(total);
  s.WriteUInt16(static_cast<UInt16>(storedName.size()));
  s.WriteUInt16(static_cast<UInt16>(extraData.size()));
  s.Write(storedName);
  if (!extraData.empty()) s.Write(extraData);
  return localStart + kLocalHeaderSize + static_cast<Int64>(storedName.size()) + static_cast<Int64>(extraData.size());
}

// A member's sources deflated behind its local header, with the monitor told
// of the progress; the compressor's gzip header is dropped on the way, its
// 8-byte trailer (CRC-32, length) follows the member's data, and the local
// header gets the CRC-32 and compressed size.
class MemberDeflater {
public:
  MemberDeflater(const Ref<ZipProgressNotifier>& monitor, const Ref<ZipEntry>& entry, Int32 total)
      : monitor(monitor), entry(entry), total(total) {}

  // 1 when stored, with crc and memberEnd set; else z_zip's result for the
  // failure (-38 a source did not open, 0 aborted, -2 a short read or a
  // write error), with *failure its message.
  Int32 Store(const Ref<BinaryStream>& stream, const MemberSources& src, Int32 copyChunkSize, Int64 localStart,
              Int64 dataStart, const char** failure) {
    if (monitor) monitor->zipProgress(entry, total, 0, abort);
    if (!abort) {
      *failure = deflate(stream, src, copyChunkSize);
      if (*failure) return -38;
    }
    if (monitor) monitor->zipProgress(entry, total, total, abort);
    if (abort) {
      *failure = kAborted;
      return 0;
    }
    if (done != total) {
      *failure = kReadFailed;
      return -2;
    }
    BinaryStream& s = *stream;
    if (!wroteWhole(s, dataStart)) {
      *failure = kWriteFailed;
      return -2;
    }
    s.SetPosition(localStart + 14);
    s.WriteInt32(crc);
    s.WriteInt32(static_cast<Int32>(memberEnd - dataStart));
    return 1;
  }

  Int32 crc = 0;
  Int64 memberEnd = 0;

private:
  // nil, else the message of a source that did not open.
  const char* deflate(const Ref<BinaryStream>& stream, const MemberSources& src, Int32 copyChunkSize) {
    writer = New<ZipBinaryStreamWriter>(stream, kGzipHeader);
    deflater.emplace(true, writer, nil);
    chunk = std::max<Int32>(copyChunkSize, 2 * kMacBinaryHeaderSize);
    if (src.macBinaryHeader) {
      deflater->Write(src.macBinaryHeader->StringValue(0, kMacBinaryHeaderSize));
      done = kMacBinaryHeaderSize;
      afterHeader = true;
      if (src.data && !copy(*src.data, src.dataLen)) return kDataOpenFailed;
      pad(src.dataLen);
      if (src.rsrc && !copy(*src.rsrc, src.rsrcLen)) return kRsrcOpenFailed;
      pad(src.rsrcLen);
    } else if (!copy(*src.data, total)) {
      return kDataOpenFailed;
    }
    deflater->Close();
    return nullptr;
  }

  // The deflated member ends where the writer stopped, inside the 2 GiB
  // limit; crc and memberEnd then say what its trailer holds and where the
  // data ends.
  Boolean wroteWhole(BinaryStream& s, Int64 dataStart) {
    const Int64 end = s.Position();
    const Int64 written = writer->BytesWritten();
    if (deflater->ErrorValue() != 0 || written < kGzipTrailer || s.WriteError() || end != dataStart + written ||
        end > kMaxOffset)
      return false;
    memberEnd = end - kGzipTrailer;
    s.SetPosition(memberEnd);
    crc = s.ReadInt32();
    return true;
  }

  // Opens a source, deflates length bytes of it and closes it; False when it
  // does not open.
  Boolean copy(SeqDataInputStream& in, Int64 length) {
    if (!in.Open()) return false;
    Int64 remaining = length;
    while (remaining > 0 && !abort) {
      // The first read after a MacBinary header makes one chunk with it.
      const Int64 count = std::min<Int64>(remaining, afterHeader ? chunk - kMacBinaryHeaderSize : chunk);
      afterHeader = false;
      String got = in.Read(static_cast<Int32>(count));
      if (static_cast<Int64>(got.size()) > count) got.resize(static_cast<size_t>(count));
      deflater->Write(got);
      remaining -= count;
      done += static_cast<Int64>(got.size());
      if (monitor && done < total) monitor->zipProgress(entry, total, static_cast<Int32>(done), abort);
      YieldToNextThread();
    }
    in.Close();
    return true;
  }

  void pad(Int64 length) {
    const Int64 zeros = Padded(length) - length;
    if (zeros > 0) {
      deflater->Write(String(static_cast<size_t>(zeros), '\0'));
      done += zeros;
    }
  }

  Ref<ZipProgressNotifier> monitor;
  Ref<ZipEntry> entry;
  Int32 total = 0;
  Boolean abort = false;
  Int64 done = 0;
  Int32 chunk = 0;
  Boolean afterHeader = false;
  Ref<ZipBinaryStreamWriter> writer;
  std::optional<ZStream> deflater;
};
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
    if (static_cast<Int64>(storedName.size()) > kMaxField16) {
      errmsg = kNameTooLong;
      return -50;
    }
    MemberSources src;
    src.data = dataStream;
    src.dataLen = dataStream ? dataLen : 0;
    src.rsrc = rsrcStream;
    src.rsrcLen = rsrcStream && macBinaryHeader ? rsrcLen : 0;
    src.macBinaryHeader = macBinaryHeader;
    Int32 total = 0;
    if (const char* refused = MemberTotal(src, d->entries_1.Ubound(), total)) {
      errmsg = refused;
      return -2;
    }
    String extraData;
    if (extra) {
      extraData = extra->AsData();
      extra->Lock();
    }
    if (static_cast<Int64>(extraData.size()) > kMaxField16) {
      errmsg = kStoreFailed;
      return -2;
    }
    // Bytes that are no UTF-8 (a Latin-1 file name) go unflagged, as stored
    // names of no stated encoding.
    const Boolean utf8Name =
        *d->archiveEncoding == *Encodings::UTF8() &&
        std::any_of(storedName.begin(), storedName.end(), [](char c) { return (c & 0x80) != 0; }) && IsUtf8(storedName);
    Ref<MemoryBlock> header = NewCentralHeader(storedName, static_cast<Int64>(extraData.size()), total, modDate,
                                               utf8Name, d->defaultOSMadeBy);
    Ref<ZipEntry> entry = New<ZipEntry>(d, header, storedName, extra, "");
    d->dirty = true;

    const Int64 localStart = startOfDirInArchive;
    const Int64 dataStart = WriteLocalHeader(s, localStart, *header, storedName, extraData);
    Int32 crc = 0;
    Int64 memberEnd = dataStart;
    if (total > 0) {
      MemberDeflater member(ProgressMonitor(), entry, total);
      const char* failure = nullptr;
      const Int32 stored = member.Store(d->zipStream, src, d->copyChunkSize, localStart, dataStart, &failure);
      if (failure) {
        errmsg = failure;
        return stored;
      }
      crc = member.crc;
      memberEnd = member.memberEnd;
    } else if (s.WriteError() || memberEnd > kMaxOffset) {
      errmsg = kWriteFailed;
      return -2;
    }

    header->SetInt32Value(16, crc);
    header->SetInt32Value(20, static_cast<Int32>(memberEnd - dataStart));
    header->SetInt32Value(42, static_cast<Int32>(localStart));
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
    // Everything is checked before the first byte of the directory is
    // written, so that a refusal leaves the file as it was.
    if (static_cast<Int64>(comment_.size()) > kMaxField16) {
      errmsg = kCommentTooLong;
      return false;
    }
    if (d->entries_1.Ubound() > kMaxField16) {
      errmsg = kTooManyEntries;
      return false;
    }
    // Every archive written begins with a local header.
    if (d->entries_1.Ubound() == 0) z_zip(nil, 0, nil, 0, nil, "/", nil, nil);
    const Int32 n = d->entries_1.Ubound();
    Int64 dirSize = 0;
    for (Int32 i = 1; i <= n; ++i) {
      Ref<ZipEntry> e = d->entries_1(i);
      const Int64 extraLength = static_cast<Int64>(e->ExtraFieldInCentralDir()->AsData().size());
      if (extraLength != e->z_Header()->UInt16Value(30)) {
        errmsg = kExtraMismatch;
        return false;
      }
      const Int64 nameLength = static_cast<Int64>(e->z_origEncodedName().size());
      const Int64 commentLength = static_cast<Int64>(e->z_origEncodedComment().size());
      if (nameLength > kMaxField16 || extraLength > kMaxField16 || commentLength > kMaxField16) {
        errmsg = kFieldTooLong;
        return false;
      }
      dirSize += kCentralHeaderSize + nameLength + extraLength + commentLength;
    }
    if (startOfDirInArchive + dirSize + kEndRecordSize + static_cast<Int64>(comment_.size()) > kMaxOffset) {
      errmsg = kTooLarge;
      return false;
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
    s.WriteUInt32(kEndSignature);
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

Boolean ZipArchive::Flush() {
  if (!writeMode) {
    z_noWriteMsg();
    return false;
  }
  if (!entriesRead) throw RuntimeException();
  return z_writeDirectory();
}

Boolean ZipArchive::SetComment(std::string_view comment) {
  if (!writeMode) {
    z_noWriteMsg();
    return false;
  }
  if (static_cast<Int64>(comment.size()) > kMaxField16) {
    errmsg = kCommentTooLong;
    return false;
  }
  comment_ = String(comment);
  d->dirty = true;
  return true;
}

void ZipArchive::Mark() {
  markDirStart = startOfDirInArchive;
  markEntries = d->entries_1.Ubound();
  marked = true;
}

Boolean ZipArchive::Rollback() {
  if (marked && startOfDirInArchive >= markDirStart && d->entries_1.Ubound() >= markEntries) {
    startOfDirInArchive = markDirStart;
    d->entries_1.Redim(markEntries);
    d->dirty = true;
    return true;
  }
  marked = false;
  return false;
}
