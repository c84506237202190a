// The journal's outcomes by the 旺衰 of the 用神 each entry chose, read off its chart.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "journal/journal.h"

namespace orvane::cli {

// "旺", "相", "休", "囚" or "死": the month's strength of the 用神 chosen for `entry`, the text
// --yongshen takes: a line number names its line, 世 and 应 theirs, a relative (妻财) the line
// the readings take for it (ComputeAnalysis), else its 伏神. Empty when no 用神 is chosen, when
// it names nothing the readings know, or when the kept request makes no chart with readings.
std::string_view UseGodStrength(const journal::Entry& entry);

// Outcome counts of the live entries whose 用神 has a strength, one row per strength class in
// the order 旺 相 休 囚 死.
struct StrengthOutcomes {
  std::string_view strength;
  int64_t yes = 0, partly = 0, no = 0, open = 0;
};
std::array<StrengthOutcomes, 5> OutcomesByUseGodStrength(const journal::Journal& j);

}  // namespace orvane::cli
