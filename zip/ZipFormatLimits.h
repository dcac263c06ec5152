#pragma once
// What the fields of a ZIP record can hold, and the MS-DOS time and date of
// a member, shared by the writers of the package.
#include "platform/Date.h"

namespace zipformat {

// 16-bit counts and lengths: entries, names, extra fields, comments.
constexpr Int64 kMaxField16 = 0xFFFF;
// Sizes and offsets are signed 32-bit here: members and archives stay below
// 2 GiB.
constexpr Int64 kMaxOffset = 0x7FFFFFFF;

constexpr const char* kTooLarge = "data exceeds archive limit of 2GB";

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
