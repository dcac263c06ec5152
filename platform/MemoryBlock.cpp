#include "platform/MemoryBlock.h"

#include <cstring>
#include <limits>
#include <new>

#include "platform/Exceptions.h"

namespace {
std::vector<UInt8> zeroBytes(Int64 size) {
  if (size < 0 || size > std::numeric_limits<Int32>::max())
    throw OutOfMemoryException("A block of that size cannot be made.");
  try {
    return std::vector<UInt8>(static_cast<size_t>(size), 0);
  } catch (const std::bad_alloc&) {
    throw OutOfMemoryException("A block of that size cannot be made.");
  }
}
}  // namespace

MemoryBlock::MemoryBlock(Int64 size) : bytes_(zeroBytes(size)) {}

Ref<MemoryBlock> MemoryBlock::FromString(std::string_view bytes) {
  auto mb = New<MemoryBlock>(static_cast<Int64>(bytes.size()));
  if (!bytes.empty()) std::memcpy(mb->bytes_.data(), bytes.data(), bytes.size());
  return mb;
}

void MemoryBlock::SetSize(Int64 size) {
  if (size < 0 || size > std::numeric_limits<Int32>::max())
    throw OutOfMemoryException("A block of that size cannot be made.");
  try {
    bytes_.resize(static_cast<size_t>(size), 0);
  } catch (const std::bad_alloc&) {
    throw OutOfMemoryException("A block of that size cannot be made.");
  }
}

void MemoryBlock::check(Int64 offset, Int64 length) const {
  if (offset < 0 || length < 0 || offset > static_cast<Int64>(bytes_.size()) ||
      length > static_cast<Int64>(bytes_.size()) - offset)
    throw OutOfBoundsException();
}

UInt64 MemoryBlock::get(Int64 offset, int n) const {
  check(offset, n);
  const UInt8* p = bytes_.data() + offset;
  UInt64 v = 0;
  if (LittleEndian) {
    for (int i = n; i-- > 0;) v = (v << 8) | p[i];
  } else {
    for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
  }
  return v;
}

void MemoryBlock::put(Int64 offset, int n, UInt64 v) {
  check(offset, n);
  UInt8* p = bytes_.data() + offset;
  for (int i = 0; i < n; ++i) {
    p[LittleEndian ? i : n - 1 - i] = static_cast<UInt8>(v & 0xFF);
    v >>= 8;
  }
}

Single MemoryBlock::SingleValue(Int64 offset) const {
  const UInt32 bits = static_cast<UInt32>(get(offset, 4));
  Single f;
  std::memcpy(&f, &bits, 4);
  return f;
}

Double MemoryBlock::DoubleValue(Int64 offset) const {
  const UInt64 bits = get(offset, 8);
  Double d;
  std::memcpy(&d, &bits, 8);
  return d;
}

void MemoryBlock::SetSingleValue(Int64 offset, Single v) {
  UInt32 bits;
  std::memcpy(&bits, &v, 4);
  put(offset, 4, bits);
}

void MemoryBlock::SetDoubleValue(Int64 offset, Double v) {
  UInt64 bits;
  std::memcpy(&bits, &v, 8);
  put(offset, 8, bits);
}

String MemoryBlock::StringValue(Int64 offset, Int64 length) const {
  check(offset, length);
  return String(reinterpret_cast<const char*>(bytes_.data()) + offset, static_cast<size_t>(length));
}

void MemoryBlock::SetStringValue(Int64 offset, std::string_view s) {
  check(offset, static_cast<Int64>(s.size()));
  if (!s.empty()) std::memcpy(bytes_.data() + offset, s.data(), s.size());
}

String MemoryBlock::PString(Int64 offset) const {
  const Int64 n = UInt8Value(offset);
  return StringValue(offset + 1, n);
}

String MemoryBlock::CString(Int64 offset) const {
  check(offset, 0);
  const char* b = reinterpret_cast<const char*>(bytes_.data());
  const void* nul = std::memchr(b + offset, 0, bytes_.size() - static_cast<size_t>(offset));
  const size_t end = nul ? static_cast<size_t>(static_cast<const char*>(nul) - b) : bytes_.size();
  return String(b + offset, end - static_cast<size_t>(offset));
}
