/*
 * Checks the symbol lookups by fixed cases and by rules that rebuild the expected answers: void
 * pairs over the whole cycle of 60, relatives over all pairs of the five elements. The last test
 * fixes the display widths that column alignment rests on.
 */
#include "tables/symbols.h"

#include <gtest/gtest.h>

#include "text/gbk_width.h"

namespace orvane {
namespace {

TEST(VoidPairs, PositionByStemAndBranch) {
  struct Case {
    int stem, branch, position;
    std::string_view pair;
  };
  // The positions follow branch - stem + 1, with 12 added when that is below 1: stem 3 and branch
  // 1 give -1, hence 11. Stem 0 reaches position 13, so the table needs an entry there.
  const Case cases[] = {
      {1, 1, 1, "戌亥"},   {3, 1, 11, "申酉"},  {9, 1, 5, "寅卯"}, {10, 12, 3, "子丑"},
      {10, 10, 1, "戌亥"}, {0, 12, 13, "戌亥"}, {0, 8, 9, "午未"},
  };
  for (const Case& c : cases) {
    const int position = VoidPairPosition(c.stem, c.branch);
    EXPECT_EQ(position, c.position) << c.stem << "," << c.branch;
    EXPECT_EQ(kVoidPairs[static_cast<std::size_t>(position)], c.pair);
  }
}

TEST(VoidPairs, EveryPillarOfTheCycleFindsItsDecade) {
  // Pillar n (0..59) lies in decade n / 10, whose void pair follows the decade's last branch.
  constexpr std::string_view kDecadeVoids[] = {"戌亥", "申酉", "午未", "辰巳", "寅卯", "子丑"};
  for (int n = 0; n < 60; ++n) {
    const int stem = n % 10 + 1;
    const int branch = n % 12 + 1;
    EXPECT_EQ(kVoidPairs[static_cast<std::size_t>(VoidPairPosition(stem, branch))],
              kDecadeVoids[n / 10])
        << n;
  }
}

TEST(RelativeIndex, TableAndDigitTexts) {
  // Palace element first, line element second: earth (5) generates metal (4), so the line is 父母,
  // index 1. Texts outside "1" to "5" give 0.
  EXPECT_EQ(RelativeIndex("4", "5"), 1);
  EXPECT_EQ(RelativeIndex("5", "1"), 4);
  EXPECT_EQ(RelativeIndex("1", "6"), 0);
  EXPECT_EQ(RelativeIndex("0", "3"), 0);
  EXPECT_EQ(RelativeIndex("", "3"), 0);
  EXPECT_EQ(RelativeIndex("x", "3"), 0);
  // Same element 兄弟; generating 父母; generated 子孙; overcome 妻财; overcoming 官鬼.
  const int generates[6] = {0, kWood, kEarth, kFire, kWater, kMetal};
  const int overcomes[6] = {0, kFire, kMetal, kEarth, kWood, kWater};
  for (int p = 1; p <= 5; ++p) {
    EXPECT_EQ(RelativeIndex(p, p), 2);
    EXPECT_EQ(RelativeIndex(p, generates[p]), 5);
    EXPECT_EQ(RelativeIndex(p, overcomes[p]), 4);
    for (int l = 1; l <= 5; ++l) {
      if (generates[l] == p) {
        EXPECT_EQ(RelativeIndex(p, l), 1);
      }
      if (overcomes[l] == p) {
        EXPECT_EQ(RelativeIndex(p, l), 3);
      }
    }
  }
}

TEST(SymbolLists, Widths) {
  for (std::size_t i = 1; i <= 5; ++i) {
    EXPECT_EQ(GbkWidth(kRelativeNames[i]), 6u);
  }
  for (std::size_t i = 1; i <= 6; ++i) {
    EXPECT_EQ(GbkWidth(kSpiritNames[i]), 4u);
  }
  // Four full-width blocks and two spaces: 4 * 2 + 2 = 10.
  EXPECT_EQ(GbkWidth("▅▅  ▅▅"), 10u);
  EXPECT_EQ(GbkWidth("O-> "), 4u);
  EXPECT_EQ(GbkWidth("　"), 2u);
  EXPECT_EQ(GbkWidth(""), 0u);
}

}  // namespace
}  // namespace orvane
