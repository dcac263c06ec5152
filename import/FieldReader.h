#pragma once
// Numbers read out of a line's fields in place, without copying a field. Each
// reader gives what Val gives for the field's text: plain decimals take a fast
// path, anything else goes through Val.
#include "platform/Numbers.h"
#include "platform/Text.h"

#include <cstring>

namespace fieldreader {

inline constexpr Double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

inline bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// End of the field that starts at p: the next sep, or end.
inline const char* FieldEnd(const char* p, const char* end, char sep) {
  const void* f = std::memchr(p, sep, static_cast<size_t>(end - p));
  return f ? static_cast<const char*>(f) : end;
}

// Up to 8 leading decimal digits of the 8 bytes at p (little-endian): sets
// *count to their number and returns their value.
[[gnu::always_inline]] inline UInt32 EightDigits(const char* p, int* count) {
  UInt64 v;
  std::memcpy(&v, p, 8);
  // A byte is a digit when its high nibble is 3 and its low nibble below 10.
  const UInt64 other = ((v & 0xF0F0F0F0F0F0F0F0u) ^ 0x3030303030303030u) |
                       (((v & 0x0F0F0F0F0F0F0F0Fu) + 0x0606060606060606u) & 0xF0F0F0F0F0F0F0F0u);
  const UInt64 flags = (((other & 0x7F7F7F7F7F7F7F7Fu) + 0x7F7F7F7F7F7F7F7Fu) | other) & 0x8080808080808080u;
  const int n = flags ? __builtin_ctzll(flags) >> 3 : 8;
  *count = n;
  if (n == 0) return 0;
  // The digits moved to the top bytes, zeros before them, then combined in pairs.
  v = (v << (8 * (8 - n))) & 0x0F0F0F0F0F0F0F0Fu;
  v = (v * 2561) >> 8;
  v = ((v & 0x00FF00FF00FF00FFu) * 6553601) >> 16;
  return static_cast<UInt32>(((v & 0x0000FFFF0000FFFFu) * 42949672960001u) >> 32);
}

inline constexpr UInt64 kPow10Int[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// Adds the run of digits at q to m (m * 10^n + digits), moving q past it and
// adding its length to *digits. Stops early once *digits passes 19.
[[gnu::always_inline]] inline void ReadDigits(const char*& q, const char* end, UInt64& m, int* digits) {
  while (end - q >= 8 && *digits < 20) {
    int n;
    const UInt32 part = EightDigits(q, &n);
    m = m * kPow10Int[n] + part;
    q += n;
    *digits += n;
    if (n < 8) return;
  }
  while (q < end && IsDigit(*q) && *digits < 20) {
    m = m * 10 + static_cast<UInt64>(*q - '0');
    ++q, ++*digits;
  }
}

// Val of the field that starts at p; p moves to the sep that ends the field,
// or to end.
[[gnu::always_inline]] inline Double ReadField(const char*& p, const char* end, char sep) {
  const char* q = p;
  bool neg = false;
  if (q < end && (*q == '-' || *q == '+')) {
    neg = *q == '-';
    ++q;
  }
  // Values are short: a byte loop beats the eight-byte reading here.
  UInt64 m = 0;
  int digits = 0, frac = 0;
  while (q < end && IsDigit(*q)) {
    m = m * 10 + static_cast<UInt64>(*q - '0');
    ++q, ++digits;
  }
  if (q < end && *q == '.') {
    ++q;
    while (q < end && IsDigit(*q)) {
      m = m * 10 + static_cast<UInt64>(*q - '0');
      ++q, ++digits, ++frac;
    }
  }
  if ((q == end || *q == sep) && digits > 0 && digits <= 15) {
    // m and 10^frac are exact doubles, so one division rounds correctly.
    const Double v = static_cast<Double>(m) / kPow10[frac];
    p = q;
    return neg ? -v : v;
  }
  if (q == p && (q == end || *q == sep)) return 0;  // empty field
  const char* fe = FieldEnd(q, end, sep);
  const Double v = Val(std::string_view(p, static_cast<size_t>(fe - p)));
  p = fe;
  return v;
}

// Val of a whole text.
inline Double ReadValue(std::string_view s) {
  const char* q = s.data();
  const char* end = q + s.size();
  const Double v = ReadField(q, end, '\0');
  return q == end ? v : Val(s);  // a NUL byte inside: Val reads up to it
}

// The field as a 32-bit data word: its Val converted by the saturating rule
// (a negative or NaN number gives 0, a fraction is dropped, a number above
// 4294967295 gives 4294967295); p moves as in ReadField.
[[gnu::always_inline]] inline UInt32 ReadWord(const char*& p, const char* end, char sep) {
  const char* q = p;
  UInt64 m = 0;
  int digits = 0;
  ReadDigits(q, end, m, &digits);
  if (digits > 0 && digits <= 19 && (q == end || *q == sep)) {
    p = q;
    return m > 4294967295u ? 4294967295u : static_cast<UInt32>(m);
  }
  if (q == p && (q == end || *q == sep)) return 0;  // empty field
  const char* fe = FieldEnd(q, end, sep);
  const Double v = Val(std::string_view(p, static_cast<size_t>(fe - p)));
  p = fe;
  return ToUInt32(v);
}

// The part of s after its last sep; all of s when it holds none.
inline std::string_view LastPart(std::string_view s, char sep) {
  const size_t k = s.rfind(sep);
  return k == std::string_view::npos ? s : s.substr(k + 1);
}

// Val of the last blank-separated word of a time field (a date may stand
// before the time).
inline Double LastWordValue(std::string_view field) { return ReadValue(LastPart(field, ' ')); }

}  // namespace fieldreader
