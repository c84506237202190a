#include <gtest/gtest.h>

#include "chart/chart.h"
#include "support/chart_text.h"
#include "text/number_text.h"

namespace orvane {
namespace {

using testing::SplitCrLf;

// Controls for line states given bottom line first ("411111"); box 爻一 shows line 6.
ChartControls Controls(std::string_view bottom_up, CivilDate date = {2021, 7, 23},
                       std::string hour = "10", std::string minute = "30") {
  ChartControls c;
  for (std::size_t k = 1; k <= 6; ++k) {
    c.line_box_items[static_cast<std::size_t>(BoxOfLine(static_cast<int>(k)))] =
        bottom_up[k - 1] - '1';
  }
  c.date = date;
  c.hour_text = std::move(hour);
  c.minute_text = std::move(minute);
  c.birth_year_text = "1974";
  c.gender_text = "男";
  c.lunar_box_date = date;
  return c;
}

ProgramState StateWithHour(std::string_view hour_text) {
  ProgramState s;
  s.hour_number = ReadTruncatedNumber(hour_text);
  s.matter_text = std::string(kDefaultMatter);
  return s;
}

TEST(MakeChart, AMissingLineChangesNothing) {
  ProgramState state = StateWithHour("10");
  ASSERT_TRUE(MakeChart(state, Controls("111111")).made);
  const ProgramState before = state;
  for (std::size_t box = 0; box < 6; ++box) {
    ChartControls c = Controls("342134");
    c.line_box_items[box] = -1;
    const ChartEffects e = MakeChart(state, c);
    EXPECT_FALSE(e.made);
    EXPECT_FALSE(e.matter_box_text.has_value());
    EXPECT_EQ(state.chart_text, before.chart_text);
    EXPECT_EQ(state.line_states, before.line_states);
    EXPECT_EQ(state.primary_code, before.primary_code);
  }
}

TEST(MakeChart, CodesAndRows) {
  struct Case {
    const char* bottom_up;
    const char* primary;
    const char* changed;
    bool moving;
    int primary_row, changed_row;
  };
  const Case cases[] = {
      {"111111", "111111", "111111", false, 0, 0},
      {"322224", "000001", "100000", true, 57, 5},
      {"411111", "111110", "111111", true, 1, 0},
      {"222222", "000000", "000000", false, 56, 56},
  };
  for (const Case& c : cases) {
    ProgramState state = StateWithHour("10");
    ASSERT_TRUE(MakeChart(state, Controls(c.bottom_up)).made);
    EXPECT_EQ(state.primary_code, c.primary);
    EXPECT_EQ(state.changed_code, c.changed);
    EXPECT_EQ(state.has_moving_lines, c.moving);
    EXPECT_EQ(state.primary_row, c.primary_row);
    EXPECT_EQ(state.changed_row, c.changed_row);
    for (std::size_t k = 1; k <= 6; ++k) {
      EXPECT_EQ(state.line_states[k], c.bottom_up[k - 1] - '0');
    }
  }
}

TEST(MakeChart, TheCheckedRadioDecidesTheLineBoxes) {
  ProgramState state = StateWithHour("10");
  ChartControls c = Controls("111111");
  c.coin_mode_checked = true;
  EXPECT_FALSE(MakeChart(state, c).line_boxes_enabled);
  c.coin_mode_checked = false;
  EXPECT_TRUE(MakeChart(state, c).line_boxes_enabled);
}

TEST(MakeChart, HourAndMinuteTextsAreReadAndClamped) {
  struct Case {
    const char* hour;
    const char* minute;
    int hour_value, minute_value;
    const char* time_line;
  };
  const Case cases[] = {
      {"abc", "30", 0, 30, "公历时间:2021年7月23日0时30分"},
      {"25", "0", 23, 0, "公历时间:2021年7月23日23时"},
      {"-3", "75", 0, 59, "公历时间:2021年7月23日0时59分"},
      {"7.9", "", 7, 0, "公历时间:2021年7月23日7时"},
      {"１２", "０５", 12, 5, "公历时间:2021年7月23日12时5分"},
      {"", "", 0, 0, "公历时间:2021年7月23日"},
  };
  for (const Case& c : cases) {
    ProgramState state = StateWithHour(c.hour);
    ChartControls controls = Controls("111111");
    controls.hour_text = c.hour;
    controls.minute_text = c.minute;
    MakeChart(state, controls);
    EXPECT_EQ(state.divination_time.hour, c.hour_value) << c.hour;
    EXPECT_EQ(state.divination_time.minute, c.minute_value) << c.minute;
    EXPECT_EQ(state.divination_time.second, 0);
    EXPECT_EQ(SplitCrLf(state.chart_text)[1], c.time_line);
  }
  // The hour box's own number sets the hour branch; 25 stays 25 there and reads as 23.
  ProgramState state = StateWithHour("25");
  EXPECT_EQ(state.hour_number, 25);
  MakeChart(state, Controls("111111"));
  EXPECT_EQ(state.calendar.hour_branch, 1);
}

TEST(MakeChart, AnEmptyMatterWritesTheDefault) {
  ProgramState state = StateWithHour("10");
  state.matter_text.clear();
  ChartEffects e = MakeChart(state, Controls("111111"));
  ASSERT_TRUE(e.matter_box_text.has_value());
  EXPECT_EQ(*e.matter_box_text, kDefaultMatter);
  EXPECT_EQ(state.matter_text, kDefaultMatter);
  EXPECT_EQ(SplitCrLf(state.chart_text)[0], "出生年:1974年  性别:男  占事:默认心中所想的事情");

  state.matter_text = "问财运";
  ChartControls c = Controls("111111");
  c.birth_year_text = "一九七四";
  c.gender_text = "";
  e = MakeChart(state, c);
  EXPECT_FALSE(e.matter_box_text.has_value());
  EXPECT_EQ(SplitCrLf(state.chart_text)[0], "出生年:一九七四年  性别:  占事:问财运");
}

TEST(MakeChart, EachChartReplacesTheLast) {
  ProgramState state = StateWithHour("10");
  ASSERT_TRUE(MakeChart(state, Controls("411111")).made);
  const std::string first = state.chart_text;
  ASSERT_TRUE(MakeChart(state, Controls("111111")).made);
  EXPECT_NE(first, state.chart_text);
  EXPECT_EQ(SplitCrLf(state.chart_text).size(), 6u + 10u);
}

// A request for lines given bottom line first ("411111").
ChartRequest Request(std::string_view bottom_up, CivilDate date = {2021, 7, 23},
                     std::string hour = "10", std::string minute = "30") {
  ChartRequest r;
  for (std::size_t k = 1; k <= 6; ++k) {
    r.line_states[k] = bottom_up[k - 1] - '0';
  }
  r.date = date;
  r.hour_text = std::move(hour);
  r.minute_text = std::move(minute);
  r.lunar_box_date = date;
  return r;
}

TEST(MakeChartFromRequest, WholeWorkedChartWithTheCalendar) {
  ProgramState state;
  ASSERT_TRUE(MakeChartFromRequest(state, Request("411111")).made);
  EXPECT_EQ(state.chart_text,
            "出生年:1974年  性别:男  占事:默认心中所想的事情\r\n"
            "公历时间:2021年7月23日10时30分\r\n"
            "农历时间:辛丑年六月十四日乙巳时\r\n"
            "干    支:辛丑年乙未月壬申日乙巳时\r\n"
            "旬    空:辰巳  寅卯  戌亥  寅卯\r\n"
            "神    煞:驿马─寅  桃花─酉  日禄─亥  贵人─巳,卯\r\n"
            "\r\n"
            "　　　　　　　乾宫：天风姤　　　　　　　　　乾宫：乾为天（六冲）\r\n"
            "六神  伏    神【本    卦】                  【变    卦】\r\n"
            "白虎           ▅▅▅▅▅  父母壬戌土        ▅▅▅▅▅　父母壬戌土  世\r\n"
            "螣蛇           ▅▅▅▅▅  兄弟壬申金        ▅▅▅▅▅　兄弟壬申金    \r\n"
            "勾陈           ▅▅▅▅▅  官鬼壬午火  应    ▅▅▅▅▅　官鬼壬午火    \r\n"
            "朱雀           ▅▅▅▅▅  兄弟辛酉金        ▅▅▅▅▅　父母甲辰土  应\r\n"
            "青龙 妻财甲寅木▅▅▅▅▅  子孙辛亥水        ▅▅▅▅▅　妻财甲寅木    \r\n"
            "玄武           ▅▅  ▅▅  父母辛丑土  世X-> ▅▅▅▅▅　子孙甲子水    \r\n");
}

TEST(MakeChartFromRequest, KeepsWhatTheBoxHandlersKeep) {
  ProgramState state;
  ChartRequest r = Request("111111", {2021, 7, 23}, "25", "0");
  const ChartEffects e = MakeChartFromRequest(state, r);
  ASSERT_TRUE(e.made);
  EXPECT_FALSE(e.line_boxes_enabled);  // as after casting with coins
  EXPECT_EQ(state.hour_number, 25);    // the hour box's own number sets the branch
  EXPECT_EQ(state.calendar.hour_branch, 1);
  ASSERT_TRUE(e.matter_box_text.has_value());
  EXPECT_EQ(SplitCrLf(state.chart_text)[0], "出生年:1974年  性别:男  占事:默认心中所想的事情");

  r.matter_text = "问财运";
  r.gender_text = "女";
  EXPECT_FALSE(MakeChartFromRequest(state, r).matter_box_text.has_value());
  EXPECT_EQ(SplitCrLf(state.chart_text)[0], "出生年:1974年  性别:女  占事:问财运");

  // A state outside 1..4 is a box without an item: no chart, nothing changed.
  const std::string before = state.chart_text;
  for (const int bad : {0, 5, -1}) {
    ChartRequest b = r;
    b.line_states[3] = bad;
    EXPECT_FALSE(MakeChartFromRequest(state, b).made);
    EXPECT_EQ(state.chart_text, before);
  }
}

TEST(MakeChartFromRequest, LunarBoxTextsAndPillarTextsComeFromDifferentMoments) {
  // The day of 立春 2021, before its moment: the box's year is taken at the end of the day.
  ProgramState state;
  ChartRequest c = Request("111111", {2021, 2, 3}, "12", "0");
  MakeChartFromRequest(state, c);
  auto lines = SplitCrLf(state.chart_text);
  EXPECT_EQ(lines[2], "农历时间:辛丑年腊月廿二日丙午时");
  EXPECT_EQ(lines[3], "干    支:庚子年己丑月壬午日丙午时");

  // Outside the calendar's range the pillars are empty; the box keeps its own date.
  for (const CivilDate date :
       {CivilDate{1901, 2, 18}, CivilDate{2049, 1, 1}, CivilDate{1899, 6, 1}}) {
    c.date = date;
    c.lunar_box_date = {2021, 7, 23};
    MakeChartFromRequest(state, c);
    lines = SplitCrLf(state.chart_text);
    EXPECT_EQ(lines[2], "农历时间:辛丑年六月十四日时");
    EXPECT_EQ(lines[3], "干    支:年月日时");
    EXPECT_EQ(lines.size(), 16u);
  }
}

}  // namespace
}  // namespace orvane
