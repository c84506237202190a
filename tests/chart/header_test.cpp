#include <gtest/gtest.h>

#include "chart/chart.h"
#include "support/chart_text.h"

namespace orvane {
namespace {

using testing::SplitCrLf;

// The inputs of the worked header: 2021-07-23 10:30 with the start-up defaults.
HeaderInputs WorkedInputs() {
  HeaderInputs in;
  in.birth_year_text = "1974";
  in.gender_text = "男";
  in.matter_text = kDefaultMatter;
  in.divination_time = DateTime{{2021, 7, 23}, 10, 30, 0};
  in.lunar_year_text = "辛丑";
  in.lunar_month_name = "六月";
  in.lunar_day_name = "十四";
  in.pillars = PillarTexts{"辛丑", "乙未", "壬申", "乙巳"};
  in.calendar = ComputeCalendarState(in.divination_time, 10);
  in.markers = ComputeDayMarkers(in.calendar.day_stem, in.calendar.day_branch);
  return in;
}

TEST(ChartHeader, WorkedExampleByteForByte) {
  std::string out;
  WriteChartHeader(WorkedInputs(), out);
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
  HeaderInputs in = WorkedInputs();
  in.pillars = PillarTexts{};
  in.lunar_year_text = in.lunar_month_name = in.lunar_day_name = "";
  in.birth_year_text = in.gender_text = "";
  std::string out;
  WriteChartHeader(in, out);
  const auto lines = SplitCrLf(out);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "出生年:年  性别:  占事:默认心中所想的事情");
  EXPECT_EQ(lines[2], "农历时间:年日时");
  EXPECT_EQ(lines[3], "干    支:年月日时");
}

TEST(ChartHeader, MonthStemZeroReadsTheLastVoidPair) {
  // December of a 丁 or 壬 year: month stem 0 with branch 12.
  for (const int year : {2027, 2032, 1977}) {
    HeaderInputs in = WorkedInputs();
    in.divination_time = DateTime{{year, 12, 15}, 12, 0, 0};
    in.calendar = ComputeCalendarState(in.divination_time, 12);
    ASSERT_EQ(in.calendar.month_stem, 0) << year;
    std::string out;
    WriteChartHeader(in, out);
    const std::string voids = SplitCrLf(out)[4];
    EXPECT_EQ(voids.substr(std::string("旬    空:").size() + 8, 6), "戌亥") << voids;
  }
}

}  // namespace
}  // namespace orvane
