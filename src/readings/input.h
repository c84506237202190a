// What the readings are computed from: the month branch, the day pillar as the 干支 line
// prints it, and the six lines of the primary and changed hexagrams with their 伏神. The
// builders read it from a cast chart (its line states and its pillar texts).
//
//   orvane::LineStates states{0, 1, 1, 1, 1, 1, 1};              // 乾为天, no line moving
//   auto input = orvane::MakeReadingsInput(states, 5, {1, 1});   // 辰 month, 甲子 day
//   input->lines[5].branch                                       // 11: the top line's 戌
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "chart/program_state.h"

namespace orvane {

enum class LineMark : uint8_t { kNone, kWorld, kResponse };  // 世, 应

struct LineInput {
  int branch = 0;   // 1 子 .. 12 亥
  int element = 0;  // Element (tables/symbols.h) of `branch`
  bool moving = false;
  // The changed hexagram's line in this place (for every line: a trigram that changes gives
  // its still lines new branches too); equal to branch and element when no line moves.
  int changed_branch = 0;
  int changed_element = 0;
  int hidden_branch = 0;  // the 伏神 under this line; 0 when there is none
  int hidden_element = 0;
  LineMark mark = LineMark::kNone;  // in the primary hexagram
};

struct ReadingsInput {
  int month_branch = 0;  // 月建, the month pillar's branch 1..12
  int day_stem = 0;      // the day pillar: stem 1..10
  int day_branch = 0;    // and branch 1..12, of the same parity as the stem
  int palace_element = 0;
  // Bit k-1 set when line k (from the bottom) is yang; changed_code differs from primary_code
  // exactly in the moving lines.
  unsigned primary_code = 0;
  unsigned changed_code = 0;
  std::array<LineInput, 6> lines{};  // [0] is line 1, the bottom line
};

// Whether every field lies in its range, the elements are their branches' own, exactly one
// line is 世 and one 应, and the codes agree with the moving lines.
bool IsValidReadingsInput(const ReadingsInput& input) noexcept;

// A pillar text ("甲子") as indices: stem 1..10 and branch 1..12.
struct PillarIndices {
  int stem = 0;
  int branch = 0;
};
// nullopt unless `text` is one stem name followed by one branch name.
std::optional<PillarIndices> ParsePillar(std::string_view text) noexcept;

// The input of a chart with the line states `states` ([1..6], each 1..4), read from the
// hexagram table rows the chart prints, under month branch `month_branch` and day pillar
// `day`; nullopt when a state, the branch or the pillar is out of range.
std::optional<ReadingsInput> MakeReadingsInput(const LineStates& states, int month_branch,
                                               PillarIndices day) noexcept;

// The input of the chart in `state` (after MakeChart): its line states and the month and day
// pillars of its 干支 line. nullopt when the moment has no pillars (outside the calendar).
std::optional<ReadingsInput> MakeReadingsInput(const ProgramState& state) noexcept;

}  // namespace orvane
