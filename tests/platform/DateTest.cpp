#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "platform/Date.h"

namespace {
struct Zone {
  explicit Zone(const char* tz) {
    const char* old = std::getenv("TZ");
    had = old != nullptr;
    if (had) saved = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~Zone() {
    if (had) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  bool had;
  std::string saved;
};
}  // namespace

TEST(Date, TotalSecondsCountFrom1904LocalTime) {
  EXPECT_EQ(Date(1904, 1, 1).TotalSeconds(), 0);
  EXPECT_EQ(Date(1970, 1, 1).TotalSeconds(), 2082844800);
  EXPECT_EQ(Date(2040, 2, 6, 6, 28, 15).TotalSeconds(), 4294967295.0);
  EXPECT_EQ(Date(1903, 12, 31, 23, 59, 59).TotalSeconds(), -1);

  Date d(2000, 1, 1);
  d.SetTotalSeconds(Date(2024, 2, 29, 13, 14, 15).TotalSeconds());
  EXPECT_EQ(d.Year(), 2024);
  EXPECT_EQ(d.Month(), 2);
  EXPECT_EQ(d.Day(), 29);
  EXPECT_EQ(d.Hour(), 13);
  EXPECT_EQ(d.Minute(), 14);
  EXPECT_EQ(d.Second(), 15);
  EXPECT_EQ(d.DayOfWeek(), 5);  // a Thursday
}

TEST(Date, FieldsOutOfRangeNormaliseWhenRead) {
  Date d(2023, 1, 32);
  EXPECT_EQ(d.Month(), 2);
  EXPECT_EQ(d.Day(), 1);
  // A DOS date set field by field on a date that holds February: no shift.
  Date dos(2023, 2, 10, 9, 0, 0);
  dos.SetDay(31);
  dos.SetMonth(5);
  dos.SetYear(1999);
  dos.SetHour(25);
  dos.SetMinute(0);
  dos.SetSecond(62);
  EXPECT_EQ(dos.Year(), 1999);
  EXPECT_EQ(dos.Month(), 6);
  EXPECT_EQ(dos.Day(), 1);
  EXPECT_EQ(dos.Hour(), 1);
  EXPECT_EQ(dos.Second(), 2);
  EXPECT_EQ(dos.Minute(), 1);
  Date zero(1980, 0, 0);
  EXPECT_EQ(zero.Year(), 1979);
  EXPECT_EQ(zero.Month(), 11);
  EXPECT_EQ(zero.Day(), 30);
}

TEST(Date, UnixTimeFollowsTheTimeZone) {
  {
    Zone utc("UTC0");
    EXPECT_EQ(Date::FromUnixTime(0).TotalSeconds(), 2082844800);
    EXPECT_EQ(Date(1970, 1, 2).UnixTime(), 86400);
  }
  {
    Zone west("EST5");
    Date d = Date::FromUnixTime(0);
    EXPECT_EQ(d.Year(), 1969);
    EXPECT_EQ(d.Hour(), 19);
    EXPECT_EQ(d.UnixTime(), 0);
    // Unix time + 2082844800 + the zone's offset gives the Mac date.
    EXPECT_EQ(d.TotalSeconds(), 0 + 2082844800.0 - 5 * 3600);
  }
  Date now;
  EXPECT_LE(std::abs(now.UnixTime() - static_cast<Int64>(std::time(nullptr))), 2);
}

TEST(Date, ClocksAreMonotonic) {
  const Double a = Microseconds();
  const Int64 t = Ticks();
  Double b = Microseconds();
  while (b - a < 20000) b = Microseconds();
  EXPECT_GE(Ticks() - t, 1);
  EXPECT_NEAR(static_cast<Double>(t) / 60 * 1e6, a, 2e5);
}
