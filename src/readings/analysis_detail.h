// What the analysis's parts share: the chart's facts each part reads, worked out once.
#pragma once

#include <array>
#include <cstddef>

#include "readings/analysis.h"
#include "readings/rules.h"

namespace orvane::analysis_detail {

// r(x, y): 0 the same element, 1 x generates y, 2 x overcomes y, 3 y overcomes x, 4 y
// generates x; both Element values in range.
constexpr int Step(int x, int y) noexcept {
  return static_cast<int>(rules_detail::RelationFrom(x, y));
}
constexpr int Wrap(int x) noexcept { return rules_detail::Wrap(x); }

struct Context {
  const ReadingsInput& in;
  const Readings& r;
  RuleSet rules;
  int shi = 0;  // 1..6
  int ying = 0;
  int moving_count = 0;
  std::array<bool, 7> moving{};       // by line 1..6
  std::array<bool, 7> hidden_move{};  // a still line the day makes 暗动 (or 冲空)
  std::array<bool, 7> active{};       // acts on other lines (§3.1)
  std::array<Relative, 7> relative{};
  bool still_hexagram = false;  // no line moves, openly or in secret

  bool On(Variant v) const noexcept { return rules.Has(v); }
  // The stages of an element, 土 following 火 under huo-tu.
  Stages StagesFor(int element) const noexcept {
    return element == kEarth && On(Variant::kHuoTu) ? StagesOf(kFire) : StagesOf(element);
  }
  const LineInput& Line(int k) const noexcept { return in.lines[static_cast<std::size_t>(k - 1)]; }
  const LineReadings& Read(int k) const noexcept {
    return r.lines[static_cast<std::size_t>(k - 1)];
  }
  // Moving, or with judge-hidden-move also 暗动: the lines the judgements count as acting.
  bool JudgeActive(int k) const noexcept {
    return moving[static_cast<std::size_t>(k)] ||
           (On(Variant::kJudgeHiddenMove) && hidden_move[static_cast<std::size_t>(k)]);
  }
};

Context MakeContext(const ReadingsInput& in, const Readings& r, RuleSet rules) noexcept;

// Whether a line of this class counts as in the void for a rule that excepts 冲空.
constexpr bool InVoid(VoidClass c) noexcept {
  return c != VoidClass::kNone && c != VoidClass::kClashed;
}

// The parts, in the order ComputeAnalysis calls them: each reads what those before it wrote.
void ComputeActs(const Context& c, Analysis& a);
void ComputeEffects(const Context& c, Analysis& a);
void ComputeTombs(const Context& c, Analysis& a);
void ComputeCounts(const Context& c, Analysis& a);
void ComputeSanhe(const Context& c, Analysis& a);
void ComputeXingHai(const Context& c, Analysis& a);
void ComputeShiYing(const Context& c, Analysis& a);
bool LocateYongShen(const Context& c, const YongShenChoice& choice, Analysis& a);
void ComputeRoles(const Context& c, Analysis& a);
void ComputeFeifu(const Context& c, Analysis& a);
void ComputeHints(const Context& c, Analysis& a);

// Facts the later parts look up.
bool HasEffect(const Analysis& a, int line, Effect e) noexcept;
bool InMovingTomb(const Analysis& a, int line) noexcept;
bool IsOvercomeByActive(const Analysis& a, int line) noexcept;

}  // namespace orvane::analysis_detail
