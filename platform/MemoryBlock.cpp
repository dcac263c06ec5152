/*
 * Reads and writes numbers and strings at byte offsets in one vector, bytes_. The numeric
 * accessors go through get or put, which test the range with check and then convert in the byte
 * order that LittleEndian names at that moment. Changing the flag therefore changes how stored
 * bytes are read, not the bytes. String access uses the same check but copies bytes as they are.
 */
#include "platform/MemoryBlock.h"

#include <bit>
#include <cstring>
#include <limits>
#include <new>

#include "platform/ByteOrder.h"
#include "platform/Exceptions.h"

namespace {
std::vector<UInt8> zeroBytes(Int64 size) {
  // The Int32 limit keeps the cast in Size() exact. A negative size must be refused before the
  // cast to size_t, which would turn it into a huge count.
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
  // Subtracts rather than adding offset and length, whose sum could overflow. In a block of 10
  // bytes, offset 8 with length 4 fails because 4 > 2, while offset 10 with length 0 passes.
  if (offset < 0 || length < 0 || offset > static_cast<Int64>(bytes_.size()) ||
      length > static_cast<Int64>(bytes_.size()) - offset)
    throw OutOfBoundsException();
}

UInt64 MemoryBlock::get(Int64 offset, int n) const {
  check(offset, n);
  return byteorder::Load(bytes_.data() + offset, static_cast<size_t>(n), LittleEndian);
}

void MemoryBlock::put(Int64 offset, int n, UInt64 v) {
  check(offset, n);
  byteorder::Store(bytes_.data() + offset, static_cast<size_t>(n), v, LittleEndian);
}

Single MemoryBlock::SingleValue(Int64 offset) const {
  return std::bit_cast<Single>(static_cast<UInt32>(get(offset, 4)));
}
Double MemoryBlock::DoubleValue(Int64 offset) const { return std::bit_cast<Double>(get(offset, 8)); }
void MemoryBlock::SetSingleValue(Int64 offset, Single v) { put(offset, 4, std::bit_cast<UInt32>(v)); }
void MemoryBlock::SetDoubleValue(Int64 offset, Double v) { put(offset, 8, std::bit_cast<UInt64>(v)); }

String MemoryBlock::StringValue(Int64 offset, Int64 length) const {
  check(offset, length);
  return String(reinterpret_cast<const char*>(bytes_.data()) + offset, static_cast<size_t>(length));
}

void MemoryBlock::SetStringValue(Int64 offset, std::string_view s) {
  check(offset, static_cast<Int64>(s.size()));
  if (!s.empty()) std::memcpy(bytes_.data() + offset, s.data(), s.size());
}

String MemoryBlock::PString(Int64 offset) const {
  // The length byte is unsigned, so it asks for 0 to 255 bytes; a count that runs past the block's
  // end throws in StringValue.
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
