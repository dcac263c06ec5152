/*
 * Puts a reader and a writer around a BinaryStream. The reader hands out a prefix, a slice of the
 * stream and a suffix as one run of bytes: Read settles the count and the error code, fetch takes
 * the parts in order. The writer drops a set number of leading bytes and passes on the rest.
 */
#include "zip/ZipStreamAdapters.h"

#include <algorithm>

#include "platform/Thread.h"

namespace {
constexpr Int32 kEndOfFile = -39;
constexpr Int32 kStreamFailed = -1;

// Adding in 64 bits and keeping the low 32 lets a large total wrap without signed overflow.
Int32 sum(Int64 a, Int64 b, Int64 c) { return static_cast<Int32>(static_cast<UInt32>(a + b + c)); }
}  // namespace

ZipBinaryStreamReader::ZipBinaryStreamReader(const Ref<BinaryStream>& stream, Int32 sliceLength,
                                             std::string_view prefix, std::string_view suffix)
    : theStream(stream),
      prefixStr(prefix),
      suffixStr(suffix),
      prefixLen(static_cast<Int32>(prefix.size())),
      suffixLen(static_cast<Int32>(suffix.size())),
      streamLen(sliceLength) {
  leftToRead = sum(prefixLen, sliceLength, suffixLen);
}

Int32 ZipBinaryStreamReader::LastError() { return errCode; }
Int32 ZipBinaryStreamReader::ErrorValue() { return LastError(); }
Int32 ZipBinaryStreamReader::Remaining() { return leftToRead; }

String ZipBinaryStreamReader::Read(Int32 count) {
  if (leftToRead < count) {
    // A short last read is no error: with 10 bytes left, asking for 16 returns 10, and only the
    // next call sets the end-of-file code.
    count = leftToRead;
    if (count == 0) errCode = kEndOfFile;
  }
  if (count <= 0) return {};
  leftToRead -= count;
  try {
    return fetch(count);
  } catch (const RuntimeException&) {
    errCode = kStreamFailed;
    return {};
  }
}

String ZipBinaryStreamReader::fetch(Int32 count) {
  String result;
  while (count > 0) {
    Int32 n = 0;
    // Each round draws on one part only. With a prefix of 2 bytes, a read of 5 takes those 2
    // first, then 3 from the slice.
    if (prefixLen >= 1) {
      n = std::min(prefixLen, count);
      prefixLen -= n;
      result.append(prefixStr, 0, static_cast<size_t>(n));
      prefixStr.erase(0, static_cast<size_t>(n));
    } else if (streamLen >= 1) {
      n = std::min(streamLen, count);
      streamLen -= n;
      const String got = theStream->Read(n);
      result += got;
      if (static_cast<Int32>(got.size()) != n) {
        // The archive ends inside the slice: nothing after it, the suffix
        // least of all, may reach the decompressor as if it were the data.
        errCode = kEndOfFile;
        streamLen = suffixLen = leftToRead = 0;
        suffixStr.clear();
        return result;
      }
    } else if (suffixLen >= 1) {
      n = std::min(suffixLen, count);
      suffixLen -= n;
      result.append(suffixStr, 0, static_cast<size_t>(n));
      suffixStr.erase(0, static_cast<size_t>(n));
    } else {
      // A negative slice length: the parts are used up before the count.
      return result;
    }
    count -= n;
    YieldToNextThread();
  }
  return result;
}

ZipBinaryStreamWriter::ZipBinaryStreamWriter(const Ref<BinaryStream>& stream, Int32 discard)
    : binstream(stream), discardLeadingBytes(discard) {}

Int32 ZipBinaryStreamWriter::LastError() { return 0; }
Int32 ZipBinaryStreamWriter::ErrorValue() { return LastError(); }
void ZipBinaryStreamWriter::Close() {}
Int32 ZipBinaryStreamWriter::BytesWritten() { return written; }
void ZipBinaryStreamWriter::EnableCRCCalculation(Boolean on) { calcCRC = on; }
Int32 ZipBinaryStreamWriter::CRC() { return crc_; }

void ZipBinaryStreamWriter::Write(std::string_view data) {
  // The checksum is taken before the discard, so it covers the dropped bytes too, while the
  // written count leaves them out.
  if (calcCRC) crc_ = Crc32(data, crc_);
  const Int64 n = static_cast<Int64>(data.size());
  if (discardLeadingBytes <= 0) {
    binstream->Write(data);
    written = sum(written, n, 0);
  } else if (n < discardLeadingBytes) {
    discardLeadingBytes -= static_cast<Int32>(n);
  } else {
    // The discard ends inside this chunk or exactly at its end. With 128 to drop and chunks of 100
    // and 50, the first leaves 28 to drop and the second writes 22 bytes.
    if (n > discardLeadingBytes) binstream->Write(data.substr(static_cast<size_t>(discardLeadingBytes)));
    written = sum(written, n - discardLeadingBytes, 0);
    discardLeadingBytes = 0;
  }
}
