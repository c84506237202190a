// Eight charts worked through by hand, with their classical outcomes: each fact listed must be
// in the analysis; facts not listed are left open. Charts are cast at 12:00 on their dates.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <tuple>

#include "chart/chart.h"
#include "reading_names.h"
#include "readings/analysis.h"
#include "readings/analysis_writers.h"

namespace orvane {
namespace {

using nlohmann::json;

json AnalysisOf(std::string_view lines, CivilDate date, std::string_view yongshen,
                std::string_view rules = "") {
  ChartRequest request;
  request.line_states = testing::StatesOf(lines);
  request.date = request.lunar_box_date = date;
  request.hour_text = "12";
  request.minute_text = "0";
  const ChartResult made = MakeChart(request);
  EXPECT_TRUE(made.chart);
  AnalysisOptions options;
  options.yongshen = ParseYongShen(yongshen);
  options.rules = *ParseRules(rules);
  std::string out;
  EXPECT_TRUE(AppendChartAnalysisJson(*made.chart, options, out));
  return json::parse(out);
}

// "5克2" for every act of `key`.
std::set<std::string> Acts(const json& a, const char* key = "moving_acts_on") {
  // One pair of lines can give several entries, as 5克2 and 5冲2 do in the first chart. The order of
  // the acts is lost in the set, but a test that compares the whole set still fails on an act it
  // did not list.
  std::set<std::string> acts;
  for (const json& act : a[key]) {
    acts.insert(std::to_string(act["from"].get<int>()) + act["relation"].get<std::string>() +
                std::to_string(act["to"].get<int>()));
  }
  return acts;
}

// True when some entry has this line and effect with `by` among its causes; further causes in the
// same entry do not matter.
bool HasEffect(const json& a, int line, const std::string& effect, int by) {
  for (const json& e : a["line_effects"]) {
    if (e["line"] == line && e["effect"] == effect) {
      for (const json& b : e["by"]) {
        if (b == by) {
          return true;
        }
      }
    }
  }
  return false;
}

std::vector<int> Lines(const json& fact) { return fact["lines"].get<std::vector<int>>(); }

// The pointer leads into `a` and is good only while `a` lives. Null means that the group is not
// listed.
const json* Sanhe(const json& a, const std::string& group) {
  for (const json& s : a["sanhe"]) {
    if (s["group"] == group) {
      return &s;
    }
  }
  return nullptr;
}

// All four values must meet in one entry. Offset and pillar check each other: 甲寅 three days on,
// for instance, fits only a chart cast on a 辛亥 day.
bool HasHint(const json& a, const std::string& kind, const std::string& branch, int offset,
             const std::string& pillar) {
  for (const json& h : a["yingqi_hints"]) {
    if (h["kind"] == kind && h["branch"] == branch && h["next_day_offset"] == offset &&
        h["next_day_pillar"] == pillar) {
      return true;
    }
  }
  return false;
}

// Gives the visible lines of a role. Lines that hold it through their changed branch or their 伏神
// stand apart, in the role's `changed` and `fushen`.
std::vector<int> RoleLines(const json& a, const char* role) {
  std::vector<int> lines;
  for (const json& l : a["roles"][role]["lines"]) {
    lines.push_back(l["line"]);
  }
  return lines;
}

using Ints = std::vector<int>;

TEST(AnalysisExamples, ADuiToJieWealth) {
  const json a = AnalysisOf("312132", {2026, 10, 4}, "妻财");
  EXPECT_EQ(a["yongshen"]["line"], 2);
  EXPECT_EQ(a["yongshen"]["also"], json::array());
  EXPECT_EQ(RoleLines(a, "yuan"), Ints{4});
  EXPECT_EQ(RoleLines(a, "ji"), Ints{5});
  EXPECT_EQ(RoleLines(a, "chou"), (Ints{3, 6}));
  EXPECT_EQ(RoleLines(a, "xie"), Ints{1});
  EXPECT_EQ(a["shi_role"], "仇神");
  EXPECT_EQ(Acts(a),
            (std::set<std::string>{"5克2", "5冲2", "5生4", "1生3", "1冲4", "1克5", "1生6"}));
  EXPECT_TRUE(HasEffect(a, 2, "冲散", 5));  // 月破: not 冲空
  EXPECT_FALSE(HasEffect(a, 2, "冲空", 5));
  EXPECT_TRUE(HasEffect(a, 4, "冲起", 1));
  EXPECT_EQ(Lines(a["ji_ke_yong"]), Ints{5});
  EXPECT_EQ(Lines(a["ji_effective"]), Ints{5});
  EXPECT_EQ(a["lian_sheng"], json::array());
  EXPECT_EQ(Lines(a["xie_ke_ji"]), Ints{1});
  ASSERT_NE(Sanhe(a, "巳酉丑"), nullptr);
  EXPECT_EQ((*Sanhe(a, "巳酉丑"))["status"], "formed");
  EXPECT_EQ(a["shi_ying"]["relation"], "比和");
  EXPECT_TRUE(a["shi_ying"]["chong"]);
  EXPECT_EQ(a["yong_shi"]["relation"], json::array());
  EXPECT_TRUE(HasHint(a, "出空", "卯", 4, "乙卯"));
  // 酉 clashes the void 卯, and from the day's 亥 to the next 酉 is 10 days: 辛亥 to 辛酉.
  EXPECT_TRUE(HasHint(a, "冲空", "酉", 10, "辛酉"));
  EXPECT_TRUE(HasHint(a, "出空", "寅", 3, "甲寅"));  // 「甲寅日出空而相见」
}

TEST(AnalysisExamples, BQianToXiaoXuOfficer) {
  const json a = AnalysisOf("111311", {2024, 2, 22}, "官鬼");
  EXPECT_EQ(a["counts"]["dufa"], 4);
  EXPECT_EQ(RoleLines(a, "yuan"), Ints{2});
  EXPECT_TRUE(a["roles"]["yuan"]["month"]);
  EXPECT_EQ(a["roles"]["xie"]["changed"], Ints{4});
  EXPECT_EQ(a["shi_role"], "泄神");
  EXPECT_EQ(Acts(a), (std::set<std::string>{"4冲1", "4生3", "4克5", "4生6"}));
  EXPECT_TRUE(HasEffect(a, 1, "冲空", 4));
  EXPECT_EQ(a["yong_shi"]["relation"], json::array({"用生世"}));
  ASSERT_NE(Sanhe(a, "寅午戌"), nullptr);
  EXPECT_EQ((*Sanhe(a, "寅午戌"))["status"], "pending");
  EXPECT_EQ((*Sanhe(a, "寅午戌"))["pending"][0]["reason"], "日破");
  EXPECT_TRUE(HasHint(a, "逢合", "卯", 11, "丁卯"));
  // 增删's own reading, 「戌爻暗动」: the 墓冲 variant forms the 局.
  const json v = AnalysisOf("111311", {2024, 2, 22}, "官鬼", "sanhe-tomb-clash");
  EXPECT_EQ((*Sanhe(v, "寅午戌"))["status"], "formed");
  EXPECT_EQ(v["rules"], json::array({"sanhe-tomb-clash"}));
  EXPECT_TRUE(HasHint(a, "值", "午", 2, "戊午"));
  EXPECT_TRUE(HasHint(a, "合", "未", 3, "己未"));
  EXPECT_TRUE(HasHint(a, "冲开", "子", 8, "甲子"));  // 「当许子丑之月」
  EXPECT_TRUE(HasHint(a, "冲开", "丑", 9, "乙丑"));
}

TEST(AnalysisExamples, CQianToXuOfficer) {
  const json a = AnalysisOf("111313", {2024, 6, 2}, "官鬼");
  EXPECT_EQ(Acts(a),
            (std::set<std::string>{"4冲1", "4生3", "4克5", "4生6", "6克1", "6冲3", "6生5"}));
  // The same act, 4冲1, gave 冲空 in the chart before. There 子 was void on 丙辰; here the day is 丁酉,
  // whose void branches are 辰 and 巳, so 子 is scattered instead.
  EXPECT_TRUE(HasEffect(a, 1, "冲散", 4));
  EXPECT_TRUE(HasEffect(a, 3, "不为空", 4));
  EXPECT_TRUE(HasEffect(a, 3, "冲空", 6));
  EXPECT_EQ((*Sanhe(a, "寅午戌"))["status"], "formed");  // 「与寅木合成官火局」
  EXPECT_EQ((*Sanhe(a, "寅午戌"))["element"], "火");
  EXPECT_TRUE(HasHint(a, "值", "寅", 5, "壬寅"));  // 「后来寅日」
  EXPECT_TRUE(a["shi_ying"]["shi_moving"]);
  EXPECT_EQ(a["shi_ying"]["ying_void"], "不为空");
  EXPECT_EQ(a["yong_shi"]["relation"], json::array({"用生世"}));
}

TEST(AnalysisExamples, DKunToJinWorld) {
  const json a = AnalysisOf("222424", {2024, 12, 17}, "世");
  EXPECT_EQ(a["yongshen"]["line"], 6);
  EXPECT_EQ(a["yongshen"]["element"], "金");
  EXPECT_EQ(RoleLines(a, "yuan"), (Ints{1, 4}));
  EXPECT_EQ(RoleLines(a, "ji"), Ints{2});
  EXPECT_EQ(a["roles"]["ji"]["changed"], Ints{6});
  EXPECT_EQ(Acts(a), (std::set<std::string>{"4冲1", "4克5", "4生6", "6克3", "6冲3", "6生5"}));
  EXPECT_TRUE(HasEffect(a, 1, "冲散", 4));
  EXPECT_TRUE(HasEffect(a, 3, "冲起", 6));
  EXPECT_EQ(Lines(a["yuan_sheng_yong"]), Ints{4});  // 「四爻之丑土能动而生世爻之酉金」
  EXPECT_EQ((*Sanhe(a, "巳酉丑"))["status"], "formed");
  EXPECT_EQ(a["shi_ying"]["relation"], "世克应");
  EXPECT_TRUE(a["shi_ying"]["chong"]);
  EXPECT_TRUE(HasHint(a, "值", "酉", 6, "辛酉"));
  EXPECT_TRUE(HasHint(a, "合", "辰", 1, "丙辰"));
  const json v = AnalysisOf("222424", {2024, 12, 17}, "世", "clash-away-hint");
  // 亥 clashes the 忌神 巳. The hint depends on the variant, so the default analysis is checked for
  // its absence as well.
  EXPECT_TRUE(HasHint(v, "冲去克神", "亥", 8, "癸亥"));
  EXPECT_FALSE(HasHint(a, "冲去克神", "亥", 8, "癸亥"));
}

TEST(AnalysisExamples, EBiStillParentHidden) {
  const json a = AnalysisOf("121221", {2024, 3, 29}, "父母");
  EXPECT_EQ(a["yongshen"]["source"], "fushen");
  EXPECT_EQ(a["yongshen"]["line"], 2);
  EXPECT_TRUE(a["counts"]["jinggua"]);
  ASSERT_EQ(a["feifu"].size(), 1u);
  const json& f = a["feifu"][0];
  EXPECT_EQ(f["relation"], "伏生飞");
  EXPECT_EQ(f["verdict"], "得出");
  EXPECT_EQ(f["wait"], "出空");
  EXPECT_EQ(f["block"], json::array());
  EXPECT_TRUE(HasHint(a, "出伏", "午", 2, "甲午"));  // 「许甲午日出空必得」
  // Nothing moves in this chart, so the acts of still lines are read from a member of their own.
  // The loop asks for five of them and leaves others open, unlike the whole-set comparisons of
  // moving acts.
  const std::set<std::string> still = Acts(a, "static_acts_on");
  for (const char* act : {"1克2", "1克4", "1合4", "6克2", "6克4"}) {
    EXPECT_TRUE(still.count(act)) << act;
  }
  EXPECT_EQ(a["shi_ying"]["he_sub"], "克合");
  EXPECT_TRUE(HasHint(a, "静卦冲", "子", 8, "庚子"));
}

TEST(AnalysisExamples, FShengStillChildHidden) {
  const json a = AnalysisOf("211222", {2015, 10, 7}, "子孙");
  ASSERT_EQ(a["feifu"].size(), 1u);
  const json& f = a["feifu"][0];
  EXPECT_EQ(f["line"], 4);
  EXPECT_EQ(f["help"], json::array());
  // One opening against one block, with no help, still comes out. The last chart has the opposite
  // case: two helps, no opening and three blocks give 不出.
  EXPECT_EQ(f["open"], json::array({"o2"}));
  EXPECT_EQ(f["block"], json::array({"x1"}));
  EXPECT_EQ(f["verdict"], "得出");  // 「伏神易出，午日子孙出现」
  EXPECT_TRUE(HasHint(a, "出伏", "午", 2, "戊午"));
  EXPECT_EQ(a["static_acts_on"], json::array());
  EXPECT_EQ(a["shi_ying"]["relation"], "比和");
}

TEST(AnalysisExamples, GShiHeToBiWealthTwice) {
  const json a = AnalysisOf("322343", {2023, 3, 8}, "妻财");
  EXPECT_EQ(a["yongshen"]["line"], 5);
  EXPECT_EQ(a["yongshen"]["also"], Ints{3});
  EXPECT_EQ(a["shi_role"], "用");
  EXPECT_EQ(Acts(a), (std::set<std::string>{"1生2", "1克6", "4生1", "4克2", "4合3", "5克1", "5扶3",
                                            "5生4", "6生3", "6克4", "6生5"}));
  EXPECT_TRUE(HasEffect(a, 3, "合起", 4));
  EXPECT_EQ(Lines(a["yuan_sheng_yong"]), Ints{6});  // 「巳火子动而生世」
  EXPECT_EQ(Lines(a["chou_ke_yuan"]), Ints{1});
  EXPECT_EQ(Lines(a["xie_ke_ji"]), Ints{4});
  EXPECT_EQ(Lines(a["ji_ke_yong"]), Ints{});
  EXPECT_TRUE(a["counts"]["luandong"]);
  EXPECT_TRUE(a["counts"]["neiwai_jingfa"]);
  EXPECT_EQ((*Sanhe(a, "巳酉丑"))["status"], "formed");
  EXPECT_EQ((*Sanhe(a, "申子辰"))["missing"], json::array({"申"}));
  EXPECT_EQ(
      (*Sanhe(AnalysisOf("322343", {2023, 3, 8}, "妻财", "sanhe-any-changed"), "申子辰"))["status"],
      "formed");
  EXPECT_EQ(a["shi_ying"]["relation"], "应克世");
  EXPECT_TRUE(HasHint(a, "值", "未", 6, "辛未"));
  EXPECT_TRUE(HasHint(a, "合", "午", 5, "庚午"));  // 「果于午日允婚」
}

TEST(AnalysisExamples, HDaXuToMengWealthTomb) {
  const json a = AnalysisOf("313221", {2024, 5, 19}, "妻财");
  EXPECT_EQ(a["yongshen"]["line"], 1);
  EXPECT_EQ(a["yongshen"]["also"], Ints{5});
  EXPECT_EQ(RoleLines(a, "yuan"), Ints{});
  EXPECT_EQ(a["roles"]["yuan"]["fushen"], Ints{3});
  EXPECT_EQ(RoleLines(a, "ji"), (Ints{3, 4}));
  EXPECT_EQ(a["roles"]["chou"]["changed"], Ints{3});
  EXPECT_EQ(a["roles"]["chou"]["fushen"], Ints{2});
  EXPECT_EQ(a["roles"]["xie"]["changed"], Ints{1});
  EXPECT_EQ(Lines(a["ji_effective"]), Ints{3});
  EXPECT_EQ(Lines(a["ji_ke_yong"]), Ints{3});
  EXPECT_EQ(Acts(a), (std::set<std::string>{"1生2", "1扶5", "1生6", "3克1", "3冲4", "3克5"}));
  EXPECT_TRUE(HasEffect(a, 4, "冲起", 3));
  ASSERT_EQ(a["tomb_at_line"].size(), 1u);
  EXPECT_EQ(a["tomb_at_line"][0]["line"], 5);
  EXPECT_EQ(a["tomb_at_line"][0]["tomb_line"], 3);
  ASSERT_EQ(a["sui_gui_ru_mu"].size(), 1u);  // 「世臨官鬼同樣墓於未日」
  EXPECT_EQ(a["sui_gui_ru_mu"][0]["line"], 2);
  EXPECT_EQ(a["sui_gui_ru_mu"][0]["via"], "日墓");
  EXPECT_EQ((*Sanhe(a, "申子辰"))["missing"], json::array({"申"}));
  EXPECT_EQ(a["shi_ying"]["relation"], "应生世");
  EXPECT_TRUE(HasHint(a, "值", "子", 5, "戊子"));
  EXPECT_TRUE(HasHint(a, "冲墓", "丑", 6, "己丑"));
  // The 原神's 伏神 申 under the moving 辰.
  const json v = AnalysisOf("313221", {2024, 5, 19}, "妻财", "every-feifu");
  bool seen = false;
  for (const json& f : v["feifu"]) {
    if (f["line"] == 3) {
      seen = true;
      EXPECT_EQ(f["relation"], "飞生伏");
      EXPECT_EQ(f["help"], json::array({"h1", "h3"}));
      EXPECT_EQ(f["open"], json::array());
      EXPECT_EQ(f["block"], json::array({"x2", "x1", "x5"}));
      EXPECT_EQ(f["verdict"], "不出");
    }
  }
  EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace orvane
