// What the readings are computed from: the month branch, the day pillar as the 干支 line
// prints it, and the six lines of the primary and changed hexagrams with their 伏神.
// ReadingsInputOf reads it from a chart value.
//
//   const orvane::ChartResult made = orvane::MakeChart(request);
//   const auto input = orvane::ReadingsInputOf(*made.chart);   // empty outside the calendar
//   input->lines[5].branch                                      // the top line's branch
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "chart/chart.h"
#include "tables/hexagrams.h"

namespace orvane {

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

// The input of `chart`: the month pillar's branch and the day pillar of its 干支 line, and its
// lines. nullopt when the chart has no pillars (its moment lies outside the calendar) or a field
// is out of range (a value MakeChartFromRequest did not make).
std::optional<ReadingsInput> ReadingsInputOf(const Chart& chart) noexcept;

}  // namespace orvane
