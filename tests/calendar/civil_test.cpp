/*
 * Checks the conversions between civil dates, day counts and seconds in both directions. Dates are
 * walked one by one with NextDay, which uses only month lengths, while a plain counter runs beside
 * them, so an error in the day-count formulas cannot hide in its own inverse.
 */
#include "calendar/civil.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// The next date by the calendar's rules alone, independent of the day-count formulas.
CivilDate NextDay(CivilDate d) {
  if (d.day < DaysInMonth(d.year, d.month)) {
    return {d.year, d.month, d.day + 1};
  }
  return d.month < 12 ? CivilDate{d.year, d.month + 1, 1} : CivilDate{d.year + 1, 1, 1};
}

TEST(CivilDays, EveryDayFrom1900To2100GoesThroughTheDayCountAndBack) {
  CivilDate date{1900, 1, 1};
  int64_t count = DaysFromCivil(date);
  int leap_days = 0;
  for (; date <= CivilDate{2100, 12, 31}; date = NextDay(date), ++count) {
    ASSERT_EQ(DaysFromCivil(date), count) << date.year << '-' << date.month << '-' << date.day;
    ASSERT_EQ(CivilFromDays(count), date) << count;
    leap_days += date.month == 2 && date.day == 29 ? 1 : 0;
  }
  // 1900 and 2100 are not leap years, 2000 is: 49 leap days in 1901..2099, none more.
  EXPECT_EQ(leap_days, 49);
  // The loop leaves count one past 2100-12-31, so the difference below spans 201 whole years: 201
  // * 365 + 49 = 73414 days.
  EXPECT_EQ(count, DaysFromCivil(CivilDate{2101, 1, 1}));
  EXPECT_EQ(count - DaysFromCivil(CivilDate{1900, 1, 1}), 201 * 365 + 49);
}

TEST(CivilSeconds, MomentsRoundTripAcrossTheEpochAndDayEdges) {
  // Moments before 1970 give negative seconds, 1969-12-31 23:59:59 being -1, where division
  // rounding toward zero would pick the wrong day.
  const DateTime moments[] = {
      {{1969, 12, 31}, 23, 59, 59}, {{1970, 1, 1}, 0, 0, 0},      {{1900, 1, 1}, 0, 0, 0},
      {{2000, 2, 29}, 12, 30, 15},  {{2048, 12, 31}, 23, 59, 59}, {{1901, 2, 19}, 23, 0, 0},
  };
  for (const DateTime& m : moments) {
    const int64_t s = SecondsFromDateTime(m);
    EXPECT_EQ(DateTimeFromSeconds(s), m) << s;
    EXPECT_EQ(DateTimeFromSeconds(s + 1) > m, true) << s;
  }
  // Pins the epoch and the unit, which round trips alone would not notice if both directions were
  // shifted alike.
  EXPECT_EQ(SecondsFromDateTime({{1970, 1, 2}, 0, 0, 0}), 86400);
}

}  // namespace
}  // namespace orvane
