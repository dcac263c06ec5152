#pragma once
// Number conversions. ToInt32 is the one Double-to-Int32 conversion of the
// program: it drops the fraction, gives 0 for NaN and clamps to the Int32 range.
#include <cmath>
#include <limits>
#include "platform/Types.h"

inline Int32 ToInt32(Double d) {
  if (std::isnan(d)) return 0;
  if (d >= 2147483647.0) return std::numeric_limits<Int32>::max();
  if (d <= -2147483648.0) return std::numeric_limits<Int32>::min();
  return static_cast<Int32>(d);
}

inline Int64 ToInt64(Double d) {
  if (std::isnan(d)) return 0;
  if (d >= 9223372036854775807.0) return std::numeric_limits<Int64>::max();
  if (d <= -9223372036854775808.0) return std::numeric_limits<Int64>::min();
  return static_cast<Int64>(d);
}

// Saturating Double to UInt32 (NaN and negatives to 0).
inline UInt32 ToUInt32(Double d) {
  if (!(d > 0)) return 0;
  if (d >= 4294967295.0) return 4294967295u;
  return static_cast<UInt32>(d);
}

// Saturating Double to UInt64 (NaN and negatives to 0).
inline UInt64 ToUInt64(Double d) {
  if (!(d > 0)) return 0;
  if (d >= 18446744073709551615.0) return std::numeric_limits<UInt64>::max();
  return static_cast<UInt64>(d);
}

// The framework's Round: nearest whole number, halves away from zero.
inline Double Round(Double d) { return std::round(d); }

// Uniform random number in [0, 1); the program never seeds it.
Double Rnd();
