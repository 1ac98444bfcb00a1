/*
 * Checks the conversions between calendar dates, 64-bit tick counts and text, and the current time
 * derived from the device clock. Dates go to ticks and back through Calendar, which gives an empty
 * result for input it refuses. The clock test replaces Device's shared clock, so it resets that
 * state before and after.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "engine/services/calendar.hpp"
#include "engine/services/device.hpp"

namespace eng {
namespace {

TEST(CalendarTest, TicksMatchTheStoredFormatAndRoundTrip) {
  struct Row {
    int y, mo, d, h, mi, s;
    int64_t ticks;
    int dayOfWeek;
  };
  // Ticks count from the start of year 1 at 10000000 a second: 1970 is 719162 days later, and
  // 719162 * 86400 * 10000000 gives its row.
  const Row rows[] = {
      {1, 1, 1, 0, 0, 0, 0, 1},                                  // the epoch, a Monday
      {1970, 1, 1, 0, 0, 0, 621355968000000000, 4},              // Unix epoch, a Thursday
      {2000, 2, 29, 12, 30, 15, 630874242150000000, 2},          // leap day of a 400-year
      {2027, 1, 4, 13, 0, 0, 639346644000000000, 1},
      {9999, 12, 31, 23, 59, 59, 3155378975990000000, 5},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.y);
    auto t = Calendar::Ticks(r.y, r.mo, r.d, r.h, r.mi, r.s);
    ASSERT_TRUE(t);
    EXPECT_EQ(*t, r.ticks);
    DateTime back = Calendar::FromTicks(*t);
    EXPECT_EQ(back.year, r.y);
    EXPECT_EQ(back.month, r.mo);
    EXPECT_EQ(back.day, r.d);
    EXPECT_EQ(back.hour, r.h);
    EXPECT_EQ(back.minute, r.mi);
    EXPECT_EQ(back.second, r.s);
    EXPECT_EQ(back.dayOfWeek, r.dayOfWeek);
    // The text form must also lead back to the same count.
    EXPECT_EQ(Calendar::ParseTicks(Calendar::FormatTicks(*t)), *t);
  }
}

TEST(CalendarTest, ImpossibleDatesAndBadTextAreRefused) {
  EXPECT_FALSE(Calendar::Ticks(2027, 2, 29));  // a common year
  EXPECT_TRUE(Calendar::Ticks(2028, 2, 29));
  EXPECT_FALSE(Calendar::Ticks(1900, 2, 29));  // centuries are common unless divisible by 400
  EXPECT_FALSE(Calendar::Ticks(2027, 13, 1));
  EXPECT_FALSE(Calendar::Ticks(2027, 4, 31));
  EXPECT_FALSE(Calendar::Ticks(2027, 1, 1, 24));
  // The last value is one second past the 9999 row above, so it falls in year 10000; the one
  // before it doesn't fit in 64 bits.
  for (const char* bad : {"", "-5", "12a", " 12", "99999999999999999999", "3155378976000000000"})
    EXPECT_FALSE(Calendar::ParseTicks(bad)) << bad;
  // Fields must be zero-padded and joined by a T, with no zone suffix; second 60 and times before
  // 1970 are refused too.
  for (const char* bad : {"2027-02-29T00:00:00", "2027-01-04 12:00:00", "2027-1-4T12:00:00", "2027-01-04T12:00:60",
                          "1969-12-31T23:59:59", "2027-01-04T12:00:00Z"})
    EXPECT_FALSE(Calendar::ParseDateTime(bad)) << bad;
  auto ok = Calendar::ParseDateTime("2027-01-04T12:34:56");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->minute, 34);
}

TEST(CalendarTest, NowFollowsTheDeviceClockAndItsAdvance) {
  Device::Reset();
  DateTime local{};
  local.year = 2027, local.month = 1, local.day = 4, local.hour = 12;
  // Converting from local time makes the fake clock read noon in whatever time zone the test runs.
  const int64_t ms = Calendar::UnixMillisOfLocal(local);
  Device::SetClock([ms] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(ms)); });
  EXPECT_EQ(Calendar::NowTicks(), *Calendar::Ticks(2027, 1, 4, 12));
  // One day and 1.5 seconds: the expected time is the next day at 12:00:01 plus half a second of
  // ticks.
  Device::AdvanceClock(86400 + 1.5);
  EXPECT_EQ(Calendar::NowTicks(), *Calendar::Ticks(2027, 1, 5, 12, 0, 1) + Calendar::kTicksPerSecond / 2);
  EXPECT_DOUBLE_EQ(Calendar::SecondsBetween(*Calendar::Ticks(2027, 1, 4, 12), Calendar::NowTicks()), 86401.5);
  Device::SetClock({});  // a new clock starts without the old advance
  EXPECT_EQ(Device::ClockAdvance(), 0);
  // Leaves no fake clock behind for later tests in the same process.
  Device::Reset();
}

}  // namespace
}  // namespace eng
