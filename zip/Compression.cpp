/*
 * Packs and unpacks gzip data through zlib and computes two checksums. A ZStream works in the one
 * direction chosen at construction: Write pushes deflated chunks to the writer, while Read pulls
 * input from the reader as it needs it. Both stop working once error_ is set, and for Read the end
 * of the member counts as such a stop. A compressor needs Close after its last Write, because the
 * destructor frees zlib's state without writing the remaining output.
 */
#include "zip/Compression.h"

#include <zlib.h>
#include <algorithm>
#include <array>

namespace {
constexpr size_t kChunk = 16384;
}

struct ZStream::State {
  z_stream z{};
  bool ready = false;
};

ZStream::ZStream(Boolean write, Ref<IStreamWriter> writer, Ref<IStreamReader> reader)
    : s_(std::make_unique<State>()), write_(write), writer_(std::move(writer)), reader_(std::move(reader)) {
  // windowBits 15 + 16: a gzip member with the plain 10-byte header.
  const int r = write_ ? deflateInit2(&s_->z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY)
                       : inflateInit2(&s_->z, 15 + 16);
  s_->ready = r == Z_OK;
  // A failed zlib set-up takes precedence over a missing reader or writer; either one leaves
  // error_ set, so the nil stream is never called.
  if (!s_->ready) error_ = r;
  else if (write_ ? writer_.IsNil() : reader_.IsNil()) error_ = Z_STREAM_ERROR;
}

ZStream::~ZStream() {
  // The End calls are made only for a state whose Init call succeeded.
  if (s_->ready) {
    if (write_) deflateEnd(&s_->z);
    else inflateEnd(&s_->z);
  }
}

void ZStream::Write(std::string_view data) {
  if (!write_ || !s_->ready || closed_ || error_ != 0) return;
  std::array<unsigned char, kChunk> out;
  z_stream& z = s_->z;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  // Runs until the input is used up, not until all output is out: deflate may hold bytes back for
  // a later Write or for Close.
  while (z.avail_in > 0) {
    z.next_out = out.data();
    z.avail_out = out.size();
    const int r = deflate(&z, Z_NO_FLUSH);
    // Z_BUF_ERROR means no progress was possible this time and is not fatal to the stream.
    if (r != Z_OK && r != Z_BUF_ERROR) {
      error_ = r;
      return;
    }
    const size_t n = out.size() - z.avail_out;
    if (n > 0) writer_->Write(std::string_view(reinterpret_cast<const char*>(out.data()), n));
  }
}

String ZStream::Read(Int32 count) {
  String result;
  if (write_ || !s_->ready || closed_ || count <= 0 || (error_ != 0 && error_ != Z_STREAM_END)) return result;
  if (error_ == Z_STREAM_END) return result;
  z_stream& z = s_->z;
  std::array<unsigned char, kChunk> out;
  while (result.size() < static_cast<size_t>(count)) {
    if (z.avail_in == 0) {
      // next_in points into pending_ between calls, so pending_ may be replaced only here, once
      // avail_in is 0.
      pending_ = reader_->Read(static_cast<Int32>(kChunk));
      if (pending_.empty()) {
        // The member ends before its trailer: no more input will come.
        error_ = Z_BUF_ERROR;
        break;
      }
      z.next_in = reinterpret_cast<Bytef*>(pending_.data());
      z.avail_in = static_cast<uInt>(pending_.size());
    }
    // Capping the output at what is still owed keeps the result from exceeding count: for 20000
    // bytes the caps are at most 16384, then 3616 if the first was filled.
    const size_t want = std::min(out.size(), static_cast<size_t>(count) - result.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(want);
    const uInt inBefore = z.avail_in;
    const int r = inflate(&z, Z_NO_FLUSH);
    const size_t produced = want - z.avail_out;
    result.append(reinterpret_cast<const char*>(out.data()), produced);
    if (r == Z_STREAM_END) {
      error_ = Z_STREAM_END;
      break;
    }
    // A round that neither produced output nor used input would repeat forever, so it ends as an
    // error even when zlib reports Z_OK.
    if ((r != Z_OK && r != Z_BUF_ERROR) || (produced == 0 && z.avail_in == inBefore)) {
      error_ = r != Z_OK ? r : Z_BUF_ERROR;
      break;
    }
  }
  return result;
}

Int32 ZStream::InputLeft() const { return s_->ready ? static_cast<Int32>(s_->z.avail_in) : 0; }

void ZStream::Close() {
  if (closed_) return;
  closed_ = true;
  // After an error no trailer is written, so the member stays incomplete.
  if (!write_ || !s_->ready || error_ != 0) return;
  std::array<unsigned char, kChunk> out;
  z_stream& z = s_->z;
  z.next_in = nullptr;
  z.avail_in = 0;
  // Z_FINISH has to be repeated with fresh output space until zlib reports the end of the stream.
  for (;;) {
    z.next_out = out.data();
    z.avail_out = out.size();
    const int r = deflate(&z, Z_FINISH);
    const size_t n = out.size() - z.avail_out;
    if (n > 0) writer_->Write(std::string_view(reinterpret_cast<const char*>(out.data()), n));
    if (r == Z_STREAM_END) break;
    if (r != Z_OK && r != Z_BUF_ERROR) {
      error_ = r;
      break;
    }
  }
}

Int32 Crc32(std::string_view bytes, Int32 crc) {
  // Going through UInt32 keeps a negative crc from being sign-extended where uLong has 64 bits.
  uLong c = static_cast<UInt32>(crc);
  const auto* p = reinterpret_cast<const Bytef*>(bytes.data());
  size_t left = bytes.size();
  while (left > 0) {
    // zlib takes a uInt length, so larger inputs go in pieces of at most 1 GiB.
    const uInt n = static_cast<uInt>(std::min<size_t>(left, 1u << 30));
    c = crc32(c, p, n);
    p += n;
    left -= n;
  }
  return static_cast<Int32>(static_cast<UInt32>(c));
}

namespace {
std::array<UInt16, 256> makeCrc16Table() {
  std::array<UInt16, 256> t{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned c = i << 8;
    // For i = 1, seven shifts take 0x0100 to 0x8000 and the eighth gives 0x11021, which the cast
    // below cuts to 0x1021.
    for (int k = 0; k < 8; ++k) c = (c & 0x8000) ? (c << 1) ^ 0x1021 : c << 1;
    t[i] = static_cast<UInt16>(c);
  }
  return t;
}
}  // namespace

Int32 Crc16_MemoryBlock(const MemoryBlock& block, Int32 offset, Int32 length, Int32 crc) {
  static const std::array<UInt16, 256> table = makeCrc16Table();
  // The sum is taken in 64 bits so that a large offset plus length cannot wrap past the check.
  if (offset < 0 || length < 0 || static_cast<Int64>(offset) + length > block.Size()) throw OutOfBoundsException();
  UInt16 c = static_cast<UInt16>(crc);
  const UInt8* p = block.data() + offset;
  for (Int32 i = 0; i < length; ++i) c = static_cast<UInt16>((c << 8) ^ table[((c >> 8) ^ p[i]) & 0xFF]);
  return c;
}
