/*
 * Checks the arithmetic that turns a Gregorian time into stem and branch numbers, and the day
 * markers and spirit order that follow from the day's numbers. ReckonGregorian takes the hour as a
 * second argument beside the DateTime and returns an optional, which these tests dereference at
 * once because their dates are real. Years turn on January 1st and the month branch is simply the
 * month number, so the results can differ from pillars judged by the solar terms. Worked dates pin
 * absolute values, while the walks and tables pin the steps between them.
 */
#include "chart/gregorian_reckoning.h"

#include <gtest/gtest.h>

#include <string>

namespace orvane {
namespace {

DateTime At(int y, int m, int d, int h, int min = 0) { return DateTime{{y, m, d}, h, min, 0}; }

TEST(GregorianReckoning, WorkedExamples) {
  struct Case {
    DateTime time;
    int year_stem, year_branch, month_stem, month_branch, day_stem, day_branch;
    int hour_branch, hour_stem;
  };
  // Row one is 2021-07-23 10:30: year 辛丑 (8, 2), month stem 3 with branch 7 for July, day 壬申 (9,
  // 9), hour 巳 (6) with stem 2. Row two shows the year turning on January 1st: 2000-01-01 already
  // counts as 庚辰 (7, 5). Row three, at 23:15, keeps the stem of its own 甲 day, 1, where the next
  // day would give 3.
  const Case cases[] = {
      {At(2021, 7, 23, 10, 30), 8, 2, 3, 7, 9, 9, 6, 2},
      {At(2000, 1, 1, 0), 7, 5, 5, 1, 5, 7, 1, 9},
      {At(2024, 2, 10, 23, 15), 1, 5, 4, 2, 1, 5, 1, 1},
      {At(2024, 8, 8, 16), 1, 5, 0, 8, 1, 5, 9, 9},
      {At(1900, 1, 1, 12), 7, 1, 5, 1, 1, 11, 7, 7},
  };
  for (const Case& c : cases) {
    const GregorianReckoning s = *ReckonGregorian(c.time, c.time.hour);
    SCOPED_TRACE(std::to_string(c.time.date.year) + "-" + std::to_string(c.time.date.month));
    EXPECT_EQ(s.year_stem, c.year_stem);
    EXPECT_EQ(s.year_branch, c.year_branch);
    EXPECT_EQ(s.month_stem, c.month_stem);
    EXPECT_EQ(s.month_branch, c.month_branch);
    EXPECT_EQ(s.day_stem, c.day_stem);
    EXPECT_EQ(s.day_branch, c.day_branch);
    EXPECT_EQ(s.hour_branch, c.hour_branch);
    EXPECT_EQ(s.HourStem(), c.hour_stem);
  }
}

TEST(GregorianReckoning, HourBranchTable) {
  // A branch covers two hours and starts at an odd one, so the number is (h + 1) / 2 % 12 + 1:
  // hour 10 gives 6, hour 22 gives 12, and hour 23 wraps to 1.
  const int expected[24] = {1, 2, 2, 3, 3, 4,  4,  5,  5,  6,  6,  7,
                            7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 1};
  for (int h = 0; h < 24; ++h) {
    EXPECT_EQ(ReckonGregorian(At(2021, 7, 23, h), h)->hour_branch, expected[h]) << h;
  }
  // Hour 23 and hour 0 of one date: 子 with the same stem; the day does not advance.
  const GregorianReckoning late = *ReckonGregorian(At(2021, 7, 23, 23), 23);
  const GregorianReckoning early = *ReckonGregorian(At(2021, 7, 23, 0), 0);
  EXPECT_EQ(late.HourStem(), early.HourStem());
  EXPECT_EQ(late.day_stem, early.day_stem);
}

TEST(GregorianReckoning, HourNumbersOutsideTheDayTakeTheClampedHour) {
  const DateTime t = At(2021, 7, 23, 23);
  // Clamping and wrapping give different answers here: 25 wrapped to 1 o'clock would be branch 2,
  // and -5 wrapped to 19 would be branch 11. Both ends of the clamp, 23 and 0, belong to branch 1.
  EXPECT_EQ(ReckonGregorian(t, 25)->hour_branch, 1);          // as 23
  EXPECT_EQ(ReckonGregorian(t, 2147483647)->hour_branch, 1);  // saturated huge number
  EXPECT_EQ(ReckonGregorian(t, -5)->hour_branch, 1);          // as 0
  // Written as a subtraction because 2147483648 does not fit an int, so negating it would not give
  // an int constant.
  EXPECT_EQ(ReckonGregorian(t, -2147483647 - 1)->hour_branch, 1);
}

TEST(GregorianReckoning, HourStemsFollowTheFiveRatRule) {
  // Day stems 1..10 give 子 stems 1 3 5 7 9 1 3 5 7 9.
  for (int offset = 0; offset < 10; ++offset) {
    // Ten consecutive days meet each day stem once, starting from 戊 (5) on 2000-01-01.
    const CivilDate base = CivilFromDays(DaysFromCivil({2000, 1, 1}) + offset);
    const GregorianReckoning s = *ReckonGregorian(DateTime{base, 12, 0, 0}, 12);
    // Stems five apart share a start: 5 gives 4 * 2 + 1 = 9, while 6 gives 0 * 2 + 1 = 1, the same
    // as stem 1.
    const int s0 = ((s.day_stem - 1) % 5) * 2 + 1;
    EXPECT_EQ(s.hour_stems[1], s0);
    for (std::size_t i = 2; i <= 12; ++i) {
      // Stems run in tens, so after 10 comes 1 and the last two of the twelve hours repeat the
      // stems of the first two. Slot 0 is not part of the run.
      EXPECT_EQ(s.hour_stems[i], s.hour_stems[i - 1] % 10 + 1);
    }
  }
  const GregorianReckoning s = *ReckonGregorian(At(2021, 7, 23, 10), 10);  // 壬 day: s0 = 7
  EXPECT_EQ(s.hour_stems[1], 7);
}

TEST(GregorianReckoning, YearsAroundAndBefore1900StayInRange) {
  // Gregorian-year pillar: 1899 is 己亥, 1800 庚申, year 1 辛酉.
  struct Case {
    int year, stem, branch;
  };
  // The numbers are (year - 4) modulo 10 and 12, plus 1. For year 1 that is -3, which must wrap
  // upwards to 7 and 9 to give 8 and 10; the plain % of C++ would leave it negative.
  const Case cases[] = {{1899, 6, 12}, {1800, 7, 9}, {1, 8, 10}, {1900, 7, 1}, {2024, 1, 5}};
  for (const Case& c : cases) {
    const GregorianReckoning s = *ReckonGregorian(At(c.year, 12, 31, 12), 12);
    EXPECT_EQ(s.year_stem, c.stem) << c.year;
    EXPECT_EQ(s.year_branch, c.branch) << c.year;
    // The month stem runs from 0 to 9, unlike the day stem's 1 to 10, so 0 is a proper value here.
    EXPECT_GE(s.month_stem, 0);
    EXPECT_LE(s.month_stem, 9);
    EXPECT_GE(s.day_stem, 1);
    EXPECT_LE(s.day_stem, 10);
    EXPECT_GE(s.day_branch, 1);
    EXPECT_LE(s.day_branch, 12);
  }
}

TEST(GregorianReckoning, DayPillarStepsOnceADayAcrossEveryDate) {
  // Walk every day of 1899-2101: each step advances stem and branch by one.
  int64_t first = DaysFromCivil({1899, 1, 1});
  GregorianReckoning prev = *ReckonGregorian(DateTime{CivilFromDays(first), 0, 0, 0}, 0);
  for (int64_t d = first + 1; d <= DaysFromCivil({2101, 12, 31}); ++d) {
    const GregorianReckoning s = *ReckonGregorian(DateTime{CivilFromDays(d), 0, 0, 0}, 0);
    // ASSERT stops at the first broken step; a wrong phase would otherwise be reported for
    // thousands of days in this walk of about 74,000.
    ASSERT_EQ(s.day_stem, prev.day_stem % 10 + 1) << d;
    ASSERT_EQ(s.day_branch, prev.day_branch % 12 + 1) << d;
    prev = s;
  }
  // 1900-01-01 甲戌 and 2000-01-01 戊午 anchor the cycle.
  EXPECT_EQ(ReckonGregorian(At(1900, 1, 1, 0), 0)->day_stem, 1);
  EXPECT_EQ(ReckonGregorian(At(1900, 1, 1, 0), 0)->day_branch, 11);
}

TEST(DayMarkers, Examples) {
  struct Case {
    int stem, branch, horse, peach, prosperity, noble1, noble2;
    SpiritsByLine spirits;
  };
  const Case cases[] = {
      {9, 9, 3, 10, 12, 6, 4, {"白虎", "螣蛇", "勾陈", "朱雀", "青龙", "玄武"}},
      {5, 7, 9, 4, 6, 2, 8, {"朱雀", "青龙", "玄武", "白虎", "螣蛇", "勾陈"}},
      {1, 5, 3, 10, 3, 2, 8, {"玄武", "白虎", "螣蛇", "勾陈", "朱雀", "青龙"}},
      {10, 12, 6, 1, 1, 6, 4, {"白虎", "螣蛇", "勾陈", "朱雀", "青龙", "玄武"}},
  };
  for (const Case& c : cases) {
    const DayMarkers m = ComputeDayMarkers(c.stem, c.branch);
    EXPECT_EQ(m.horse_branch, c.horse);
    EXPECT_EQ(m.peach_blossom_branch, c.peach);
    EXPECT_EQ(m.prosperity_branch, c.prosperity);
    EXPECT_EQ(m.noble_branch1, c.noble1);
    EXPECT_EQ(m.noble_branch2, c.noble2);
    EXPECT_EQ(OrderSpirits(c.stem), c.spirits);
  }
}

TEST(DayMarkers, FullTables) {
  // By branch: 驿马 and 桃花 of each triad.
  const int horse[13] = {0, 3, 12, 9, 6, 3, 12, 9, 6, 3, 12, 9, 6};
  const int peach[13] = {0, 10, 7, 4, 1, 10, 7, 4, 1, 10, 7, 4, 1};
  for (int b = 1; b <= 12; ++b) {
    EXPECT_EQ(ComputeDayMarkers(1, b).horse_branch, horse[b]) << b;
    EXPECT_EQ(ComputeDayMarkers(1, b).peach_blossom_branch, peach[b]) << b;
  }
  // By stem: 日禄 and both 贵人 in print order.
  const int prosperity[11] = {0, 3, 4, 6, 7, 6, 7, 9, 10, 12, 1};
  // The order within a pair matters and is not ascending: stems 9 and 10 give 6 before 4, as the
  // header prints them.
  const int noble[11][2] = {{0, 0}, {2, 8}, {1, 9}, {10, 12}, {10, 12}, {2, 8},
                            {1, 9}, {2, 8}, {3, 7}, {6, 4},   {6, 4}};
  const char* top[11] = {"",     "玄武", "玄武", "青龙", "青龙", "朱雀",
                         "勾陈", "螣蛇", "螣蛇", "白虎", "白虎"};
  for (int s = 1; s <= 10; ++s) {
    const DayMarkers m = ComputeDayMarkers(s, 1);
    EXPECT_EQ(m.prosperity_branch, prosperity[s]) << s;
    EXPECT_EQ(m.noble_branch1, noble[s][0]) << s;
    EXPECT_EQ(m.noble_branch2, noble[s][1]) << s;
    const SpiritsByLine spirits = OrderSpirits(s);
    EXPECT_EQ(spirits[0], top[s]) << s;
    // Read from the bottom up: 青龙 朱雀 勾陈 螣蛇 白虎 玄武, wrapping.
    constexpr std::string_view kUp[] = {"青龙", "朱雀", "勾陈", "螣蛇", "白虎", "玄武"};
    std::size_t start = 0;
    while (kUp[start] != spirits[5]) {
      ++start;
    }
    for (std::size_t j = 0; j < 6; ++j) {
      // For stem 9 the bottom spirit is 玄武, so start is 5; one line up, (5 + 1) % 6 = 0 gives 青龙.
      EXPECT_EQ(spirits[5 - j], kUp[(start + j) % 6]) << s;
    }
  }
}

}  // namespace
}  // namespace orvane
