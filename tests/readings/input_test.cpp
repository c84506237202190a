#include "readings/input.h"

#include <gtest/gtest.h>

#include <string>

#include "chart/chart.h"
#include "reading_names.h"
#include "readings/readings.h"

namespace orvane {
namespace {

Chart ChartAt(std::string_view lines, CivilDate date, std::string hour, std::string minute = "30") {
  ChartRequest request;
  request.line_states = testing::StatesOf(lines);
  request.date = date;
  request.lunar_box_date = date;
  request.hour_text = std::move(hour);
  request.minute_text = std::move(minute);
  Chart chart;
  EXPECT_TRUE(MakeChartFromRequest(chart, request).made);
  return chart;
}

// The readings read the pillars as the 干支 line prints them, not the chart's own arithmetic
// on the Gregorian numbers: from 23:00 the day pillar is the next day's, and the month pillar
// turns at the solar term, not on the 1st.
TEST(ReadingsInput, FollowsThePrintedPillars) {
  struct Case {
    CivilDate date;
    const char* hour;
  };
  for (const Case c :
       {Case{{2021, 7, 23}, "23"}, Case{{2020, 12, 10}, "10"}, Case{{2021, 2, 4}, "12"}}) {
    const Chart chart = ChartAt("411132", c.date, c.hour);
    const auto input = ReadingsInputOf(chart);
    ASSERT_TRUE(input.has_value());
    // The 干支 line's texts, as printed.
    const auto day = ParsePillar(chart.pillars.day.text);
    const auto month = ParsePillar(chart.pillars.month.text);
    ASSERT_TRUE(day && month) << chart.pillars.day.text << chart.pillars.month.text;
    EXPECT_NE(chart.text.find(std::string(chart.pillars.day.text) + "日"), std::string::npos);
    EXPECT_EQ(input->day_stem, day->stem);
    EXPECT_EQ(input->day_branch, day->branch);
    EXPECT_EQ(input->month_branch, month->branch);
  }
  // The two differ on these dates, so the cases above tell the two sources apart.
  const Chart late = ChartAt("411132", {2021, 7, 23}, "23");
  EXPECT_NE(late.pillars.day.branch, late.gregorian_reckoning.day_branch);
  const Chart december = ChartAt("411132", {2020, 12, 10}, "10");
  EXPECT_EQ(december.pillars.month.text, "戊子");
  EXPECT_NE(december.pillars.month.branch, december.gregorian_reckoning.month_branch);
}

TEST(ReadingsInput, ReadsTheLinesTheChartPrints) {
  // 天山遁 (111100 top first) with lines 1 and 6 moving: 伏神 under lines 1 and 2.
  const Chart chart = ChartAt("421113", {2021, 7, 23}, "10");
  const auto input = ReadingsInputOf(chart);
  ASSERT_TRUE(input.has_value());
  const LineInput& bottom = input->lines[0];
  EXPECT_EQ(bottom.branch, testing::BranchOfName("辰"));  // 丙辰土
  EXPECT_TRUE(bottom.moving);
  EXPECT_EQ(bottom.hidden_branch, testing::BranchOfName("子"));  // 子孙甲子水
  EXPECT_EQ(input->lines[1].hidden_branch, testing::BranchOfName("寅"));
  EXPECT_EQ(input->lines[2].hidden_branch, 0);
  EXPECT_EQ(input->lines[1].mark, LineMark::kWorld);
  EXPECT_EQ(input->lines[4].mark, LineMark::kResponse);
  EXPECT_EQ(input->lines[5].changed_branch, testing::BranchOfName("未"));  // 壬戌 to 丁未
  // A still line of a changed trigram takes the changed trigram's branch: 兑 above, line 4.
  EXPECT_EQ(input->lines[3].changed_branch, testing::BranchOfName("亥"));
  EXPECT_TRUE(ComputeReadings(*input).has_value());
}

TEST(ReadingsInput, NoReadingsOutsideTheCalendar) {
  ChartRequest request;
  request.line_states = testing::StatesOf("111111");
  request.date = {1850, 6, 1};
  request.lunar_box_date = {2000, 1, 1};
  request.hour_text = "10";
  Chart chart;
  ASSERT_TRUE(MakeChartFromRequest(chart, request).made);
  ASSERT_TRUE(chart.pillars.day.text.empty());
  EXPECT_FALSE(ReadingsInputOf(chart).has_value());
}

TEST(ReadingsInput, RefusesWhatIsNoChart) {
  EXPECT_FALSE(ParsePillar("").has_value());
  EXPECT_FALSE(ParsePillar("甲").has_value());
  EXPECT_FALSE(ParsePillar("子甲").has_value());
  EXPECT_FALSE(ParsePillar("甲子 ").has_value());
  EXPECT_FALSE(ParsePillar("\xE7\x94").has_value());  // a cut-off character
  EXPECT_FALSE(ComputeReadings(ReadingsInput{}).has_value());
  EXPECT_FALSE(ReadingsInputOf(Chart{}).has_value());

  const ReadingsInput good = *testing::InputOf("311111", 1, {1, 1});
  ASSERT_TRUE(ComputeReadings(good).has_value());
  ReadingsInput bad = good;
  bad.month_branch = 13;
  EXPECT_FALSE(ComputeReadings(bad).has_value());
  bad = good;
  bad.day_branch = 2;  // 甲丑 is no pillar
  EXPECT_FALSE(ComputeReadings(bad).has_value());
  bad = good;
  bad.lines[2].element = bad.lines[2].element % 5 + 1;  // not its branch's element
  EXPECT_FALSE(ComputeReadings(bad).has_value());
  bad = good;
  bad.lines[0].moving = false;  // the codes still say line 1 moves
  EXPECT_FALSE(ComputeReadings(bad).has_value());
  bad = good;
  bad.lines[0].mark = LineMark::kWorld;  // a second 世 beside line 6
  EXPECT_FALSE(ComputeReadings(bad).has_value());
  bad = good;
  bad.lines[3].hidden_branch = 99;
  EXPECT_FALSE(ComputeReadings(bad).has_value());
  // Charts MakeChartFromRequest never makes: a line that moves in no changed hexagram, a
  // branch out of range.
  Chart chart = ChartAt("111111", {2021, 7, 23}, "10");
  chart.lines[4].moving = true;
  EXPECT_FALSE(ReadingsInputOf(chart).has_value());
  chart = ChartAt("111111", {2021, 7, 23}, "10");
  chart.lines[2].primary.branch = -7;
  EXPECT_FALSE(ReadingsInputOf(chart).has_value());
}

}  // namespace
}  // namespace orvane
