#pragma once
// A colour from red, green and blue components (and alpha, 0 for opaque).
#include "platform/Types.h"

struct Color {
  UInt8 Red = 0, Green = 0, Blue = 0, Alpha = 0;
  constexpr bool operator==(const Color&) const = default;
  // 0xRRGGBB
  constexpr UInt32 rgb() const { return (UInt32(Red) << 16) | (UInt32(Green) << 8) | Blue; }
};

constexpr Color RGB(Int32 r, Int32 g, Int32 b, Int32 a = 0) {
  auto c8 = [](Int32 v) { return UInt8(v < 0 ? 0 : v > 255 ? 255 : v); };
  return Color{c8(r), c8(g), c8(b), c8(a)};
}

// &cRRGGBB
constexpr Color HexColor(UInt32 rrggbb) { return Color{UInt8(rrggbb >> 16), UInt8(rrggbb >> 8), UInt8(rrggbb)}; }
