#include "chart/casting.h"
#include "chart/line_states.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace orvane {
namespace {

TEST(CastRandomTest, DrawsFifteenBitValues) {
  CastRandom random;
  Seed(random, 20210723);
  int low = 32767;
  int high = 0;
  for (int i = 0; i < 100000; ++i) {
    const int r = NextRandom(random);
    ASSERT_GE(r, 0);
    ASSERT_LE(r, 32767);
    low = std::min(low, r);
    high = std::max(high, r);
  }
  EXPECT_LT(low, 16);
  EXPECT_GT(high, 32751);
}

TEST(CastRandomTest, SameSeedSameCasts) {
  CastRandom a;
  CastRandom b;
  Seed(a, 7);
  Seed(b, 7);
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(DrawEvenOddsLineState(a), DrawEvenOddsLineState(b));
  }
  Seed(b, 8);
  int differ = 0;
  for (int i = 0; i < 100; ++i) {
    differ += DrawEvenOddsLineState(a) != DrawEvenOddsLineState(b) ? 1 : 0;
  }
  EXPECT_GT(differ, 0);
}

// The shortcut for six draws gives the seeded generator's own first six, for any seed. The
// standard fixes the default seed's first output, 3499211612.
TEST(CastRandomTest, FirstDrawsAreTheGeneratorsFirstSix) {
  EXPECT_EQ(FirstDraws(5489)[0], 3499211612U >> 17);
  std::vector<uint32_t> seeds = {1U, 0xFFFFFFFFU, 0x80000000U};
  for (uint64_t seed = 0; seed <= 0xFFFFFFFFU; seed += 65521) {
    seeds.push_back(static_cast<uint32_t>(seed));
  }
  for (const uint32_t seed : seeds) {
    CastRandom random;
    Seed(random, seed);
    for (const int draw : FirstDraws(seed)) {
      ASSERT_EQ(draw, NextRandom(random)) << seed;
    }
  }
}

// Three coins: 少阳 and 少阴 3/8 each, 老阳 and 老阴 1/8, so a quarter of the lines move.
TEST(CastRandomTest, CoinOddsAreThoseOfThreeCoins) {
  for (const uint32_t seed : {0U, 1U, 0xFFFFFFFFU}) {
    CastRandom random;
    Seed(random, seed);
    constexpr int kCasts = 400000;
    std::array<int, 5> count{};
    for (int i = 0; i < kCasts; ++i) {
      const int s = DrawThreeCoinLineState(random);
      ASSERT_GE(s, 1);
      ASSERT_LE(s, 4);
      ++count[static_cast<std::size_t>(s)];
    }
    // 4 standard deviations: about 1220 at 3/8, about 840 at 1/8.
    EXPECT_NEAR(count[kYoungYang], kCasts * 3 / 8.0, 1220) << seed;
    EXPECT_NEAR(count[kYoungYin], kCasts * 3 / 8.0, 1220) << seed;
    EXPECT_NEAR(count[kOldYang], kCasts / 8.0, 840) << seed;
    EXPECT_NEAR(count[kOldYin], kCasts / 8.0, 840) << seed;
  }
}

// Every state has probability one quarter: moving lines as often as static ones.
TEST(CastRandomTest, FourStatesEquallyLikely) {
  for (const uint32_t seed : {0U, 1U, 12345U, 0xFFFFFFFFU}) {
    CastRandom random;
    Seed(random, seed);
    constexpr int kCasts = 400000;
    std::array<int, 5> count{};
    for (int i = 0; i < kCasts; ++i) {
      const int s = DrawEvenOddsLineState(random);
      ASSERT_GE(s, 1);
      ASSERT_LE(s, 4);
      ++count[static_cast<std::size_t>(s)];
    }
    for (int s = 1; s <= 4; ++s) {
      // 4 standard deviations of a binomial(400000, 1/4) count is about 1100.
      EXPECT_NEAR(count[static_cast<std::size_t>(s)], kCasts / 4.0, 1100)
          << "seed " << seed << " state " << s;
    }
  }
}

TEST(CastRandomTest, StateIsDrawModFourPlusOne) {
  CastRandom a;
  CastRandom b;
  Seed(a, 99);
  Seed(b, 99);
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(DrawEvenOddsLineState(a), NextRandom(b) % 4 + 1);
  }
}

TEST(CastCaptionTest, OrdinalsOfTheSixCasts) {
  const char* expected[] = {"第一次", "第二次", "第三次", "第四次", "第五次", "第六次"};
  for (int k = 1; k <= 6; ++k) {
    EXPECT_EQ(CastCaption(k), expected[k - 1]);
  }
  EXPECT_EQ(CastCaption(0), "");
  EXPECT_EQ(CastCaption(7), "");
  EXPECT_EQ(BoxOfLine(1), 5);  // 爻六 shows the bottom line
  EXPECT_EQ(BoxOfLine(6), 0);  // 爻一 the top line
  for (int k = 1; k <= 6; ++k) {
    EXPECT_EQ(LineOfBox(BoxOfLine(k)), k);
  }
}

// Boxes 爻一 .. 爻六 and 爻临 as item indices + 1; the states run from the bottom.
struct Column {
  std::array<int, 7> states{};
  int arriving = 0;
};
Column FromBoxes(std::array<int, 6> boxes, int arriving) {
  Column c;
  for (int i = 0; i < 6; ++i) {
    c.states[static_cast<std::size_t>(LineOfBox(i))] = boxes[static_cast<std::size_t>(i)];
  }
  c.arriving = arriving;
  return c;
}

TEST(RotationTest, UpAndDownMoveEveryBoxOnePlace) {
  // 爻一..爻六 = 少阳 少阴 老阳 老阴 少阳 少阴, 爻临 = 老阳.
  const Column start = FromBoxes({1, 2, 3, 4, 1, 2}, 3);

  Column up = start;
  RotateUp(up.states, up.arriving);
  const Column want_up = FromBoxes({2, 3, 4, 1, 2, 3}, 1);
  EXPECT_EQ(up.states, want_up.states);
  EXPECT_EQ(up.arriving, want_up.arriving);

  Column down = start;
  RotateDown(down.states, down.arriving);
  const Column want_down = FromBoxes({3, 1, 2, 3, 4, 1}, 2);
  EXPECT_EQ(down.states, want_down.states);
  EXPECT_EQ(down.arriving, want_down.arriving);
}

TEST(RotationTest, SevenPressesAndUpThenDownRestore) {
  const Column start = FromBoxes({1, 2, 3, 4, 0, 2}, 4);
  for (const bool up : {true, false}) {
    Column c = start;
    for (int i = 0; i < 7; ++i) {
      if (up) {
        RotateUp(c.states, c.arriving);
      } else {
        RotateDown(c.states, c.arriving);
      }
      if (i < 6) {
        EXPECT_TRUE(c.states != start.states || c.arriving != start.arriving) << i;
      }
    }
    EXPECT_EQ(c.states, start.states);
    EXPECT_EQ(c.arriving, start.arriving);
  }
  Column c = start;
  RotateUp(c.states, c.arriving);
  RotateDown(c.states, c.arriving);
  EXPECT_EQ(c.states, start.states);
  EXPECT_EQ(c.arriving, start.arriving);
}

TEST(RotationTest, EmptyArrivingLineEmptiesTheEntryBox) {
  Column c = FromBoxes({1, 2, 3, 4, 1, 2}, 0);
  RotateUp(c.states, c.arriving);
  EXPECT_EQ(c.states[1], 0);  // 爻六
  EXPECT_EQ(c.arriving, 1);   // the old top line
  EXPECT_EQ(c.states[0], 0);  // the unused element stays untouched
}

}  // namespace
}  // namespace orvane
