// The per-branch rules the readings are made of, each a pure function of branch, stem and
// element indices: branches 1 子 .. 12 亥, stems 1 甲 .. 10 癸. A branch outside 1..12 (or a
// stem outside 1..10) gives an empty result: 0, no flags, Strength::kCount.
//
//   orvane::DayVoid(1, 1)                          // {11, 12}: 甲子's void is 戌亥
//   orvane::MonthStrength(1, 3)                    // kXiang: a 寅 line in a 子 month
//   orvane::ChangeFlags(3, 4, 1, {11, 12}).Has(orvane::Change::kAdvance)  // 寅 to 卯: 化进神
#pragma once

#include <array>
#include <cstddef>

#include "readings/readings.h"
#include "tables/symbols.h"

namespace orvane {

// The element (tables/symbols.h) of a branch: 子 水, 丑 土, 寅 木 ...
constexpr int BranchElement(int branch) noexcept;

constexpr bool BranchesClash(int a, int b) noexcept {
  return a >= 1 && a <= 12 && b >= 1 && b <= 12 && (a - b + 12) % 12 == 6;
}
constexpr bool BranchesCombine(int a, int b) noexcept {
  return a >= 1 && a <= 12 && b >= 1 && b <= 12 && (a + b) % 12 == 3;
}

// The two void branches (旬空) of the pillar with stem `stem` and branch `branch`, of the same
// parity; {0, 0} for any other pair.
constexpr std::array<int, 2> DayVoid(int stem, int branch) noexcept;

// The stages of the twelve that the rules use, of an element (水 and 土 share theirs):
// 长生, 帝旺, 墓 and 绝 as branches.
struct Stages {
  int birth = 0;
  int peak = 0;
  int grave = 0;
  int cut_off = 0;
};
constexpr Stages StagesOf(int element) noexcept;

constexpr Strength MonthStrength(int month_branch, int branch) noexcept;
constexpr Flags<MonthRelation> MonthRelations(int month_branch, int branch) noexcept;
// The day relations of a branch; kChangedClashed is never among them (a changed line's 日冲
// is renamed by the caller).
constexpr Flags<DayRelation> DayRelations(int day_branch, int branch) noexcept;

// The flags of a moving line `from` that changes into `to`, under 月建 `month_branch` and the
// day void `day_void`.
constexpr Flags<Change> ChangeFlags(int from, int to, int month_branch,
                                    std::array<int, 2> day_void) noexcept;

// The branch of a 神煞 for the day pillar and the month branch; 0 when an index is out of range.
constexpr int ShenShaBranch(ShenSha s, int day_stem, int day_branch, int month_branch) noexcept;

// The 卦身 branch of a hexagram whose 世 is line `world_line` (1..6), yang or not: counted one
// branch a line from 子 (yang) or 午 (yin), not by the 纳甲 sequence.
constexpr int BodyBranch(int world_line, bool world_yang) noexcept;

// The definitions, in the header so that the readings inline them.
namespace rules_detail {

constexpr bool IsBranch(int b) noexcept { return b >= 1 && b <= 12; }
constexpr bool IsStem(int s) noexcept { return s >= 1 && s <= 10; }

// Any integer onto 1..12.
constexpr int Wrap(int x) noexcept { return ((x - 1) % 12 + 12) % 12 + 1; }

inline constexpr std::array<int, 13> kBranchElement = {
    0, kWater, kEarth, kWood, kWood, kEarth, kFire, kFire, kEarth, kMetal, kMetal, kEarth, kWater};

// Elements in the order of generation (木 火 土 金 水 = 0..4), where each generates the next and
// overcomes the one after it. Indexed by Element.
inline constexpr std::array<int, 6> kGenerationPlace = {0, 4, 1, 0, 3, 2};

// How element `y` stands to element `x`, both Element values.
enum class Relation { kSame, kGenerates, kOvercomes, kOvercomeBy, kGeneratedBy };
constexpr Relation RelationFrom(int x, int y) noexcept {
  const int step = (kGenerationPlace[static_cast<std::size_t>(y)] -
                    kGenerationPlace[static_cast<std::size_t>(x)] + 5) %
                   5;
  return static_cast<Relation>(step);
}

// The stage 长生 of each element: 木 亥, 火 寅, 金 巳; 水 and 土 申 (水土同宫).
inline constexpr std::array<int, 6> kBirthBranch = {0, 9, 3, 12, 6, 9};

// 进神 pairs (from, to): each 四生 branch to the next, each earth branch to the next earth one.
inline constexpr int kAdvancePairs[8][2] = {{12, 1}, {3, 4}, {6, 7},  {9, 10},
                                            {2, 5},  {5, 8}, {8, 11}, {11, 2}};
constexpr bool Advances(int from, int to) noexcept {
  for (const auto& pair : kAdvancePairs) {
    if (pair[0] == from && pair[1] == to) {
      return true;
    }
  }
  return false;
}

// 禄 of each day stem: 甲 寅, 乙 卯, 丙 戊 巳, 丁 己 午, 庚 申, 辛 酉, 壬 亥, 癸 子.
inline constexpr std::array<int, 11> kProsperity = {0, 3, 4, 6, 7, 6, 7, 9, 10, 12, 1};

// The first branch of a branch's 三合 group: 申 (申子辰), 寅 (寅午戌), 亥 (亥卯未), 巳 (巳酉丑).
constexpr int TripleBase(int branch) noexcept {
  constexpr std::array<int, 4> kBase = {12, 9, 6, 3};  // by branch mod 4
  return kBase[static_cast<std::size_t>(branch % 4)];
}

}  // namespace rules_detail

constexpr int BranchElement(int branch) noexcept {
  return rules_detail::IsBranch(branch)
             ? rules_detail::kBranchElement[static_cast<std::size_t>(branch)]
             : 0;
}

constexpr std::array<int, 2> DayVoid(int stem, int branch) noexcept {
  if (!rules_detail::IsStem(stem) || !rules_detail::IsBranch(branch) || stem % 2 != branch % 2) {
    return {0, 0};
  }
  const int first = (branch - stem + 10) % 12 + 1;
  return {first, rules_detail::Wrap(first + 1)};
}

constexpr Stages StagesOf(int element) noexcept {
  if (element < 1 || element > 5) {
    return {};
  }
  const int start = rules_detail::kBirthBranch[static_cast<std::size_t>(element)];
  return {start, rules_detail::Wrap(start + 4), rules_detail::Wrap(start + 8),
          rules_detail::Wrap(start + 9)};
}

constexpr Strength MonthStrength(int month_branch, int branch) noexcept {
  if (!rules_detail::IsBranch(month_branch) || !rules_detail::IsBranch(branch)) {
    return Strength::kCount;
  }
  switch (rules_detail::RelationFrom(BranchElement(month_branch), BranchElement(branch))) {
    case rules_detail::Relation::kSame:
      return Strength::kWang;
    case rules_detail::Relation::kGenerates:
      return Strength::kXiang;
    case rules_detail::Relation::kGeneratedBy:
      return Strength::kXiu;
    case rules_detail::Relation::kOvercomeBy:
      return Strength::kQiu;
    case rules_detail::Relation::kOvercomes:
      return Strength::kSi;
  }
  return Strength::kCount;
}

constexpr Flags<MonthRelation> MonthRelations(int m, int b) noexcept {
  Flags<MonthRelation> f;
  if (!rules_detail::IsBranch(m) || !rules_detail::IsBranch(b)) {
    return f;
  }
  const rules_detail::Relation r = rules_detail::RelationFrom(BranchElement(m), BranchElement(b));
  const bool clash = BranchesClash(m, b);
  f.Set(MonthRelation::kBuild, b == m);
  f.Set(MonthRelation::kAid, r == rules_detail::Relation::kSame && b != m && !clash);
  f.Set(MonthRelation::kGenerates, r == rules_detail::Relation::kGenerates);
  f.Set(MonthRelation::kOvercomes, r == rules_detail::Relation::kOvercomes);
  f.Set(MonthRelation::kCombines, BranchesCombine(m, b));
  f.Set(MonthRelation::kBreaks, clash);
  return f;
}

constexpr Flags<DayRelation> DayRelations(int d, int b) noexcept {
  Flags<DayRelation> f;
  if (!rules_detail::IsBranch(d) || !rules_detail::IsBranch(b)) {
    return f;
  }
  const rules_detail::Relation r = rules_detail::RelationFrom(BranchElement(d), BranchElement(b));
  const bool clash = BranchesClash(d, b);
  const Stages stages = StagesOf(BranchElement(b));
  f.Set(DayRelation::kBuild, b == d);
  f.Set(DayRelation::kAid, r == rules_detail::Relation::kSame && b != d && !clash);
  f.Set(DayRelation::kGenerates, r == rules_detail::Relation::kGenerates);
  f.Set(DayRelation::kOvercomes, r == rules_detail::Relation::kOvercomes);
  f.Set(DayRelation::kCombines, BranchesCombine(d, b));
  f.Set(DayRelation::kClash, clash);
  // A clash takes precedence over the grave: a 戌 line on a 辰 day is clashed, not buried.
  f.Set(DayRelation::kGrave, d == stages.grave && b != d && !clash);
  f.Set(DayRelation::kBirth, d == stages.birth);
  f.Set(DayRelation::kPeak, d == stages.peak);
  f.Set(DayRelation::kCutOff, d == stages.cut_off);
  return f;
}

constexpr Flags<Change> ChangeFlags(int a, int c, int month_branch,
                                    std::array<int, 2> day_void) noexcept {
  Flags<Change> f;
  if (!rules_detail::IsBranch(a) || !rules_detail::IsBranch(c)) {
    return f;
  }
  const rules_detail::Relation r = rules_detail::RelationFrom(BranchElement(a), BranchElement(c));
  const bool still = c == a;
  const bool advance = rules_detail::Advances(a, c);
  const bool retreat = rules_detail::Advances(c, a);
  const bool clash = BranchesClash(a, c);
  f.Set(Change::kFuYin, still);
  f.Set(Change::kAdvance, advance);
  f.Set(Change::kRetreat, retreat);
  f.Set(Change::kClash, clash);
  f.Set(Change::kCombine, BranchesCombine(a, c));
  f.Set(Change::kBackGenerates, r == rules_detail::Relation::kGeneratedBy);
  f.Set(Change::kBackOvercomes, r == rules_detail::Relation::kOvercomeBy);
  f.Set(Change::kDrains, r == rules_detail::Relation::kGenerates);
  f.Set(Change::kSpends, r == rules_detail::Relation::kOvercomes);
  f.Set(Change::kSame,
        r == rules_detail::Relation::kSame && !still && !advance && !retreat && !clash);
  const Stages stages = StagesOf(BranchElement(a));
  f.Set(Change::kBirth, c == stages.birth);
  f.Set(Change::kPeak, c == stages.peak && !still);
  f.Set(Change::kGrave, c == stages.grave && !still);
  f.Set(Change::kCutOff, c == stages.cut_off);
  f.Set(Change::kVoid, c == day_void[0] || c == day_void[1]);
  f.Set(Change::kBreak, BranchesClash(c, month_branch));
  return f;
}

constexpr int ShenShaBranch(ShenSha s, int day_stem, int day_branch, int month_branch) noexcept {
  if (!rules_detail::IsStem(day_stem) || !rules_detail::IsBranch(day_branch) ||
      !rules_detail::IsBranch(month_branch)) {
    return 0;
  }
  const int prosperity = rules_detail::kProsperity[static_cast<std::size_t>(day_stem)];
  const int base = rules_detail::TripleBase(day_branch);
  switch (s) {
    case ShenSha::kYangRen:
      return rules_detail::Wrap(prosperity + 1);
    case ShenSha::kWenChang:
      return rules_detail::Wrap(prosperity + 3);
    case ShenSha::kJiangXing:
      return rules_detail::Wrap(base + 4);
    case ShenSha::kHuaGai:
      return rules_detail::Wrap(base + 8);
    case ShenSha::kMouXing:
      return rules_detail::Wrap(base + 2);
    case ShenSha::kJieSha:
      return rules_detail::Wrap(base + 9);
    case ShenSha::kZaiSha:
      return rules_detail::Wrap(base + 10);
    case ShenSha::kTianYi:
      return rules_detail::Wrap(month_branch - 1);
    case ShenSha::kTianXi: {
      // By the month's season: spring (寅卯辰) 戌, summer 丑, autumn 辰, winter (亥子丑) 未.
      constexpr std::array<int, 4> kBySeason = {11, 2, 5, 8};
      return kBySeason[static_cast<std::size_t>((month_branch + 9) % 12 / 3)];
    }
    case ShenSha::kCount:
      break;
  }
  return 0;
}

constexpr int BodyBranch(int world_line, bool world_yang) noexcept {
  if (world_line < 1 || world_line > 6) {
    return 0;
  }
  return rules_detail::Wrap((world_yang ? 1 : 7) + world_line - 1);
}

}  // namespace orvane
