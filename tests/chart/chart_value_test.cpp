// The chart's facts against its own text: every writer can read them from the value.
#include <gtest/gtest.h>

#include <string>

#include "chart/chart.h"
#include "support/chart_text.h"

namespace orvane {
namespace {

using testing::SplitCrLf;

ChartRequest Request(std::string_view bottom_up, CivilDate date = {2021, 7, 23}) {
  ChartRequest r;
  for (std::size_t k = 1; k <= 6; ++k) {
    r.line_states[k] = bottom_up[k - 1] - '0';
  }
  r.date = r.lunar_box_date = date;
  r.hour_text = "10";
  r.minute_text = "30";
  return r;
}

// The printed row of line k: six header lines, a blank line, the captions and the heading.
std::string RowOf(const Chart& c, int k) {
  return SplitCrLf(c.text)[15 - static_cast<std::size_t>(k)];
}

TEST(ChartValue, WorkedChartFacts) {
  // State 4 is a moving yin line and state 1 a static yang one, so 天风姤 turns into 乾为天 when its
  // bottom line changes.
  const Chart c = MakeChart(Request("411111")).chart.value();
  EXPECT_EQ(c.pillars.year.text, "辛丑");
  // Stems count from 甲 = 1 and branches from 子 = 1, so 辛 is 8 and 丑 is 2.
  EXPECT_EQ(c.pillars.year.stem, 8);
  EXPECT_EQ(c.pillars.year.branch, 2);
  EXPECT_EQ(c.pillars.day.text, "壬申");
  EXPECT_EQ(c.pillars.day.stem, 9);
  EXPECT_EQ(c.pillars.day.branch, 9);
  EXPECT_EQ(c.lunar.month, "六月");
  EXPECT_EQ(c.voids[0].text, "辰巳");
  // 辛丑 is stem 8, so its 甲 lies seven steps back at branch 7, and the two branches before that, 5
  // and 6, are void. For the day, 壬申 goes back eight steps to 甲子, which leaves 戌亥.
  EXPECT_EQ(c.voids[0].first_branch, 5);
  EXPECT_EQ(c.voids[2].text, "戌亥");
  EXPECT_EQ(BranchNameOf(c.markers.horse_branch), "寅");
  EXPECT_EQ(c.primary.name, "天风姤");
  EXPECT_EQ(c.primary.palace, "乾宫");
  EXPECT_TRUE(c.primary.note.empty());
  ASSERT_TRUE(c.changed.has_value());
  EXPECT_EQ(c.changed->name, "乾为天");
  EXPECT_EQ(c.changed->note, "六冲");
  EXPECT_EQ(c.layout, ChartLayout::kMovingHidden);

  const ChartLine& bottom = c.lines[1];
  EXPECT_TRUE(bottom.moving);
  EXPECT_EQ(bottom.spirit, "玄武");
  EXPECT_FALSE(bottom.primary.yang);
  EXPECT_EQ(RelativeNameOf(bottom.primary.relative), "父母");
  EXPECT_EQ(StemNameOf(bottom.primary.stem), "辛");
  EXPECT_EQ(BranchNameOf(bottom.primary.branch), "丑");
  EXPECT_EQ(ElementNameOf(bottom.primary.element), "土");
  EXPECT_EQ(MarkNameOf(bottom.primary.mark), "世");
  // ASSERT leaves the test when the optional is empty, so the dereference after it is not reached.
  ASSERT_TRUE(bottom.changed.has_value());
  EXPECT_EQ(RelativeNameOf(bottom.changed->relative), "子孙");
  // The changed hexagram's 世 falls on a static line: its cells are there all the same.
  ASSERT_TRUE(c.lines[6].changed.has_value());
  EXPECT_FALSE(c.lines[6].moving);
  EXPECT_EQ(c.lines[6].changed->mark, LineMark::kWorld);
  EXPECT_EQ(c.lines[3].changed->mark, LineMark::kResponse);
  ASSERT_TRUE(c.lines[2].hidden.has_value());
  EXPECT_EQ(c.lines[2].hidden->text, "妻财甲寅木");
  EXPECT_EQ(BranchNameOf(c.lines[2].hidden->branch), "寅");
}

// Over every line combination, each row of the text holds the value's cells.
TEST(ChartValue, EveryRowHoldsTheCellsOfItsLine) {
  ChartRequest r = Request("111111");
  Chart c;
  for (int code = 0; code < 4096; ++code) {
    for (std::size_t k = 1; k <= 6; ++k) {
      r.line_states[k] = ((code >> (2 * (k - 1))) & 3) + 1;
    }
    // The same Chart is filled again for each code, so cells left over from an earlier combination
    // would show up in the checks below.
    ASSERT_TRUE(MakeChartFromRequest(c, r).made);
    for (int k = 1; k <= 6; ++k) {
      const ChartLine& line = c.lines[static_cast<std::size_t>(k)];
      const std::string row = RowOf(c, k);
      SCOPED_TRACE(row);
      ASSERT_TRUE(row.starts_with(line.spirit));
      // The primary glyph is followed by two ASCII spaces, the changed one by a single full-width
      // space; the match is on exact bytes. The names are string_views, which need turning into
      // std::string before they can be joined with +.
      const std::string primary = std::string(line.primary.glyph) + "  " +
                                  std::string(RelativeNameOf(line.primary.relative)) +
                                  std::string(StemNameOf(line.primary.stem)) +
                                  std::string(BranchNameOf(line.primary.branch)) +
                                  std::string(ElementNameOf(line.primary.element));
      EXPECT_NE(row.find(primary), std::string::npos);
      // Changed cells come for all six lines or for none: one moving line is enough to give the
      // static lines theirs too.
      EXPECT_EQ(line.changed.has_value(), c.HasMovingLines());
      if (line.changed) {
        const std::string changed = std::string(line.changed->glyph) + "　" +
                                    std::string(RelativeNameOf(line.changed->relative)) +
                                    std::string(StemNameOf(line.changed->stem)) +
                                    std::string(BranchNameOf(line.changed->branch)) +
                                    std::string(ElementNameOf(line.changed->element));
        const std::string mark(MarkNameOf(line.changed->mark));
        // An empty mark is padded with two spaces, so such a row ends in four spaces. Trimming
        // trailing blanks in the writer would break this.
        EXPECT_TRUE(row.ends_with(changed + "  " + (mark.empty() ? "  " : mark)));
      }
    }
  }
}

TEST(ChartValue, ImpossibleDatesMakeNoChart) {
  struct Case {
    CivilDate date, lunar_box_date;
    ChartFault fault;
  };
  // Where the divination date is bad the lunar box date is good, and the other way round, so the
  // expected fault can come from one field alone. 2100 has no February 29th, since a century year
  // is a leap year only when 400 divides it.
  const Case cases[] = {
      {{2021, 2, 31}, {2021, 2, 1}, ChartFault::kDate},
      {{2021, 13, 45}, {2021, 2, 1}, ChartFault::kDate},
      {{2021, 0, 1}, {2021, 2, 1}, ChartFault::kDate},
      {{2100, 2, 29}, {2021, 2, 1}, ChartFault::kDate},
      {{2021, 2, 1}, {2021, 2, 29}, ChartFault::kLunarBoxDate},
      {{2021, 2, 1}, {INT32_MIN, INT32_MIN, INT32_MIN}, ChartFault::kLunarBoxDate},
  };
  for (const Case& c : cases) {
    ChartRequest r = Request("123412");
    r.date = c.date;
    r.lunar_box_date = c.lunar_box_date;
    const ChartResult made = MakeChart(r);
    EXPECT_FALSE(made.chart.has_value());
    EXPECT_FALSE(made.status.made);
    EXPECT_EQ(made.status.fault, c.fault);
    EXPECT_FALSE(made.status.reason.empty());
  }
}

TEST(ChartValue, TheYearAndMonthPillarsMayBeJudgedAtAnotherMoment) {
  // 立春 2021 fell at 2021-02-03 22:58:48; a chart at 23:30 has passed it.
  ChartRequest r = Request("111111", {2021, 2, 3});
  r.hour_text = "23";
  const Chart plain = MakeChart(r).chart.value();
  EXPECT_EQ(plain.pillars.year.text, "辛丑");
  EXPECT_EQ(plain.pillars.month.text, "庚寅");
  // Judged an hour earlier (say in a time zone one hour behind Beijing), the 节 has not come.
  r.year_month_moment = DateTime{{2021, 2, 3}, 22, 30, 0};
  const Chart judged = MakeChart(r).chart.value();
  EXPECT_EQ(judged.pillars.year.text, "庚子");
  EXPECT_EQ(judged.pillars.month.text, "己丑");
  // The day and hour pillars still follow the divination time; year_month_moment moves the year
  // and month pillars alone.
  EXPECT_EQ(judged.pillars.day.text, plain.pillars.day.text);
  EXPECT_EQ(judged.pillars.hour.text, plain.pillars.hour.text);
  EXPECT_NE(judged.text, plain.text);
  // Where the 节 are judged at the divination time itself, nothing differs.
  r.year_month_moment = DateTime{{2021, 2, 3}, 23, 30, 0};
  EXPECT_EQ(MakeChart(r).chart->text, plain.text);
  // Hour 24 is refused as out of range, not carried over to midnight of the next day.
  r.year_month_moment = DateTime{{2021, 2, 3}, 24, 0, 0};
  EXPECT_EQ(MakeChart(r).status.fault, ChartFault::kYearMonthMoment);
}

TEST(ChartValue, AnExtraHeaderLineFollowsTheGregorianTime) {
  ChartRequest r = Request("411111");
  const std::string plain = MakeChart(r).chart->text;
  r.extra_header_line = "当地时间:2021年7月23日11时30分";
  const std::string text = MakeChart(r).chart->text;
  const auto lines = SplitCrLf(text);
  EXPECT_EQ(lines[2], "当地时间:2021年7月23日11时30分");
  auto without = lines;
  // With the added line taken out, the rest must equal the plain chart, so the extra text is
  // printed as given and changes no other line.
  without.erase(without.begin() + 2);
  EXPECT_EQ(without, SplitCrLf(plain));
}

}  // namespace
}  // namespace orvane
