// Prints the analysis object of every line combination on a spread of days, one a line, for
// analysis_schema_test.py to hold against docs/analysis.schema.json.
#include <cstdio>
#include <string>

#include "readings/input.h"
#include "readings/readings.h"
#include "readings/writers.h"

int main() {
  std::string out;
  for (int n = 0; n < 4096; ++n) {
    orvane::LineStates states{};
    for (int k = 1; k <= 6; ++k) {
      states[static_cast<std::size_t>(k)] = (n >> (2 * (k - 1)) & 3) + 1;
    }
    // Every day pillar and month branch over the run: the stem and branch of pillar n mod 60.
    const orvane::PillarIndices day{n % 10 + 1, n % 12 + 1};
    const auto input = orvane::MakeReadingsInput(states, n / 7 % 12 + 1, day);
    const auto readings = input ? orvane::ComputeReadings(*input) : std::nullopt;
    if (!readings) {
      std::fprintf(stderr, "no readings for combination %d\n", n);
      return 1;
    }
    out.clear();
    orvane::AppendAnalysisJson(*readings, out);
    out += '\n';
    std::fwrite(out.data(), 1, out.size(), stdout);
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
