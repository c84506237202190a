#include "calendar/lunar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "reference.h"

namespace orvane {
namespace {

using test::CyclePosition;

DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return DateTime{CivilDate{y, mo, d}, h, mi, s};
}

std::string Join(const PillarTexts& p) {
  return std::string(p.year) + " " + std::string(p.month) + " " + std::string(p.day) + " " +
         std::string(p.hour);
}

struct PillarCase {
  DateTime moment;
  const char* pillars;  // year month day hour
};

TEST(PillarTexts, KnownMomentsAndTheBoundariesOfDayAndHour) {
  const PillarCase cases[] = {
      {At(2021, 7, 23, 10, 30), "辛丑 乙未 壬申 乙巳"},
      // 立春 2021 falls at 22:58:48 that evening.
      {At(2021, 2, 3, 12, 0), "庚子 己丑 壬午 丙午"},
      {At(2021, 2, 3, 23, 30), "辛丑 庚寅 癸未 壬子"},
      // The 子 hour spans midnight under one day pillar; the day turns at 23:00.
      {At(2021, 7, 22, 23, 59, 59), "辛丑 乙未 壬申 庚子"},
      {At(2021, 7, 23, 0, 0), "辛丑 乙未 壬申 庚子"},
      {At(2021, 7, 23, 0, 59, 59), "辛丑 乙未 壬申 庚子"},
      {At(2021, 7, 23, 1, 0), "辛丑 乙未 壬申 辛丑"},
      {At(2021, 7, 23, 22, 59, 59), "辛丑 乙未 壬申 辛亥"},
      {At(2021, 7, 23, 23, 0), "辛丑 乙未 癸酉 壬子"},
      // 1949-10-01 was a 甲子 day.
      {At(1949, 10, 1, 12, 0), "己丑 癸酉 甲子 庚午"},
      // 小寒 2021-01-05 11:23:26 opens the 丑 month of the pillar year 庚子.
      {At(2021, 1, 5, 11, 23, 25), "庚子 戊子 癸丑 戊午"},
      {At(2021, 1, 5, 11, 23, 26), "庚子 己丑 癸丑 戊午"},
      // The first and last days of the range.
      {At(1901, 2, 19, 0, 0), "辛丑 庚寅 戊辰 壬子"},
      {At(2048, 12, 31, 23, 59, 59), "戊辰 甲子 丙子 戊子"},
  };
  for (const auto& c : cases) {
    const DateTime& m = c.moment;
    EXPECT_EQ(Join(GetPillarTexts(m)), c.pillars)
        << m.date.year << "-" << m.date.month << "-" << m.date.day << " " << m.hour << ":"
        << m.minute << ":" << m.second;
  }
}

TEST(PillarTexts, EmptyOutsideTheRangeAndForImpossibleMoments) {
  const DateTime outside[] = {
      At(1901, 2, 18, 23, 59, 59), At(1900, 6, 1, 12, 0),      At(1900, 12, 31, 23, 0),
      At(2049, 1, 1, 0, 0),        At(2100, 1, 1, 0, 0),       At(-5, 1, 1, 0, 0),
      At(2021, 2, 29, 12, 0),      At(2021, 13, 1, 0, 0),      At(2021, 7, 23, 24, 0),
      At(2021, 7, 23, 10, 60),     At(2021, 7, 23, 10, 0, 60), At(2021, 7, 23, -1, 0),
  };
  for (const DateTime& m : outside) {
    const PillarTexts p = GetPillarTexts(m);
    EXPECT_TRUE(p.year.empty() && p.month.empty() && p.day.empty() && p.hour.empty())
        << m.date.year << "-" << m.date.month << "-" << m.date.day << " " << m.hour << ":"
        << m.minute << ":" << m.second << " gave " << Join(p);
  }
}

// At every 节 of the range the month pillar moves on by one in the cycle, exactly at the
// rounded moment, to the branch of that 节; at 立春 the year pillar moves on too.
TEST(PillarTexts, MonthAndYearTurnAtTheSecondOfEveryJie) {
  int checked = 0;
  for (int year = 1901; year <= 2048; ++year) {
    const auto terms = SolarTermsOfYear(year);
    ASSERT_TRUE(terms.has_value());
    for (int j = 0; j < 12; ++j) {
      const int64_t at = SecondsFromDateTime((*terms)[2 * static_cast<std::size_t>(j)].moment);
      const PillarTexts before = GetPillarTexts(DateTimeFromSeconds(at - 1));
      const PillarTexts after = GetPillarTexts(DateTimeFromSeconds(at));
      if (before.month.empty()) {
        continue;  // 小寒 and 立春 of 1901 come before the range
      }
      const int m0 = CyclePosition(before.month);
      const int m1 = CyclePosition(after.month);
      ASSERT_GE(m0, 0);
      ASSERT_GE(m1, 0);
      EXPECT_EQ(m1, (m0 + 1) % 60) << year << " 节 " << j;
      // 小寒 opens 丑, 立春 寅, .. 大雪 子.
      EXPECT_EQ(m1 % 12, (j + 1) % 12) << year << " 节 " << j;
      const int y0 = CyclePosition(before.year);
      const int y1 = CyclePosition(after.year);
      EXPECT_EQ(y1, j == 1 ? (y0 + 1) % 60 : y0) << year << " 节 " << j;
      EXPECT_EQ(after.year, test::YearPillarOf(j == 0 ? year - 1 : year));
      ++checked;
    }
  }
  EXPECT_EQ(checked, 148 * 12 - 2);
}

// The month stem follows the year stem: the 寅 month of 甲/己 years is 丙寅, and so on.
TEST(PillarTexts, YinMonthStemFollowsTheYearStem) {
  const std::map<std::string, std::string> yin_stem = {
      {"甲", "丙"}, {"己", "丙"}, {"乙", "戊"}, {"庚", "戊"}, {"丙", "庚"},
      {"辛", "庚"}, {"丁", "壬"}, {"壬", "壬"}, {"戊", "甲"}, {"癸", "甲"}};
  for (int year = 1902; year <= 2048; ++year) {
    const auto terms = SolarTermsOfYear(year);
    ASSERT_TRUE(terms.has_value());
    const PillarTexts p = GetPillarTexts((*terms)[2].moment);  // 立春
    EXPECT_EQ(std::string(p.month), yin_stem.at(std::string(p.year.substr(0, 3))) + "寅") << year;
  }
}

// The generator's observed ΔT (1 January of even years, interpolated) against the reference's
// values at the June solstice, within the 0.5 s the observed tables agree to.
TEST(DeltaT, GeneratorObservationsAgreeWithTheReferenceWithinHalfASecond) {
  std::ifstream in(ORVANE_CALGEN_DELTA_T);
  ASSERT_TRUE(in) << "cannot read " << ORVANE_CALGEN_DELTA_T;
  std::map<int, double> observed;
  for (std::string line; std::getline(in, line);) {
    int year = 0;
    double seconds = 0;
    if (std::sscanf(line.c_str(), "%d,%lf", &year, &seconds) == 2) {
      observed[year] = seconds;
    }
  }
  ASSERT_GE(observed.size(), 30u) << ORVANE_CALGEN_DELTA_T;
  int compared = 0;
  for (const auto& [year, reference] : test::ReadReferenceDeltaT()) {
    const int even = year - year % 2;
    if (year >= 1972 || !observed.contains(even) || !observed.contains(even + 2)) {
      continue;
    }
    const double at = year + 0.47 - even;  // the June solstice, in years after 1 January
    const double value = observed[even] + (observed[even + 2] - observed[even]) * at / 2;
    EXPECT_NEAR(value, reference, 0.5) << year;
    ++compared;
  }
  EXPECT_EQ(compared, 72);  // 1900 .. 1971
}

TEST(SolarTerms, AgreeWithTheReferenceWithinFiveSeconds) {
  const auto reference = test::ReadReferenceTerms();
  ASSERT_EQ(reference.size(), 150u * 24);
  double worst = 0;
  std::string worst_at;
  int64_t worst_rounded = 0;
  for (const auto& ref : reference) {
    const auto terms = SolarTermsOfYear(ref.year);
    ASSERT_TRUE(terms.has_value()) << ref.year;
    const SolarTerm& term = (*terms)[static_cast<std::size_t>(ref.index)];
    EXPECT_EQ(term.name, ref.name);
    const int64_t ours = SecondsFromDateTime(term.moment);
    const int64_t rounded_diff = ours - SecondsFromDateTime(ref.moment);
    EXPECT_LE(std::abs(rounded_diff), 5) << ref.year << " " << ref.name;
    const double diff = static_cast<double>(ours) - ref.seconds;
    if (std::fabs(diff) > std::fabs(worst)) {
      worst = diff;
      worst_at = std::to_string(ref.year) + " " + ref.name;
      worst_rounded = rounded_diff;
    }
  }
  std::printf("largest solar-term difference: %+.3f s (%+lld s rounded), %s\n", worst,
              static_cast<long long>(worst_rounded), worst_at.c_str());
}

TEST(SolarTerms, CoverTheTableYearsOnly) {
  EXPECT_FALSE(SolarTermsOfYear(1899).has_value());
  EXPECT_FALSE(SolarTermsOfYear(2050).has_value());
  EXPECT_FALSE(SolarTermsOfYear(-2021).has_value());
  const auto first = SolarTermsOfYear(1900);
  const auto last = SolarTermsOfYear(2049);
  ASSERT_TRUE(first && last);
  EXPECT_EQ((*first)[0].moment.date, (CivilDate{1900, 1, 6}));
  EXPECT_EQ((*last)[23].name, "冬至");
  EXPECT_EQ((*last)[23].moment.date, (CivilDate{2049, 12, 21}));
}

TEST(SolarTerms, TermOnADay) {
  EXPECT_EQ(SolarTermOn(CivilDate{2021, 2, 3}), "立春");
  EXPECT_EQ(SolarTermOn(CivilDate{2021, 12, 21}), "冬至");  // 23:59:18
  EXPECT_EQ(SolarTermOn(CivilDate{2021, 12, 22}), "");
  EXPECT_EQ(SolarTermOn(CivilDate{2021, 2, 4}), "");
  EXPECT_EQ(SolarTermOn(CivilDate{1899, 12, 22}), "");
  EXPECT_EQ(SolarTermOn(CivilDate{2021, 2, 30}), "");
}

// Every day of the table, lunar date and box texts against lunar-months.csv.
TEST(LunarDate, EveryDayAgreesWithTheReferenceMonths) {
  const auto months = test::ReadReferenceMonths();
  ASSERT_EQ(months.size(), 1857u);
  const auto terms = test::ReadReferenceTerms();
  std::map<int, CivilDate> lichun;
  for (const auto& t : terms) {
    if (t.index == 2) {
      lichun[t.year] = t.moment.date;
    }
  }
  int box_days = 0;
  for (std::size_t i = 0; i < months.size(); ++i) {
    const auto& m = months[i];
    const int64_t first = DaysFromCivil(m.first_day);
    if (i + 1 < months.size()) {
      ASSERT_EQ(DaysFromCivil(months[i + 1].first_day), first + m.days) << "reference gap";
    }
    for (int d = 1; d <= m.days; ++d) {
      const CivilDate date = CivilFromDays(first + d - 1);
      const auto lunar = LunarDateOf(date);
      ASSERT_TRUE(lunar.has_value()) << date.year << "-" << date.month << "-" << date.day;
      EXPECT_EQ(lunar->year, m.lunar_year);
      EXPECT_EQ(lunar->month, m.month);
      EXPECT_EQ(lunar->leap, m.leap);
      EXPECT_EQ(lunar->day, d);
      ASSERT_EQ(lunar->month_days, m.days)
          << m.first_day.year << "-" << m.first_day.month << "-" << m.first_day.day;
      if (!LunarBoxAccepts(date)) {
        EXPECT_EQ(MonthName(date), "");
        EXPECT_EQ(DayName(date), "");
        EXPECT_EQ(YearText(date), "");
        EXPECT_EQ(LunarDisplayText(date), "");
        continue;
      }
      ++box_days;
      EXPECT_EQ(MonthName(date), test::MonthNameOf(m.month, m.leap));
      EXPECT_EQ(DayName(date), test::DayNameOf(d));
      const int pillar_year = date >= lichun.at(date.year) ? date.year : date.year - 1;
      ASSERT_EQ(YearText(date), test::YearPillarOf(pillar_year))
          << date.year << "-" << date.month << "-" << date.day;
    }
  }
  EXPECT_EQ(box_days, DaysFromCivil(kLunarBoxLastDate) - DaysFromCivil(kLunarBoxFirstDate) + 1);
  const auto before = CivilFromDays(DaysFromCivil(months.front().first_day) - 1);
  const auto after = CivilFromDays(DaysFromCivil(months.back().first_day) + months.back().days);
  EXPECT_FALSE(LunarDateOf(before).has_value());
  EXPECT_FALSE(LunarDateOf(after).has_value());
}

struct BoxCase {
  CivilDate date;
  const char* year;
  const char* month;
  const char* day;
  const char* display;
};

TEST(LunarBox, TextsOfKnownDatesAndTheEdgesOfTheRange) {
  const BoxCase cases[] = {
      {{2021, 7, 23}, "辛丑", "六月", "十四", "辛丑年(牛)六月十四 2021-7-23"},
      // 立春 in the evening: the box reads the year at 23:59:59.
      {{2021, 2, 3}, "辛丑", "腊月", "廿二", "辛丑年(牛)腊月廿二 2021-2-3"},
      {{2021, 2, 2}, "庚子", "腊月", "廿一", "庚子年(鼠)腊月廿一 2021-2-2"},
      {{2020, 6, 1}, "庚子", "闰四月", "初十", "庚子年(鼠)闰四月初十 2020-6-1"},
      // 处暑 1987-08-24 00:09:50 leaves the month before without a 中气: 闰六月.
      {{1987, 7, 26}, "丁卯", "闰六月", "初一", "丁卯年(兔)闰六月初一 1987-7-26"},
      {{2033, 12, 22}, "癸丑", "闰冬月", "初一", "癸丑年(牛)闰冬月初一 2033-12-22"},
      {{1901, 2, 19}, "辛丑", "正月", "初一", "辛丑年(牛)正月初一 1901-2-19"},
      {{2048, 12, 31}, "戊辰", "冬月", "廿七", "戊辰年(龙)冬月廿七 2048-12-31"},
      {{1901, 2, 18}, "", "", "", ""},
      {{2049, 1, 1}, "", "", "", ""},
      {{1900, 6, 1}, "", "", "", ""},
      {{2021, 2, 29}, "", "", "", ""},
  };
  for (const auto& c : cases) {
    const CivilDate& d = c.date;
    SCOPED_TRACE(std::to_string(d.year) + "-" + std::to_string(d.month) + "-" +
                 std::to_string(d.day));
    EXPECT_EQ(LunarBoxAccepts(d), *c.year != '\0');
    EXPECT_EQ(YearText(d), c.year);
    EXPECT_EQ(MonthName(d), c.month);
    EXPECT_EQ(DayName(d), c.day);
    EXPECT_EQ(LunarDisplayText(d), c.display);
  }
}

// The one-pass lookups the chart and the calendar command use give what the separate
// functions give, on every day of the box's range and past both ends, at the hours where the
// day or the year can turn.
TEST(LunarBox, OnePassTextsAgreeWithTheSeparateLookupsOnEveryDay) {
  const int64_t first = DaysFromCivil({1901, 2, 17});
  const int64_t last = DaysFromCivil({2049, 1, 2});
  for (int64_t day = first; day <= last; ++day) {
    const CivilDate d = CivilFromDays(day);
    const LunarBoxTexts box = LunarBoxTextsOf(d);
    ASSERT_EQ(box.year, YearText(d)) << day;
    ASSERT_EQ(box.month, MonthName(d)) << day;
    ASSERT_EQ(box.day, DayName(d)) << day;
    std::string display;
    AppendLunarDisplayText(d, box, display);
    ASSERT_EQ(display, LunarDisplayText(d)) << day;
    ASSERT_EQ(box.year_and_animal.empty(), box.year.empty());
    if (!box.year.empty()) {
      ASSERT_EQ(box.year_and_animal, std::string(box.year) + "年(" + std::string(box.animal) + ")");
    }
    for (const int hour : {0, 22, 23}) {
      const DateTime m = At(d.year, d.month, d.day, hour, 59, 59);
      const MomentTexts both = MomentTextsOf(m);
      ASSERT_EQ(Join(both.pillars), Join(GetPillarTexts(m))) << day << " " << hour;
      ASSERT_EQ(both.lunar.year_and_animal, box.year_and_animal) << day;
      ASSERT_EQ(both.lunar.day, box.day) << day;
    }
  }
  // A moment that is not one keeps the lunar texts of its date but no pillars.
  const MomentTexts bad = MomentTextsOf(At(2021, 7, 23, 24, 0, 0));
  EXPECT_EQ(Join(bad.pillars), "   ");
  EXPECT_EQ(bad.lunar.day, "十四");
}

}  // namespace
}  // namespace orvane
