#include "readings/input.h"

#include <algorithm>
#include <cstddef>

#include "tables/hexagrams.h"
#include "tables/symbols.h"

namespace orvane {
namespace {

// Element digits in Element's order, by name, as the tables spell them in a 纳甲 text.
constexpr std::array<std::string_view, 6> kElementNames = {"", "水", "火", "木", "金", "土"};

// The element every branch carries under 纳甲 (子 水, 丑 土 ...), as the tables compute it.
constexpr std::array<int, 13> kBranchElement = {
    0, kWater, kEarth, kWood, kWood, kEarth, kFire, kFire, kEarth, kMetal, kMetal, kEarth, kWater};

// The first UTF-8 character of `text`, taken off its front.
std::string_view TakeCharacter(std::string_view& text) noexcept {
  std::size_t length = text.empty() ? 0 : 1;
  while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
    ++length;
  }
  const std::string_view first = text.substr(0, length);
  text.remove_prefix(length);
  return first;
}

template <std::size_t N>
int PositionIn(const std::array<std::string_view, N>& names, std::string_view name) noexcept {
  if (name.empty()) {
    return 0;
  }
  const auto* at = std::find(names.begin() + 1, names.end(), name);
  return at == names.end() ? 0 : static_cast<int>(at - names.begin());
}

struct Najia {
  int branch = 0;
  int element = 0;
  LineMark mark = LineMark::kNone;
};

// "壬戌土  世" (a line's 纳甲 text) or "壬戌土" (a 伏神's after its relative).
Najia ReadNajia(std::string_view text) noexcept {
  Najia n;
  TakeCharacter(text);  // the stem
  n.branch = PositionIn(kBranchNames, TakeCharacter(text));
  n.element = PositionIn(kElementNames, TakeCharacter(text));
  n.mark = text.ends_with("世")   ? LineMark::kWorld
           : text.ends_with("应") ? LineMark::kResponse
                                  : LineMark::kNone;
  return n;
}

bool InRange(int value, int low, int high) noexcept { return value >= low && value <= high; }

bool IsElementOf(int element, int branch) noexcept {
  return InRange(branch, 1, 12) && kBranchElement[static_cast<std::size_t>(branch)] == element;
}

std::optional<ReadingsInput> InputOfRows(const LineStates& states, int primary_row, int changed_row,
                                         int month_branch, PillarIndices day) noexcept {
  const HexagramRow& primary = HexagramRowAt(primary_row);
  const HexagramRow& changed = HexagramRowAt(changed_row);
  ReadingsInput in;
  in.month_branch = month_branch;
  in.day_stem = day.stem;
  in.day_branch = day.branch;
  in.palace_element = primary.palace_element;
  in.primary_code = primary.code;
  in.changed_code = changed.code;
  for (int k = 1; k <= 6; ++k) {
    const auto col = static_cast<std::size_t>(LineOfColumn(k));
    LineInput& line = in.lines[static_cast<std::size_t>(k - 1)];
    const Najia p = ReadNajia(primary.columns[col].najia);
    const Najia c = ReadNajia(changed.columns[col].najia);
    line.branch = p.branch;
    line.element = p.element;
    line.mark = p.mark;
    line.moving = IsMoving(states[static_cast<std::size_t>(k)]);
    line.changed_branch = c.branch;
    line.changed_element = c.element;
    std::string_view hidden = HiddenTextOf(primary, k);  // "妻财甲寅木"
    if (!hidden.empty()) {
      TakeCharacter(hidden);
      TakeCharacter(hidden);  // the relative's two characters
      const Najia h = ReadNajia(hidden);
      line.hidden_branch = h.branch;
      line.hidden_element = h.element;
    }
  }
  if (!IsValidReadingsInput(in)) {
    return std::nullopt;  // the pillar or the month branch was out of range
  }
  return in;
}

}  // namespace

bool IsValidReadingsInput(const ReadingsInput& in) noexcept {
  if (!InRange(in.month_branch, 1, 12) || !InRange(in.day_stem, 1, 10) ||
      !InRange(in.day_branch, 1, 12) || in.day_stem % 2 != in.day_branch % 2 ||
      !InRange(in.palace_element, 1, 5) || in.primary_code > 63 || in.changed_code > 63) {
    return false;
  }
  int worlds = 0;
  int responses = 0;
  unsigned moving = 0;
  for (std::size_t i = 0; i < in.lines.size(); ++i) {
    const LineInput& line = in.lines[i];
    if (!IsElementOf(line.element, line.branch) ||
        !IsElementOf(line.changed_element, line.changed_branch) ||
        (line.hidden_branch != 0 && !IsElementOf(line.hidden_element, line.hidden_branch)) ||
        (line.hidden_branch == 0 && line.hidden_element != 0)) {
      return false;
    }
    worlds += line.mark == LineMark::kWorld ? 1 : 0;
    responses += line.mark == LineMark::kResponse ? 1 : 0;
    moving |= line.moving ? 1u << i : 0u;
  }
  return worlds == 1 && responses == 1 && (in.primary_code ^ in.changed_code) == moving;
}

std::optional<PillarIndices> ParsePillar(std::string_view text) noexcept {
  PillarIndices p;
  p.stem = PositionIn(kStemNames, TakeCharacter(text));
  p.branch = PositionIn(kBranchNames, TakeCharacter(text));
  if (p.stem == 0 || p.branch == 0 || !text.empty()) {
    return std::nullopt;
  }
  return p;
}

std::optional<ReadingsInput> MakeReadingsInput(const LineStates& states, int month_branch,
                                               PillarIndices day) noexcept {
  unsigned primary = 0;
  unsigned changed = 0;
  for (int k = 1; k <= 6; ++k) {
    const int s = states[static_cast<std::size_t>(k)];
    if (!InRange(s, kYoungYang, kOldYin)) {
      return std::nullopt;
    }
    primary |= IsYang(s) ? 1u << (k - 1) : 0u;
    changed |= ChangedIsYang(s) ? 1u << (k - 1) : 0u;
  }
  return InputOfRows(states, HexagramRowOfCode(primary), HexagramRowOfCode(changed), month_branch,
                     day);
}

std::optional<ReadingsInput> MakeReadingsInput(const ProgramState& state) noexcept {
  const std::optional<PillarIndices> month = ParsePillar(state.pillars.month);
  const std::optional<PillarIndices> day = ParsePillar(state.pillars.day);
  if (!month || !day || !InRange(state.primary_row, 0, kHexagramRows - 1) ||
      !InRange(state.changed_row, 0, kHexagramRows - 1) ||
      std::any_of(state.line_states.begin() + 1, state.line_states.end(),
                  [](int s) { return !InRange(s, kYoungYang, kOldYin); })) {
    return std::nullopt;
  }
  return InputOfRows(state.line_states, state.primary_row, state.changed_row, month->branch, *day);
}

}  // namespace orvane
