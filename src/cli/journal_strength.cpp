/*
 * Works out the strength of an entry's chosen 用神 by making its chart again from the kept request,
 * then tallies the outcomes of a whole journal by that strength. The tally matches rows by the
 * strength's text, so both functions must take their names from NameOf.
 */
#include "cli/journal_strength.h"

#include "readings/analysis.h"
#include "readings/input.h"
#include "readings/readings.h"

namespace orvane::cli {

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
  // The 用神 is located as the readings locate it (用神两现 by its keys, else the 伏神).
  const std::optional<YongShenChoice> choice = ParseYongShen(use_god);
  static thread_local Analysis analysis;
  if (!choice || !ComputeAnalysis(*input, *readings, {choice, {}}, analysis) ||
      !analysis.yongshen || analysis.yongshen->line == 0) {
    return {};
  }
  const YongShen& y = *analysis.yongshen;
  const LineReadings& read = readings->lines[static_cast<std::size_t>(y.line - 1)];
  if (y.source == YongShenSource::kHidden) {
    return read.hidden ? NameOf(read.hidden->strength) : std::string_view();
  }
  return NameOf(read.line.strength);
}

std::array<StrengthOutcomes, 5> OutcomesByUseGodStrength(const journal::Journal& j) {
  std::array<StrengthOutcomes, 5> rows{};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    rows[i].strength = NameOf(static_cast<Strength>(i));
  }
  j.ForEach([&](const journal::Entry& e) {
    if (e.deleted || e.use_god.empty()) {
      return true;
    }
    const std::string_view strength = UseGodStrength(e);
    for (StrengthOutcomes& row : rows) {
      // An empty strength adds to no row. An outcome other than the three named, an empty one
      // included, counts as open.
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
