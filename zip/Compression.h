#pragma once
// The compression services of the zip package, on zlib: a gzip-framed deflate
// stream (RFC 1951 data in an RFC 1952 member) fed through a reader or a
// writer, the CRC-32 of zip and gzip, and the CRC-16 of a MacBinary II header.
#include "platform/MemoryBlock.h"

#include <memory>

class IStreamReader {
public:
  virtual ~IStreamReader() = default;
  // The next bytes, at most count; fewer or none at the end.
  virtual String Read(Int32 count) = 0;
  virtual Int32 LastError() = 0;
};

class IStreamWriter {
public:
  virtual ~IStreamWriter() = default;
  virtual void Write(std::string_view data) = 0;
  virtual Int32 LastError() = 0;
};

// A compressor (write True) that hands one gzip member to its writer: a
// 10-byte header without optional fields, the raw deflate data, an 8-byte
// trailer (CRC-32, then the length, little-endian). Or a decompressor (write
// False) that pulls one member from its reader and checks its trailer.
class ZStream {
public:
  ZStream(Boolean write, Ref<IStreamWriter> writer, Ref<IStreamReader> reader);
  ~ZStream();
  ZStream(const ZStream&) = delete;
  ZStream& operator=(const ZStream&) = delete;

  // Compresses data (compressor only).
  void Write(std::string_view data);
  // The next count decompressed bytes, fewer only at the end of the member
  // or on an error (decompressor only).
  String Read(Int32 count);
  // Ends compression: all output, trailer included, has then reached the
  // writer. A decompressor just lets go of its state.
  void Close();
  // 0 no error, 1 the end of the member was reached, other values errors
  // (zlib's codes; a member cut short gives Z_BUF_ERROR, -5).
  Int32 ErrorValue() const { return error_; }
  // Input pulled from the reader that the decompressor has not used: after
  // the end of the member, bytes that followed it.
  Int32 InputLeft() const;

private:
  struct State;
  std::unique_ptr<State> s_;
  Boolean write_;
  Ref<IStreamWriter> writer_;
  Ref<IStreamReader> reader_;
  Int32 error_ = 0;
  String pending_;  // input pulled from the reader and not yet inflated
  bool closed_ = false;
};

// The CRC-32 of zip and gzip over bytes, continued from crc (0 starts one).
Int32 Crc32(std::string_view bytes, Int32 crc);
// The MacBinary II header CRC (CRC-16/XMODEM: polynomial 0x1021, starting
// value crc) over length bytes of block from offset.
Int32 Crc16_MemoryBlock(const MemoryBlock& block, Int32 offset, Int32 length, Int32 crc);
