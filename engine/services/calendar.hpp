#pragma once
// Calendar arithmetic and the wall clock as the game stores it: a count of
// 100-nanosecond ticks of local time since 0001-01-01 00:00:00 (proleptic
// Gregorian), written in decimal. Everything that waits for days or shows a
// date reads the clock through here, so the runner's --clock and the input
// script's "clock" event move all of it together.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/services/device.hpp"

namespace eng::Calendar {

inline constexpr int64_t kTicksPerSecond = 10'000'000;
inline constexpr int64_t kTicksPerDay = 86400 * kTicksPerSecond;

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);  // 0 for a month outside 1..12
// A real date of the proleptic calendar, years 1 to 9999.
bool IsValidDate(int year, int month, int day);

// Days since 0001-01-01 of a date (which may be invalid: days and months
// roll over as arithmetic would have them).
int64_t DaysFromCivil(int year, int month, int day);

// The ticks of a local date and time; nullopt for an impossible date or time.
std::optional<int64_t> Ticks(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
// The date and time a tick count stands for (dayOfWeek and dayOfYear filled,
// unixSeconds left 0: ticks are local time, not an instant).
DateTime FromTicks(int64_t ticks);

// Local time now, from Device::Now (so the runner's clock applies).
int64_t NowTicks();
DateTime Now();

// Seconds from `from` to `to` (negative when `to` is earlier).
double SecondsBetween(int64_t from, int64_t to);

// A stored tick count: decimal digits only, within years 1 to 9999.
std::optional<int64_t> ParseTicks(const std::string& text);
std::string FormatTicks(int64_t ticks);

// "YYYY-MM-DDTHH:MM:SS" (the runner's --clock): a real date and time.
std::optional<DateTime> ParseDateTime(const std::string& text);
// The instant (Unix milliseconds) at which the local clock shows `local`.
int64_t UnixMillisOfLocal(const DateTime& local);

}  // namespace eng::Calendar
