/*
 * Checks the text that WriteChartHeader produces from a finished Chart, with one look at
 * WriteChartBody. Most tests make the worked chart, overwrite some of its fields by hand and write
 * it again, which shows that the writer prints what the value holds. The writer appends to the
 * string it is given and ends its lines with CR LF. SplitCrLf then gives six lines, or seven when
 * an extra header line is set, and that line moves the later indices up by one.
 */
#include <gtest/gtest.h>

#include "chart/chart.h"
#include "support/chart_text.h"

namespace orvane {
namespace {

using testing::SplitCrLf;

// The worked chart of 2021-07-23 10:30 with the start-up defaults.
Chart WorkedChart(CivilDate date = {2021, 7, 23}, const char* hour = "10") {
  // Birth year, gender and matter are left at the request's defaults, which the first header line
  // prints. Slot 0 of the states is filler, and all six lines are static.
  ChartRequest r;
  r.line_states = {0, 1, 1, 1, 1, 1, 1};
  r.date = r.lunar_box_date = date;
  r.hour_text = hour;
  r.minute_text = "30";
  return MakeChart(r).chart.value();
}

TEST(ChartHeader, WorkedExampleByteForByte) {
  std::string out;
  WriteChartHeader(WorkedChart(), out);
  // The month void follows the Gregorian month, stem 3 and branch 7, whose ten starts at branch 5
  // and leaves 寅卯. The printed 乙未 would give 辰巳 instead.
  EXPECT_EQ(out,
            "出生年:1974年  性别:男  占事:默认心中所想的事情\r\n"
            "公历时间:2021年7月23日10时30分\r\n"
            "农历时间:辛丑年六月十四日乙巳时\r\n"
            "干    支:辛丑年乙未月壬申日乙巳时\r\n"
            "旬    空:辰巳  寅卯  戌亥  寅卯\r\n"
            "神    煞:驿马─寅  桃花─酉  日禄─亥  贵人─巳,卯\r\n");
}

TEST(ChartHeader, GregorianTimeText) {
  struct Case {
    DateTime t;
    const char* text;
  };
  // Zero minutes are dropped, and a zero hour goes with them; when minutes are present the hour 0
  // stays. Numbers are not padded.
  const Case cases[] = {
      {{{2000, 1, 1}, 0, 0, 0}, "2000年1月1日"},
      {{{2021, 7, 23}, 10, 0, 0}, "2021年7月23日10时"},
      {{{2021, 7, 23}, 0, 5, 0}, "2021年7月23日0时5分"},
      {{{1900, 12, 31}, 23, 59, 0}, "1900年12月31日23时59分"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateTimeText(c.t), c.text);
  }
}

TEST(ChartHeader, EmptyCalendarTextsLeaveOnlyTheLabels) {
  Chart in = WorkedChart();
  in.pillars = FourPillars{};
  in.lunar = LunarBoxTexts{};
  in.reading.birth_year_text = in.reading.gender_text = "";
  std::string out;
  WriteChartHeader(in, out);
  const auto lines = SplitCrLf(out);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "出生年:年  性别:  占事:默认心中所想的事情");
  // The lunar month text brings its own 月, as in 六月, so that character vanishes with it here,
  // while the pillar line below prints 月 as a label.
  EXPECT_EQ(lines[2], "农历时间:年日时");
  EXPECT_EQ(lines[3], "干    支:年月日时");
}

TEST(ChartHeader, MonthStemZeroReadsTheLastVoidPair) {
  // December of a 丁 or 壬 year: month stem 0 with branch 12.
  for (const int year : {2027, 2032, 1977}) {
    const Chart in = WorkedChart({year, 12, 15}, "12");
    // Stem 0 is used as it stands: (12 - 0) % 12 + 1 = 1 puts the start of the ten at 子 and the
    // void at 戌亥. Reading 0 as stem 10 would give 子丑.
    ASSERT_EQ(in.gregorian_reckoning.month_stem, 0) << year;
    std::string out;
    WriteChartHeader(in, out);
    const std::string voids = SplitCrLf(out)[4];
    // Offsets are UTF-8 bytes: a pair of characters takes 6, so the month pair starts 6 + 2 spaces
    // = 8 bytes after the label.
    EXPECT_EQ(voids.substr(std::string("旬    空:").size() + 8, 6), "戌亥") << voids;
    EXPECT_EQ(in.voids[1].text, "戌亥");
    EXPECT_EQ(in.voids[1].first_branch, 11);
    EXPECT_EQ(in.voids[1].second_branch, 12);
  }
}

// The writers reckon the room a chart needs from its fields before writing; texts far longer
// than any the calendar gives must still arrive whole, after what `out` already holds.
TEST(ChartHeader, LongHandMadeTextsArriveWhole) {
  Chart in = WorkedChart();
  const std::string long_text(700, 'z');
  in.reading.birth_year_text = in.reading.gender_text = in.reading.matter_text = long_text;
  in.reading.extra_header_line = long_text;
  in.lunar.year = in.lunar.month = in.lunar.day = long_text;
  in.pillars.year.text = in.pillars.month.text = in.pillars.day.text = long_text;
  in.pillars.hour.text = long_text;
  for (VoidPair& v : in.voids) {
    v.text = long_text;
  }
  // The lowest int makes the longest year text, eleven characters with its sign.
  in.reading.moment.date.year = -2147483647 - 1;
  in.reading.moment.minute = 2147483647;
  std::string out = "before";
  WriteChartHeader(in, out);
  const auto lines = SplitCrLf(out);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0],
            "before出生年:" + long_text + "年  性别:" + long_text + "  占事:" + long_text);
  EXPECT_EQ(lines[1], "公历时间:-2147483648年7月23日10时2147483647分");
  EXPECT_EQ(lines[2], long_text);
  EXPECT_EQ(lines[3],
            "农历时间:" + long_text + "年" + long_text + long_text + "日" + long_text + "时");
  EXPECT_EQ(lines[5],
            "旬    空:" + long_text + "  " + long_text + "  " + long_text + "  " + long_text);

  Chart body = WorkedChart();
  body.lines[6].spirit = long_text;  // the top row's
  std::string rows;
  WriteChartBody(body, rows);
  // The line break before and the space after show that the text starts its row and was not cut
  // short.
  EXPECT_NE(rows.find("\r\n" + long_text + " "), std::string::npos);
}

TEST(ChartHeader, AnExtraLineFollowsTheGregorianTime) {
  Chart in = WorkedChart();
  in.reading.extra_header_line = "时区:UTC+9";
  std::string out;
  WriteChartHeader(in, out);
  const auto lines = SplitCrLf(out);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[1], "公历时间:2021年7月23日10时30分");
  EXPECT_EQ(lines[2], "时区:UTC+9");
  EXPECT_EQ(lines[3], "农历时间:辛丑年六月十四日乙巳时");
}

}  // namespace
}  // namespace orvane
