#pragma once
// A byte buffer with typed access. New blocks are zero-filled; multi-byte
// values follow LittleEndian, which starts as this machine's order (little).
// An access outside the block raises OutOfBoundsException; a block that
// cannot be made raises OutOfMemoryException.
#include "platform/Ref.h"

#include <vector>

class MemoryBlock {
public:
  explicit MemoryBlock(Int64 size);
  static Ref<MemoryBlock> FromString(std::string_view bytes);

  Boolean LittleEndian = true;

  Int32 Size() const { return static_cast<Int32>(bytes_.size()); }
  // Grows with zeros or cuts at the end.
  void SetSize(Int64 size);

  UInt8 Byte(Int64 offset) const { return UInt8Value(offset); }
  void SetByte(Int64 offset, Int32 v) { SetUInt8Value(offset, static_cast<UInt8>(v)); }
  Int8 Int8Value(Int64 offset) const { return static_cast<Int8>(get(offset, 1)); }
  UInt8 UInt8Value(Int64 offset) const { return static_cast<UInt8>(get(offset, 1)); }
  Int16 Int16Value(Int64 offset) const { return static_cast<Int16>(get(offset, 2)); }
  UInt16 UInt16Value(Int64 offset) const { return static_cast<UInt16>(get(offset, 2)); }
  Int32 Int32Value(Int64 offset) const { return static_cast<Int32>(get(offset, 4)); }
  UInt32 UInt32Value(Int64 offset) const { return static_cast<UInt32>(get(offset, 4)); }
  Int64 Int64Value(Int64 offset) const { return static_cast<Int64>(get(offset, 8)); }
  UInt64 UInt64Value(Int64 offset) const { return get(offset, 8); }
  Single SingleValue(Int64 offset) const;
  Double DoubleValue(Int64 offset) const;
  Int16 Short(Int64 offset) const { return Int16Value(offset); }
  UInt16 UShort(Int64 offset) const { return UInt16Value(offset); }
  Int32 Long(Int64 offset) const { return Int32Value(offset); }

  // The low bits of the value.
  void SetInt8Value(Int64 offset, Int32 v) { put(offset, 1, static_cast<UInt8>(v)); }
  void SetUInt8Value(Int64 offset, UInt8 v) { put(offset, 1, v); }
  void SetInt16Value(Int64 offset, Int32 v) { put(offset, 2, static_cast<UInt16>(v)); }
  void SetUInt16Value(Int64 offset, UInt16 v) { put(offset, 2, v); }
  void SetInt32Value(Int64 offset, Int32 v) { put(offset, 4, static_cast<UInt32>(v)); }
  void SetUInt32Value(Int64 offset, UInt32 v) { put(offset, 4, v); }
  void SetInt64Value(Int64 offset, Int64 v) { put(offset, 8, static_cast<UInt64>(v)); }
  void SetUInt64Value(Int64 offset, UInt64 v) { put(offset, 8, v); }
  void SetSingleValue(Int64 offset, Single v);
  void SetDoubleValue(Int64 offset, Double v);
  void SetShort(Int64 offset, Int32 v) { SetInt16Value(offset, v); }
  void SetUShort(Int64 offset, Int32 v) { SetInt16Value(offset, v); }
  void SetLong(Int64 offset, Int32 v) { SetInt32Value(offset, v); }

  // length bytes from offset.
  String StringValue(Int64 offset, Int64 length) const;
  // Writes the bytes of s at offset.
  void SetStringValue(Int64 offset, std::string_view s);
  // A length byte at offset, then that many bytes.
  String PString(Int64 offset) const;
  // The bytes from offset up to the first NUL (or the end).
  String CString(Int64 offset) const;
  // The whole block as bytes.
  String Data() const { return String(bytes_.begin(), bytes_.end()); }
  const UInt8* data() const { return bytes_.data(); }
  UInt8* data() { return bytes_.data(); }

private:
  void check(Int64 offset, Int64 length) const;
  UInt64 get(Int64 offset, int n) const;
  void put(Int64 offset, int n, UInt64 v);
  std::vector<UInt8> bytes_;
};

inline Ref<MemoryBlock> NewMemoryBlock(Int64 size) { return New<MemoryBlock>(size); }
