#include "platform/BinaryStream.h"

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include "platform/ByteOrder.h"
#include "platform/Exceptions.h"
#include "platform/FileHandle.h"

namespace {
constexpr size_t kWindow = 64 * 1024;
}

BinaryStream::BinaryStream(std::unique_ptr<file_detail::FileHandle> file) : file_(std::move(file)) {
  buf_.resize(kWindow);
  struct stat st;
  if (file_ && fstat(file_->fd(), &st) == 0) length_ = st.st_size;
}

BinaryStream::~BinaryStream() {
  if (file_) {
    flushWindow();
    // Destroyed without Close: a plain file keeps what was written, an atomic
    // save is dropped (FileHandle's destructor).
    if (!file_->Atomic()) Close();
  }
}

void BinaryStream::checkOpen() const {
  if (!file_) throw IOException("The stream is closed.");
}

void BinaryStream::fail(Int32 err) { lastError_ = err; }

Int64 BinaryStream::Position() const {
  checkOpen();
  return pos_;
}

void BinaryStream::SetPosition(Int64 p) {
  checkOpen();
  pos_ = std::max<Int64>(p, 0);
}

Int64 BinaryStream::Length() const {
  checkOpen();
  return length_;
}

void BinaryStream::SetLength(Int64 n) {
  checkOpen();
  if (!file_->Writable()) {
    writeError_ = true;
    fail(EBADF);
    return;
  }
  n = std::max<Int64>(n, 0);
  flushWindow();
  if (ftruncate(file_->fd(), static_cast<off_t>(n)) != 0) {
    writeError_ = true;
    fail(errno);
    return;
  }
  length_ = n;
  if (winStart_ + static_cast<Int64>(winLen_) > n) winLen_ = n > winStart_ ? static_cast<size_t>(n - winStart_) : 0;
}

Boolean BinaryStream::Eof() const {
  checkOpen();
  return pos_ >= length_;
}

Boolean BinaryStream::IsWriteable() const {
  checkOpen();
  return file_->Writable();
}

bool BinaryStream::flushWindow() {
  if (!dirty_ || !file_) return true;
  dirty_ = false;
  Int32 err = 0;
  if (!file_detail::WriteAll(file_->fd(), buf_.data() + dirtyLo_, dirtyHi_ - dirtyLo_,
                             winStart_ + static_cast<Int64>(dirtyLo_), err)) {
    writeError_ = true;
    fail(err);
    return false;
  }
  return true;
}

size_t BinaryStream::readSome(char* dst, size_t n) {
  size_t got = 0;
  while (got < n && pos_ < length_) {
    const Int64 winEnd = winStart_ + static_cast<Int64>(winLen_);
    if (pos_ >= winStart_ && pos_ < winEnd) {
      size_t k = std::min<size_t>(n - got, static_cast<size_t>(winEnd - pos_));
      std::memcpy(dst + got, buf_.data() + (pos_ - winStart_), k);
      pos_ += static_cast<Int64>(k);
      got += k;
      continue;
    }
    flushWindow();
    const size_t left = static_cast<size_t>(std::min<Int64>(static_cast<Int64>(n - got), length_ - pos_));
    ssize_t r;
    if (left >= kWindow) {
      r = pread(file_->fd(), dst + got, left, static_cast<off_t>(pos_));
      if (r > 0) {
        pos_ += r;
        got += static_cast<size_t>(r);
        continue;
      }
    } else {
      winStart_ = pos_;
      winLen_ = 0;
      r = pread(file_->fd(), buf_.data(), kWindow, static_cast<off_t>(pos_));
      if (r > 0) {
        winLen_ = static_cast<size_t>(r);
        continue;
      }
    }
    if (r < 0 && errno == EINTR) continue;
    fail(r < 0 ? errno : 0);
    break;
  }
  return got;
}

bool BinaryStream::readExact(void* dst, size_t n) {
  checkOpen();
  if (!file_->Readable()) {
    readError_ = true;
    fail(EBADF);
    std::memset(dst, 0, n);
    return false;
  }
  const Int64 start = pos_;
  if (readSome(static_cast<char*>(dst), n) == n) return true;
  readError_ = true;
  pos_ = std::max(start, length_);
  std::memset(dst, 0, n);
  return false;
}

String BinaryStream::Read(Int64 count) {
  checkOpen();
  if (count <= 0) return {};
  if (!file_->Readable()) {
    readError_ = true;
    fail(EBADF);
    return {};
  }
  const Int64 avail = std::max<Int64>(length_ - pos_, 0);
  if (count > avail) readError_ = true;
  String out(static_cast<size_t>(std::min(count, avail)), '\0');
  out.resize(readSome(out.data(), out.size()));
  return out;
}

UInt64 BinaryStream::readUnsigned(size_t n) {
  UInt8 b[8];
  if (!readExact(b, n)) return 0;
  return byteorder::Load(b, n, LittleEndian);
}

Int8 BinaryStream::ReadInt8() { return static_cast<Int8>(readUnsigned(1)); }
UInt8 BinaryStream::ReadUInt8() { return static_cast<UInt8>(readUnsigned(1)); }
Int16 BinaryStream::ReadInt16() { return static_cast<Int16>(readUnsigned(2)); }
UInt16 BinaryStream::ReadUInt16() { return static_cast<UInt16>(readUnsigned(2)); }
Int32 BinaryStream::ReadInt32() { return static_cast<Int32>(readUnsigned(4)); }
UInt32 BinaryStream::ReadUInt32() { return static_cast<UInt32>(readUnsigned(4)); }
Int64 BinaryStream::ReadInt64() { return static_cast<Int64>(readUnsigned(8)); }
UInt64 BinaryStream::ReadUInt64() { return readUnsigned(8); }

Single BinaryStream::ReadSingle() { return std::bit_cast<Single>(static_cast<UInt32>(readUnsigned(4))); }
Double BinaryStream::ReadDouble() { return std::bit_cast<Double>(readUnsigned(8)); }

Boolean BinaryStream::ReadBoolean() { return readUnsigned(1) != 0; }

String BinaryStream::ReadPString() {
  checkOpen();
  const Int64 start = pos_;
  UInt8 n = ReadUInt8();
  if (pos_ == start) return {};
  return Read(n);
}

void BinaryStream::writeBytes(const char* src, size_t n) {
  checkOpen();
  if (!file_->Writable()) {
    writeError_ = true;
    fail(EBADF);
    return;
  }
  if (n == 0) return;
  const Int64 winEnd = winStart_ + static_cast<Int64>(winLen_);
  const bool fits =
      pos_ >= winStart_ && pos_ <= winEnd && pos_ + static_cast<Int64>(n) <= winStart_ + static_cast<Int64>(kWindow);
  if (!fits) {
    flushWindow();
    if (n >= kWindow) {
      Int32 err = 0;
      if (!file_detail::WriteAll(file_->fd(), src, n, pos_, err)) {
        writeError_ = true;
        fail(err);
        return;
      }
      pos_ += static_cast<Int64>(n);
      length_ = std::max(length_, pos_);
      winStart_ = pos_;
      winLen_ = 0;
      return;
    }
    winStart_ = pos_;
    winLen_ = 0;
  }
  const size_t off = static_cast<size_t>(pos_ - winStart_);
  std::memcpy(buf_.data() + off, src, n);
  if (!dirty_) {
    dirty_ = true;
    dirtyLo_ = off;
    dirtyHi_ = off + n;
  } else {
    dirtyLo_ = std::min(dirtyLo_, off);
    dirtyHi_ = std::max(dirtyHi_, off + n);
  }
  winLen_ = std::max(winLen_, off + n);
  pos_ += static_cast<Int64>(n);
  length_ = std::max(length_, pos_);
}

void BinaryStream::writeUnsigned(UInt64 v, size_t n) {
  UInt8 b[8];
  byteorder::Store(b, n, v, LittleEndian);
  writeBytes(reinterpret_cast<const char*>(b), n);
}

void BinaryStream::Write(std::string_view bytes) { writeBytes(bytes.data(), bytes.size()); }
void BinaryStream::WriteUInt8(UInt8 v) { writeUnsigned(v, 1); }
void BinaryStream::WriteUInt16(UInt16 v) { writeUnsigned(v, 2); }
void BinaryStream::WriteUInt32(UInt32 v) { writeUnsigned(v, 4); }
void BinaryStream::WriteUInt64(UInt64 v) { writeUnsigned(v, 8); }

void BinaryStream::WriteSingle(Single v) { writeUnsigned(std::bit_cast<UInt32>(v), 4); }
void BinaryStream::WriteDouble(Double v) { writeUnsigned(std::bit_cast<UInt64>(v), 8); }

void BinaryStream::WritePString(std::string_view s) {
  if (s.size() > 255) s = s.substr(0, 255);
  WriteUInt8(static_cast<UInt8>(s.size()));
  Write(s);
}

void BinaryStream::Flush() {
  checkOpen();
  flushWindow();
}

bool BinaryStream::Close() {
  if (!file_) return true;
  flushWindow();
  Int32 err = 0;
  bool ok = file_->Close(!writeError_, err) && !writeError_;
  if (err != 0) fail(err);
  file_.reset();
  buf_.clear();
  buf_.shrink_to_fit();
  return ok;
}
