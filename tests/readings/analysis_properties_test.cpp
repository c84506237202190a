// What holds of the analysis of every chart: the roles' elements stand to the 用神 as the
// rule book defines them, static lines never act on moving ones, a moving line is never
// scattered by default, every fact names its rule, and the choices read back.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "chart/chart.h"
#include "reading_names.h"
#include "readings/analysis.h"
#include "readings/analysis_writers.h"
#include "readings/rules.h"

namespace orvane {
namespace {

using nlohmann::json;

// Every object with a "rule" member under `j`.
void CheckRules(const json& j, int& count) {
  // Goes on into an object's members even when it has a rule itself, so nested facts are checked
  // and counted too.
  if (j.is_object()) {
    if (j.contains("rule")) {
      ++count;
      EXPECT_TRUE(j["rule"].get<std::string>().starts_with("p2-")) << j.dump();
    }
    for (const auto& [key, value] : j.items()) {
      CheckRules(value, count);
    }
  } else if (j.is_array()) {
    for (const json& v : j) {
      CheckRules(v, count);
    }
  }
}

// Gives 0 for an unknown name. Neither relation below holds for 0, so a misspelt element fails the
// role checks.
int ElementNamed(const std::string& name) {
  for (int e = 1; e <= 5; ++e) {
    if (kElementNames[static_cast<std::size_t>(e)] == name) {
      return e;
    }
  }
  return 0;
}

// gen and ke in the book's own terms: 木→火→土→金→水→木; 木 overcomes 土, 土 水, 水 火, 火 金, 金
// 木.
bool Generates(int x, int y) {
  // The pairs are written out, so the check does not lean on the arithmetic of the code under
  // test.
  return (x == kWood && y == kFire) || (x == kFire && y == kEarth) ||
         (x == kEarth && y == kMetal) || (x == kMetal && y == kWater) ||
         (x == kWater && y == kWood);
}
bool Overcomes(int x, int y) {
  return (x == kWood && y == kEarth) || (x == kEarth && y == kWater) ||
         (x == kWater && y == kFire) || (x == kFire && y == kMetal) || (x == kMetal && y == kWood);
}

// Holds one chart's analysis against the general rules. A failed ASSERT leaves just this function,
// so the caller has to look for failures itself.
void CheckChart(const Chart& chart, const std::optional<YongShenChoice>& choice, RuleSet rules) {
  AnalysisOptions options{choice, rules};
  std::string out;
  ASSERT_TRUE(AppendChartAnalysisJson(chart, options, out));
  const json a = json::parse(out);
  int facts = 0;
  CheckRules(a, facts);
  // Without a count the prefix check would pass on an analysis that names no rule at all.
  EXPECT_GT(facts, 0);
  const json& lines = a["lines"];
  // Lines are numbered from 1 but stored from 0; a still line has a null change.
  const auto moving = [&](int k) { return !lines[k - 1]["change"].is_null(); };
  for (const json& act : a["moving_acts_on"]) {
    // Any actor that is not 明动 must itself be still and may act on still lines alone.
    if (act["actor_kind"] != "明动") {
      EXPECT_FALSE(moving(act["to"])) << act.dump();  // 静爻不能生克动爻
      EXPECT_FALSE(moving(act["from"]));
    }
    EXPECT_NE(act["from"], act["to"]);
  }
  for (const json& e : a["line_effects"]) {
    const int k = e["line"];
    if (moving(k) && !rules.Has(Variant::kStrongScatters)) {
      EXPECT_NE(e["effect"], "冲散") << e.dump();  // 动不为散
    }
    // These three effects belong to moving lines, so a still line must not carry them.
    if (!moving(k)) {
      EXPECT_NE(e["effect"], "相冲");
      EXPECT_NE(e["effect"], "合好");
      EXPECT_NE(e["effect"], "合绊");
    }
  }
  for (const json& h : a["yingqi_hints"]) {
    // A hint without a date has a null offset and no day to check.
    if (h["next_day_offset"].is_null()) {
      continue;
    }
    const int k = h["next_day_offset"];
    EXPECT_TRUE(k >= 1 && k <= 12);
    const std::string pillar = h["next_day_pillar"];
    EXPECT_TRUE(pillar.ends_with(h["branch"].get<std::string>()));
    EXPECT_TRUE(ParsePillar(pillar)) << pillar;  // stem and branch of one parity
  }
  const json& n = a["counts"];
  // Each member is null except at its own count: `dufa` with exactly one moving line, `dujing`
  // with exactly five.
  EXPECT_EQ(n["dufa"].is_null(), n["moving_count"] != 1);
  EXPECT_EQ(n["dujing"].is_null(), n["moving_count"] != 5);
  // Without a 用神 there are no roles, so the checks below would have nothing to read.
  if (!choice) {
    EXPECT_TRUE(a["yongshen"].is_null());
    EXPECT_TRUE(a["roles"].is_null());
    return;
  }
  const json& y = a["yongshen"];
  ASSERT_TRUE(y.is_object());
  // A choice by line number, 世 or 应 fixes the place and takes whatever relative stands there, so
  // there is nothing to compare.
  if (choice->by == YongShenBy::kRelative) {
    EXPECT_EQ(y["liuqin"], std::string(NameOf(choice->relative)));
  }
  const int ye = ElementNamed(y["element"]);
  const int yuan = ElementNamed(a["roles"]["yuan"]["element"]);
  const int ji = ElementNamed(a["roles"]["ji"]["element"]);
  const int chou = ElementNamed(a["roles"]["chou"]["element"]);
  const int xie = ElementNamed(a["roles"]["xie"]["element"]);
  EXPECT_TRUE(Generates(yuan, ye));
  EXPECT_TRUE(Overcomes(ji, ye));
  // With a wood 用神: 元神 water, 忌神 metal, 仇神 earth, which overcomes water and generates metal, and
  // 泄神 fire, which wood generates and which overcomes metal.
  EXPECT_TRUE(Overcomes(chou, yuan) && Generates(chou, ji));  // 生忌神而克元神者，为仇神
  EXPECT_TRUE(Generates(ye, xie) && Overcomes(xie, ji));
  if (y["source"] == "fushen") {
    // Every palace's pure hexagram holds all five relatives: a 伏神 is always found.
    EXPECT_TRUE(y["line"].is_number());
    EXPECT_TRUE(rules.Has(Variant::kEveryFeifu) || a["feifu"].size() == 1u);
  }
}

TEST(AnalysisProperties, EveryCombinationWithEveryChoice) {
  std::vector<std::optional<YongShenChoice>> choices = {std::nullopt};
  for (const char* text : {"父母", "兄弟", "子孙", "妻财", "官鬼", "1", "4", "6", "世", "应"}) {
    choices.push_back(ParseYongShen(text));
  }
  const RuleSet all = *ParseRules(
      "yehe-liangxian,judge-hidden-move,strong-scatters,moving-he-ban,sanhe-duplicate,xing,hai,"
      "moving-tomb,every-feifu,clash-away-hint");
  Chart chart;
  // Each two bits of `n` give one line's state less 1: n = 6 gives "321111". The step of 3 shares
  // no factor with the 11 choices, so all of them come round, and `n` turns from even to odd each
  // time, which alternates the two rule sets.
  for (int n = 0; n < 4096; n += 3) {
    ChartRequest request;
    for (int k = 1; k <= 6; ++k) {
      request.line_states[static_cast<std::size_t>(k)] = (n >> (2 * (k - 1)) & 3) + 1;
    }
    request.date = request.lunar_box_date = CivilFromDays(DaysFromCivil({2021, 1, 1}) + n);
    request.hour_text = std::to_string(n % 24);
    ASSERT_TRUE(MakeChartFromRequest(chart, request).made);
    const auto& choice = choices[static_cast<std::size_t>(n) % choices.size()];
    CheckChart(chart, choice, n % 2 == 0 ? RuleSet{} : all);
    // Stops at the first bad chart and names it, instead of repeating one fault over the rest of
    // the run.
    if (::testing::Test::HasFailure()) {
      FAIL() << "combination " << n;
    }
  }
}

// 「甲子→戌亥」: next(X, d) counts from the day, 0 days being 12, with the stem following.
TEST(AnalysisProperties, NextDayIsCountedFromTheDay) {
  ChartRequest request;
  request.line_states = testing::StatesOf("111111");
  request.date = request.lunar_box_date = {2024, 3, 29};  // 壬辰
  request.hour_text = "12";
  request.minute_text = "0";
  const ChartResult made = MakeChart(request);
  ASSERT_TRUE(made.chart);
  AnalysisOptions options{ParseYongShen("3"), {}};
  std::string out;
  ASSERT_TRUE(AppendChartAnalysisJson(*made.chart, options, out));
  bool seen = false;
  const json a = json::parse(out);
  for (const json& h : a["yingqi_hints"]) {
    if (h["kind"] == "值" && h["branch"] == "辰") {
      seen = true;
      EXPECT_EQ(h["next_day_offset"], 12);  // the day itself: the next 辰 day is 12 days on
      // Twelve days move the branch full circle and the stem by two, from 壬 to 甲.
      EXPECT_EQ(h["next_day_pillar"], "甲辰");
    }
  }
  EXPECT_TRUE(seen);
}

TEST(AnalysisChoices, ReadBack) {
  for (const char* text :
       {"父母", "兄弟", "子孙", "妻财", "官鬼", "1", "2", "3", "4", "5", "6", "世", "应"}) {
    const auto choice = ParseYongShen(text);
    ASSERT_TRUE(choice) << text;
    EXPECT_EQ(YongShenText(*choice), text);
  }
  // The whole text must be one choice: a trailing space, two choices together or a line outside 1
  // to 6 is refused.
  for (const char* text : {"", "0", "7", "12", "妻", "妻财 ", "世应", "用神"}) {
    EXPECT_FALSE(ParseYongShen(text)) << text;
  }
  std::set<std::string_view> names;
  for (int v = 0; v < static_cast<int>(Variant::kCount); ++v) {
    const std::string_view name = NameOf(static_cast<Variant>(v));
    // The insert fails on a repeated name, which would make reading a variant back by name
    // ambiguous.
    EXPECT_TRUE(names.insert(name).second) << name;
    EXPECT_EQ(VariantNamed(name), static_cast<Variant>(v));
  }
  std::string unknown;
  EXPECT_FALSE(ParseRules("xing,nope", &unknown));
  EXPECT_EQ(unknown, "nope");
  // A trailing comma leaves an empty item, which is not a variant name, though wholly empty text
  // is the valid empty set.
  EXPECT_FALSE(ParseRules("xing,", &unknown));
  EXPECT_EQ(ParseRules("")->Bits(), 0u);
  EXPECT_TRUE(ParseRules("hai,xing")->Has(Variant::kXing));
}

}  // namespace
}  // namespace orvane
