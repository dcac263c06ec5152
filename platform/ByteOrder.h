#pragma once
// Unsigned values of one to eight bytes, most significant byte first or
// last: the one reading and writing of the binary stream and the memory block.
#include <cstddef>

#include "platform/Types.h"

namespace byteorder {

inline UInt64 Load(const UInt8* p, size_t n, bool littleEndian) {
  UInt64 v = 0;
  if (littleEndian) {
    for (size_t i = n; i-- > 0;) v = (v << 8) | p[i];
  } else {
    for (size_t i = 0; i < n; ++i) v = (v << 8) | p[i];
  }
  return v;
}

// The low n bytes of v.
inline void Store(UInt8* p, size_t n, UInt64 v, bool littleEndian) {
  for (size_t i = 0; i < n; ++i) {
    p[littleEndian ? i : n - 1 - i] = static_cast<UInt8>(v & 0xFF);
    v >>= 8;
  }
}

}  // namespace byteorder
