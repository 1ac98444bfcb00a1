/*
 * Converts between dates, day counts and tick counts, and keeps no state of its own. DaysFromCivil
 * and FromTicks are inverses built on 400-year blocks that start on 1 March, which puts the leap
 * day last in its year. Ticks checks its input before converting, and ParseDateTime goes through
 * it. The current time comes from Device, while UnixMillisOfLocal leaves the time zone to the C
 * library.
 */
#include "engine/services/calendar.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace eng::Calendar {

namespace {
constexpr int64_t kMaxTicks = 3155378975999999999;  // 9999-12-31 23:59:59.9999999
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// DaysInMonth gives 0 for a bad month, so no day can pass and the month needs no check of its own.
bool IsValidDate(int year, int month, int day) {
  return year >= 1 && year <= 9999 && day >= 1 && day <= DaysInMonth(year, month);
}

// Traced for 1970-01-01: January belongs to the March-based year 1969, so era is 4, yoe 369, doy
// 306 and doe 135080. The sum is 719468 before the shift, and 719162 is returned.
int64_t DaysFromCivil(int year, int month, int day) {
  // Months roll into years first so a day count can run past a month's end.
  int64_t y = year + (month - 1 >= 0 ? (month - 1) / 12 : (month - 12) / 12);
  // The second modulo keeps the month in 1..12 for negative input: month 0 becomes December of the
  // year before.
  int64_t m = ((month - 1) % 12 + 12) % 12 + 1;
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719162 days lie between 0001-01-01 and 1970-01-01; the formula counts from 1970.
  return era * 146097 + doe - 719468 + 719162;
}

std::optional<int64_t> Ticks(int year, int month, int day, int hour, int minute, int second) {
  if (!IsValidDate(year, month, day) || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
    return std::nullopt;
  return DaysFromCivil(year, month, day) * kTicksPerDay + (hour * 3600 + minute * 60 + second) * kTicksPerSecond;
}

DateTime FromTicks(int64_t ticks) {
  // Counts out of range are clamped to the first or last moment, not refused.
  if (ticks < 0) ticks = 0;
  if (ticks > kMaxTicks) ticks = kMaxTicks;
  int64_t days = ticks / kTicksPerDay;
  int64_t secs = (ticks % kTicksPerDay) / kTicksPerSecond;
  // Inverse of DaysFromCivil, from the 1970-based count.
  const int64_t z = days - 719162 + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes out the leap days before dividing. At doe 1460, a plain division by 365 would give year
  // 4; the correction gives 3, then doy 365, mp 11 and 29 February.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  DateTime d;
  d.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  d.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  d.year = static_cast<int>(yoe + era * 400 + (d.month <= 2));
  d.hour = static_cast<int>(secs / 3600);
  d.minute = static_cast<int>(secs % 3600 / 60);
  d.second = static_cast<int>(secs % 60);
  d.dayOfWeek = static_cast<int>((days + 1) % 7);  // 0001-01-01 was a Monday
  // Counted afresh from 1 January, because doy starts in March.
  d.dayOfYear = static_cast<int>(days - DaysFromCivil(d.year, 1, 1) + 1);
  d.unixSeconds = 0;
  return d;
}

int64_t NowTicks() {
  using namespace std::chrono;
  const auto now = Device::Now();
  const DateTime local = Device::LocalNow();
  // Nanoseconds within the second: 250,000,000 become 2,500,000 ticks.
  const auto sub = duration_cast<nanoseconds>(now.time_since_epoch()).count() % 1'000'000'000;
  const int64_t whole = *Ticks(local.year, local.month, local.day, local.hour, local.minute, local.second);
  return whole + (sub < 0 ? 0 : sub / 100);
}

DateTime Now() { return FromTicks(NowTicks()); }

double SecondsBetween(int64_t from, int64_t to) { return static_cast<double>(to - from) / kTicksPerSecond; }

std::optional<int64_t> ParseTicks(const std::string& text) {
  if (text.empty() || text.size() > 19) return std::nullopt;
  int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (v > kMaxTicks) return std::nullopt;
  return v;
}

std::string FormatTicks(int64_t ticks) { return std::to_string(ticks); }

std::optional<DateTime> ParseDateTime(const std::string& text) {
  int y, mo, d, h, mi, s;
  char tail;
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':')
    return std::nullopt;
  // sscanf alone would accept blanks and signs within a field.
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18})
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6) return std::nullopt;
  auto t = Ticks(y, mo, d, h, mi, s);
  if (!t || y < 1970) return std::nullopt;
  return FromTicks(*t);
}

int64_t UnixMillisOfLocal(const DateTime& local) {
  std::tm tm{};
  tm.tm_year = local.year - 1900;
  tm.tm_mon = local.month - 1;
  tm.tm_mday = local.day;
  tm.tm_hour = local.hour;
  tm.tm_min = local.minute;
  tm.tm_sec = local.second;
  // A negative value makes mktime work out whether summer time applies.
  tm.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&tm)) * 1000;
}

}  // namespace eng::Calendar
