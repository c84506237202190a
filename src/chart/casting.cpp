/*
 * Turns Mersenne Twister output into line states 1..4 and rotates six stored states through a
 * seventh place outside the array. A draw flows from the engine through NextRandom, which keeps 15
 * bits, into one of the two state rules. FirstDraws reaches the same numbers from a bare seed and
 * touches no CastRandom, while each NextRandom call advances the caller's engine.
 */
#include "chart/casting.h"

#include "chart/line_states.h"

namespace orvane {

void Seed(CastRandom& random, uint32_t seed) noexcept { random.engine.seed(seed); }

// The top 15 bits of a 32-bit draw.
int NextRandom(CastRandom& random) noexcept { return static_cast<int>(random.engine() >> 17); }

std::array<int, 6> FirstDraws(uint32_t seed) noexcept {
  // std::mt19937 by its definition: state word i = 1812433253 * (w ^ (w >> 30)) + i from the
  // seed; output i twists words i, i + 1 and i + 397 (not yet twisted while i < 227), then
  // tempers. Six outputs need words 0..6 and 397..402.
  constexpr uint32_t kMultiplier = 1812433253U;
  constexpr std::size_t kShift = 397;
  std::array<uint32_t, 7> low{};
  std::array<uint32_t, 6> high{};
  uint32_t w = seed;
  low[0] = w;
  for (uint32_t i = 1; i < kShift + high.size(); ++i) {
    // Words 7..396 are computed but not kept, because each word needs the one before it. The
    // uint32_t arithmetic wraps modulo 2^32, as the generator's definition requires.
    w = kMultiplier * (w ^ (w >> 30)) + i;
    if (i < low.size()) {
      low[i] = w;
    } else if (i >= kShift) {
      high[i - kShift] = w;
    }
  }
  std::array<int, 6> out{};
  for (std::size_t i = 0; i < out.size(); ++i) {
    const uint32_t y = (low[i] & 0x80000000U) | (low[i + 1] & 0x7fffffffU);
    uint32_t z = high[i] ^ (y >> 1) ^ ((y & 1U) != 0 ? 0x9908b0dfU : 0U);
    z ^= z >> 11;
    z ^= (z << 7) & 0x9d2c5680U;
    z ^= (z << 15) & 0xefc60000U;
    z ^= z >> 18;
    // Must stay the same cut as in NextRandom, or the two sequences part.
    out[i] = static_cast<int>(z >> 17);
  }
  return out;
}

// Needs r >= 0, since % keeps the sign: 32767 gives 4, but -1 would give 0.
int EvenOddsLineStateOf(int r) noexcept { return r % 4 + 1; }

int DrawEvenOddsLineState(CastRandom& random) noexcept {
  return EvenOddsLineStateOf(NextRandom(random));
}

int DrawThreeCoinLineState(CastRandom& random) noexcept {
  return ThreeCoinLineStateOf(NextRandom(random));
}

int ThreeCoinLineStateOf(int r) noexcept {
  // Bits above the lowest three are ignored. For r = 5 the bits 1, 0, 1 give sum 8, index 2,
  // kYoungYin.
  const int sum = 6 + (r & 1) + ((r >> 1) & 1) + ((r >> 2) & 1);
  constexpr int kStateOfSum[4] = {kOldYin, kYoungYang, kYoungYin, kOldYang};  // sums 6..9
  return kStateOfSum[sum - 6];
}

std::string_view CastCaption(int k) noexcept {
  constexpr std::array<std::string_view, 6> kCaptions = {"第一次", "第二次", "第三次",
                                                         "第四次", "第五次", "第六次"};
  if (k < 1 || k > 6) {
    return {};
  }
  return kCaptions[static_cast<std::size_t>(k - 1)];
}

void RotateUp(std::array<int, 7>& line_states, int& arriving) noexcept {
  const int top = line_states[6];
  // Runs from the top down so that each place is read before it is overwritten. Index 0 is left
  // alone.
  for (std::size_t k = 6; k >= 2; --k) {
    line_states[k] = line_states[k - 1];
  }
  line_states[1] = arriving;
  arriving = top;
}

// Exact inverse of RotateUp, so it copies in ascending order.
void RotateDown(std::array<int, 7>& line_states, int& arriving) noexcept {
  const int bottom = line_states[1];
  for (std::size_t k = 1; k <= 5; ++k) {
    line_states[k] = line_states[k + 1];
  }
  line_states[6] = arriving;
  arriving = bottom;
}

}  // namespace orvane
