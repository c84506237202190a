// The casting rules, free of any toolkit: the line draw, the caption sequence of 次数
// and the seven-place rotation of the line selector.
//
//   orvane::CastRandom r;
//   orvane::Seed(r, 42);                      // one seed gives one sequence on every machine
//   int state = orvane::DrawEvenOddsLineState(r);  // 1 少阳, 2 少阴, 3 老阳 or 4 老阴
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string_view>

namespace orvane {

// The cast generator: Mersenne Twister draws cut to 15 bits, values 0..32767, a range that
// divides evenly by 4, so the four line states are equally likely.
struct CastRandom {
  std::mt19937 engine;
};
void Seed(CastRandom& random, uint32_t seed) noexcept;
int NextRandom(CastRandom& random) noexcept;  // 0..32767

// The first draws of a generator just seeded with `seed`: what Seed(r, seed) and then six
// NextRandom(r) calls give, without building the generator's whole state. A cast of six lines
// from a seed (orvane-cli's --seed) needs no more, and a batch makes one for every request.
std::array<int, 6> FirstDraws(uint32_t seed) noexcept;

// The window's draw: one line state 1..4 from one draw, (r mod 4) + 1, each state 1/4.
int DrawEvenOddsLineState(CastRandom& random) noexcept;
// The same for a draw r (0..32767) already made.
int EvenOddsLineStateOf(int r) noexcept;

// The three-coin draw (orvane-cli's --lines coins): one line state from three tossed coins, the low
// three bits of one draw: a coin showing yang counts 3, yin 2. Sum 7 is 少阳, 8 少阴 (3/8 each), 9
// 老阳 and 6 老阴 (1/8 each).
int DrawThreeCoinLineState(CastRandom& random) noexcept;
int ThreeCoinLineStateOf(int r) noexcept;

// The caption of 次数 while cast k (1..6) is made: "第一次" .. "第六次"; empty outside 1..6.
std::string_view CastCaption(int k) noexcept;
inline constexpr std::string_view kCastReadyCaption = "开始摇卦";
inline constexpr std::string_view kCastDoneCaption = "结束";

// The selector's rotations over the six line states ([1..6], from the bottom) and the
// arriving line in 爻临 (0 = none). Up: the arriving line becomes the bottom line and the old
// top line arrives; down: the arriving line becomes the top line and the old bottom arrives.
void RotateUp(std::array<int, 7>& line_states, int& arriving) noexcept;
void RotateDown(std::array<int, 7>& line_states, int& arriving) noexcept;

// The selector switch: the caption that 停用 shows for its on/off state.
inline constexpr std::string_view kSelectorOnCaption = "停用";
inline constexpr std::string_view kSelectorOffCaption = "启用";

}  // namespace orvane
