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

// Val of the field that starts at p; p moves to the sep that ends the field,
// or to end.
inline Double ReadField(const char*& p, const char* end, char sep) {
  const char* q = p;
  bool neg = false;
  if (q < end && (*q == '-' || *q == '+')) {
    neg = *q == '-';
    ++q;
  }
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
inline UInt32 ReadWord(const char*& p, const char* end, char sep) {
  const char* q = p;
  UInt64 m = 0;
  int digits = 0;
  while (q < end && IsDigit(*q) && digits < 19) {
    m = m * 10 + static_cast<UInt64>(*q - '0');
    ++q, ++digits;
  }
  if (digits > 0 && (q == end || *q == sep)) {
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

}  // namespace fieldreader
