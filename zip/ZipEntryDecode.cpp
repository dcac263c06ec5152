// Decoding a member's data: the local header checked against the central
// one, stored bytes copied or deflated ones inflated, MacBinary and
// AppleDouble data split into forks, and every byte checked against the
// member's CRC-32 and sizes.
#include <algorithm>
#include <new>
#include <optional>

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

// One run of z_unzip, a step a method: the local header read and checked
// against the central one, the header the data begins with looked for, the
// data decoded a chunk at a time and routed to its fork, every byte checked
// against the member's CRC-32 and sizes, and the companion's fork decoded.
class ZipEntry::Decoder {
public:
  Decoder(ZipEntry& entry, const Ref<SeqDataOutputStream>& dataOut, const Ref<SeqDataOutputStream>& rsrcOut,
          Boolean decodeMacBinary, Boolean headerOnly, Ref<MemoryBlock>& macHeader)
      : e(entry),
        dataOut(dataOut),
        rsrcOut(rsrcOut),
        decodeMacBinary(decodeMacBinary),
        headerOnly(headerOnly),
        macHeader(macHeader) {}

  Boolean Run() {
    zs = e.d->zipStream;
    if (!zs) return fail(kClosed);
    if (!readLocalHeader()) return fail(kBadLocal);
    if (const std::optional<Boolean> ended = findForkHeader()) return *ended;
    if (!matchesCentralHeader() || !isDecodable() || !startDecoding()) return false;

    self = Ref<ZipEntry>(e.weak_from_this().lock());
    monitor = e.d->monitor;
    chunk = std::max<Int32>(2048, e.d->copyChunkSize);
    remaining = size;
    if (monitor && !headerOnly) monitor->zipProgress(self, size, 0, aborted);
    while (remaining > 0 && !aborted) {
      if (!decodeChunk()) break;
    }
    if (rsrcOpenFailed) return fail(kOpenRsrc);
    if (!failed && !aborted && !writeFailed && !headerOnly && bytesRead == size) checkWholeData();
    if (monitor && !headerOnly) monitor->zipProgress(self, size, size, aborted);
    if (rsrcOut && !rsrcOut->Close()) writeFailed = true;
    if (dataOut && !dataOut->Close()) writeFailed = true;
    // A companion has no companion of its own to decode: a chain of "._"
    // names stops here.
    if (!failed && decodeMacBinary && e.appleDoubleEntry && !e.thisIsTheAppleDoubleEntry) decodeCompanion();
    return outcome();
  }

private:
  Boolean fail(String message) {
    e.errmsg = std::move(message);
    return false;
  }

  // The local header, which must lie inside the file; the stream is left at
  // the member's data.
  Boolean readLocalHeader() {
    fileLength = zs->Length();
    const Int64 offset = e.header->Int32Value(42);
    if (offset < 0 || offset + kLocalHeaderSize > fileLength) return false;
    zs->SetPosition(offset);
    if (zs->ReadUInt32() != kLocalSignature) return false;
    zs->ReadUInt16();  // version needed to extract
    localFlags = zs->ReadUInt16();
    method = zs->ReadUInt16();
    zs->ReadUInt16();  // time
    zs->ReadUInt16();  // date
    crc = zs->ReadInt32();
    compressedSize = zs->ReadInt32();
    size = zs->ReadInt32();
    const Int64 nameLength = zs->ReadUInt16();
    const Int64 extraLength = zs->ReadUInt16();
    dataStart = offset + kLocalHeaderSize + nameLength + extraLength;
    zs->SetPosition(dataStart);
    return true;
  }

  // The header the data begins with: an AppleDouble one in a companion, a
  // MacBinary one when asked for in a member that has no companion (the
  // companion brings the resource fork and the header after the data) and
  // can hold one. A value ends the run: True when headerOnly finds no
  // header, False for a companion too short for its header.
  std::optional<Boolean> findForkHeader() {
    appleDoublePending = e.thisIsTheAppleDoubleEntry;
    macBinaryPending = decodeMacBinary && !e.thisIsTheAppleDoubleEntry && !e.appleDoubleEntry;
    // A member shorter than a MacBinary header holds data only.
    auto tooShortForMacBinary = [this] {
      if (!macBinaryPending || size >= kMacBinaryHeaderSize) return false;
      macBinaryPending = false;
      return bool(headerOnly);
    };
    if (tooShortForMacBinary()) return true;
    if ((localFlags & 8) != 0) {
      crc = e.header->Int32Value(16);
      compressedSize = e.header->Int32Value(20);
      size = e.header->Int32Value(24);
      // The local size said 128 or more, but the member is shorter than a
      // header: its bytes are data, not a header test that they cannot fill.
      if (tooShortForMacBinary()) return true;
    }
    if (appleDoublePending && size < kAppleDoubleHeaderSize) {
      if (headerOnly) return true;
      return fail(kAppleDoubleShort);
    }
    return std::nullopt;
  }

  Boolean matchesCentralHeader() {
    const Boolean fake = e.d->isFakeEntry(*e.header, localFlags);
    if (method != e.header->UInt16Value(10) || crc != e.header->Int32Value(16) ||
        e.CompressedSize() != compressedSize || e.Size() != size || (localFlags != e.header->UInt16Value(8) && !fake))
      return fail(kMismatch);
    return true;
  }

  Boolean isDecodable() {
    if ((localFlags & 1) != 0) return fail(kEncrypted);
    if (method != 0 && method != 8) return fail("Unsupported compression method (" + std::to_string(method) + ")");
    // The data must lie inside the file, and stored data is exactly as long
    // as what it decodes to.
    if (size < 0 || compressedSize < 0 || dataStart + compressedSize > fileLength ||
        (method == 0 && compressedSize != size))
      return fail(kCorrupted);
    return true;
  }

  // Deflated data goes through an inflater that sees it as a gzip member,
  // trailer included, so that zlib checks its CRC-32 and length; the data
  // sink is opened.
  Boolean startDecoding() {
    if (method == 8) {
      Ref<MemoryBlock> trailer = NewMemoryBlock(8);
      trailer->LittleEndian = true;
      trailer->SetInt32Value(0, crc);
      trailer->SetInt32Value(4, size);
      reader = New<ZipBinaryStreamReader>(zs, compressedSize, e.zlib_prefix->Data(), trailer->Data());
      inflater = New<ZStream>(false, nil, reader);
      if (inflater->ErrorValue() != 0) return fail(inflaterError(inflater->ErrorValue()));
    }
    if (dataOut && !headerOnly) {
      if (!dataOut->Open()) return fail(kOpenDest);
      sink = dataOut;
    }
    return true;
  }

  // One chunk read, its fork header taken, and written to its sink; False
  // ends the loop.
  Boolean decodeChunk() {
    Int64 n = 0;
    if (!routeChunk(n)) return false;
    adjustment = 0;
    if (appleDoublePending) {
      n = kAppleDoubleHeaderSize;
      adjustment = -kAppleDoubleHeaderSize;
    } else if (macBinaryPending) {
      n = kMacBinaryHeaderSize;
      adjustment = -kMacBinaryHeaderSize;
    }
    String bytes;
    if (!readChunk(n, bytes)) return false;
    if ((appleDoublePending || macBinaryPending) && !takeForkHeader(bytes)) return false;
    if (headerOnly) return false;
    if (sink && !bytes.empty() && !sink->Write(bytes)) {
      writeFailed = true;
      return false;
    }
    remaining -= n;
    if (monitor && remaining > 0) monitor->zipProgress(self, size, static_cast<Int32>(size - remaining), aborted);
    YieldToNextThread();
    return true;
  }

  // The next chunk's length and its sink. Behind a fork header: the data
  // fork, nothing up to the resource fork (a chunk at a time), the resource
  // fork (opened when it begins, the data fork closed first), and nothing
  // after it.
  Boolean routeChunk(Int64& n) {
    if (!forkMode) {
      n = std::min(chunk + adjustment, remaining);
    } else if (dataLeft > 0) {
      n = std::min(chunk + adjustment, dataLeft);
      dataLeft -= n;
    } else if (bytesRead < rsrcOffset) {
      n = std::min(chunk, rsrcOffset - bytesRead);
      sink = nil;
    } else if (rsrcLeft <= 0) {
      sink = nil;
      n = std::min(chunk + adjustment, remaining);
    } else {
      if (!rsrcStarted) {
        if (dataOut && !dataOut->Close()) {
          writeFailed = true;
          return false;
        }
        if (rsrcOut && !rsrcOut->Open()) {
          rsrcOpenFailed = true;
          return false;
        }
        sink = rsrcOut;
        rsrcStarted = true;
      }
      n = std::min(chunk + adjustment, rsrcLeft);
      rsrcLeft -= n;
    }
    return true;
  }

  // n bytes of the member's data, fewer at its end; False when fewer came.
  Boolean readChunk(Int64 n, String& bytes) {
    if (inflater) {
      bytes = inflater->Read(static_cast<Int32>(n));
      const Int32 error = inflater->ErrorValue();
      if (error != 0 && error != 1) {
        e.errmsg = inflaterError(error);
        failed = true;
        return false;
      }
    } else {
      bytes = zs->Read(n);
      storedCrc = Crc32(bytes, storedCrc);
    }
    bytesRead += static_cast<Int64>(bytes.size());
    return static_cast<Int64>(bytes.size()) == n;
  }

  // The header at the start of the data, consumed; with a MacBinary one the
  // run goes on in fork mode.
  Boolean takeForkHeader(String& bytes) {
    if (!e.z_unzipMBHdr(appleDoublePending, bytes, macHeader, rsrcOffset)) {
      failed = true;
      return false;
    }
    appleDoublePending = macBinaryPending = false;
    if (!macHeader) return true;
    bytes.clear();
    forkMode = true;
    dataLeft = macHeader->UInt32Value(83);
    rsrcLeft = macHeader->UInt32Value(87);
    // A member shorter than its header announces: the length test after the
    // loop reports it.
    return remaining >= rsrcOffset + rsrcLeft;
  }

  // Every byte came: it must be the member's exact data, ending where its
  // sizes say.
  void checkWholeData() {
    if (!inflater) {
      if (storedCrc != crc) corrupted(kCorrupted);
    } else if (inflater->ErrorValue() == 0 && !inflater->Read(1).empty()) {
      corrupted(kCorrupted);
    } else if (const Int32 error = inflater->ErrorValue(); error != 1) {
      corrupted(error == 0 ? String(kCorrupted) : inflaterError(error));
    } else if (inflater->InputLeft() != 0 || reader->Remaining() != 0) {
      corrupted(kCorrupted);
    }
  }
  void corrupted(String message) {
    e.errmsg = std::move(message);
    failed = true;
  }

  void decodeCompanion() {
    if (!e.appleDoubleEntry->z_unzip(nil, rsrcOut, true, headerOnly, macHeader)) {
      e.errmsg = e.appleDoubleEntry->errmsg;
      failed = true;
    } else if (macHeader) {
      macHeader->SetInt32Value(83, size);
    }
  }

  Boolean outcome() {
    if (failed) return false;
    if (aborted) return fail(kAborted);
    if (!writeFailed && !headerOnly && bytesRead != size) return fail(kCorrupted);
    if (writeFailed) return fail(kWriteFailed);
    return true;
  }

  ZipEntry& e;
  const Ref<SeqDataOutputStream>& dataOut;
  const Ref<SeqDataOutputStream>& rsrcOut;
  const Boolean decodeMacBinary;
  const Boolean headerOnly;
  Ref<MemoryBlock>& macHeader;

  Ref<BinaryStream> zs;
  Int64 fileLength = 0;
  // The local header's fields, CRC and sizes the central header's when a
  // descriptor follows the data.
  Int32 localFlags = 0, method = 0, crc = 0, compressedSize = 0, size = 0;
  Int64 dataStart = 0;
  Boolean macBinaryPending = false, appleDoublePending = false;

  Ref<ZipBinaryStreamReader> reader;
  Ref<ZStream> inflater;
  Ref<SeqDataOutputStream> sink;
  Ref<ZipEntry> self;
  Ref<ZipProgressNotifier> monitor;
  Int64 chunk = 0;
  Int64 remaining = 0;
  Int64 bytesRead = 0;
  // Takes the next chunk back to a whole one after a header's short read.
  Int64 adjustment = 0;
  Boolean aborted = false, failed = false, writeFailed = false, rsrcOpenFailed = false;
  Boolean forkMode = false, rsrcStarted = false;
  Int64 dataLeft = 0, rsrcOffset = 0, rsrcLeft = 0;
  Int32 storedCrc = 0;
};

Boolean ZipEntry::z_unzip(const Ref<SeqDataOutputStream>& dataOut, const Ref<SeqDataOutputStream>& rsrcOut,
                          Boolean decodeMacBinary, Boolean headerOnly, Ref<MemoryBlock>& macHeader) {
  macHeader = nil;
  return Decoder(*this, dataOut, rsrcOut, decodeMacBinary, headerOnly, macHeader).Run();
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
