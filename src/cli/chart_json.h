// The chart as one line of JSON (docs/chart.schema.json, schema_version 4), and the error
// object of a bad --batch line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "chart/chart.h"
#include "cli/chart_options.h"
#include "place/boundaries.h"

namespace orvane::cli {

struct JsonExtras {
  std::string_view id;        // an "id" to copy into the answer, as JSON; empty for none
  bool with_text = true;      // chart_text is written
  bool with_analysis = true;  // analysis is written (null for a chart without readings)
};

// The object of `chart`, made from `resolved`, and its newline, appended to `out`. Every field
// is printed from the chart's values; none is read back from its text.
void AppendChartJson(const Chart& chart, const ResolvedChart& resolved, const JsonExtras& extras,
                     std::string& out);

// The printed pillars' changes within ten minutes of the cast (none without its moments).
std::vector<Boundary> ChartBoundaries(const ResolvedChart& resolved);

// {"line":N,"id":...,"error":"..."} and its newline.
void AppendErrorJson(uint64_t line, std::string_view id, std::string_view error, std::string& out);

// `text` as a JSON string, escaped for any reader of JSON Lines (no raw U+2028 either).
std::string JsonStringOf(std::string_view text);

}  // namespace orvane::cli
