/*
 * Checks the text of a chart's body: caption, headings and six line rows, in the four layouts that
 * come from lines moving or not and hidden spirits being present or not. Body turns a string of
 * line states into a chart through MakeChart and returns what WriteChartBody prints, which the
 * tests split into lines. States count from the bottom line, but rows print from the top, so
 * indices are turned round throughout. Worked examples fix exact texts, and the last test compares
 * every combination of states with the hexagram tables by display column, where a Chinese
 * character is two wide.
 */
#include <gtest/gtest.h>

#include <string>

#include "chart/chart.h"
#include "support/chart_text.h"
#include "tables/hexagrams.h"
#include "text/gbk_width.h"

namespace orvane {
namespace {

using testing::ColumnSlice;
using testing::SplitCrLf;

// Line states given bottom line first, as "411111".
std::array<int, 7> States(std::string_view bottom_up) {
  // Element 0 stays unused so that s[k] is line k. The text must hold at least six digits.
  std::array<int, 7> s{};
  for (std::size_t k = 1; k <= 6; ++k) {
    s[k] = bottom_up[k - 1] - '0';
  }
  return s;
}

// The hexagram's code, top line first, with 1 for yang. States 1 and 3 are yang before the change,
// 1 and 4 after it, as moving lines turn into their opposite: "411111" gives 111110, then 111111.
std::string Code(const std::array<int, 7>& s, bool changed) {
  std::string code;
  for (std::size_t k = 6; k >= 1; --k) {
    const int v = s[k];
    code += changed ? ((v == 1 || v == 4) ? '1' : '0') : ((v == 1 || v == 3) ? '1' : '0');
  }
  return code;
}

// The body for line states on a 甲 day (2000-01-07 by the Gregorian reckoning).
std::string Body(std::string_view bottom_up) {
  ChartRequest r;
  r.line_states = States(bottom_up);
  r.date = r.lunar_box_date = {2000, 1, 7};
  r.hour_text = "10";
  const ChartResult made = MakeChart(r);
  std::string out;
  // When no chart is made the result stays empty, which matches no expected body.
  if (made.chart) {
    WriteChartBody(*made.chart, out);
  }
  return out;
}

TEST(ChartBody, MovingWithHiddenSpiritsWorkedExample) {
  EXPECT_EQ(Body("411111"),
            "\r\n"
            "　　　　　　　乾宫：天风姤　　　　　　　　　乾宫：乾为天（六冲）\r\n"
            "六神  伏    神【本    卦】                  【变    卦】\r\n"
            "玄武           ▅▅▅▅▅  父母壬戌土        ▅▅▅▅▅　父母壬戌土  世\r\n"
            "白虎           ▅▅▅▅▅  兄弟壬申金        ▅▅▅▅▅　兄弟壬申金    \r\n"
            "螣蛇           ▅▅▅▅▅  官鬼壬午火  应    ▅▅▅▅▅　官鬼壬午火    \r\n"
            "勾陈           ▅▅▅▅▅  兄弟辛酉金        ▅▅▅▅▅　父母甲辰土  应\r\n"
            "朱雀 妻财甲寅木▅▅▅▅▅  子孙辛亥水        ▅▅▅▅▅　妻财甲寅木    \r\n"
            "青龙           ▅▅  ▅▅  父母辛丑土  世X-> ▅▅▅▅▅　子孙甲子水    \r\n");
  const auto lines = SplitCrLf(Body("411111"));
  // 14 columns of indent, 12 for the first caption, 18 of gap and 20 for the annotated second
  // caption make 64.
  EXPECT_EQ(GbkWidth(lines[1]), 64u);
  EXPECT_EQ(GbkWidth(lines[2]), 56u);
}

TEST(ChartBody, StaticWorkedExampleEndsWithAnEmptyLine) {
  // With no moving line and no hidden spirit, the marker, changed and hidden columns are all left
  // out.
  EXPECT_EQ(Body("111111"),
            "\r\n"
            "乾宫：乾为天（六冲）\r\n"
            "六神 【本    卦】\r\n"
            "玄武  ▅▅▅▅▅  父母壬戌土  世\r\n"
            "白虎  ▅▅▅▅▅  兄弟壬申金    \r\n"
            "螣蛇  ▅▅▅▅▅  官鬼壬午火    \r\n"
            "勾陈  ▅▅▅▅▅  父母甲辰土  应\r\n"
            "朱雀  ▅▅▅▅▅  妻财甲寅木    \r\n"
            "青龙  ▅▅▅▅▅  子孙甲子水    \r\n"
            "\r\n");
}

TEST(ChartBody, CaptionAndRowCases) {
  // 山地剥, static with a hidden spirit under line 5.
  auto lines = SplitCrLf(Body("222221"));
  EXPECT_EQ(lines[1], std::string(18, ' ') + "乾宫：山地剥");
  EXPECT_EQ(lines[2], "六神   伏    神  【本    卦】");
  EXPECT_EQ(lines[4], "白虎  兄弟壬申金▅▅  ▅▅  子孙丙子水  世");
  EXPECT_EQ(lines[3], "玄武" + std::string(12, ' ') + "▅▅▅▅▅  妻财丙寅木    ");
  EXPECT_EQ(lines.size(), 9u);  // no trailing empty line in this layout

  // 乾为天 with the top line moving, to 泽天夬: relative against the primary palace.
  lines = SplitCrLf(Body("111113"));
  EXPECT_EQ(lines[1], "     乾宫：乾为天（六冲）　　　　　坤宫：泽天夬");
  EXPECT_EQ(lines[2], "六神 【本    卦】                  【变    卦】");
  // 未 is earth, which is 父母 to the metal of 乾宫; reckoned from 坤宫, the changed hexagram's own
  // palace, it would be 兄弟.
  EXPECT_TRUE(lines[3].ends_with("O-> ▅▅  ▅▅　父母丁未土    ")) << lines[3];
  // The changed hexagram's own world and response: 世 on line 5, 应 on line 2.
  EXPECT_TRUE(lines[4].ends_with("兄弟丁酉金  世")) << lines[4];
  EXPECT_TRUE(lines[7].ends_with("妻财甲寅木  应")) << lines[7];

  // 泽地萃 to 泽雷随: a caption without annotation gets nine ideographic spaces.
  lines = SplitCrLf(Body("422112"));
  EXPECT_EQ(lines[1], "     兑宫：泽地萃　　　　　　　　　震宫：泽雷随（归魂）");
  // Five spaces, a caption of 12 columns and nine wide spaces of 18 put the second caption at
  // column 35.
  EXPECT_EQ(ColumnSlice(lines[1], 35, 20), "震宫：泽雷随（归魂）");

  // 天风姤 with line 2 moving, to 天山遁: the hidden line and the moving line coincide.
  lines = SplitCrLf(Body("231111"));
  EXPECT_EQ(lines[7], "朱雀 妻财甲寅木▅▅▅▅▅  子孙辛亥水    O-> ▅▅  ▅▅　官鬼丙午火  世");

  // 天山遁, static with two hidden spirits on lines 2 and 1.
  lines = SplitCrLf(Body("221111"));
  EXPECT_EQ(lines[7], "朱雀  妻财甲寅木▅▅  ▅▅  官鬼丙午火  世");
  EXPECT_EQ(lines[8], "青龙  子孙甲子水▅▅  ▅▅  父母丙辰土    ");
}

// Column table of the rows: start column and width of each part, per layout.
struct Columns {
  // A column of -1 means that the layout has no such part, and the checks for it are skipped.
  int spirit, hidden, line_text, marker, changed, row_width;
};
Columns ColumnsOf(ChartLayout layout) {
  switch (layout) {
    case ChartLayout::kStatic:
      return {0, -1, 6, -1, -1, 32};
    case ChartLayout::kStaticHidden:
      return {0, 6, 16, -1, -1, 42};
    case ChartLayout::kMoving:
      return {0, -1, 6, 32, 36, 62};
    case ChartLayout::kMovingHidden:
      return {0, 5, 15, 41, 45, 71};
  }
  return {};
}

TEST(ChartBody, ColumnsOfEveryLineStateCombination) {
  const HexagramTables& t = GetHexagramTables();
  int layouts_seen[4] = {};
  // The six base-4 digits of n, lowest first, are the states from the bottom line up, so 4^6 =
  // 4096 values cover all combinations. n = 3 gives "411111".
  for (int n = 0; n < 4096; ++n) {
    std::string bottom_up;
    for (int k = 0, v = n; k < 6; ++k, v /= 4) {
      bottom_up += static_cast<char>('1' + v % 4);
    }
    SCOPED_TRACE(bottom_up);
    const auto states = States(bottom_up);
    const int primary = FindHexagramRow(t, Code(states, false));
    const int changed = FindHexagramRow(t, Code(states, true));
    const bool moving = bottom_up.find_first_of("34") != std::string::npos;
    const ChartLayout layout = ChooseLayout(primary, moving).value();
    // The layout's value is used as an index, so the four enumerators must stay within 0 to 3.
    ++layouts_seen[static_cast<int>(layout)];
    const Columns cols = ColumnsOf(layout);
    const auto lines = SplitCrLf(Body(bottom_up));
    // This has to stop the test on a mismatch, because the rows are indexed up to lines[8] below.
    ASSERT_EQ(lines.size(), layout == ChartLayout::kStatic ? 10u : 9u);
    EXPECT_EQ(lines[0], "");
    const auto& hex = t.hexagram[static_cast<std::size_t>(primary)];
    if (moving) {
      // The changed caption starts at column 35 (44 with hidden spirits), two later for
      // four-character names.
      const std::size_t base = layout == ChartLayout::kMoving ? 35 : 44;
      const std::size_t name_width = GbkWidth(hex[kPalaceCaption]);
      // A caption with a three-character name is 12 wide, or 20 with an annotation; a fourth
      // character makes that 14 or 22.
      const std::size_t start = base + (name_width == 14 || name_width == 22 ? 2 : 0);
      const std::string& changed_caption = t.hexagram[static_cast<std::size_t>(changed)][0];
      EXPECT_EQ(ColumnSlice(lines[1], start, GbkWidth(changed_caption)), changed_caption);
    }
    for (std::size_t i = 1; i <= 6; ++i) {
      const std::string& row = lines[i + 2];
      const int state = states[7 - i];
      EXPECT_EQ(GbkWidth(row), static_cast<std::size_t>(cols.row_width)) << row;
      // The argument 1 stands for the 甲 day that Body casts on; another date there would need
      // another order here.
      EXPECT_EQ(ColumnSlice(row, 0, 4), OrderSpirits(1)[i - 1]);
      EXPECT_EQ(ColumnSlice(row, static_cast<std::size_t>(cols.line_text), 26), hex[i]);
      if (cols.hidden >= 0) {
        const std::string line_digit = std::to_string(7 - i);
        // The tables hold the hidden spirits' line numbers as text, at most two per hexagram. A
        // row that matches neither must show ten spaces.
        const std::string expected = line_digit == hex[kHiddenLine1]   ? hex[kHiddenText1]
                                     : line_digit == hex[kHiddenLine2] ? hex[kHiddenText2]
                                                                       : std::string(10, ' ');
        EXPECT_EQ(ColumnSlice(row, static_cast<std::size_t>(cols.hidden), 10), expected);
      }
      if (cols.marker >= 0) {
        EXPECT_EQ(ColumnSlice(row, static_cast<std::size_t>(cols.marker), 4), state == 3 ? "O-> "
                                                                              : state == 4
                                                                                  ? "X-> "
                                                                                  : "    ");
        const std::string changed_line =
            ColumnSlice(row, static_cast<std::size_t>(cols.changed), 26);
        const bool yang_after = state == 1 || state == 4;
        // Only the two ends of the changed line are compared, since the relative between them
        // depends on the primary hexagram's palace.
        EXPECT_TRUE(changed_line.starts_with(yang_after ? kYangGlyph : kYinGlyph)) << changed_line;
        EXPECT_TRUE(changed_line.ends_with(t.najia[static_cast<std::size_t>(changed)][i]));
      }
    }
  }
  // Guards the loop itself: a layout that was never reached would leave its columns unchecked.
  for (const int seen : layouts_seen) {
    EXPECT_GT(seen, 0);
  }
}

}  // namespace
}  // namespace orvane
