// Facts about the readings over every hexagram and every set of moving lines, which a fault
// in a rule or in reading the tables would break.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>

#include "reading_names.h"
#include "readings/rules.h"
#include "tables/hexagrams.h"

namespace orvane {
namespace {

using testing::BranchOfName;

// The line states of hexagram `code` (bit k-1 yang for line k) with the lines of `moving`
// moving.
LineStates StatesOfCode(unsigned code, unsigned moving) {
  LineStates s{};
  for (int k = 1; k <= 6; ++k) {
    const bool yang = (code >> (k - 1) & 1u) != 0;
    const bool moves = (moving >> (k - 1) & 1u) != 0;
    s[static_cast<std::size_t>(k)] =
        moves ? (yang ? kOldYang : kOldYin) : (yang ? kYoungYang : kYoungYin);
  }
  return s;
}

std::string DigitsOf(const LineStates& s) {
  std::string digits;
  for (int k = 1; k <= 6; ++k) {
    digits += static_cast<char>('0' + s[static_cast<std::size_t>(k)]);
  }
  return digits;
}

std::optional<ReadingsInput> InputOfCode(unsigned code, unsigned moving) {
  return testing::InputOf(DigitsOf(StatesOfCode(code, moving)), 1, {1, 1});
}

Readings ReadingsOfCode(unsigned code, unsigned moving) {
  const auto input = InputOfCode(code, moving);
  EXPECT_TRUE(input.has_value());
  const auto r = ComputeReadings(*input);
  EXPECT_TRUE(r.has_value());
  return *r;
}

TEST(HexagramLabels, MatchTheCaptionsAndTheirCounts) {
  std::map<std::string, int> counts;
  for (int row = 0; row < kHexagramRows; ++row) {
    const HexagramRow& h = *HexagramRowAt(row);
    const Readings r = ReadingsOfCode(h.code, 0);
    std::string labels;
    for (const HexagramLabel l : {HexagramLabel::kSixClash, HexagramLabel::kSixCombine,
                                  HexagramLabel::kWandering, HexagramLabel::kReturning}) {
      if (r.hexagram.Has(l)) {
        labels += NameOf(l);
        ++counts[std::string(NameOf(l))];
      }
    }
    // The caption's note in brackets names the same one: （六冲） for 六冲卦, （游魂） for 游魂.
    std::string note;
    if (const auto open = h.caption.find("（"); open != std::string_view::npos) {
      note = h.caption.substr(open + 3, h.caption.size() - open - 6);
    }
    if (note == "六冲" || note == "六合") {
      note += "卦";
    }
    EXPECT_EQ(labels, note) << h.caption;
    EXPECT_EQ(r.hexagram.Bits() >> 4, 0u) << "no label of a change without a moving line";
  }
  EXPECT_EQ(counts["六冲卦"], 10);
  EXPECT_EQ(counts["六合卦"], 8);
  EXPECT_EQ(counts["游魂"], 8);
  EXPECT_EQ(counts["归魂"], 8);
}

TEST(Body, ThirtyThreeHexagramsCarryNoBodyLine) {
  int absent = 0;
  for (int row = 0; row < kHexagramRows; ++row) {
    absent += ReadingsOfCode(HexagramRowAt(row)->code, 0).body.count == 0 ? 1 : 0;
  }
  EXPECT_EQ(absent, 33);
}

TEST(Body, CountsOneBranchALineNotTheNajiaSequence) {
  struct Case {
    const char* lines;
    const char* branch;
    std::vector<int> carried_by;
  };
  const Case cases[] = {
      {"111111", "巳", {}},      // 乾为天: 世6 yang
      {"222111", "申", {5}},     // 天地否: 世3 yin
      {"101000", "酉", {6}},     // 地火明夷: 世4 yin
      {"110000", "丑", {3, 4}},  // 地泽临: 世2 yang, two lines carry it
      {"101101", "巳", {6}},     // 离为火: the 世 itself
  };
  for (const Case& c : cases) {
    std::string digits = c.lines;
    for (char& ch : digits) {
      ch = ch == '0' ? '2' : ch;
    }
    const auto r = testing::ReadingsOf(digits, "子", "甲子");
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->body.branch, BranchOfName(c.branch)) << c.lines;
    EXPECT_EQ(std::vector<int>(r->body.lines.begin(), r->body.lines.begin() + r->body.count),
              c.carried_by)
        << c.lines;
  }
}

// Every moving line of every hexagram with every set of moving lines: what it changes into.
struct Transitions {
  std::set<std::pair<int, int>> pairs;
  std::map<Change, std::set<std::pair<int, int>>> by_flag;
  bool branch_group_once = true;   // at most one of 伏吟, 进, 退, 冲, 合
  bool element_group_once = true;  // exactly one of 回头生 .. 化比, unless the elements agree

  std::set<std::pair<int, int>> Of(Change c) const {
    const auto at = by_flag.find(c);
    return at == by_flag.end() ? std::set<std::pair<int, int>>{} : at->second;
  }
};

Transitions EnumerateTransitions() {
  Transitions t;
  for (unsigned code = 0; code < 64; ++code) {
    for (unsigned moving = 1; moving < 64; ++moving) {
      const auto input = InputOfCode(code, moving);
      const auto r = ComputeReadings(*input);
      for (std::size_t i = 0; i < 6; ++i) {
        if (!r->lines[i].change) {
          continue;
        }
        const Flags<Change> f = r->lines[i].change->flags;
        const std::pair pair{input->lines[i].branch, input->lines[i].changed_branch};
        t.pairs.insert(pair);
        ForEachFlag(f, [&](Change c) { t.by_flag[c].insert(pair); });
        const uint32_t branch_group = f.Bits() & 0x1Fu;
        const uint32_t element_group = f.Bits() >> 5 & 0x1Fu;
        t.branch_group_once &= (branch_group & (branch_group - 1)) == 0;
        const bool same = BranchElement(pair.first) == BranchElement(pair.second);
        t.element_group_once &=
            same ? element_group == 0 || element_group == (1u << 4)
                 : element_group != 0 && (element_group & (element_group - 1)) == 0;
      }
    }
  }
  return t;
}

std::set<std::pair<int, int>> PairsOf(std::initializer_list<const char*> texts) {
  std::set<std::pair<int, int>> pairs;
  for (const char* t : texts) {
    const std::string_view s = t;  // "寅卯": from 寅 to 卯
    pairs.emplace(BranchOfName(s.substr(0, 3)), BranchOfName(s.substr(3, 3)));
  }
  return pairs;
}

TEST(Changes, OnlyThePairsNajiaCanGiveOccur) {
  const Transitions t = EnumerateTransitions();
  EXPECT_EQ(t.pairs.size(), 120u);
  EXPECT_TRUE(t.branch_group_once);
  EXPECT_TRUE(t.element_group_once);
  EXPECT_FALSE(t.by_flag.contains(Change::kSame))
      << "every same-element change is 进, 退, 冲 or 伏吟";
  EXPECT_EQ(t.Of(Change::kAdvance), PairsOf({"寅卯", "申酉", "丑辰", "未戌"}));
  EXPECT_EQ(t.Of(Change::kRetreat), PairsOf({"卯寅", "酉申", "辰丑", "戌未"}));
  EXPECT_EQ(t.Of(Change::kFuYin), PairsOf({"寅寅", "辰辰", "申申", "戌戌"}));
  EXPECT_EQ(t.Of(Change::kClash), PairsOf({"巳亥", "亥巳", "卯酉", "酉卯"}));
  for (const char* never : {"寅申", "申寅"}) {
    EXPECT_FALSE(t.Of(Change::kCutOff).contains(*PairsOf({never}).begin())) << never;
  }
  EXPECT_EQ(t.Of(Change::kCombine).size(), 12u) << "each of the six 合 pairs, both ways";
}

// 伏吟 comes only from a trigram changing between 乾 and 震, 化冲 only between 坤 and 巽; and
// then every moving line of that trigram shows it.
TEST(Changes, StillAndClashingLinesComeOnlyFromTheirTrigramPairs) {
  for (unsigned code = 0; code < 64; ++code) {
    for (unsigned moving = 1; moving < 64; ++moving) {
      const Readings r = ReadingsOfCode(code, moving);
      for (std::size_t half = 0; half < 2; ++half) {
        const bool fu_yin =
            r.hexagram.Has(HexagramLabel::kBothFuYin) ||
            r.hexagram.Has(half == 0 ? HexagramLabel::kInnerFuYin : HexagramLabel::kOuterFuYin);
        const bool fan_yin = r.hexagram.Has(half == 0 ? HexagramLabel::kInnerLineFanYin
                                                      : HexagramLabel::kOuterLineFanYin);
        for (std::size_t i = 3 * half; i < 3 * half + 3; ++i) {
          if (!r.lines[i].change) {
            continue;
          }
          EXPECT_EQ(r.lines[i].change->flags.Has(Change::kFuYin), fu_yin) << code << " " << moving;
          EXPECT_EQ(r.lines[i].change->flags.Has(Change::kClash), fan_yin) << code << " " << moving;
        }
      }
    }
  }
}

TEST(DayVoid, NeverHoldsTheDayAndIsClashedTwiceATen) {
  int clashed = 0;
  for (int n = 0; n < 60; ++n) {
    const int stem = n % 10 + 1;
    const int branch = n % 12 + 1;
    const auto v = DayVoid(stem, branch);
    EXPECT_NE(v[0], branch);
    EXPECT_NE(v[1], branch);
    clashed += BranchesClash(v[0], branch) || BranchesClash(v[1], branch) ? 1 : 0;
  }
  EXPECT_EQ(clashed, 12);
  EXPECT_EQ(DayVoid(1, 1), (std::array{11, 12}));  // 甲子: 戌亥
  EXPECT_EQ(DayVoid(3, 1), (std::array{9, 10}));   // 丙子: 申酉
  EXPECT_EQ(DayVoid(10, 12), (std::array{1, 2}));  // 癸亥: 子丑
  EXPECT_EQ(DayVoid(1, 2), (std::array{0, 0}));    // 甲丑 is no pillar
}

// The only branches that are 旺 and yet broken by the month are the four earth clashes; they
// have no 有气.
TEST(Strength, ProsperousYetBrokenOnlyForEarthClashes) {
  std::set<std::pair<int, int>> found;
  for (int m = 1; m <= 12; ++m) {
    for (int b = 1; b <= 12; ++b) {
      if (MonthStrength(m, b) == Strength::kWang &&
          MonthRelations(m, b).Has(MonthRelation::kBreaks)) {
        found.emplace(m, b);
      }
    }
  }
  EXPECT_EQ(found, PairsOf({"辰戌", "戌辰", "丑未", "未丑"}));
  // 子 month: 水 旺, 木 相, 金 休, 土 囚, 火 死.
  EXPECT_EQ(MonthStrength(1, 1), Strength::kWang);
  EXPECT_EQ(MonthStrength(1, 3), Strength::kXiang);
  EXPECT_EQ(MonthStrength(1, 10), Strength::kXiu);
  EXPECT_EQ(MonthStrength(1, 5), Strength::kQiu);
  EXPECT_EQ(MonthStrength(1, 7), Strength::kSi);
}

TEST(Rules, OutOfRangeIndicesGiveNothing) {
  for (const int bad : {0, 13, -1, 1 << 30}) {
    EXPECT_EQ(MonthStrength(bad, 1), Strength::kCount);
    EXPECT_TRUE(MonthRelations(1, bad).Empty());
    EXPECT_TRUE(DayRelations(bad, 1).Empty());
    EXPECT_TRUE(ChangeFlags(bad, 1, 1, {11, 12}).Empty());
    EXPECT_EQ(ShenShaBranch(ShenSha::kYangRen, bad, 1, 1), 0);
    EXPECT_EQ(BodyBranch(bad, true), 0);
    EXPECT_EQ(BranchElement(bad), 0);
  }
  EXPECT_EQ(NameOf(Strength::kCount), "");
  EXPECT_EQ(NameOf(DayClash::kNone), "");
}

}  // namespace
}  // namespace orvane
