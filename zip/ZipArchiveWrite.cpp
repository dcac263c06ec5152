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
constexpr const char* kReadFailed = "Read error, the archived item may be corrupted";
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
    if (!rsrcStream || !macBinaryHeader) rsrcLen = 0;
    if (!dataStream) dataLen = 0;
    // Everything that can refuse the member does so before a byte is written:
    // fork lengths the header does not announce, sizes that do not fit the
    // 32-bit fields, an entry count past the directory's 16-bit one.
    Int64 total64 = dataLen;
    if (macBinaryHeader) {
      if (macBinaryHeader->Size() < kMacBinaryHeaderSize || macBinaryHeader->Int32Value(83) != dataLen ||
          macBinaryHeader->Int32Value(87) != rsrcLen) {
        errmsg = kStoreFailed;
        return -2;
      }
      total64 = MacBinaryLength(dataLen, rsrcLen);
    }
    if (dataLen < 0 || rsrcLen < 0 || total64 > kMaxOffset || d->entries_1.Ubound() >= kMaxField16) {
      errmsg = d->entries_1.Ubound() >= kMaxField16 ? kTooManyEntries : kStoreFailed;
      return -2;
    }
    const Int32 total = static_cast<Int32>(total64);

    Int32 dosDate = 0, dosTime = 0;
    if (modDate) DosDateTime(*modDate, dosDate, dosTime);
    String extraData;
    if (extra) {
      extraData = extra->AsData();
      extra->Lock();
    }
    if (static_cast<Int64>(extraData.size()) > kMaxField16) {
      errmsg = kStoreFailed;
      return -2;
    }
    const Int32 method = total > 0 ? 8 : 0;
    // Flag bit 11 tells other readers that a name with bytes above 127 is
    // UTF-8, not code page 437.
    const Boolean utf8Name = *d->archiveEncoding == *Encodings::UTF8() &&
                             std::any_of(storedName.begin(), storedName.end(), [](char c) { return (c & 0x80) != 0; });

    Ref<MemoryBlock> header = NewMemoryBlock(kCentralHeaderSize);
    header->LittleEndian = true;
    header->SetUInt32Value(0, kCentralSignature);
    header->SetUInt8Value(4, 20);
    header->SetUInt8Value(5, static_cast<UInt8>(d->defaultOSMadeBy & 0xFF));
    header->SetUInt16Value(6, 20);
    header->SetUInt16Value(8, utf8Name ? 0x0800 : 0);
    header->SetUInt16Value(10, static_cast<UInt16>(method));
    header->SetUInt16Value(12, static_cast<UInt16>(dosTime));
    header->SetUInt16Value(14, static_cast<UInt16>(dosDate));
    header->SetInt32Value(24, total);
    header->SetUInt16Value(28, static_cast<UInt16>(storedName.size()));
    header->SetUInt16Value(30, static_cast<UInt16>(extraData.size()));
    // No MS-DOS attributes: bit 0 would make other tools extract read-only.
    header->SetInt32Value(38, 0);

    Ref<ZipEntry> entry = New<ZipEntry>(d, header, storedName, extra, "");
    d->dirty = true;

    const Int64 localStart = startOfDirInArchive;
    s.SetPosition(localStart);
    s.WriteUInt32(kLocalSignature);
    s.Write(header->StringValue(6, 10));
    s.WriteInt32(0);                        // CRC-32, filled in below
    s.WriteInt32(method == 8 ? 0 : total);  // compressed size
    s.WriteInt32(total);
    s.WriteUInt16(static_cast<UInt16>(storedName.size()));
    s.WriteUInt16(static_cast<UInt16>(extraData.size()));
    s.Write(storedName);
    if (!extraData.empty()) s.Write(extraData);
    const Int64 dataStart =
        localStart + kLocalHeaderSize + static_cast<Int64>(storedName.size()) + static_cast<Int64>(extraData.size());

    Int32 crc = 0;
    Int64 memberEnd = dataStart;
    if (total > 0) {
      Ref<ZipProgressNotifier> monitor = ProgressMonitor();
      Boolean abort = false;
      if (monitor) monitor->zipProgress(entry, total, 0, abort);
      Int64 done = 0;
      Ref<ZipBinaryStreamWriter> writer;
      std::optional<ZStream> deflater;
      if (!abort) {
        writer = New<ZipBinaryStreamWriter>(d->zipStream, kGzipHeader);
        deflater.emplace(true, writer, nil);
        const Int32 chunk = std::max<Int32>(d->copyChunkSize, 2 * kMacBinaryHeaderSize);
        // The first read after a MacBinary header makes one chunk with it.
        bool afterHeader = false;
        // Opens a source, deflates length bytes of it and closes it; False,
        // with the message, when it does not open.
        auto copy = [&](SeqDataInputStream& in, Int64 length, const char* openFailed) {
          if (!in.Open()) {
            errmsg = openFailed;
            return false;
          }
          Int64 remaining = length;
          while (remaining > 0 && !abort) {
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
        };
        auto pad = [&](Int64 length) {
          const Int64 zeros = Padded(length) - length;
          if (zeros > 0) {
            deflater->Write(String(static_cast<size_t>(zeros), '\0'));
            done += zeros;
          }
        };
        if (macBinaryHeader) {
          deflater->Write(macBinaryHeader->StringValue(0, kMacBinaryHeaderSize));
          done = kMacBinaryHeaderSize;
          afterHeader = true;
          if (dataStream && !copy(*dataStream, dataLen, kDataOpenFailed)) return -38;
          pad(dataLen);
          if (rsrcStream && !copy(*rsrcStream, rsrcLen, kRsrcOpenFailed)) return -38;
          pad(rsrcLen);
        } else if (!copy(*dataStream, total, kDataOpenFailed)) {
          return -38;
        }
        deflater->Close();
      }
      if (monitor) monitor->zipProgress(entry, total, total, abort);
      if (abort) {
        errmsg = kAborted;
        return 0;
      }
      if (done != total) {
        errmsg = kReadFailed;
        return -2;
      }
      const Int64 end = s.Position();
      const Int64 written = writer->BytesWritten();
      if (deflater->ErrorValue() != 0 || written < kGzipTrailer || s.WriteError() || end != dataStart + written ||
          end > kMaxOffset) {
        errmsg = kWriteFailed;
        return -2;
      }
      memberEnd = end - kGzipTrailer;
      s.SetPosition(memberEnd);
      crc = s.ReadInt32();
      s.SetPosition(localStart + 14);
      s.WriteInt32(crc);
      s.WriteInt32(static_cast<Int32>(memberEnd - dataStart));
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
