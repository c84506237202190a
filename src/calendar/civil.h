// Proleptic Gregorian dates and Beijing civil date-times on one day-count axis; all constexpr.
//
//   orvane::IsValidDate(2100, 2, 29)                        // false
//   orvane::DaysFromCivil({2000, 1, 1})                     // 10957
//   orvane::DateTimeFromSeconds(orvane::SecondsFromDateTime(t)) == t
//
// Every function accepts any argument value; what a value outside the stated range gives is
// said beside each. All are pure: any thread may call them at any time.
#pragma once

#include <compare>
#include <cstdint>

namespace orvane {

struct CivilDate {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
  // NOLINTNEXTLINE(modernize-use-nullptr): clang-tidy 14 misreads defaulted <=>
  friend constexpr auto operator<=>(const CivilDate&, const CivilDate&) = default;
};

// Beijing civil time (UTC+8); every moment the calendar handles is one of these.
struct DateTime {
  CivilDate date;
  int hour = 0;    // 0..23
  int minute = 0;  // 0..59
  int second = 0;  // 0..59
  // NOLINTNEXTLINE(modernize-use-nullptr): clang-tidy 14 misreads defaulted <=>
  friend constexpr auto operator<=>(const DateTime&, const DateTime&) = default;
};

constexpr bool IsLeapYear(int y) noexcept { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

// Days of the months of a common year; at namespace scope, so that a lookup does not build it
// anew.
inline constexpr int kDaysOfMonths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Days of month m (1..12) of year y; 0 for a month outside 1..12.
constexpr int DaysInMonth(int y, int m) noexcept {
  if (m < 1 || m > 12) {
    return 0;
  }
  return m == 2 && IsLeapYear(y) ? 29 : kDaysOfMonths[m - 1];
}

constexpr bool IsValidDate(int y, int m, int d) noexcept {
  return m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(y, m);
}

// Days since 1970-01-01 (H. Hinnant's days_from_civil). Exact for every valid date of every
// int year; a date that does not exist gives some day count (never undefined behaviour), so
// check it with IsValidDate first.
constexpr int64_t DaysFromCivil(CivilDate date) noexcept {
  const int64_t y = static_cast<int64_t>(date.year) - (date.month <= 2 ? 1 : 0);
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;                               // [0, 399]
  const int64_t mp = (int64_t{date.month} + 9) % 12;               // [0, 11] for a valid month
  const int64_t doy = (153 * mp + 2) / 5 + int64_t{date.day} - 1;  // [0, 365]
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;       // [0, 146096]
  return era * 146097 + doe - 719468;
}

// The days of the first and the last date of the int years.
inline constexpr int64_t kFirstCivilDay = DaysFromCivil(CivilDate{INT32_MIN, 1, 1});
inline constexpr int64_t kLastCivilDay = DaysFromCivil(CivilDate{INT32_MAX, 12, 31});

// The date of day z since 1970-01-01; CivilDate{} (which IsValidDate refuses) for a day
// outside kFirstCivilDay..kLastCivilDay, whose year an int cannot hold.
constexpr CivilDate CivilFromDays(int64_t z) noexcept {
  if (z < kFirstCivilDay || z > kLastCivilDay) {
    return CivilDate{};
  }
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;                                       // [0, 146096]
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // [0, 399]
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);                // [0, 365]
  const int64_t mp = (5 * doy + 2) / 153;                                     // [0, 11]
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);               // [1, 31]
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);                  // [1, 12]
  const int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  return CivilDate{static_cast<int>(y), m, d};
}

// Seconds since 1970-01-01 00:00:00 on the Beijing civil clock, for a valid date and clock
// (the clock fields may lie outside their ranges: they count as that many hours, minutes and
// seconds). Never overflows: every int year's seconds fit in 64 bits.
constexpr int64_t SecondsFromDateTime(const DateTime& t) noexcept {
  return DaysFromCivil(t.date) * 86400 + int64_t{t.hour} * 3600 + int64_t{t.minute} * 60 + t.second;
}

// The moment `s` seconds after 1970-01-01 00:00:00; DateTime{} (an invalid date) for a second
// whose day CivilFromDays refuses.
constexpr DateTime DateTimeFromSeconds(int64_t s) noexcept {
  if (s < kFirstCivilDay * 86400 || s > kLastCivilDay * 86400 + 86399) {
    return DateTime{};
  }
  int64_t days = s >= 0 ? s / 86400 : -((-s + 86399) / 86400);
  int64_t rest = s - days * 86400;  // [0, 86399]
  return DateTime{CivilFromDays(days), static_cast<int>(rest / 3600),
                  static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60)};
}

// Known days on the axis: the epoch, the first day of the calendar's years and of 2000, and
// 29 February, which a century year has only when divisible by 400.
static_assert(DaysFromCivil(CivilDate{1970, 1, 1}) == 0);
static_assert(DaysFromCivil(CivilDate{1900, 1, 1}) == -25567);
static_assert(DaysFromCivil(CivilDate{2000, 1, 1}) == 10957);
static_assert(CivilFromDays(10957) == CivilDate{2000, 1, 1});
static_assert(CivilFromDays(-25567) == CivilDate{1900, 1, 1});
static_assert(IsValidDate(2000, 2, 29) && !IsValidDate(1900, 2, 29) && !IsValidDate(2100, 2, 29));
static_assert(IsValidDate(2024, 2, 29) && !IsValidDate(2023, 2, 29));
static_assert(DaysFromCivil(CivilDate{2000, 3, 1}) - DaysFromCivil(CivilDate{2000, 2, 28}) == 2);
static_assert(DaysFromCivil(CivilDate{1900, 3, 1}) - DaysFromCivil(CivilDate{1900, 2, 28}) == 1);
static_assert(CivilFromDays(DaysFromCivil(CivilDate{2000, 2, 28}) + 1) == CivilDate{2000, 2, 29});
static_assert(CivilFromDays(DaysFromCivil(CivilDate{1900, 2, 28}) + 1) == CivilDate{1900, 3, 1});
static_assert(DateTimeFromSeconds(-1) == DateTime{{1969, 12, 31}, 23, 59, 59});
static_assert(CivilFromDays(kLastCivilDay) == CivilDate{INT32_MAX, 12, 31});
static_assert(CivilFromDays(kFirstCivilDay) == CivilDate{INT32_MIN, 1, 1});
static_assert(DaysInMonth(2021, 0) == 0 && DaysInMonth(2021, 13) == 0 && !IsValidDate(2021, 2, 31));

// Floor remainder: never negative for a positive divisor; `n` must be positive (0 or less
// gives 0).
constexpr int64_t FloorMod(int64_t a, int64_t n) noexcept {
  if (n <= 0) {
    return 0;
  }
  const int64_t r = a % n;
  // n added by a mask, not a test: the sign of a position is random from date to date, and
  // a right shift of a negative value is arithmetic in C++20.
  return r + ((r >> 63) & n);
}
static_assert(FloorMod(-1, 60) == 59 && FloorMod(-60, 60) == 0 && FloorMod(59, 60) == 59 &&
              FloorMod(INT64_MIN, 60) == 52 && FloorMod(INT64_MAX, 60) == 7 &&
              FloorMod(-7, 1) == 0 && FloorMod(7, 0) == 0 && FloorMod(7, -3) == 0);

}  // namespace orvane
