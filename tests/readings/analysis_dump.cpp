// Prints the analysis object of every line combination, each on a day of its own and with a 用神
// choice of its own, one a line, for analysis_schema_test.py to hold against
// docs/analysis.schema.json.
#include <cstdio>
#include <string>

#include "readings/analysis.h"
#include "readings/analysis_writers.h"
#include "readings/input.h"
#include "readings/readings.h"
#include "readings/writers.h"

int main() {
  std::string out;
  orvane::Chart chart;
  for (int n = 0; n < 4096; ++n) {
    orvane::ChartRequest request;
    for (int k = 1; k <= 6; ++k) {
      request.line_states[static_cast<std::size_t>(k)] = (n >> (2 * (k - 1)) & 3) + 1;
    }
    // A day a combination from 2021 on: every day pillar and month over the run.
    request.date = request.lunar_box_date =
        orvane::CivilFromDays(orvane::DaysFromCivil({2021, 1, 1}) + n);
    request.hour_text = std::to_string(n % 24);
    const bool made = orvane::MakeChartFromRequest(chart, request).made;
    const auto input = made ? orvane::ReadingsInputOf(chart) : std::nullopt;
    const auto readings = input ? orvane::ComputeReadings(*input) : std::nullopt;
    if (!readings) {
      std::fprintf(stderr, "no readings for combination %d\n", n);
      return 1;
    }
    // Each 用神 choice in turn, and every other chart under one of two sets of variants.
    constexpr const char* kChoices[] = {"",  "父母", "兄弟", "子孙", "妻财", "官鬼", "1",
                                        "2", "3",    "4",    "5",    "6",    "世",   "应"};
    orvane::AnalysisOptions options;
    options.yongshen = orvane::ParseYongShen(kChoices[n % 14]);
    if (n % 4 == 3) {
      options.rules = *orvane::ParseRules(
          "yehe-liangxian,xing,hai,every-feifu,clash-away-hint,moving-he-ban,sanhe-duplicate,"
          "sanhe-middle-moving,feifu-strict,yongshen-changed,huo-tu,zengshan-fanyin,"
          "yangren-yin-back,hao-as-xie");
    } else if (n % 4 == 1) {
      options.rules = *orvane::ParseRules(
          "yongshen-month-day,judge-hidden-move,hidden-move-inert,still-inert,strong-scatters,"
          "day-only-hidden-move,sanhe-tomb-clash,sanhe-any-changed,moving-tomb,earth-no-tomb,"
          "yimao-day-clash,yangren-yang-only");
    }
    out.clear();
    if (!orvane::AppendChartAnalysisJson(chart, options, out)) {
      return 1;
    }
    out += '\n';
    std::fwrite(out.data(), 1, out.size(), stdout);
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
