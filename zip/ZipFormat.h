#pragma once
// The records of the ZIP format and what their fields can hold, the MS-DOS
// time and date of a member, and the messages that more than one part of the
// package gives.
#include <string_view>

#include "platform/Date.h"

namespace zipformat {

constexpr UInt32 kLocalSignature = 0x04034B50;
constexpr UInt32 kCentralSignature = 0x02014B50;
constexpr UInt32 kEndSignature = 0x06054B50;
constexpr Int64 kLocalHeaderSize = 30;
constexpr Int64 kCentralHeaderSize = 46;
constexpr Int64 kEndRecordSize = 22;

// The Mac headers a member's data may start with, and the name field of a
// MacBinary header.
constexpr Int64 kMacBinaryHeaderSize = 128;
constexpr Int64 kAppleDoubleHeaderSize = 82;
constexpr Int32 kMacNameMax = 63;

// A fork length rounded up to a multiple of 128, as MacBinary lays forks out.
constexpr Int64 Padded(Int64 n) { return (n + 127) & ~Int64{127}; }
// The length of a file's forks MacBinary-encoded: the header, then each fork
// padded.
constexpr Int64 MacBinaryLength(Int64 dataLength, Int64 rsrcLength) {
  return kMacBinaryHeaderSize + Padded(dataLength) + Padded(rsrcLength);
}

// 16-bit counts and lengths: entries, names, extra fields, comments.
constexpr Int64 kMaxField16 = 0xFFFF;
// Sizes and offsets are signed 32-bit here: members and archives stay below
// 2 GiB.
constexpr Int64 kMaxOffset = 0x7FFFFFFF;

constexpr const char* kTooLarge = "data exceeds archive limit of 2GB";
constexpr const char* kClosed = "Archive is closed";
constexpr const char* kBadLocal = "Invalid Local File Header signature (archive appears to be severely corrupted)";
constexpr const char* kNameTooLong = "Name must not be longer than 65535 bytes";
constexpr const char* kTooManyEntries = "An archive holds at most 65535 entries";
constexpr const char* kStoreFailed = "An unexpected error occured while storing an item";
constexpr const char* kDirWriteException = "Internal error (Exception in z_writeDirectory)";
constexpr const char* kInternal = "Internal error (exception)";
constexpr const char* kAborted = "Aborted";
constexpr const char* kReadFailed = "Read error, the archived item may be corrupted";

// s is UTF-8 as RFC 3629 defines it: no overlong forms, no surrogates,
// nothing past U+10FFFF. Readers that find a name flagged UTF-8 decode it so
// strictly, and refuse the whole archive when it is not.
inline bool IsUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    const size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (n == 0 || s.size() - i < n) return false;
    // The second byte's range also rules out overlong forms, surrogates and
    // code points past U+10FFFF.
    const auto second = static_cast<unsigned char>(s[i + 1]);
    const unsigned char low = c == 0xE0 ? 0xA0 : c == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = c == 0xED ? 0x9F : c == 0xF4 ? 0x8F : 0xBF;
    if (second < low || second > high) return false;
    for (size_t k = 2; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// The DOS date (year from 1980, month, day) and time (hour, minute, second
// in steps of two) of a local date. A year before 1980 counts as 1980 with
// its own month and day; a date after 2107, the last year the field holds,
// becomes the last moment of 2107.
inline void DosDateTime(const Date& when, Int32& dosDate, Int32& dosTime) {
  Int32 year = when.Year(), month = when.Month(), day = when.Day();
  Int32 hour = when.Hour(), minute = when.Minute(), second = when.Second();
  if (year > 2107) {
    year = 2107;
    month = 12;
    day = 31;
    hour = 23;
    minute = 59;
    second = 58;
  }
  dosDate = (year > 1980 ? year - 1980 : 0) * 512 + month * 32 + day;
  dosTime = hour * 2048 + minute * 32 + second / 2;
}

}  // namespace zipformat
