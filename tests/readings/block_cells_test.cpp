// The readings block read back cell by cell, by the columns of its heading: what each row says
// of its line against the readings and the chart value it came from.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "chart/chart.h"
#include "reading_names.h"
#include "readings/analysis.h"
#include "readings/analysis_writers.h"
#include "readings/input.h"
#include "readings/readings.h"
#include "readings/writers.h"
#include "support/chart_of.h"
#include "support/chart_text.h"
#include "text/gbk_width.h"

namespace orvane {
namespace {

using Json = nlohmann::ordered_json;
using Cells = std::map<std::string, std::string, std::less<>>;  // by heading
constexpr std::array<std::string_view, 7> kPlaces = {"",     "初爻", "二爻", "三爻",
                                                     "四爻", "五爻", "上爻"};

// The UTF-8 characters of a row with the display column each starts at.
std::vector<std::pair<std::size_t, std::string>> CharactersOf(std::string_view row) {
  std::vector<std::pair<std::size_t, std::string>> out;
  std::size_t column = 0;
  for (std::size_t i = 0; i < row.size();) {
    std::size_t n = 1;
    while (i + n < row.size() && (static_cast<unsigned char>(row[i + n]) & 0xC0) == 0x80) {
      ++n;
    }
    out.emplace_back(column, std::string(row.substr(i, n)));
    column += GbkWidth(row.substr(i, n));
    i += n;
  }
  return out;
}

// The block's line rows, each as its cells by the heading's words; a cell runs from its
// heading word's column to the next one's.
struct Block {
  std::vector<Cells> rows;
  std::vector<std::string> tail;  // 卦身, 卦象, 神煞
};

Block BlockOf(const Readings& r) {
  std::string text;
  AppendReadingsText(r, text);
  const std::vector<std::string> lines = testing::SplitCrLf(text);
  std::vector<std::pair<std::size_t, std::string>> heading;  // column, word
  for (const auto& [column, ch] : CharactersOf(lines.at(1))) {
    if (ch == " ") {
      continue;
    }
    if (!heading.empty() && heading.back().first + GbkWidth(heading.back().second) == column) {
      heading.back().second += ch;
    } else {
      heading.emplace_back(column, ch);
    }
  }
  Block block;
  for (std::size_t i = 2; i + 3 < lines.size(); ++i) {
    Cells cells;
    for (const auto& [column, ch] : CharactersOf(lines[i])) {
      std::size_t c = 0;
      while (c + 1 < heading.size() && heading[c + 1].first <= column) {
        ++c;
      }
      EXPECT_TRUE(ch == " " || column >= heading[c].first) << lines[i];
      if (ch != " ") {
        cells[heading[c].second] += ch;
      }
    }
    block.rows.push_back(cells);
  }
  block.tail.assign(lines.end() - 3, lines.end());
  return block;
}

// The row of a primary line by its place name ("二爻").
Cells RowOf(const Block& block, std::string_view place) {
  for (const Cells& row : block.rows) {
    if (row.contains("爻位") && row.at("爻位") == place) {
      return row;
    }
  }
  ADD_FAILURE() << "no row " << place;
  return {};
}

using testing::ChartOf;

// A clashed void says so once, in the 日冲 cell; any other line's void class and clash result
// stand in their own cells.
void ExpectOneClashedVoidCell(Cells& row, const BranchReading& r, std::string_view clashed) {
  if (r.day_clash == DayClash::kClashedVoid) {
    EXPECT_EQ(row["日冲"], clashed) << row["爻位"];
    EXPECT_EQ(row["旬空"], "") << row["爻位"];
  } else {
    EXPECT_EQ(row["日冲"], NameOf(r.day_clash)) << row["爻位"];
    EXPECT_EQ(row["旬空"], NameOf(r.void_class)) << row["爻位"];
  }
}

// Over a spread of line states and days: the 六亲 and 动 cells are the chart's own relative and
// moving state; 有气 stands on a primary or 伏 row exactly when the line has it (a 伏 row never
// printed it), and never on a 变 row, whose JSON has none; a clashed void fills one cell.
TEST(ReadingsBlock, EachRowCarriesItsRelativeMovingMarkAndQi) {
  int hidden_with_qi = 0;
  int clashed_voids = 0;
  for (unsigned code = 0; code < 4096; code += 7) {
    const Chart chart = ChartOf(
        code, CivilFromDays(DaysFromCivil({2001, 1, 1}) + static_cast<int64_t>(code) * 3), 10);
    const std::optional<Readings> r = ReadingsOf(chart);
    ASSERT_TRUE(r.has_value());
    const Block block = BlockOf(*r);
    std::size_t at = 0;
    for (int k = 6; k >= 1; --k) {
      const ChartLine& line = chart.lines[static_cast<std::size_t>(k)];
      const LineReadings& read = r->lines[static_cast<std::size_t>(k - 1)];
      Cells row = block.rows.at(at++);
      EXPECT_EQ(row["六亲"], RelativeNameOf(line.primary.relative)) << code << " L" << k;
      EXPECT_EQ(row["动静"], line.state == kOldYang  ? "O"
                             : line.state == kOldYin ? "X"
                                                     : "")
          << code << " L" << k;
      EXPECT_EQ(row["有气"], read.line.has_qi ? "有气" : "") << code << " L" << k;
      ExpectOneClashedVoidCell(row, read.line, "冲空（暗动）");
      clashed_voids += read.line.day_clash == DayClash::kClashedVoid ? 1 : 0;
      if (line.moving) {
        row = block.rows.at(at++);
        EXPECT_EQ(row["爻位"], "　变");
        EXPECT_EQ(row["六亲"], RelativeNameOf(line.changed->relative)) << code << " L" << k;
        EXPECT_EQ(row["有气"], "");
        EXPECT_EQ(row["动静"], "");
      }
      if (line.hidden) {
        row = block.rows.at(at++);
        EXPECT_EQ(row["爻位"], "　伏");
        EXPECT_EQ(row["六亲"], RelativeNameOf(line.hidden->relative)) << code << " L" << k;
        EXPECT_EQ(row["有气"], read.hidden->has_qi ? "有气" : "") << code << " L" << k;
        hidden_with_qi += read.hidden->has_qi ? 1 : 0;
        ExpectOneClashedVoidCell(row, *read.hidden, "冲空");
      }
    }
    EXPECT_EQ(at, block.rows.size());
  }
  EXPECT_GT(hidden_with_qi, 0);
  EXPECT_GT(clashed_voids, 0);
}

// The issue's own chart: 观 on 壬午 in a 子 month, whose first line's 伏神 子水 is 旺 and 月建.
TEST(ReadingsBlock, PrintsQiOnTheHiddenRowOfTheReportedChart) {
  ChartRequest request;
  request.line_states = testing::StatesOf("222211");
  request.date = request.lunar_box_date = {2028, 12, 23};
  request.hour_text = "10";
  request.minute_text = "0";
  const std::optional<Readings> r = ReadingsOf(*MakeChart(request).chart);
  const Block block = BlockOf(*r);
  Cells last = block.rows.back();
  EXPECT_EQ(last["爻位"], "　伏");
  EXPECT_EQ(last["地支"], "子水");
  EXPECT_EQ(last["有气"], "有气");
}

// A moving line broken by the month says 动 beside its 月破; a still one does not. E3 (讼之否 in
// a 戌 month): line 2 辰 moves and is broken. E1 (乾 in a 辰 month): line 6 戌 is still.
TEST(ReadingsBlock, AnnotatesAMovingBreakAsNotTrulyBroken) {
  const Block moving = BlockOf(*testing::ReadingsOf("232111", "戌", "丙子"));
  EXPECT_EQ(RowOf(moving, "二爻")["月令"], "月破（动）");
  EXPECT_FALSE(ExplainFlag("月破（动）").empty());
  const Block still = BlockOf(*testing::ReadingsOf("111111", "辰", "甲子"));
  EXPECT_EQ(RowOf(still, "上爻")["月令"], "月破");
  // With another month flag the break stays last: 离之旅 in a 酉 month, line 1 卯 moves and is
  // 月克 and 月破.
  const Block two = BlockOf(*testing::ReadingsOf("321121", "酉", "丁巳"));  // L1 卯 moves
  EXPECT_EQ(RowOf(two, "初爻")["月令"], "月克、月破（动）");
}

// A still line in the void that the day clashes is filled: one cell says 冲空 and that it counts
// as 暗动 (E4, 井 on 戊辰: line 5 戌). A moving line there keeps 冲空 as its void class and 动 as
// its clash.
TEST(ReadingsBlock, PrintsAClashedVoidOnceAsMovingUnseen) {
  const Block block = BlockOf(*testing::ReadingsOf("211212", "申", "戊辰"));
  Cells fifth = RowOf(block, "五爻");
  EXPECT_EQ(fifth["日冲"], "冲空（暗动）");
  EXPECT_EQ(fifth["旬空"], "");
  EXPECT_FALSE(ExplainFlag("冲空（暗动）").empty());
  const Block moved = BlockOf(*testing::ReadingsOf("211232", "申", "戊辰"));
  fifth = RowOf(moved, "五爻");
  EXPECT_EQ(fifth["动静"], "O");
  EXPECT_EQ(fifth["旬空"], "冲空");
  EXPECT_EQ(fifth["日冲"], "动");
}

// The four markers by the day pillar, worked by hand from the 三合 groups and the stems:
// 甲子 (申子辰: 驿马 寅, 桃花 酉; 甲: 禄 寅, 贵人 丑未), 丁巳 (巳酉丑: 亥, 午; 丁: 午, 酉亥),
// 壬午 (寅午戌: 申, 卯; 壬: 亥, 巳卯).
TEST(ReadingsMarkers, AreTheDayPillarsOwnInTextAndJson) {
  struct Case {
    const char* day;
    const char* horse;
    const char* peach;
    const char* prosperity;
    std::array<const char*, 2> noble;
  };
  for (const Case& c :
       {Case{"甲子", "寅", "酉", "寅", {"丑", "未"}}, Case{"丁巳", "亥", "午", "午", {"酉", "亥"}},
        Case{"壬午", "申", "卯", "亥", {"巳", "卯"}}}) {
    // 乾为天 (子寅辰午申戌) and 坤为地 (未巳卯丑亥酉) between them carry every branch.
    for (const char* lines : {"111111", "222222"}) {
      const Readings r = *testing::ReadingsOf(lines, "寅", c.day);
      std::string out;
      AppendAnalysisJson(r, out);
      const Json a = Json::parse(out);
      EXPECT_EQ(a["markers"], Json({{"驿马", c.horse},
                                    {"桃花", c.peach},
                                    {"日禄", c.prosperity},
                                    {"贵人", {c.noble[0], c.noble[1]}}}))
          << c.day;
      const Block block = BlockOf(r);
      std::string heads = "神    煞:驿马─";
      for (const char* part : {c.horse, "  桃花─", c.peach, "  日禄─", c.prosperity, "  贵人─",
                               c.noble[0], ",", c.noble[1], "  羊刃─"}) {
        heads += part;
      }
      EXPECT_TRUE(block.tail[2].starts_with(heads)) << block.tail[2];
      for (int k = 1; k <= 6; ++k) {
        const std::string branch(kBranchNames[static_cast<std::size_t>(
            r.lines[static_cast<std::size_t>(k - 1)].line.branch)]);
        Json expected = Json::array();
        for (const auto& [name, at] : {std::pair{"驿马", c.horse},
                                       {"桃花", c.peach},
                                       {"日禄", c.prosperity},
                                       {"贵人", c.noble[0]},
                                       {"贵人", c.noble[1]}}) {
          if (branch == at && (expected.empty() || expected.back() != name)) {
            expected.push_back(name);
          }
        }
        EXPECT_EQ(a["lines"][static_cast<std::size_t>(k - 1)]["markers"], expected)
            << c.day << " " << lines << " L" << k;
        const std::string cell = RowOf(block, kPlaces[static_cast<std::size_t>(k)])["神煞"];
        for (const auto& name : expected) {
          EXPECT_NE(cell.find(name.get<std::string>()), std::string::npos) << cell;
        }
      }
    }
  }
}

// Markers come from the day pillar, not the header's Gregorian reckoning: at 23:00 the pillar's
// day has turned and the Gregorian day has not.
TEST(ReadingsMarkers, FollowThePrintedDayPillarAfterElevenAtNight) {
  const Chart chart = ChartOf(0, {2021, 7, 23}, 23);
  const Readings r = *ReadingsOf(chart);
  ASSERT_NE(chart.gregorian_reckoning.day_branch, chart.pillars.day.branch);
  const DayMarkers expected = ComputeDayMarkers(chart.pillars.day.stem, chart.pillars.day.branch);
  EXPECT_EQ(r.markers.horse_branch, expected.horse_branch);
  EXPECT_EQ(r.markers.noble_branch2, expected.noble_branch2);
  EXPECT_NE(r.markers.horse_branch, chart.markers.horse_branch)
      << "the default header's markers are the Gregorian day's";
}

}  // namespace
}  // namespace orvane

namespace orvane {
namespace {

// Every fact --explain gives, over a spread of charts, every kind of 用神 and every variant,
// names a rule whose source is known: the 分析 panel shows it beside each fact.
TEST(RuleSources, EveryFactsRuleHasASource) {
  std::vector<AnalysisOptions> choices(1);
  for (const char* y : {"父母", "兄弟", "子孙", "妻财", "官鬼", "3", "世", "应"}) {
    choices.push_back({ParseYongShen(y), {}});
  }
  RuleSet every;
  for (int v = 0; v < static_cast<int>(Variant::kCount); ++v) {
    every.Set(static_cast<Variant>(v));
  }
  choices.push_back({ParseYongShen("妻财"), every});
  std::set<std::string> rules;
  for (unsigned code = 0; code < 4096; code += 37) {
    const Chart chart = ChartOf(
        code, CivilFromDays(DaysFromCivil({2003, 5, 1}) + static_cast<int64_t>(code) * 3), 10);
    const std::optional<ReadingsInput> in = ReadingsInputOf(chart);
    ASSERT_TRUE(in.has_value()) << code;
    const ReadingsInput& input = *in;
    const Readings readings = *ComputeReadings(input);
    for (const AnalysisOptions& options : choices) {
      Analysis analysis;
      ASSERT_TRUE(ComputeAnalysis(input, readings, options, analysis))
          << code << " " << (options.yongshen ? YongShenText(*options.yongshen) : "-");
      std::string text;
      AppendExplanation(readings, analysis, text);
      for (const std::string& line : testing::SplitCrLf(text)) {
        rules.insert(line.substr(0, line.find("  ")));
      }
    }
  }
  EXPECT_GT(rules.size(), 100u);
  for (const std::string& rule : rules) {
    EXPECT_FALSE(RuleSource(rule).empty()) << rule;
  }
  EXPECT_EQ(RuleSource("p9-1"), "");
  EXPECT_EQ(RuleSource(""), "");
}

}  // namespace
}  // namespace orvane
