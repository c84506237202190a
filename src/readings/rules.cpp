#include "readings/rules.h"

#include <cstddef>

#include "tables/symbols.h"

namespace orvane {
namespace {

constexpr bool IsBranch(int b) noexcept { return b >= 1 && b <= 12; }
constexpr bool IsStem(int s) noexcept { return s >= 1 && s <= 10; }

// Any integer onto 1..12.
constexpr int Wrap(int x) noexcept { return ((x - 1) % 12 + 12) % 12 + 1; }

constexpr std::array<int, 13> kBranchElement = {
    0, kWater, kEarth, kWood, kWood, kEarth, kFire, kFire, kEarth, kMetal, kMetal, kEarth, kWater};

// Elements in the order of generation (木 火 土 金 水 = 0..4), where each generates the next and
// overcomes the one after it. Indexed by Element.
constexpr std::array<int, 6> kGenerationPlace = {0, 4, 1, 0, 3, 2};

// How element `y` stands to element `x`, both Element values.
enum class Relation { kSame, kGenerates, kOvercomes, kOvercomeBy, kGeneratedBy };
constexpr Relation RelationFrom(int x, int y) noexcept {
  const int step = (kGenerationPlace[static_cast<std::size_t>(y)] -
                    kGenerationPlace[static_cast<std::size_t>(x)] + 5) %
                   5;
  return static_cast<Relation>(step);
}

// The stage 长生 of each element: 木 亥, 火 寅, 金 巳; 水 and 土 申 (水土同宫).
constexpr std::array<int, 6> kBirthBranch = {0, 9, 3, 12, 6, 9};

// 进神 pairs (from, to): each 四生 branch to the next, each earth branch to the next earth one.
constexpr int kAdvancePairs[8][2] = {{12, 1}, {3, 4}, {6, 7},  {9, 10},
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
constexpr std::array<int, 11> kProsperity = {0, 3, 4, 6, 7, 6, 7, 9, 10, 12, 1};

// The first branch of a branch's 三合 group: 申 (申子辰), 寅 (寅午戌), 亥 (亥卯未), 巳 (巳酉丑).
constexpr int TripleBase(int branch) noexcept {
  constexpr std::array<int, 4> kBase = {12, 9, 6, 3};  // by branch mod 4
  return kBase[static_cast<std::size_t>(branch % 4)];
}

}  // namespace

int BranchElement(int branch) noexcept {
  return IsBranch(branch) ? kBranchElement[static_cast<std::size_t>(branch)] : 0;
}

std::array<int, 2> DayVoid(int stem, int branch) noexcept {
  if (!IsStem(stem) || !IsBranch(branch) || stem % 2 != branch % 2) {
    return {0, 0};
  }
  const int first = (branch - stem + 10) % 12 + 1;
  return {first, Wrap(first + 1)};
}

Stages StagesOf(int element) noexcept {
  if (element < 1 || element > 5) {
    return {};
  }
  const int start = kBirthBranch[static_cast<std::size_t>(element)];
  return {start, Wrap(start + 4), Wrap(start + 8), Wrap(start + 9)};
}

Strength MonthStrength(int month_branch, int branch) noexcept {
  if (!IsBranch(month_branch) || !IsBranch(branch)) {
    return Strength::kCount;
  }
  switch (RelationFrom(BranchElement(month_branch), BranchElement(branch))) {
    case Relation::kSame:
      return Strength::kWang;
    case Relation::kGenerates:
      return Strength::kXiang;
    case Relation::kGeneratedBy:
      return Strength::kXiu;
    case Relation::kOvercomeBy:
      return Strength::kQiu;
    case Relation::kOvercomes:
      return Strength::kSi;
  }
  return Strength::kCount;
}

Flags<MonthRelation> MonthRelations(int m, int b) noexcept {
  Flags<MonthRelation> f;
  if (!IsBranch(m) || !IsBranch(b)) {
    return f;
  }
  const Relation r = RelationFrom(BranchElement(m), BranchElement(b));
  const bool clash = BranchesClash(m, b);
  f.Set(MonthRelation::kBuild, b == m);
  f.Set(MonthRelation::kAid, r == Relation::kSame && b != m && !clash);
  f.Set(MonthRelation::kGenerates, r == Relation::kGenerates);
  f.Set(MonthRelation::kOvercomes, r == Relation::kOvercomes);
  f.Set(MonthRelation::kCombines, BranchesCombine(m, b));
  f.Set(MonthRelation::kBreaks, clash);
  return f;
}

Flags<DayRelation> DayRelations(int d, int b) noexcept {
  Flags<DayRelation> f;
  if (!IsBranch(d) || !IsBranch(b)) {
    return f;
  }
  const Relation r = RelationFrom(BranchElement(d), BranchElement(b));
  const bool clash = BranchesClash(d, b);
  const Stages stages = StagesOf(BranchElement(b));
  f.Set(DayRelation::kBuild, b == d);
  f.Set(DayRelation::kAid, r == Relation::kSame && b != d && !clash);
  f.Set(DayRelation::kGenerates, r == Relation::kGenerates);
  f.Set(DayRelation::kOvercomes, r == Relation::kOvercomes);
  f.Set(DayRelation::kCombines, BranchesCombine(d, b));
  f.Set(DayRelation::kClash, clash);
  // A clash takes precedence over the grave: a 戌 line on a 辰 day is clashed, not buried.
  f.Set(DayRelation::kGrave, d == stages.grave && b != d && !clash);
  f.Set(DayRelation::kBirth, d == stages.birth);
  f.Set(DayRelation::kPeak, d == stages.peak);
  f.Set(DayRelation::kCutOff, d == stages.cut_off);
  return f;
}

Flags<Change> ChangeFlags(int a, int c, int month_branch, std::array<int, 2> day_void) noexcept {
  Flags<Change> f;
  if (!IsBranch(a) || !IsBranch(c)) {
    return f;
  }
  const Relation r = RelationFrom(BranchElement(a), BranchElement(c));
  const bool still = c == a;
  const bool advance = Advances(a, c);
  const bool retreat = Advances(c, a);
  const bool clash = BranchesClash(a, c);
  f.Set(Change::kFuYin, still);
  f.Set(Change::kAdvance, advance);
  f.Set(Change::kRetreat, retreat);
  f.Set(Change::kClash, clash);
  f.Set(Change::kCombine, BranchesCombine(a, c));
  f.Set(Change::kBackGenerates, r == Relation::kGeneratedBy);
  f.Set(Change::kBackOvercomes, r == Relation::kOvercomeBy);
  f.Set(Change::kDrains, r == Relation::kGenerates);
  f.Set(Change::kSpends, r == Relation::kOvercomes);
  f.Set(Change::kSame, r == Relation::kSame && !still && !advance && !retreat && !clash);
  const Stages stages = StagesOf(BranchElement(a));
  f.Set(Change::kBirth, c == stages.birth);
  f.Set(Change::kPeak, c == stages.peak && !still);
  f.Set(Change::kGrave, c == stages.grave && !still);
  f.Set(Change::kCutOff, c == stages.cut_off);
  f.Set(Change::kVoid, c == day_void[0] || c == day_void[1]);
  f.Set(Change::kBreak, BranchesClash(c, month_branch));
  return f;
}

int ShenShaBranch(ShenSha s, int day_stem, int day_branch, int month_branch) noexcept {
  if (!IsStem(day_stem) || !IsBranch(day_branch) || !IsBranch(month_branch)) {
    return 0;
  }
  const int prosperity = kProsperity[static_cast<std::size_t>(day_stem)];
  const int base = TripleBase(day_branch);
  switch (s) {
    case ShenSha::kYangRen:
      return Wrap(prosperity + 1);
    case ShenSha::kWenChang:
      return Wrap(prosperity + 3);
    case ShenSha::kJiangXing:
      return Wrap(base + 4);
    case ShenSha::kHuaGai:
      return Wrap(base + 8);
    case ShenSha::kMouXing:
      return Wrap(base + 2);
    case ShenSha::kJieSha:
      return Wrap(base + 9);
    case ShenSha::kZaiSha:
      return Wrap(base + 10);
    case ShenSha::kTianYi:
      return Wrap(month_branch - 1);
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

int BodyBranch(int world_line, bool world_yang) noexcept {
  if (world_line < 1 || world_line > 6) {
    return 0;
  }
  return Wrap((world_yang ? 1 : 7) + world_line - 1);
}

}  // namespace orvane
