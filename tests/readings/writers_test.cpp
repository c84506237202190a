/*
 * Checks what the readings writers print, as JSON and as aligned text, and that each flag name has
 * an explanation. Readings come from a line-state string, a month branch and a day pillar; the
 * JSON tests parse the output back and compare values and key order, while the text tests split it
 * at CR LF and measure display columns. The expected values are worked by hand for a few charts,
 * and one sweep over all the hexagram rows checks the shape of the JSON.
 */
#include "readings/writers.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "reading_names.h"
#include "support/chart_text.h"
#include "tables/hexagrams.h"
#include "text/gbk_width.h"

namespace orvane {
namespace {

using Json = nlohmann::ordered_json;

// Starting from a non-empty string shows that the writer appends and keeps what was there. The 6
// is the length of "prefix", so the parse begins at the opening brace; malformed JSON makes it
// throw, which fails the test.
Json AnalysisOf(const Readings& r) {
  std::string out = "prefix";
  AppendAnalysisJson(r, out);
  EXPECT_TRUE(out.starts_with("prefix{\"basis\":"));
  return Json::parse(out.substr(6));
}

// The ordered_json type keeps keys as they were written, so comparing this list checks their order
// as well as their presence.
std::vector<std::string> KeysOf(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& item : object.items()) {
    keys.push_back(item.key());
  }
  return keys;
}

// Six still yang lines make 乾为天, whose branches from the bottom are 子寅辰午申戌. Index 5 is therefore
// 戌, clashed by month 辰 and void in the 甲子 decade; index 3 is 午, clashed by day 子; index 0 is 子,
// the day's own branch.
TEST(AnalysisJson, HoldsTheReadingsOfTheFirstWorkedChart) {
  const auto r = testing::ReadingsOf("111111", "辰", "甲子");
  const Json a = AnalysisOf(*r);
  EXPECT_EQ(KeysOf(a),
            (std::vector<std::string>{"basis", "lines", "body", "hexagram", "shensha", "markers"}));
  EXPECT_EQ(a["basis"], Json::parse(R"({"month_branch":"辰","day":"甲子","void":"戌亥"})"));
  const Json& top = a["lines"][5];
  EXPECT_EQ(top["strength"], "旺");
  EXPECT_EQ(top["month"], Json::parse(R"(["月破"])"));
  EXPECT_EQ(top["void"], "真空");
  EXPECT_EQ(top["has_qi"], false);
  EXPECT_TRUE(top["day_clash"].is_null());
  EXPECT_EQ(a["lines"][3]["day_clash"], "日破");
  EXPECT_EQ(a["lines"][0]["day"], Json::parse(R"(["日建","日帝旺"])"));
  // 巳 is not among the branches of 乾, so the body has a branch but an empty list of lines.
  EXPECT_EQ(a["body"], Json::parse(R"({"branch":"巳","lines":[]})"));
  EXPECT_EQ(a["hexagram"], Json::parse(R"(["六冲卦"])"));
  // Nine keys are expected here, against thirteen entries in the text output below: 驿马, 桃花, 日禄 and
  // 贵人 are not keys of this object.
  EXPECT_EQ(KeysOf(a["shensha"]), (std::vector<std::string>{"羊刃", "文昌", "将星", "华盖", "谋星",
                                                            "劫煞", "灾煞", "天医", "天喜"}));
  EXPECT_EQ(a["shensha"]["羊刃"], "卯");
  EXPECT_EQ(a["lines"][4]["shensha"], Json::array()) << "申 is none of the nine";
}

// Every hexagram with a few sets of moving lines: the shape each line takes, and that a change
// and a 伏神 appear exactly where the chart has them.
TEST(AnalysisJson, EachLineHasItsChangeAndItsHiddenSpiritWhereTheChartHasThem) {
  const std::vector<std::string> line_keys = {"strength", "month",   "day",     "day_clash", "void",
                                              "has_qi",   "shensha", "markers", "change"};
  const std::vector<std::string> change_keys = {"flags", "strength", "month", "day", "void"};
  for (int row = 0; row < kHexagramRows; ++row) {
    const HexagramRow& h = *HexagramRowAt(row);
    for (const unsigned moving : {0u, 1u, 18u, 63u}) {
      std::string digits;
      for (int k = 1; k <= 6; ++k) {
        const bool yang = (h.code >> (k - 1) & 1u) != 0;
        const bool moves = (moving >> (k - 1) & 1u) != 0;
        // Gives 1 for still yang, 2 for still yin, 3 for moving yang and 4 for moving yin. A
        // moving yin line is 1 + 1 + 2 = 4.
        digits += static_cast<char>('1' + (yang ? 0 : 1) + (moves ? 2 : 0));
      }
      const Json a = AnalysisOf(*testing::ReadingsOf(digits, "卯", "庚戌"));
      ASSERT_EQ(a["lines"].size(), 6u);
      for (int k = 1; k <= 6; ++k) {
        const Json& line = a["lines"][static_cast<std::size_t>(k - 1)];
        const bool hidden = !HiddenTextOf(h, k).empty();
        std::vector<std::string> keys = line_keys;
        if (hidden) {
          keys.emplace_back("hidden");
          // A hidden spirit has the keys of a line except the last, "change", so that key must
          // stay at the end of line_keys.
          std::vector<std::string> hidden_keys(line_keys.begin(), line_keys.end() - 1);
          EXPECT_EQ(KeysOf(line["hidden"]), hidden_keys);
        }
        EXPECT_EQ(KeysOf(line), keys) << digits << " line " << k;
        const bool moves = (moving >> (k - 1) & 1u) != 0;
        // The "change" key is present on still lines too, with null as its value; that is why the
        // key list above does not depend on moves.
        EXPECT_EQ(line["change"].is_null(), !moves);
        if (moves) {
          EXPECT_EQ(KeysOf(line["change"]), change_keys);
          EXPECT_FALSE(line["change"]["flags"].empty()) << "a change is always of some kind";
        }
      }
    }
  }
}

// Where the day pillar's void, clash and 日辰 all fall on lines, in one chart: 坤之升 on 辛酉.
TEST(ReadingsText, AlignsItsColumnsByGbkWidthTopLineFirst) {
  const auto r = testing::ReadingsOf("244222", "午", "辛酉");
  std::string text;
  AppendReadingsText(*r, text);
  const std::vector<std::string> lines = testing::SplitCrLf(text);
  ASSERT_TRUE(text.ends_with("\r\n"));
  // The first LF must come right after a CR. A text with no LF fails as well, since npos is not
  // npos + 1.
  EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1) << "CR LF line ends";
  EXPECT_EQ(lines.front(), "分    析:月建午  日辰辛酉  旬空子丑");

  // The heading's columns: where each of its words starts.
  const auto starts = [](std::string_view row) {
    std::vector<std::size_t> at;
    std::size_t column = 0;
    bool after_gap = true;
    for (std::size_t i = 0; i < row.size();) {
      std::size_t n = 1;
      // Bytes of the form 10xxxxxx continue a UTF-8 character, so ch ends up holding one whole
      // character.
      while (i + n < row.size() && (static_cast<unsigned char>(row[i + n]) & 0xC0) == 0x80) {
        ++n;
      }
      const std::string_view ch = row.substr(i, n);
      if (ch != " " && after_gap) {
        at.push_back(column);
      }
      // A cell starts after at least two spaces, so a single space inside a cell does not split
      // it. The full-width space that opens a change row is not " " and counts as the start of its
      // first cell.
      after_gap = ch == " " && i > 0 && row[i - 1] == ' ';
      column += GbkWidth(ch);
      i += n;
    }
    return at;
  };
  const std::vector<std::size_t> heading = starts(lines[1]);
  ASSERT_EQ(heading.size(), 12u) << lines[1];
  // Cells may be missing from a row, so each row's starts need only be among the heading's
  // columns, not equal to them.
  const std::set<std::size_t> columns(heading.begin(), heading.end());
  // Six lines and the changes of lines 2 and 3; 坤为地 has no 伏神.
  std::vector<std::string> rows(lines.begin() + 2, lines.end() - 3);
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_TRUE(rows[0].starts_with("上爻  子孙  酉金世")) << rows[0];
  EXPECT_TRUE(rows.back().starts_with("初爻")) << rows.back();
  for (const std::string& row : rows) {
    EXPECT_FALSE(row.ends_with(" ")) << row;
    for (const std::size_t at : starts(row)) {
      EXPECT_TRUE(columns.contains(at)) << row << " has a cell at column " << at;
    }
  }
  // Rows run from the top with each change under its line: 上, 五, 四, 三, then the change of 三 at
  // index 4.
  const std::string& changed = rows[4];  // line 3's change: 卯 to 酉
  EXPECT_TRUE(changed.starts_with("　变  子孙  酉金")) << changed;
  EXPECT_NE(changed.find("化冲、回头克"), std::string::npos) << changed;
  EXPECT_EQ(lines[lines.size() - 3], "卦    身:亥 五爻");
  EXPECT_EQ(lines[lines.size() - 2], "卦    象:六冲卦、内卦爻反吟");
  EXPECT_EQ(lines.back(),
            "神    煞:驿马─亥  桃花─午  日禄─酉  贵人─寅,午  羊刃─戌  文昌─子  将星─酉  华盖─丑  "
            "谋星─未  劫煞─寅  灾煞─卯  天医─巳  "
            "天喜─丑");
}

TEST(ReadingsText, NamesAnAbsentBodyAndNoLabels) {
  // The lines of 水风井 carry 丑亥酉申戌子, so the body 辰 falls on none of them.
  const auto r = testing::ReadingsOf("211212", "申", "戊辰");  // 水风井
  std::string text;
  AppendReadingsText(*r, text);
  EXPECT_NE(text.find("\r\n卦    身:辰 不上卦\r\n卦    象:无\r\n"), std::string::npos) << text;
}

TEST(Explanations, EveryNameHasOneLine) {
  std::vector<std::string_view> names = {kHasQiName, kBodyName, kBodyAbsentName};
  // The argument serves to deduce the enum type. The loop relies on values numbered from 0 up to
  // kCount and skips those with an empty name; a new enum of names needs its own add call below.
  const auto add = [&](auto count_value) {
    using E = decltype(count_value);
    for (int i = 0; i < static_cast<int>(E::kCount); ++i) {
      if (!NameOf(static_cast<E>(i)).empty()) {
        names.push_back(NameOf(static_cast<E>(i)));
      }
    }
  };
  add(Strength::kCount);
  add(MonthRelation::kCount);
  add(DayRelation::kCount);
  add(DayClash::kCount);
  add(VoidClass::kCount);
  add(Change::kCount);
  add(ShenSha::kCount);
  add(HexagramLabel::kCount);
  for (const std::string_view name : names) {
    const std::string_view text = ExplainFlag(name);
    EXPECT_FALSE(text.empty()) << name;
    EXPECT_EQ(text.find('\n'), std::string_view::npos) << name;
    EXPECT_TRUE(text.ends_with("。")) << name;
  }
  EXPECT_EQ(ExplainFlag(""), "");
  // Lookup takes a whole name: 旺 is a strength, but 旺相 finds nothing and gives an empty text.
  EXPECT_EQ(ExplainFlag("旺相"), "");
}

}  // namespace
}  // namespace orvane
