/*
 * Finds the strength of the line an entry's use_god points to, and tallies outcomes by it. The
 * chart and its readings are computed again from the kept request for each entry, so nothing is
 * cached between calls. An empty result stands for every case without a strength, and the tally
 * leaves such entries out of all rows.
 */
#include "cli/journal_strength.h"

#include "readings/input.h"
#include "readings/readings.h"

namespace orvane::cli {
namespace {

// The readings' line (0..5) of a relative, or -1; `hidden` tells a 伏神 from a shown line.
int LineOfRelative(const Chart& chart, std::string_view relative, bool& hidden) {
  int still = -1;
  for (std::size_t k = 1; k <= 6; ++k) {
    if (RelativeNameOf(chart.lines[k].primary.relative) == relative) {
      if (chart.lines[k].moving) {
        return static_cast<int>(k) - 1;
      }
      still = still < 0 ? static_cast<int>(k) - 1 : still;
    }
  }
  if (still >= 0) {
    return still;
  }
  // Reached only when no shown line bears the relative.
  for (std::size_t k = 1; k <= 6; ++k) {
    const auto& spirit = chart.lines[k].hidden;
    if (spirit && spirit->line != 0 && RelativeNameOf(spirit->relative) == relative) {
      hidden = true;
      return static_cast<int>(k) - 1;
    }
  }
  return -1;
}

}  // namespace

std::string_view UseGodStrength(const journal::Entry& entry) {
  const std::string& use_god = entry.use_god;
  const auto request = journal::ToChartRequest(entry.request);
  if (use_god.empty() || !request) {
    return {};
  }
  const ChartResult made = MakeChart(*request);
  const std::optional<ReadingsInput> input =
      made.chart ? ReadingsInputOf(*made.chart) : std::nullopt;
  const std::optional<Readings> readings = input ? ComputeReadings(*input) : std::nullopt;
  if (!readings) {
    return {};
  }
  bool hidden = false;
  int line = -1;
  // A single digit counts lines from 1 and the readings count from 0, so "3" gives index 2. Other
  // texts, "7" included, are looked up as a relative.
  if (use_god.size() == 1 && use_god[0] >= '1' && use_god[0] <= '6') {
    line = use_god[0] - '1';
  } else {
    line = LineOfRelative(*made.chart, use_god, hidden);
  }
  if (line < 0) {
    return {};
  }
  const LineReadings& read = readings->lines[static_cast<std::size_t>(line)];
  if (hidden) {
    return read.hidden ? NameOf(read.hidden->strength) : std::string_view();
  }
  return NameOf(read.line.strength);
}

std::array<StrengthOutcomes, 5> OutcomesByUseGodStrength(const journal::Journal& j) {
  std::array<StrengthOutcomes, 5> rows{};
  // Relies on the Strength values being 0 to 4 in row order.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    rows[i].strength = NameOf(static_cast<Strength>(i));
  }
  j.ForEach([&](const journal::Entry& e) {
    if (e.deleted || e.use_god.empty()) {
      return true;
    }
    const std::string_view strength = UseGodStrength(e);
    for (StrengthOutcomes& row : rows) {
      // Outcomes other than the three named texts, an empty one included, count as open.
      if (!strength.empty() && row.strength == strength) {
        (e.outcome == "yes"      ? row.yes
         : e.outcome == "partly" ? row.partly
         : e.outcome == "no"     ? row.no
                                 : row.open) += 1;
      }
    }
    return true;
  });
  return rows;
}

}  // namespace orvane::cli
