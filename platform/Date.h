#pragma once
// Dates on the local wall clock, and the program's clocks.
#include "platform/Types.h"

#include <functional>

// A local date and time. The fields may be set out of their ranges (a Day of
// 32, a Month of 0); every reading normalises them, so a field set before
// another never shifts a later one.
class Date {
public:
  // The current local date and time.
  Date();
  Date(Int32 year, Int32 month, Int32 day, Int32 hour = 0, Int32 minute = 0, Int32 second = 0);

  // Seconds since 1904-01-01 00:00 local time.
  Double TotalSeconds() const;
  void SetTotalSeconds(Double seconds);

  Int32 Year() const;
  Int32 Month() const;
  Int32 Day() const;
  Int32 Hour() const;
  Int32 Minute() const;
  Int32 Second() const;
  // 1 for Sunday to 7 for Saturday.
  Int32 DayOfWeek() const;
  void SetYear(Int32 v) { year_ = v; }
  void SetMonth(Int32 v) { month_ = v; }
  void SetDay(Int32 v) { day_ = v; }
  void SetHour(Int32 v) { hour_ = v; }
  void SetMinute(Int32 v) { minute_ = v; }
  void SetSecond(Int32 v) { second_ = v; }

  // Seconds since 1970-01-01 00:00 UTC of this local time (the system's time
  // zone decides), and the date of such a time.
  Int64 UnixTime() const;
  static Date FromUnixTime(Int64 seconds);

  bool operator==(const Date& o) const { return TotalSeconds() == o.TotalSeconds(); }

private:
  Int64 wallSeconds() const;  // seconds of the normalised fields since 1904-01-01
  void setWallSeconds(Int64 s);
  Int32 year_ = 1904, month_ = 1, day_ = 1, hour_ = 0, minute_ = 0, second_ = 0;
};

// Microseconds of a monotonic clock (only differences mean something).
Double Microseconds();
// Puts another clock behind Microseconds (tests step time with it); an empty
// function gives the system's clock back.
void SetMicrosecondsSource(std::function<Double()> source);
// Sixtieths of a second of the same clock.
Int64 Ticks();
