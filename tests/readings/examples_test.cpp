// Twelve charts worked through by hand: each fact listed must be among the readings (a name
// with a leading '-' must not). Facts not listed are left open.
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "reading_names.h"

namespace orvane {
namespace {

using testing::BranchOfName;
using testing::Names;
using testing::NamesOf;
using testing::ReadingsOf;

struct Example {
  const char* name;
  const char* lines;  // states bottom line first: 1 少阳, 2 少阴, 3 老阳, 4 老阴
  const char* month;  // 月建
  const char* day;    // the day pillar
  // "L5 旺 月建" for line 5, "L5变 化进神" for its change, "L5伏 ..." for its 伏神.
  std::vector<const char*> line_facts;
  const char* hexagram;  // labels, '-' for one that must be absent
  const char* body;      // the 卦身 branch and the lines carrying it
  std::vector<int> body_lines;
  // 羊刃 文昌 将星 华盖 谋星 劫煞 灾煞 天医 天喜
  const char* shensha;
};

// One chart a paragraph, not one field a line.
// clang-format off
const Example kExamples[] = {
    {"乾为天", "111111", "辰", "甲子",
     {"L6 旺 月破 真空 -月扶 -有气", "L4 休 日克 日冲 日破", "L1 死 日建"},
     "六冲卦", "巳", {}, "卯巳子辰戌巳午卯戌"},
    {"恒之大过", "211142", "申", "癸卯",
     {"L3 旺 月扶 日冲 暗动", "L5 月建 -日冲", "L5变 化进神 化帝旺 变逢日冲 -假空 -日冲",
      "L1 羊刃 谋星", "L4 -羊刃 -文昌 -将星 -华盖 -谋星 -劫煞 -灾煞 -天医 -天喜"},
     "卦反吟 -内卦伏吟 -外卦爻反吟", "寅", {}, "丑卯卯未丑申酉未辰"},
    {"讼之否", "232111", "戌", "丙子",
     {"L4 休 日克 日冲 日破", "L3 休 日克 日冲 日破", "L5 相 不为空 有气",
      "L2 旺 月破 -有气 -日冲", "L2变 回头生 化绝"},
     "游魂 -冲中逢合 -六合卦 -六冲卦", "卯", {}, "午申子辰戌巳午酉辰"},
    {"水风井", "211212", "申", "戊辰",
     {"L5 休 日冲 冲空 -日破 -日墓 -日扶 -暗动", "L2 相 日克 日墓 不为空",
      "L1 休 日扶 日墓"},
     "-六冲卦 -六合卦", "辰", {}, "午申子辰戌巳午未辰"},
    {"兑之随", "132112", "子", "丙午",
     {"L2 相 动不为空", "L2变 化退神 化空 假空", "L3 囚 月合 日生", "L6 囚 日合 日生"},
     "六冲卦 卦反吟", "亥", {4}, "午申午戌辰亥子亥未"},
    {"巽之涣", "213211", "子", "乙丑",
     {"L3 休 日生 日墓", "L3变 回头克 化破", "L4 囚 日冲 日破 -日扶", "L2 旺 不为空",
      "L1 华盖"},
     "六冲卦", "巳", {5}, "辰午酉丑未寅卯亥未"},
    {"观之否", "222411", "巳", "甲午",
     {"L4 相 日合 日生", "L4变 化合 回头生 旺 日建", "L5 月建 日扶 不为空"},
     "卦反吟 -冲中逢合 -六冲卦 -内卦爻反吟 -外卦爻反吟", "酉", {}, "卯巳午戌辰亥子辰丑"},
    {"离之丰", "121123", "酉", "丁亥",
     {"L6 囚 日克 日冲 动 -日破", "L6变 化泄 化墓", "L1 死 月破 日生", "L5 休 空"},
     "六冲卦", "巳", {6}, "未酉卯未丑申酉申辰"},
    {"坤之升", "244222", "午", "辛酉",
     {"L2 旺 月扶", "L2变 化冲 回头克 化绝", "L3 休 日克 日冲 动", "L3变 化冲 回头克 死 日建",
      "L4 相 不为空"},
     "内卦爻反吟 六冲卦 -卦反吟 -外卦爻反吟", "亥", {5}, "戌子酉丑未寅卯巳丑"},
    {"乾之无妄", "133111", "寅", "甲申",
     {"L2 月建 日克 日冲 动", "L2变 伏吟", "L3 死", "L3变 伏吟", "L5 囚 月破 日建"},
     "内卦伏吟 六冲卦 -外卦伏吟 -内外伏吟 -卦反吟", "巳", {}, "卯巳子辰戌巳午丑戌"},
    {"泰之乾", "111444", "卯", "庚戌",
     {"L3 死 日冲 日破 谋星", "L5 休 日克 文昌 劫煞", "L5变 回头生 化长生",
      "L2 旺 月扶 不为空 天医", "L6 羊刃", "L1 灾煞"},
     "合处逢冲 六合卦 -冲中逢合", "寅", {2}, "酉亥午戌辰亥子寅戌"},
    {"离之旅", "321121", "未", "丁巳",
     {"L1 囚", "L1变 化耗 旺", "L2 旺 月破 日生 真空 -有气", "L3 死 日冲 日破"},
     "冲中逢合 六冲卦 -合处逢冲", "巳", {6}, "未酉酉丑未寅卯午丑"},
};
// clang-format on

void PrintTo(const Example& e, std::ostream* os) { *os << e.name; }

std::vector<std::string> Words(const char* text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) {
    words.push_back(w);
  }
  return words;
}

// Every word of `facts` after the first `skip` must be in `names`; "-x" must not.
void ExpectFacts(const Names& names, const std::vector<std::string>& words, std::size_t skip) {
  for (std::size_t i = skip; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (w.starts_with('-')) {
      EXPECT_FALSE(names.contains(w.substr(1))) << w.substr(1);
    } else {
      EXPECT_TRUE(names.contains(w)) << w;
    }
  }
}

class WorkedExample : public ::testing::TestWithParam<Example> {};

TEST_P(WorkedExample, GivesEveryListedReading) {
  const Example& e = GetParam();
  const std::optional<Readings> r = ReadingsOf(e.lines, e.month, e.day);
  ASSERT_TRUE(r.has_value());
  for (const char* fact : e.line_facts) {
    const std::vector<std::string> words = Words(fact);
    SCOPED_TRACE(fact);
    const std::string& place = words[0];  // "L5", "L5变", "L5伏"
    const auto k = static_cast<std::size_t>(place[1] - '1');
    const LineReadings& line = r->lines.at(k);
    if (place.ends_with("变")) {
      ASSERT_TRUE(line.change.has_value());
      ExpectFacts(NamesOf(*line.change), words, 1);
    } else if (place.ends_with("伏")) {
      ASSERT_TRUE(line.hidden.has_value());
      ExpectFacts(NamesOf(*line.hidden), words, 1);
    } else {
      ExpectFacts(NamesOf(line.line), words, 1);
    }
  }
  Names labels;
  testing::AddNames(r->hexagram, labels);
  ExpectFacts(labels, Words(e.hexagram), 0);

  EXPECT_EQ(r->body.branch, BranchOfName(e.body));
  EXPECT_EQ(std::vector<int>(r->body.lines.begin(), r->body.lines.begin() + r->body.count),
            e.body_lines);

  const std::string_view shensha = e.shensha;
  for (std::size_t s = 0; s < r->shensha.size(); ++s) {
    EXPECT_EQ(kBranchNames.at(static_cast<std::size_t>(r->shensha[s])), shensha.substr(s * 3, 3))
        << NameOf(static_cast<ShenSha>(s));
  }
}

INSTANTIATE_TEST_SUITE_P(Readings, WorkedExample, ::testing::ValuesIn(kExamples),
                         [](const auto& info) {
                           std::string name = std::to_string(info.index + 1);
                           return name.insert(0, 1, 'E');
                         });

}  // namespace
}  // namespace orvane
