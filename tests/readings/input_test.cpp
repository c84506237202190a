#include "readings/input.h"

#include <gtest/gtest.h>

#include "chart/chart.h"
#include "reading_names.h"
#include "readings/readings.h"

namespace orvane {
namespace {

ProgramState ChartAt(std::string_view lines, CivilDate date, std::string hour,
                     std::string minute = "30") {
  ChartRequest request;
  request.line_states = testing::StatesOf(lines);
  request.date = date;
  request.lunar_box_date = date;
  request.hour_text = std::move(hour);
  request.minute_text = std::move(minute);
  ProgramState state;
  EXPECT_TRUE(MakeChartFromRequest(state, request).made);
  return state;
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
    const ProgramState state = ChartAt("411132", c.date, c.hour);
    const auto input = MakeReadingsInput(state);
    ASSERT_TRUE(input.has_value());
    const auto day = ParsePillar(state.pillars.day);
    const auto month = ParsePillar(state.pillars.month);
    ASSERT_TRUE(day && month) << state.pillars.day << state.pillars.month;
    EXPECT_EQ(input->day_stem, day->stem);
    EXPECT_EQ(input->day_branch, day->branch);
    EXPECT_EQ(input->month_branch, month->branch);
  }
  // The two differ on these dates, so the cases above tell the two sources apart.
  const ProgramState late = ChartAt("411132", {2021, 7, 23}, "23");
  EXPECT_NE(ParsePillar(late.pillars.day)->branch, late.calendar.day_branch);
  const ProgramState december = ChartAt("411132", {2020, 12, 10}, "10");
  EXPECT_EQ(december.pillars.month, "戊子");
  EXPECT_NE(ParsePillar(december.pillars.month)->branch, december.calendar.month_branch);
}

TEST(ReadingsInput, ReadsTheLinesTheChartPrints) {
  // 天山遁 (111100 top first) with lines 1 and 6 moving: 伏神 under lines 1 and 2.
  const ProgramState state = ChartAt("421113", {2021, 7, 23}, "10");
  const auto input = MakeReadingsInput(state);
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
  ProgramState state;
  ASSERT_TRUE(MakeChartFromRequest(state, request).made);
  ASSERT_TRUE(state.pillars.day.empty());
  EXPECT_FALSE(MakeReadingsInput(state).has_value());
}

TEST(ReadingsInput, RefusesWhatIsNoChart) {
  EXPECT_FALSE(ParsePillar("").has_value());
  EXPECT_FALSE(ParsePillar("甲").has_value());
  EXPECT_FALSE(ParsePillar("子甲").has_value());
  EXPECT_FALSE(ParsePillar("甲子 ").has_value());
  EXPECT_FALSE(ParsePillar("\xE7\x94").has_value());  // a cut-off character
  EXPECT_FALSE(MakeReadingsInput(testing::StatesOf("111115"), 1, {1, 1}).has_value());
  EXPECT_FALSE(MakeReadingsInput(testing::StatesOf("111111"), 13, {1, 1}).has_value());
  EXPECT_FALSE(MakeReadingsInput(testing::StatesOf("111111"), 1, {1, 2}).has_value());  // 甲丑
  EXPECT_FALSE(ComputeReadings(ReadingsInput{}).has_value());

  const ReadingsInput good = *MakeReadingsInput(testing::StatesOf("311111"), 1, {1, 1});
  ReadingsInput bad = good;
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
  // A state the window never makes: its line states disagree with its rows.
  ProgramState state = ChartAt("311111", {2021, 7, 23}, "10");
  state.line_states[4] = 9;
  EXPECT_FALSE(MakeReadingsInput(state).has_value());
  state.line_states[4] = 1;
  state.primary_row = 64;
  EXPECT_FALSE(MakeReadingsInput(state).has_value());
}

}  // namespace
}  // namespace orvane
