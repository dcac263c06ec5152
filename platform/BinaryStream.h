#pragma once
// Typed reads and writes on a file. Multi-byte values are big-endian unless
// LittleEndian is set; the same setting serves reading and writing. A read
// that needs more bytes than remain gives a zero value, moves to the end and
// sets ReadError; nothing outside the file is ever read. A stream used after
// Close raises IOException.
#include "platform/Types.h"

#include <memory>
#include <vector>

namespace file_detail {
enum class OpenMode;
class FileHandle;
}  // namespace file_detail

class BinaryStream {
public:
  explicit BinaryStream(std::unique_ptr<file_detail::FileHandle> file);
  ~BinaryStream();
  BinaryStream(const BinaryStream&) = delete;
  BinaryStream& operator=(const BinaryStream&) = delete;

  Boolean LittleEndian = false;

  Int64 Position() const;
  void SetPosition(Int64 p);
  Int64 Length() const;
  // Cuts the file to, or extends it with zeros to, n bytes.
  void SetLength(Int64 n);
  // (EOF is a C macro, hence the spelling.)
  Boolean Eof() const;
  Boolean IsWriteable() const;
  Boolean ReadError() const { return readError_; }
  Boolean WriteError() const { return writeError_; }
  // 0, or the system's error number of the last failed operation.
  Int32 LastErrorCode() const { return lastError_; }

  // Up to count bytes; fewer only at the end of the file.
  String Read(Int64 count);
  UInt8 ReadByte() { return ReadUInt8(); }  // unsigned, 0 to 255
  Int8 ReadInt8();
  UInt8 ReadUInt8();
  Int16 ReadShort() { return ReadInt16(); }
  Int16 ReadInt16();
  UInt16 ReadUInt16();
  Int32 ReadLong() { return ReadInt32(); }
  Int32 ReadInt32();
  UInt32 ReadUInt32();
  Int64 ReadInt64();
  UInt64 ReadUInt64();
  Single ReadSingle();
  Double ReadDouble();
  // Any byte but 0 reads as True.
  Boolean ReadBoolean();
  // One length byte, then that many bytes.
  String ReadPString();

  void Write(std::string_view bytes);
  // The low 8 (16, 32) bits of the value.
  void WriteByte(Int32 v) { WriteUInt8(static_cast<UInt8>(v)); }
  void WriteInt8(Int32 v) { WriteUInt8(static_cast<UInt8>(v)); }
  void WriteUInt8(UInt8 v);
  void WriteShort(Int32 v) { WriteUInt16(static_cast<UInt16>(v)); }
  void WriteInt16(Int32 v) { WriteUInt16(static_cast<UInt16>(v)); }
  void WriteUInt16(UInt16 v);
  void WriteLong(Int32 v) { WriteUInt32(static_cast<UInt32>(v)); }
  void WriteInt32(Int32 v) { WriteUInt32(static_cast<UInt32>(v)); }
  void WriteUInt32(UInt32 v);
  void WriteInt64(Int64 v) { WriteUInt64(static_cast<UInt64>(v)); }
  void WriteUInt64(UInt64 v);
  void WriteSingle(Single v);
  void WriteDouble(Double v);
  void WriteBoolean(Boolean v) { WriteUInt8(v ? 1 : 0); }
  // A length byte then the bytes; a text longer than 255 bytes is cut to its
  // first 255, so the file stays readable.
  void WritePString(std::string_view s);

  void Flush();
  // Closes the stream; an atomic save replaces its target here. False when a
  // write or the replacement failed (an atomic target then keeps its old
  // content). Closing again does nothing.
  bool Close();
  bool IsClosed() const { return !file_; }

private:
  void checkOpen() const;
  size_t readSome(char* dst, size_t n);
  bool readExact(void* dst, size_t n);
  void writeBytes(const char* src, size_t n);
  bool flushWindow();
  void fail(Int32 err);
  UInt64 readUnsigned(size_t n);
  void writeUnsigned(UInt64 v, size_t n);

  std::unique_ptr<file_detail::FileHandle> file_;
  std::vector<char> buf_;  // a window of the file: bytes winStart_ .. winStart_ + winLen_
  Int64 winStart_ = 0;
  size_t winLen_ = 0;
  bool dirty_ = false;
  size_t dirtyLo_ = 0, dirtyHi_ = 0;
  Int64 pos_ = 0;
  Int64 length_ = 0;
  bool readError_ = false, writeError_ = false;
  Int32 lastError_ = 0;
};
