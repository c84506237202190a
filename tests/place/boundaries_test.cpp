#include "place/boundaries.h"

#include <gtest/gtest.h>

#include <vector>

#include "calendar/lunar.h"

namespace orvane {
namespace {

DateTime Shifted(const DateTime& t, int64_t seconds) {
  return DateTimeFromSeconds(SecondsFromDateTime(t) + seconds);
}

// 2021-07-23 is a 壬申 day: 乙巳 at 10:30, 丙午 from 11:00; from 23:00 the 癸酉 day and its
// 壬子 hour, 辛亥 before.
TEST(FindBoundaries, HourAndDayChanges) {
  const DateTime before_11{{2021, 7, 23}, 10, 55, 0};
  std::vector<Boundary> b = FindBoundaries(before_11, before_11);
  ASSERT_EQ(b.size(), 1U);
  EXPECT_EQ(b[0].pillar, PillarKind::kHour);
  EXPECT_EQ(b[0].instant, (DateTime{{2021, 7, 23}, 11, 0, 0}));
  EXPECT_EQ(b[0].seconds_away, 300);
  EXPECT_DOUBLE_EQ(b[0].MinutesAway(), 5.0);
  EXPECT_EQ(b[0].other_text, "丙午");

  const DateTime before_23{{2021, 7, 23}, 22, 51, 30};
  b = FindBoundaries(before_23, before_23);
  ASSERT_EQ(b.size(), 2U);
  EXPECT_EQ(b[0].pillar, PillarKind::kDay);
  EXPECT_EQ(b[0].other_text, "癸酉");
  EXPECT_EQ(b[1].pillar, PillarKind::kHour);
  EXPECT_EQ(b[1].other_text, "壬子");
  EXPECT_DOUBLE_EQ(b[1].MinutesAway(), 8.5);

  const DateTime after_23{{2021, 7, 23}, 23, 4, 0};
  b = FindBoundaries(after_23, after_23);
  ASSERT_EQ(b.size(), 2U);
  EXPECT_EQ(b[0].other_text, "壬申");
  EXPECT_EQ(b[1].other_text, "辛亥");
  EXPECT_EQ(b[1].seconds_away, -240);
}

TEST(FindBoundaries, WindowIsTenMinutesInclusiveAndEvenHoursChangeNothing) {
  const DateTime eleven{{2021, 7, 23}, 11, 0, 0};
  for (const int64_t s : {-600, -1, 0, 1, 600}) {
    const DateTime t = Shifted(eleven, s);
    EXPECT_EQ(FindBoundaries(t, t).size(), 1U) << s;
  }
  for (const int64_t s : {-601, 601}) {
    const DateTime t = Shifted(eleven, s);
    EXPECT_TRUE(FindBoundaries(t, t).empty()) << s;
  }
  // At the change the cast already has the new pillar; the other side is the old one.
  EXPECT_EQ(FindBoundaries(eleven, eleven)[0].other_text, "乙巳");
  EXPECT_EQ(FindBoundaries(eleven, eleven)[0].seconds_away, 0);
  const DateTime ten{{2021, 7, 23}, 10, 0, 0};
  EXPECT_TRUE(FindBoundaries(ten, ten).empty());
  EXPECT_TRUE(FindBoundaries(Shifted(ten, -300), Shifted(ten, 300)).empty());
}

// 立春 2021 turned 庚子 into 辛丑 and the 己丑 month into 庚寅; 立秋 2021 the 乙未 month into
// 丙申.
TEST(FindBoundaries, YearAndMonthChangeAtTheJieInstant) {
  const DateTime lichun = (*SolarTermsOfYear(2021))[2].moment;
  ASSERT_EQ(lichun.date, (CivilDate{2021, 2, 3}));
  const DateTime before = Shifted(lichun, -420);
  std::vector<Boundary> b = FindBoundaries(before, before);
  ASSERT_GE(b.size(), 2U);
  EXPECT_EQ(b[0].pillar, PillarKind::kYear);
  EXPECT_EQ(b[0].other_text, "辛丑");
  EXPECT_EQ(b[0].instant, lichun);
  EXPECT_EQ(b[0].seconds_away, 420);
  EXPECT_EQ(b[1].pillar, PillarKind::kMonth);
  EXPECT_EQ(b[1].other_text, "庚寅");
  const DateTime after = Shifted(lichun, 59);
  b = FindBoundaries(after, after);
  ASSERT_GE(b.size(), 2U);
  EXPECT_EQ(b[0].other_text, "庚子");
  EXPECT_EQ(b[1].other_text, "己丑");
  EXPECT_EQ(b[1].seconds_away, -59);

  const DateTime liqiu = (*SolarTermsOfYear(2021))[14].moment;
  b = FindBoundaries(Shifted(liqiu, -60), Shifted(liqiu, -60));
  ASSERT_FALSE(b.empty());
  EXPECT_EQ(b[0].pillar, PillarKind::kMonth);
  EXPECT_EQ(b[0].other_text, "丙申");
  // A 中气 changes no pillar.
  const DateTime dashu = (*SolarTermsOfYear(2021))[13].moment;
  for (const Boundary& x : FindBoundaries(dashu, dashu)) {
    EXPECT_NE(x.pillar, PillarKind::kMonth);
  }
}

// The 节 follow the Beijing clock, the hours the local one: a cast whose local clock is far from
// Beijing's sees each on its own clock.
TEST(FindBoundaries, EachPillarOnItsOwnClock) {
  const DateTime xiaohan = (*SolarTermsOfYear(2022))[0].moment;
  const DateTime local{{2022, 1, 5}, 12, 30, 0};  // no odd hour near
  std::vector<Boundary> b = FindBoundaries(Shifted(xiaohan, -1), local);
  ASSERT_EQ(b.size(), 1U);
  EXPECT_EQ(b[0].pillar, PillarKind::kMonth);
  EXPECT_EQ(b[0].other_text, "辛丑");
  const DateTime near_odd{{2022, 1, 5}, 12, 58, 0};
  b = FindBoundaries(DateTime{{2022, 3, 1}, 12, 0, 0}, near_odd);
  ASSERT_EQ(b.size(), 1U);
  EXPECT_EQ(b[0].pillar, PillarKind::kHour);
}

// The search looks at the cast's own year only: that holds because every 节 lies more than a
// day inside its year, in every year the calendar covers.
TEST(FindBoundaries, EveryJieLiesWellInsideItsYear) {
  for (int year = kFirstTermYear; year <= kLastTermYear; ++year) {
    const std::array<SolarTerm, 24> terms = *SolarTermsOfYear(year);
    const int64_t start = SecondsFromDateTime({{year, 1, 1}, 0, 0, 0});
    const int64_t end = SecondsFromDateTime({{year + 1, 1, 1}, 0, 0, 0});
    for (std::size_t i = 0; i < terms.size(); i += 2) {
      const int64_t t = SecondsFromDateTime(terms[i].moment);
      EXPECT_GT(t - start, 86400) << year << ' ' << terms[i].name;
      EXPECT_GT(end - t, 86400) << year << ' ' << terms[i].name;
    }
  }
}

TEST(FindBoundaries, NothingOutsideTheCalendarOrForInvalidMoments) {
  const DateTime early{{1901, 1, 1}, 0, 55, 0};
  EXPECT_TRUE(FindBoundaries(early, early).empty());
  const DateTime bad{{2021, 2, 30}, 10, 55, 0};
  EXPECT_TRUE(FindBoundaries(bad, bad).empty());
  const DateTime bad_hour{{2021, 2, 3}, 25, 0, 0};
  EXPECT_TRUE(FindBoundaries(bad_hour, bad_hour).empty());
  const DateTime last{{2048, 12, 31}, 22, 55, 0};
  EXPECT_FALSE(FindBoundaries(last, last).empty());
  EXPECT_EQ(PillarKindName(PillarKind::kMonth), "month");
}

// The time way's numbers change at 00:00. 2023-01-22 is 正月初一 of 癸卯 (立春 on 02-04);
// 2020-05-23 闰四月初一, whose month counts 4 as 四月 did; 2021-02-03 is the day of 立春.
TEST(FindLunarBoundaries, TheDayAndWhatChangesWithItAtMidnight) {
  const auto kinds = [](const std::vector<Boundary>& b) {
    std::vector<PillarKind> out;
    out.reserve(b.size());
    for (const Boundary& one : b) {
      out.push_back(one.pillar);
    }
    return out;
  };
  using K = PillarKind;
  const DateTime new_year_eve{{2023, 1, 21}, 23, 55, 0};
  std::vector<Boundary> b = FindLunarBoundaries(new_year_eve, MeihuaYear::kLunarNewYear);
  ASSERT_EQ(kinds(b), (std::vector{K::kLunarYear, K::kLunarMonth, K::kLunarDay}));
  EXPECT_EQ(b[0].other_text, "卯");
  EXPECT_EQ(b[1].other_text, "正月");
  EXPECT_EQ(b[2].other_text, "初一");
  EXPECT_EQ(b[2].seconds_away, 300);
  EXPECT_EQ(b[2].instant, (DateTime{{2023, 1, 22}, 0, 0, 0}));
  EXPECT_EQ(kinds(FindLunarBoundaries(new_year_eve, MeihuaYear::kLichun)),
            (std::vector{K::kLunarMonth, K::kLunarDay}));
  // Passed: the other side is the day before.
  b = FindLunarBoundaries({{2023, 1, 22}, 0, 0, 0}, MeihuaYear::kLunarNewYear);
  ASSERT_EQ(b.size(), 3U);
  EXPECT_EQ(b[0].other_text, "寅");
  EXPECT_EQ(b[2].other_text, "三十");
  EXPECT_EQ(b[2].seconds_away, 0);
  EXPECT_EQ(kinds(FindLunarBoundaries({{2020, 5, 23}, 0, 10, 0}, MeihuaYear::kLunarNewYear)),
            (std::vector{K::kLunarDay}));
  EXPECT_EQ(kinds(FindLunarBoundaries({{2021, 2, 2}, 23, 50, 0}, MeihuaYear::kLichun)),
            (std::vector{K::kLunarYear, K::kLunarDay}));
  EXPECT_TRUE(FindLunarBoundaries({{2023, 1, 21}, 23, 49, 59}, MeihuaYear::kLunarNewYear).empty());
  EXPECT_TRUE(FindLunarBoundaries({{2023, 1, 22}, 0, 10, 1}, MeihuaYear::kLunarNewYear).empty());
  EXPECT_TRUE(FindLunarBoundaries({{1800, 1, 1}, 0, 0, 0}, MeihuaYear::kLunarNewYear).empty());
  EXPECT_TRUE(FindLunarBoundaries({{2023, 2, 30}, 0, 0, 0}, MeihuaYear::kLunarNewYear).empty());
}

}  // namespace
}  // namespace orvane
