#include "chart/casting.h"

#include "chart/line_states.h"

namespace orvane {

void Seed(CastRandom& random, uint32_t seed) noexcept { random.engine.seed(seed); }

// The top 15 bits of a 32-bit draw.
int NextRandom(CastRandom& random) noexcept { return static_cast<int>(random.engine() >> 17); }

int DrawEvenOddsLineState(CastRandom& random) noexcept { return NextRandom(random) % 4 + 1; }

int DrawThreeCoinLineState(CastRandom& random) noexcept {
  const int r = NextRandom(random);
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
  for (std::size_t k = 6; k >= 2; --k) {
    line_states[k] = line_states[k - 1];
  }
  line_states[1] = arriving;
  arriving = top;
}

void RotateDown(std::array<int, 7>& line_states, int& arriving) noexcept {
  const int bottom = line_states[1];
  for (std::size_t k = 1; k <= 5; ++k) {
    line_states[k] = line_states[k + 1];
  }
  line_states[6] = arriving;
  arriving = bottom;
}

}  // namespace orvane
