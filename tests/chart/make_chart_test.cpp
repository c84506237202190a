/*
 * Checks how a request becomes a chart and its printed text. Request() turns a six-digit string
 * into a request, which goes either to MakeChart, for a new chart, or to MakeChartFromRequest,
 * which fills a Chart the caller holds and returns a status. Several tests run the second form
 * repeatedly on one Chart, to show that a refused request leaves it alone and that a new chart
 * keeps nothing of the last. Text is checked by its CRLF rows: row 0 is the header, 1 the
 * Gregorian time, 2 the lunar time and 3 the pillars.
 */
#include <gtest/gtest.h>

#include "chart/chart.h"
#include "support/chart_text.h"

namespace orvane {
namespace {

using testing::SplitCrLf;

// A request for lines given bottom line first ("411111").
ChartRequest Request(std::string_view bottom_up, CivilDate date = {2021, 7, 23},
                     std::string hour = "10", std::string minute = "30") {
  ChartRequest r;
  // line_states is indexed 1 to 6 while the string starts at 0, so "411111" puts 4 into
  // line_states[1], the bottom line. The string must hold at least six characters.
  for (std::size_t k = 1; k <= 6; ++k) {
    r.line_states[k] = bottom_up[k - 1] - '0';
  }
  r.date = date;
  r.hour_text = std::move(hour);
  r.minute_text = std::move(minute);
  // The lunar box follows the chart's date unless a test overwrites it afterwards.
  r.lunar_box_date = date;
  return r;
}

TEST(MakeChart, ABadLineStateChangesNothingAndSaysWhy) {
  Chart chart;
  // A good chart comes first, so that there is something to lose. Its row is 0, which "342134"
  // would not give, so the row check below covers the fields as well as the text.
  ASSERT_TRUE(MakeChartFromRequest(chart, Request("111111")).made);
  const std::string before = chart.text;
  // Each position is spoilt in turn while the other five stay valid, so a check that skipped one
  // line would show here.
  for (std::size_t k = 1; k <= 6; ++k) {
    ChartRequest r = Request("342134");
    r.line_states[k] = kNoLine;
    const ChartStatus s = MakeChartFromRequest(chart, r);
    EXPECT_FALSE(s.made);
    EXPECT_EQ(s.fault, ChartFault::kLineState);
    EXPECT_EQ(s.reason, "a line state is outside 1..4");
    EXPECT_FALSE(s.matter_defaulted);
    EXPECT_EQ(chart.text, before);
    EXPECT_EQ(chart.primary.row, 0);
  }
}

TEST(MakeChart, CodesAndRows) {
  struct Case {
    const char* bottom_up;
    const char* primary;
    const char* changed;  // "" for none
    int primary_row, changed_row;
  };
  // The codes read top line first, the opposite of the request. In "322224" the bottom 3 is yang
  // turning yin and the top 4 is yin turning yang, so 000001 becomes 100000. A changed_row of -1
  // stands for a chart with no moving line.
  const Case cases[] = {
      {"111111", "111111", "", 0, -1},
      {"322224", "000001", "100000", 57, 5},
      {"411111", "111110", "111111", 1, 0},
      {"222222", "000000", "", 56, -1},
  };
  for (const Case& c : cases) {
    const ChartResult made = MakeChart(Request(c.bottom_up));
    ASSERT_TRUE(made.chart.has_value());
    const Chart& chart = *made.chart;
    EXPECT_EQ(chart.primary.code_text, c.primary);
    EXPECT_EQ(chart.primary.row, c.primary_row);
    EXPECT_EQ(chart.HasMovingLines(), c.changed_row >= 0);
    if (chart.changed) {
      EXPECT_EQ(chart.changed->code_text, c.changed);
      EXPECT_EQ(chart.changed->row, c.changed_row);
    }
    // The lines keep the states as given: a moving 3 or 4 is not reduced to 1 or 2.
    for (std::size_t k = 1; k <= 6; ++k) {
      EXPECT_EQ(chart.lines[k].state, c.bottom_up[k - 1] - '0');
      EXPECT_EQ(chart.lines[k].line, static_cast<int>(k));
    }
  }
}

TEST(MakeChart, HourAndMinuteTextsAreReadAndClamped) {
  struct Case {
    const char* hour;
    const char* minute;
    int hour_value, minute_value;
    const char* time_line;
  };
  // Text without a number reads as 0, fractions are cut, full-width digits count, and the results
  // are held to 0..23 and 0..59. The time row leaves out zero minutes, and leaves out the hour too
  // when both are zero, but 0 hours with 30 minutes still prints 0时30分.
  const Case cases[] = {
      {"abc", "30", 0, 30, "公历时间:2021年7月23日0时30分"},
      {"25", "0", 23, 0, "公历时间:2021年7月23日23时"},
      {"-3", "75", 0, 59, "公历时间:2021年7月23日0时59分"},
      {"7.9", "", 7, 0, "公历时间:2021年7月23日7时"},
      {"１２", "０５", 12, 5, "公历时间:2021年7月23日12时5分"},
      {"", "", 0, 0, "公历时间:2021年7月23日"},
  };
  for (const Case& c : cases) {
    const ChartResult made = MakeChart(Request("111111", {2021, 7, 23}, c.hour, c.minute));
    ASSERT_TRUE(made.chart.has_value());
    const ChartReading& r = made.chart->reading;
    EXPECT_EQ(r.moment.hour, c.hour_value) << c.hour;
    EXPECT_EQ(r.moment.minute, c.minute_value) << c.minute;
    EXPECT_EQ(r.moment.second, 0);
    EXPECT_EQ(SplitCrLf(made.chart->text)[1], c.time_line);
  }
  // The hour number itself sets the hour branch; 25 stays 25 there and reads as 23.
  const ChartResult made = MakeChart(Request("111111", {2021, 7, 23}, "25"));
  EXPECT_EQ(made.chart->reading.hour_number, 25);
  EXPECT_EQ(made.chart->gregorian_reckoning.hour_branch, 1);
}

TEST(MakeChart, AnEmptyMatterWritesTheDefault) {
  Chart chart;
  ChartRequest r = Request("111111");
  ChartStatus s = MakeChartFromRequest(chart, r);
  EXPECT_TRUE(s.matter_defaulted);
  EXPECT_EQ(chart.reading.matter_text, kDefaultMatter);
  EXPECT_EQ(SplitCrLf(chart.text)[0], "出生年:1974年  性别:男  占事:默认心中所想的事情");

  // The same request and chart are used again, so the flag must go back to false. An empty gender
  // prints as nothing after its label, unlike an empty matter, and 年 is added to whatever the
  // birth year text says.
  r.matter_text = "问财运";
  r.birth_year_text = "一九七四";
  r.gender_text = "";
  s = MakeChartFromRequest(chart, r);
  EXPECT_FALSE(s.matter_defaulted);
  EXPECT_EQ(SplitCrLf(chart.text)[0], "出生年:一九七四年  性别:  占事:问财运");
}

TEST(MakeChart, EachChartReplacesTheLast) {
  Chart chart;
  // The moving chart goes first because it fills the changed parts, which the static chart after
  // it has to clear.
  ASSERT_TRUE(MakeChartFromRequest(chart, Request("411111")).made);
  const std::string first = chart.text;
  ASSERT_TRUE(MakeChartFromRequest(chart, Request("111111")).made);
  EXPECT_NE(first, chart.text);
  EXPECT_EQ(SplitCrLf(chart.text).size(), 6u + 10u);
  EXPECT_FALSE(chart.changed.has_value());
  for (std::size_t k = 1; k <= 6; ++k) {
    EXPECT_FALSE(chart.lines[k].changed.has_value()) << k;  // nothing left from the moving chart
  }
}

// The text is written over the last chart's in place: a shorter chart after a longer one must
// keep none of the longer one's bytes.
TEST(MakeChart, AShortChartAfterALongOneIsExactlyItsOwn) {
  // Moving lines, a long matter and an extra header line make this chart longer in both its header
  // and its body.
  ChartRequest long_one = Request("341234");
  long_one.matter_text = std::string(5000, 'm');
  long_one.extra_header_line = std::string(300, 'x');
  const ChartRequest short_one = Request("111111", {1999, 2, 3}, "0", "0");
  Chart chart;
  ASSERT_TRUE(MakeChartFromRequest(chart, long_one).made);
  ASSERT_TRUE(MakeChartFromRequest(chart, short_one).made);
  EXPECT_EQ(chart.text, MakeChart(short_one).chart->text);
  // Going back to the long request checks growth after shrinking. MakeChart's result, built from
  // nothing, is the measure both times.
  ASSERT_TRUE(MakeChartFromRequest(chart, long_one).made);
  EXPECT_EQ(chart.text, MakeChart(long_one).chart->text);
  EXPECT_NE(chart.text.find(long_one.matter_text), std::string::npos);
}

TEST(MakeChartFromRequest, WholeWorkedChartWithTheCalendar) {
  Chart state;
  ASSERT_TRUE(MakeChartFromRequest(state, Request("411111")).made);
  // The rows run top line first, so the moving bottom line, marked X->, is the last one. The four
  // pairs in the 旬空 row belong to the year, month, day and hour pillars in that order.
  EXPECT_EQ(state.text,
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

TEST(MakeChartFromRequest, LunarBoxTextsAndPillarTextsComeFromDifferentMoments) {
  // The day of 立春 2021, before its moment: the box's year is taken at the end of the day.
  Chart state;
  ChartRequest c = Request("111111", {2021, 2, 3}, "12", "0");
  MakeChartFromRequest(state, c);
  auto lines = SplitCrLf(state.text);
  // Row 2 already says 辛丑 though its month is still 腊月, while row 3, judged at 12:00, still says
  // 庚子 and 己丑.
  EXPECT_EQ(lines[2], "农历时间:辛丑年腊月廿二日丙午时");
  EXPECT_EQ(lines[3], "干    支:庚子年己丑月壬午日丙午时");

  // Outside the calendar's range the pillars are empty; the box keeps its own date.
  for (const CivilDate date :
       {CivilDate{1901, 2, 18}, CivilDate{2049, 1, 1}, CivilDate{1899, 6, 1}}) {
    c.date = date;
    // Request() set the box to February 3, so it is moved here. Row 2 then keeps this date's year,
    // month and day but has nothing before 时, because the hour comes from the chart's own moment,
    // which has no pillars.
    c.lunar_box_date = {2021, 7, 23};
    MakeChartFromRequest(state, c);
    lines = SplitCrLf(state.text);
    EXPECT_EQ(lines[2], "农历时间:辛丑年六月十四日时");
    EXPECT_EQ(lines[3], "干    支:年月日时");
    EXPECT_EQ(lines.size(), 16u);
  }
}

}  // namespace
}  // namespace orvane
