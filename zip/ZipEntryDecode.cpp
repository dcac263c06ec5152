// Decoding a member's data: the local header checked against the central
// one, stored bytes copied or deflated ones inflated, MacBinary and
// AppleDouble data split into forks, and every byte checked against the
// member's CRC-32 and sizes.
#include <algorithm>
#include <new>

#include "platform/Thread.h"
#include "zip/Compression.h"
#include "zip/ZipEntry.h"
#include "zip/ZipFormat.h"
#include "zip/ZipProgressNotifier.h"
#include "zip/ZipStreamAdapters.h"

using namespace zipformat;

namespace {
constexpr const char* kAppleDoubleShort = "The AppleDouble header is too short (<82 bytes)";
constexpr const char* kMismatch = "File Headers mismatch";
constexpr const char* kEncrypted = "Unsupported format (encrypted)";
constexpr const char* kOpenDest = "Opening destination file failed";
constexpr const char* kOpenRsrc = "Opening destination rsrc fork failed";
constexpr const char* kCorrupted = "Data appears to be corrupted";
constexpr const char* kWriteFailed = "File write error (disk full?)";

String inflaterError(Int32 value) { return "An error " + std::to_string(value) + " occured while deflation"; }
}  // namespace

Boolean ZipEntry::z_unzip(const Ref<SeqDataOutputStream>& dataOut, const Ref<SeqDataOutputStream>& rsrcOut,
                          Boolean decodeMacBinary, Boolean headerOnly, Ref<MemoryBlock>& macHeader) {
  auto fail = [this](String message) {
    errmsg = std::move(message);
    return false;
  };
  macHeader = nil;
  Boolean macBinaryPending = decodeMacBinary;
  Ref<BinaryStream> zs = d->zipStream;
  if (!zs) return fail(kClosed);

  // The local header, which must lie inside the file.
  const Int64 fileLength = zs->Length();
  const Int64 offset = header->Int32Value(42);
  if (offset < 0 || offset + kLocalHeaderSize > fileLength) return fail(kBadLocal);
  zs->SetPosition(offset);
  if (zs->ReadUInt32() != kLocalSignature) return fail(kBadLocal);
  zs->ReadUInt16();  // version needed to extract
  const Int32 localFlags = zs->ReadUInt16();
  const Int32 method = zs->ReadUInt16();
  zs->ReadUInt16();  // time
  zs->ReadUInt16();  // date
  Int32 crc = zs->ReadInt32();
  Int32 compressedSize = zs->ReadInt32();
  Int32 size = zs->ReadInt32();
  const Int64 nameLength = zs->ReadUInt16();
  const Int64 extraLength = zs->ReadUInt16();
  const Int64 dataStart = offset + kLocalHeaderSize + nameLength + extraLength;
  zs->SetPosition(dataStart);

  Boolean appleDoublePending = thisIsTheAppleDoubleEntry;
  if (thisIsTheAppleDoubleEntry) {
    macBinaryPending = false;
  } else if (macBinaryPending && appleDoubleEntry) {
    // The companion brings the resource fork and the header after the data.
    macBinaryPending = false;
  } else if (macBinaryPending && size < kMacBinaryHeaderSize) {
    if (headerOnly) return true;
    macBinaryPending = false;
  }

  if ((localFlags & 8) != 0) {
    crc = header->Int32Value(16);
    compressedSize = header->Int32Value(20);
    size = header->Int32Value(24);
    // The local size said 128 or more, but the member is shorter than a
    // header: its bytes are data, not a header test that they cannot fill.
    if (macBinaryPending && size < kMacBinaryHeaderSize) {
      if (headerOnly) return true;
      macBinaryPending = false;
    }
  }
  if (appleDoublePending && size < kAppleDoubleHeaderSize) {
    if (headerOnly) return true;
    return fail(kAppleDoubleShort);
  }
  const Boolean fake = d->isFakeEntry(*header, localFlags);
  if (method != header->UInt16Value(10) || crc != header->Int32Value(16) || CompressedSize() != compressedSize ||
      Size() != size || (localFlags != header->UInt16Value(8) && !fake))
    return fail(kMismatch);
  if ((localFlags & 1) != 0) return fail(kEncrypted);
  if (method != 0 && method != 8) return fail("Unsupported compression method (" + std::to_string(method) + ")");
  // The data must lie inside the file, and stored data is exactly as long
  // as what it decodes to.
  if (size < 0 || compressedSize < 0 || dataStart + compressedSize > fileLength ||
      (method == 0 && compressedSize != size))
    return fail(kCorrupted);

  Ref<ZipBinaryStreamReader> reader;
  Ref<ZStream> inflater;
  if (method == 8) {
    Ref<MemoryBlock> trailer = NewMemoryBlock(8);
    trailer->LittleEndian = true;
    trailer->SetInt32Value(0, crc);
    trailer->SetInt32Value(4, size);
    reader = New<ZipBinaryStreamReader>(zs, compressedSize, zlib_prefix->Data(), trailer->Data());
    inflater = New<ZStream>(false, nil, reader);
    if (inflater->ErrorValue() != 0) return fail(inflaterError(inflater->ErrorValue()));
  }

  Ref<SeqDataOutputStream> sink;
  if (dataOut && !headerOnly) {
    if (!dataOut->Open()) return fail(kOpenDest);
    sink = dataOut;
  }

  const Ref<ZipEntry> self(weak_from_this().lock());
  const Ref<ZipProgressNotifier> monitor = d->monitor;
  const Int64 chunk = std::max<Int32>(2048, d->copyChunkSize);
  Int64 remaining = size;
  Int64 bytesRead = 0;
  Int64 adjustment = 0;
  Boolean aborted = false, failed = false, writeFailed = false;
  if (monitor && !headerOnly) monitor->zipProgress(self, size, 0, aborted);

  Boolean forkMode = false, rsrcStarted = false;
  Int64 dataLeft = 0, rsrcOffset = 0, rsrcLeft = 0;
  Int32 storedCrc = 0;
  while (remaining > 0 && !aborted) {
    Int64 n;
    if (forkMode && dataLeft > 0) {
      n = std::min(chunk + adjustment, dataLeft);
      dataLeft -= n;
    } else if (forkMode && bytesRead < rsrcOffset) {
      // The gap before the resource fork is dropped, a chunk at a time.
      n = std::min(chunk, rsrcOffset - bytesRead);
      sink = nil;
    } else if (forkMode && rsrcLeft <= 0) {
      sink = nil;
      n = std::min(chunk + adjustment, remaining);
    } else if (forkMode) {
      if (!rsrcStarted) {
        if (dataOut && !dataOut->Close()) {
          writeFailed = true;
          break;
        }
        if (rsrcOut && !rsrcOut->Open()) return fail(kOpenRsrc);
        sink = rsrcOut;
        rsrcStarted = true;
      }
      n = std::min(chunk + adjustment, rsrcLeft);
      rsrcLeft -= n;
    } else {
      n = std::min(chunk + adjustment, remaining);
    }

    adjustment = 0;
    if (appleDoublePending) {
      n = kAppleDoubleHeaderSize;
      adjustment = -kAppleDoubleHeaderSize;
    } else if (macBinaryPending) {
      n = kMacBinaryHeaderSize;
      adjustment = -kMacBinaryHeaderSize;
    }

    String bytes;
    if (inflater) {
      bytes = inflater->Read(static_cast<Int32>(n));
      const Int32 e = inflater->ErrorValue();
      if (e != 0 && e != 1) {
        errmsg = inflaterError(e);
        failed = true;
        break;
      }
    } else {
      bytes = zs->Read(n);
      storedCrc = Crc32(bytes, storedCrc);
    }
    bytesRead += static_cast<Int64>(bytes.size());
    if (static_cast<Int64>(bytes.size()) != n) break;

    if (appleDoublePending || macBinaryPending) {
      if (!z_unzipMBHdr(appleDoublePending, bytes, macHeader, rsrcOffset)) {
        failed = true;
        break;
      }
      appleDoublePending = macBinaryPending = false;
      if (macHeader) {
        bytes.clear();
        forkMode = true;
        dataLeft = macHeader->UInt32Value(83);
        rsrcLeft = macHeader->UInt32Value(87);
        // A member shorter than its header announces: the length test
        // below reports it.
        if (remaining < rsrcOffset + rsrcLeft) break;
      }
    }
    if (headerOnly) break;
    if (sink && !bytes.empty() && !sink->Write(bytes)) {
      writeFailed = true;
      break;
    }
    remaining -= n;
    if (monitor && remaining > 0) monitor->zipProgress(self, size, static_cast<Int32>(size - remaining), aborted);
    YieldToNextThread();
  }

  // Every byte came: it must be the member's exact data, ending where its
  // sizes say.
  if (!failed && !aborted && !writeFailed && !headerOnly && bytesRead == size) {
    if (!inflater) {
      if (storedCrc != crc) {
        errmsg = kCorrupted;
        failed = true;
      }
    } else {
      if (inflater->ErrorValue() == 0 && !inflater->Read(1).empty()) {
        errmsg = kCorrupted;
        failed = true;
      } else if (const Int32 e = inflater->ErrorValue(); e != 1) {
        errmsg = e == 0 ? String(kCorrupted) : inflaterError(e);
        failed = true;
      } else if (inflater->InputLeft() != 0 || reader->Remaining() != 0) {
        errmsg = kCorrupted;
        failed = true;
      }
    }
  }

  if (monitor && !headerOnly) monitor->zipProgress(self, size, size, aborted);
  if (rsrcOut && !rsrcOut->Close()) writeFailed = true;
  if (dataOut && !dataOut->Close()) writeFailed = true;

  // A companion has no companion of its own to decode: a chain of "._"
  // names stops here.
  if (!failed && decodeMacBinary && appleDoubleEntry && !thisIsTheAppleDoubleEntry) {
    if (!appleDoubleEntry->z_unzip(nil, rsrcOut, true, headerOnly, macHeader)) {
      errmsg = appleDoubleEntry->errmsg;
      failed = true;
    } else if (macHeader) {
      macHeader->SetInt32Value(83, size);
    }
  }

  if (failed) return false;
  if (aborted) return fail(kAborted);
  if (!writeFailed && !headerOnly && bytesRead != size) return fail(kCorrupted);
  if (writeFailed) return fail(kWriteFailed);
  return true;
}

Boolean ZipEntry::Verify() {
  try {
    Ref<MemoryBlock> h;
    return z_unzip(nil, nil, false, false, h);
  } catch (const RuntimeException&) {
  } catch (const std::bad_alloc&) {
  }
  errmsg = kInternal;
  return false;
}

Boolean ZipEntry::Extract(Boolean decodeMacBinary, const Ref<SeqDataOutputStream>& dataOut,
                          const Ref<SeqDataOutputStream>& rsrcOut, Ref<MemoryBlock>& macHeader) {
  macHeader = nil;
  if (!dataOut && !rsrcOut && !decodeMacBinary) {
    errmsg = kInternal;
    return false;
  }
  try {
    Ref<MemoryBlock> h;
    const Boolean ok = z_unzip(dataOut, rsrcOut, decodeMacBinary, isFolder, h);
    macHeader = h;
    return ok;
  } catch (const RuntimeException&) {
  } catch (const std::bad_alloc&) {
  }
  errmsg = kInternal;
  return false;
}

Boolean ZipEntry::GetMacBinaryHeader(Ref<MemoryBlock>& macHeader) {
  macHeader = nil;
  try {
    Ref<MemoryBlock> h;
    if (!z_unzip(nil, nil, true, true, h)) return false;
    errmsg.clear();
    macHeader = h;
    return static_cast<bool>(h);
  } catch (const RuntimeException&) {
  } catch (const std::bad_alloc&) {
  }
  errmsg = kInternal;
  macHeader = nil;
  return false;
}
