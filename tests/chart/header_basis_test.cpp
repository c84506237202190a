// The header on the pillars basis: its 旬空 line, markers and spirits follow the printed 干支
// line, and it says so; the default stays the Gregorian reckoning, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "chart/chart.h"
#include "support/chart_text.h"

namespace orvane {
namespace {

ChartRequest RequestAt(CivilDate date, std::string hour, HeaderBasis basis) {
  ChartRequest r;
  r.line_states = {0, 3, 1, 2, 1, 1, 4};
  r.date = r.lunar_box_date = date;
  r.hour_text = std::move(hour);
  r.minute_text = "30";
  r.header_basis = basis;
  return r;
}

// The void pair of a pillar: the two branches before the first of its ten (甲子's ten begins at
// 子, so 戌亥).
std::string VoidOfPillar(const Pillar& p) {
  const int first = ((p.branch - p.stem) % 12 + 12) % 12 + 1;  // the ten's 甲 branch
  return std::string(BranchNameOf((first + 9) % 12 + 1)) +
         std::string(BranchNameOf((first + 10) % 12 + 1));
}

TEST(HeaderBasis, PillarsBasisFollowsThePrintedPillars) {
  // 23:30: the day pillar is already the next day's; December 10th: the month pillar is 戊子
  // while the Gregorian month number is 12.
  for (const CivilDate date : {CivilDate{2021, 7, 23}, CivilDate{2020, 12, 10}}) {
    const ChartResult g = MakeChart(RequestAt(date, "23", HeaderBasis::kGregorian));
    const ChartResult p = MakeChart(RequestAt(date, "23", HeaderBasis::kPillars));
    ASSERT_TRUE(g.chart && p.chart);
    const Chart& chart = *p.chart;
    EXPECT_EQ(chart.reading.header_basis, HeaderBasis::kPillars);
    EXPECT_EQ(chart.pillars.day.text, g.chart->pillars.day.text) << "the pillars themselves stay";
    const FourPillars& f = chart.pillars;
    const std::vector<std::string> lines = testing::SplitCrLf(chart.text);
    EXPECT_EQ(lines[4], "旬    空:" + VoidOfPillar(f.year) + "  " + VoidOfPillar(f.month) + "  " +
                            VoidOfPillar(f.day) + "  " + VoidOfPillar(f.hour));
    EXPECT_EQ(lines[6], kPillarsBasisLine);
    EXPECT_TRUE(lines[7].empty()) << "the body follows as before";
    const DayMarkers m = ComputeDayMarkers(f.day.stem, f.day.branch);
    EXPECT_EQ(chart.markers.horse_branch, m.horse_branch);
    EXPECT_EQ(chart.markers.noble_branch2, m.noble_branch2);
    EXPECT_EQ(chart.lines[6].spirit, OrderSpirits(f.day.stem)[0]);
    EXPECT_NE(chart.text, g.chart->text);
  }
  // The month void of the printed 戊子 month, not of the Gregorian month number.
  const ChartResult december = MakeChart(RequestAt({2020, 12, 10}, "10", HeaderBasis::kPillars));
  EXPECT_EQ(december.chart->pillars.month.text, "戊子");
  EXPECT_EQ(december.chart->voids[1].text, "午未");
}

TEST(HeaderBasis, DefaultIsTheGregorianReckoningUnchanged) {
  ChartRequest r = RequestAt({2021, 7, 23}, "23", HeaderBasis::kGregorian);
  const ChartResult explicit_default = MakeChart(r);
  r.header_basis = static_cast<HeaderBasis>(7);  // no basis at all reads as the default
  const ChartResult odd = MakeChart(r);
  r.header_basis = ChartRequest{}.header_basis;  // a request that says nothing of it
  const ChartResult made = MakeChart(r);
  EXPECT_EQ(made.chart->text, explicit_default.chart->text);
  EXPECT_EQ(made.chart->text, odd.chart->text);
  EXPECT_EQ(odd.chart->reading.header_basis, HeaderBasis::kGregorian);
  EXPECT_EQ(made.chart->text.find("基    准"), std::string::npos);
}

TEST(HeaderBasis, WithoutPillarsTheChartKeepsTheGregorianReckoningAndSaysNothing) {
  ChartRequest r = RequestAt({1850, 6, 1}, "10", HeaderBasis::kPillars);
  r.lunar_box_date = {2000, 1, 1};
  const ChartResult p = MakeChart(r);
  r.header_basis = HeaderBasis::kGregorian;
  const ChartResult g = MakeChart(r);
  ASSERT_TRUE(p.chart && g.chart);
  EXPECT_EQ(p.chart->reading.header_basis, HeaderBasis::kGregorian);
  EXPECT_EQ(p.chart->text, g.chart->text);
}

}  // namespace
}  // namespace orvane
