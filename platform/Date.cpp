#include "platform/Date.h"

#include <cmath>
#include <ctime>

namespace {
Int64 floorDiv(Int64 a, Int64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since 1970-01-01 of a proleptic Gregorian date (month 1 to 12).
Int64 daysFromCivil(Int64 y, Int64 m, Int64 d) {
  y -= m <= 2;
  const Int64 era = floorDiv(y, 400);
  const Int64 yoe = y - era * 400;
  const Int64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const Int64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void civilFromDays(Int64 z, Int64& y, Int64& m, Int64& d) {
  z += 719468;
  const Int64 era = floorDiv(z, 146097);
  const Int64 doe = z - era * 146097;
  const Int64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const Int64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const Int64 mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = yoe + era * 400 + (m <= 2);
}

const Int64 kDays1904 = daysFromCivil(1904, 1, 1);
}  // namespace

Date::Date() {
  std::time_t now = std::time(nullptr);
  *this = FromUnixTime(static_cast<Int64>(now));
}

Date::Date(Int32 year, Int32 month, Int32 day, Int32 hour, Int32 minute, Int32 second)
    : year_(year), month_(month), day_(day), hour_(hour), minute_(minute), second_(second) {}

Int64 Date::wallSeconds() const {
  // Months beyond 1 to 12 carry into the year; the rest carries through the sum.
  const Int64 m0 = static_cast<Int64>(month_) - 1;
  const Int64 y = static_cast<Int64>(year_) + floorDiv(m0, 12);
  const Int64 m = m0 - floorDiv(m0, 12) * 12 + 1;
  const Int64 days = daysFromCivil(y, m, 1) + (static_cast<Int64>(day_) - 1) - kDays1904;
  return days * 86400 + static_cast<Int64>(hour_) * 3600 + static_cast<Int64>(minute_) * 60 + second_;
}

void Date::setWallSeconds(Int64 s) {
  const Int64 days = floorDiv(s, 86400);
  Int64 rest = s - days * 86400;
  Int64 y, m, d;
  civilFromDays(days + kDays1904, y, m, d);
  year_ = static_cast<Int32>(y);
  month_ = static_cast<Int32>(m);
  day_ = static_cast<Int32>(d);
  hour_ = static_cast<Int32>(rest / 3600);
  rest %= 3600;
  minute_ = static_cast<Int32>(rest / 60);
  second_ = static_cast<Int32>(rest % 60);
}

Double Date::TotalSeconds() const { return static_cast<Double>(wallSeconds()); }

void Date::SetTotalSeconds(Double seconds) {
  if (!std::isfinite(seconds)) seconds = 0;
  // Far beyond any calendar use; keeps the arithmetic inside 64 bits.
  if (seconds > 1e15) seconds = 1e15;
  if (seconds < -1e15) seconds = -1e15;
  setWallSeconds(static_cast<Int64>(std::floor(seconds)));
}

#define TELVANE_DATE_FIELD(Name, member) \
  Int32 Date::Name() const {             \
    Date n(1904, 1, 1);                  \
    n.setWallSeconds(wallSeconds());     \
    return n.member;                     \
  }
TELVANE_DATE_FIELD(Year, year_)
TELVANE_DATE_FIELD(Month, month_)
TELVANE_DATE_FIELD(Day, day_)
TELVANE_DATE_FIELD(Hour, hour_)
TELVANE_DATE_FIELD(Minute, minute_)
TELVANE_DATE_FIELD(Second, second_)
#undef TELVANE_DATE_FIELD

Int32 Date::DayOfWeek() const {
  const Int64 days = floorDiv(wallSeconds(), 86400) + kDays1904;  // since 1970-01-01, a Thursday
  return static_cast<Int32>(((days + 4) % 7 + 7) % 7) + 1;
}

Int64 Date::UnixTime() const {
  Date n(1904, 1, 1);
  n.setWallSeconds(wallSeconds());
  std::tm tm{};
  tm.tm_year = n.year_ - 1900;
  tm.tm_mon = n.month_ - 1;
  tm.tm_mday = n.day_;
  tm.tm_hour = n.hour_;
  tm.tm_min = n.minute_;
  tm.tm_sec = n.second_;
  tm.tm_isdst = -1;
  std::time_t t = std::mktime(&tm);
  if (t == static_cast<std::time_t>(-1)) {
    // Outside what the C library converts: take the wall clock as UTC.
    return (wallSeconds() + kDays1904 * 86400);
  }
  return static_cast<Int64>(t);
}

Date Date::FromUnixTime(Int64 seconds) {
  Date d(1904, 1, 1);
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  if (localtime_r(&t, &tm) == nullptr) {
    d.setWallSeconds(seconds - kDays1904 * 86400);
    return d;
  }
  d.year_ = tm.tm_year + 1900;
  d.month_ = tm.tm_mon + 1;
  d.day_ = tm.tm_mday;
  d.hour_ = tm.tm_hour;
  d.minute_ = tm.tm_min;
  d.second_ = tm.tm_sec;
  return d;
}

namespace {
std::function<Double()>& microsecondsSource() {
  static std::function<Double()> source;
  return source;
}
}  // namespace

void SetMicrosecondsSource(std::function<Double()> source) { microsecondsSource() = std::move(source); }

Double Microseconds() {
  if (const auto& source = microsecondsSource()) return source();
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<Double>(ts.tv_sec) * 1e6 + static_cast<Double>(ts.tv_nsec) / 1e3;
}

Int64 Ticks() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<Int64>(ts.tv_sec) * 60 + static_cast<Int64>(ts.tv_nsec) / (1000000000 / 60);
}
