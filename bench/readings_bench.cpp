// The readings of a chart and their JSON: what --batch adds per chart when it writes the
// analysis object, measured beside BM_MakeChart in the same run, and held against a floor that
// appends the same bytes already made.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

#include "alloc_count.h"
#include "chart/chart.h"
#include "readings/analysis.h"
#include "readings/analysis_writers.h"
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

void ReportAllocations(benchmark::State& state, std::size_t start) {
  state.counters["allocs_per_chart"] = benchmark::Counter(
      static_cast<double>(AllocationCount() - start), benchmark::Counter::kAvgIterations);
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
  ReportAllocations(state, start);
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_AnalysisJson);

// What the batch does per chart for its analysis: the readings of the chart into the one
// Readings it keeps, then their JSON appended to the answer.
void BM_ReadingsAndJson(benchmark::State& state) {
  const auto charts = SpreadCharts();
  std::string out;
  out.reserve(8192);
  orvane::Readings readings;
  const std::size_t start = AllocationCount();
  std::size_t i = 0;
  for (auto _ : state) {
    out.clear();
    benchmark::DoNotOptimize(orvane::ReadChartInto(charts[i++ % charts.size()], readings));
    orvane::AppendAnalysisJson(readings, out);
    benchmark::DoNotOptimize(out.data());
  }
  ReportAllocations(state, start);
}
BENCHMARK(BM_ReadingsAndJson);

// The floor BM_ReadingsAndJson is held against: each chart's analysis object, already written,
// appended to the answer. Nothing is read or decided; only the same bytes move.
void BM_ReadingsAndJsonFloor(benchmark::State& state) {
  std::vector<std::string> made;
  for (const orvane::Chart& c : SpreadCharts()) {
    orvane::AppendAnalysisJson(*orvane::ReadingsOf(c), made.emplace_back());
  }
  std::string out;
  out.reserve(8192);
  std::size_t i = 0;
  for (auto _ : state) {
    out.clear();
    out += made[i++ % made.size()];
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_ReadingsAndJsonFloor);

// The second part for the same charts: the analysis under a 用神 (each choice in turn) and its
// members of the JSON, from the readings already made; held beside BM_ReadingsAndJson, whose
// cost it may be at most 1.5 times.
void BM_PartTwoAndJson(benchmark::State& state) {
  const auto charts = SpreadCharts();
  std::vector<orvane::ReadingsInput> inputs;
  std::vector<orvane::Readings> readings;
  for (const orvane::Chart& c : charts) {
    inputs.push_back(*orvane::ReadingsInputOf(c));
    readings.push_back(*orvane::ComputeReadings(inputs.back()));
  }
  constexpr const char* kChoices[] = {"妻财", "官鬼", "父母", "子孙", "兄弟", "世", "应", "3"};
  std::vector<orvane::AnalysisOptions> options;
  for (const char* choice : kChoices) {
    options.push_back({orvane::ParseYongShen(choice), {}});
  }
  std::string out;
  out.reserve(16384);
  orvane::Analysis analysis;
  const std::size_t start = AllocationCount();
  std::size_t i = 0;
  for (auto _ : state) {
    out.clear();
    const std::size_t n = i++ % charts.size();
    orvane::ComputeAnalysis(inputs[n], readings[n], options[n % options.size()], analysis);
    if (state.range(0) != 0) {
      orvane::AppendAnalysisMembers(analysis, out);
    }
    benchmark::DoNotOptimize(out.data());
  }
  ReportAllocations(state, start);
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_PartTwoAndJson)->Arg(0)->Arg(1);

// Its floor: the same members, already written, appended to the answer.
void BM_PartTwoAndJsonFloor(benchmark::State& state) {
  const auto charts = SpreadCharts();
  constexpr const char* kChoices[] = {"妻财", "官鬼", "父母", "子孙", "兄弟", "世", "应", "3"};
  std::vector<std::string> made;
  orvane::Analysis analysis;
  for (std::size_t n = 0; n < charts.size(); ++n) {
    const orvane::ReadingsInput input = *orvane::ReadingsInputOf(charts[n]);
    const orvane::AnalysisOptions options{orvane::ParseYongShen(kChoices[n % 8]), {}};
    orvane::ComputeAnalysis(input, *orvane::ComputeReadings(input), options, analysis);
    orvane::AppendAnalysisMembers(analysis, made.emplace_back());
  }
  std::string out;
  out.reserve(16384);
  std::size_t i = 0;
  for (auto _ : state) {
    out.clear();
    out += made[i++ % made.size()];
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_PartTwoAndJsonFloor);

}  // namespace
