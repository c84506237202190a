// The readings of a chart and their JSON, against making the chart itself: what --batch adds
// per chart when it writes the analysis object, measured beside BM_MakeChart in the same run.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

#include "alloc_count.h"
#include "chart/chart.h"
#include "readings/input.h"
#include "readings/readings.h"
#include "readings/writers.h"

namespace {

// 1024 charts over line combinations and days, as the chart benchmark spreads them.
std::vector<orvane::Chart> SpreadCharts() {
  std::vector<orvane::Chart> charts;
  for (int i = 0; i < 1024; ++i) {
    orvane::ChartRequest r;
    int code = static_cast<int>(static_cast<unsigned>(i) * 2654435761u % 4096);
    for (std::size_t k = 1; k <= 6; ++k) {
      r.line_states[k] = code % 4 + 1;
      code /= 4;
    }
    r.date = r.lunar_box_date =
        orvane::CivilFromDays(orvane::DaysFromCivil({1950, 1, 1}) + i * 7919 % 36500);
    r.hour_text = std::to_string(i % 24);
    r.minute_text = "30";
    orvane::MakeChartFromRequest(charts.emplace_back(), r);
  }
  return charts;
}

void BM_ComputeReadings(benchmark::State& state) {
  const auto charts = SpreadCharts();
  std::size_t i = 0;
  for (auto _ : state) {
    const auto input = orvane::ReadingsInputOf(charts[i++ % charts.size()]);
    benchmark::DoNotOptimize(orvane::ComputeReadings(*input));
  }
}
BENCHMARK(BM_ComputeReadings);

void BM_AnalysisJson(benchmark::State& state) {
  std::vector<orvane::Readings> readings;
  for (const orvane::Chart& c : SpreadCharts()) {
    readings.push_back(*orvane::ComputeReadings(*orvane::ReadingsInputOf(c)));
  }
  std::string out;
  out.reserve(8192);
  const std::size_t start = AllocationCount();
  std::size_t i = 0;
  for (auto _ : state) {
    out.clear();
    orvane::AppendAnalysisJson(readings[i++ % readings.size()], out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["allocs_per_chart"] = benchmark::Counter(
      static_cast<double>(AllocationCount() - start), benchmark::Counter::kAvgIterations);
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_AnalysisJson);

}  // namespace
