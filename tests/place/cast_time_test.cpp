#include "place/cast_time.h"

#include <gtest/gtest.h>

#include "calendar/lunar.h"
#include "text/gbk_width.h"

namespace orvane {
namespace {

TimeZone Zone(const char* name) { return *ResolveZone(name).zone; }

TEST(ComputeCastMoments, TheDefaultIsTheWallTimeItselfWithNoHeaderLine) {
  const DateTime wall{{2021, 7, 23}, 10, 30, 0};
  const CastMomentsResult r = ComputeCastMoments({}, wall);
  ASSERT_TRUE(r.moments) << r.error;
  EXPECT_EQ(r.moments->beijing, wall);
  EXPECT_EQ(r.moments->local, wall);
  EXPECT_EQ(r.moments->utc, SecondsFromDateTime(wall) - int64_t{8} * 3600);
  EXPECT_FALSE(r.moments->solar);
  EXPECT_EQ(r.moments->header_line, "");
}

// New York, 2021-02-03 10:00 EST is 23:00 in Beijing, after that day's 立春 (22:58:39): the year
// and month pillars are already 辛丑 and 庚寅, while the day and hour follow New York's clock.
TEST(ComputeCastMoments, YearAndMonthOnBeijingStandardTimeDayAndHourOnTheWallClock) {
  const DateTime wall{{2021, 2, 3}, 10, 0, 0};
  const CastMoments m = *ComputeCastMoments({Zone("America/New_York"), {}, false}, wall).moments;
  EXPECT_EQ(m.beijing, (DateTime{{2021, 2, 3}, 23, 0, 0}));
  EXPECT_EQ(m.local, wall);
  EXPECT_EQ(m.utc_offset, -5 * 3600);
  EXPECT_EQ(GetPillarTexts(m.beijing).year, "辛丑");
  EXPECT_EQ(GetPillarTexts(m.beijing).month, "庚寅");
  EXPECT_EQ(GetPillarTexts(wall).year, "庚子");  // the wall clock read as Beijing's
  EXPECT_EQ(m.header_line, "时区:America/New_York(UTC-5)");
}

TEST(ComputeCastMoments, ShanghaiSummerTimeIsAnHourAheadOfBeijingStandardTime) {
  const DateTime wall{{1988, 7, 1}, 12, 0, 0};
  const CastMoments m = *ComputeCastMoments({Zone("Asia/Shanghai"), {}, false}, wall).moments;
  EXPECT_EQ(m.beijing, (DateTime{{1988, 7, 1}, 11, 0, 0}));
  EXPECT_TRUE(m.summer);
  EXPECT_EQ(m.header_line, "时区:Asia/Shanghai(UTC+9)");
}

// Chengdu at 12:00 Beijing time on 2021-07-23: 104.07° E is 63 min 43 s behind 120° E and the
// equation of time is about −6 min 28 s, so the Sun reads about 10:49:49.
TEST(ComputeCastMoments, SolarTimeReplacesTheLocalMoment) {
  const CastSettings s{{}, CastPlace{"成都", 104.07}, true};
  const CastMoments m = *ComputeCastMoments(s, {{2021, 7, 23}, 12, 0, 0}).moments;
  ASSERT_TRUE(m.solar);
  const int64_t local = SecondsFromDateTime(m.local);
  EXPECT_NEAR(static_cast<double>(local - SecondsFromDateTime({{2021, 7, 23}, 10, 49, 49})), 0, 10);
  EXPECT_EQ(m.beijing, (DateTime{{2021, 7, 23}, 12, 0, 0}));
  EXPECT_EQ(m.header_line, "时区:北京时间(UTC+8)  地点:成都(东经104.07)  真太阳时(钟表12时)");
  EXPECT_LE(GbkWidth(m.header_line), 71U);

  // Past midnight the clock's date is printed too, being not the chart's.
  const CastSettings west{{}, CastPlace{"", -74.0}, true};
  const CastMoments w = *ComputeCastMoments(west, {{2021, 7, 23}, 10, 5, 0}).moments;
  EXPECT_EQ(w.local.date, (CivilDate{2021, 7, 22}));
  EXPECT_EQ(w.header_line, "时区:北京时间(UTC+8)  地点:西经74.00  真太阳时(钟表7月23日10时5分)");
}

TEST(ComputeCastMoments, APlaceWithoutSolarTimeIsNamedOnly) {
  const CastSettings s{Zone("America/New_York"), CastPlace{"紐約市", -74.006}, false};
  const CastMoments m = *ComputeCastMoments(s, {{2021, 7, 23}, 10, 30, 0}).moments;
  EXPECT_EQ(m.local, (DateTime{{2021, 7, 23}, 10, 30, 0}));
  EXPECT_EQ(m.header_line, "时区:America/New_York(UTC-4)  地点:紐約市(西经74.01)");
}

TEST(ComputeCastMoments, ALongLineDropsTheLongitude) {
  const CastSettings s{Zone("America/Argentina/ComodRivadavia"),
                       CastPlace{"科莫多罗里瓦达维亚", -67.5}, true};
  const CastMoments m = *ComputeCastMoments(s, {{2021, 7, 23}, 10, 30, 0}).moments;
  EXPECT_EQ(m.header_line.find("西经"), std::string::npos);
}

TEST(ComputeCastMoments, Errors) {
  EXPECT_EQ(ComputeCastMoments({{}, {}, true}, {{2021, 7, 23}, 10, 0, 0}).error,
            "solar time needs a place or a longitude");
  EXPECT_FALSE(ComputeCastMoments({}, {{2021, 2, 29}, 10, 0, 0}).moments);
  EXPECT_FALSE(ComputeCastMoments({{}, CastPlace{"", 0}, true}, {{1900, 6, 1}, 10, 0, 0}).moments);
  EXPECT_FALSE(
      ComputeCastMoments({{}, CastPlace{"", 200}, true}, {{2000, 6, 1}, 10, 0, 0}).moments);
  EXPECT_FALSE(
      ComputeCastMoments({TimeZone{"Nowhere/At_All"}, {}, false}, {{2000, 6, 1}, 0, 0, 0}).moments);
}

// New York's 2021-02-03 10:00 EST: the chart's year and month are 辛丑 庚寅 (after 立春 in
// Beijing), its day and hour New York's own, and the zone line follows 公历时间.
TEST(ApplyCastMoments, TheChartReadsBothMomentsAndPrintsTheZoneLine) {
  const CastSettings s{Zone("America/New_York"), {}, false};
  const DateTime wall{{2021, 2, 3}, 10, 0, 0};
  ChartRequest request;
  request.line_states = {0, 1, 1, 1, 1, 1, 1};
  ApplyCastMoments(s, *ComputeCastMoments(s, wall).moments, request);
  Chart chart;
  ASSERT_TRUE(MakeChartFromRequest(chart, request).made);
  const std::string lines = "公历时间:2021年2月3日10时\r\n时区:America/New_York(UTC-5)\r\n";
  EXPECT_NE(chart.text.find(lines), std::string::npos) << chart.text;
  const std::string_view day_and_hour = GetPillarTexts(wall).day;
  EXPECT_NE(chart.text.find("辛丑年庚寅月" + std::string(day_and_hour) + "日"), std::string::npos)
      << chart.text;
}

TEST(ApplyCastMoments, TheDefaultLeavesTheRequestAsItIs) {
  ChartRequest request;
  request.date = {2021, 7, 23};
  request.hour_text = " 10x";
  request.minute_text = "";
  const CastMoments m = *ComputeCastMoments({}, {{2021, 7, 23}, 10, 0, 0}).moments;
  ApplyCastMoments({}, m, request);
  EXPECT_EQ(request.hour_text, " 10x");
  EXPECT_EQ(request.minute_text, "");
  EXPECT_FALSE(request.year_month_moment);
  EXPECT_EQ(request.extra_header_line, "");
}

// Under solar time the chart's 公历时间, day and hour are the Sun's: Urumqi (87.6° E) at 00:30
// Beijing time is still the day before by the Sun, in its 戌 hour.
TEST(PrepareChartRequest, SolarTimeMovesTheChartsDayAndHour) {
  ChartRequest request;
  request.line_states = {0, 1, 1, 1, 1, 1, 1};
  request.date = request.lunar_box_date = {2021, 7, 24};
  request.hour_text = "0";
  request.minute_text = "30";
  const CastSettings s{{}, CastPlace{"乌鲁木齐", 87.6}, true};
  const CastMomentsResult r = PrepareChartRequest(s, request);
  ASSERT_TRUE(r.moments) << r.error;
  EXPECT_EQ(r.moments->local.date, (CivilDate{2021, 7, 23}));
  EXPECT_EQ(request.date, (CivilDate{2021, 7, 23}));
  EXPECT_EQ(request.hour_text, "22");
  Chart chart;
  ASSERT_TRUE(MakeChartFromRequest(chart, request).made);
  EXPECT_NE(chart.text.find("公历时间:2021年7月23日22时"), std::string::npos) << chart.text;
  EXPECT_NE(chart.text.find("真太阳时(钟表7月24日0时30分)"), std::string::npos) << chart.text;
  EXPECT_NE(chart.text.find("壬申日"), std::string::npos) << chart.text;
}

TEST(PrepareChartRequest, AnErrorLeavesTheRequestAlone) {
  ChartRequest request;
  request.date = {2021, 7, 24};
  request.hour_text = "9";
  const CastMomentsResult r = PrepareChartRequest({{}, {}, true}, request);
  EXPECT_FALSE(r.moments);
  EXPECT_EQ(request.hour_text, "9");
  EXPECT_EQ(request.extra_header_line, "");
}

}  // namespace
}  // namespace orvane
