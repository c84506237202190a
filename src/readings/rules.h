// The per-branch rules the readings are made of, each a pure function of branch, stem and
// element indices: branches 1 子 .. 12 亥, stems 1 甲 .. 10 癸. A branch outside 1..12 (or a
// stem outside 1..10) gives an empty result: 0, no flags, Strength::kCount.
//
//   orvane::DayVoid(1, 1)                          // {11, 12}: 甲子's void is 戌亥
//   orvane::MonthStrength(1, 3)                    // kXiang: a 寅 line in a 子 month
//   orvane::ChangeFlags(3, 4, 1, {11, 12}).Has(orvane::Change::kAdvance)  // 寅 to 卯: 化进神
#pragma once

#include <array>

#include "readings/readings.h"

namespace orvane {

// The element (tables/symbols.h) of a branch: 子 水, 丑 土, 寅 木 ...
int BranchElement(int branch) noexcept;

constexpr bool BranchesClash(int a, int b) noexcept {
  return a >= 1 && a <= 12 && b >= 1 && b <= 12 && (a - b + 12) % 12 == 6;
}
constexpr bool BranchesCombine(int a, int b) noexcept {
  return a >= 1 && a <= 12 && b >= 1 && b <= 12 && (a + b) % 12 == 3;
}

// The two void branches (旬空) of the pillar with stem `stem` and branch `branch`, of the same
// parity; {0, 0} for any other pair.
std::array<int, 2> DayVoid(int stem, int branch) noexcept;

// The stages of the twelve that the rules use, of an element (水 and 土 share theirs):
// 长生, 帝旺, 墓 and 绝 as branches.
struct Stages {
  int birth = 0;
  int peak = 0;
  int grave = 0;
  int cut_off = 0;
};
Stages StagesOf(int element) noexcept;

Strength MonthStrength(int month_branch, int branch) noexcept;
Flags<MonthRelation> MonthRelations(int month_branch, int branch) noexcept;
// The day relations of a branch; kChangedClashed is never among them (a changed line's 日冲
// is renamed by the caller).
Flags<DayRelation> DayRelations(int day_branch, int branch) noexcept;

// The flags of a moving line `from` that changes into `to`, under 月建 `month_branch` and the
// day void `day_void`.
Flags<Change> ChangeFlags(int from, int to, int month_branch, std::array<int, 2> day_void) noexcept;

// The branch of a 神煞 for the day pillar and the month branch; 0 when an index is out of range.
int ShenShaBranch(ShenSha s, int day_stem, int day_branch, int month_branch) noexcept;

// The 卦身 branch of a hexagram whose 世 is line `world_line` (1..6), yang or not: counted one
// branch a line from 子 (yang) or 午 (yin), not by the 纳甲 sequence.
int BodyBranch(int world_line, bool world_yang) noexcept;

}  // namespace orvane
