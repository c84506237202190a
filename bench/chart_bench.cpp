// The 确定 click end to end, the floor it is held against, and the two chart writers alone.
// Inputs cycle through many line combinations and dates so that every layout and table row
// takes its share.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "alloc_count.h"
#include "chart/chart.h"

namespace {

// Allocations per iteration since `start`, as a counter of `state`.
void ReportAllocations(benchmark::State& state, std::size_t start) {
  state.counters["allocs_per_chart"] = benchmark::Counter(
      static_cast<double>(AllocationCount() - start), benchmark::Counter::kAvgIterations);
}

std::vector<orvane::ChartRequest> SpreadRequests() {
  std::vector<orvane::ChartRequest> all;
  constexpr int kCount = 1024;
  for (int i = 0; i < kCount; ++i) {
    orvane::ChartRequest c;
    int code = i * 2654435761u % 4096;  // six base-4 digits
    for (int k = 1; k <= 6; ++k) {
      c.line_states[static_cast<std::size_t>(k)] = code % 4 + 1;
      code /= 4;
    }
    const orvane::CivilDate date =
        orvane::CivilFromDays(orvane::DaysFromCivil({1950, 1, 1}) + i * 7919 % 36500);
    c.date = date;
    c.hour_text = std::to_string(i % 24);
    c.minute_text = std::to_string(i * 7 % 60);
    c.gender_text = i % 2 == 0 ? "男" : "女";
    c.matter_text = "问财运";
    c.lunar_box_date = date;
    all.push_back(c);
  }
  return all;
}

void BM_MakeChart(benchmark::State& state) {
  const auto requests = SpreadRequests();
  orvane::Chart program;
  // One round first, so that the strings of the chart have grown to their steady size.
  for (const auto& r : requests) {
    orvane::MakeChartFromRequest(program, r);
  }
  const std::size_t start = AllocationCount();
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& r = requests[i++ % requests.size()];
    benchmark::DoNotOptimize(orvane::MakeChartFromRequest(program, r));
    benchmark::DoNotOptimize(program.text.data());
  }
  ReportAllocations(state, start);
}
BENCHMARK(BM_MakeChart);

// The floor MakeChart is held against: the same charts, already made, appended as 90 pieces
// each into a string that keeps its capacity. Only the copying of the bytes is left.
void BM_MakeChartFloor(benchmark::State& state) {
  constexpr std::size_t kPieces = 90;
  const auto requests = SpreadRequests();
  std::vector<std::string> charts;
  std::vector<std::vector<std::string_view>> pieces;
  charts.reserve(requests.size());
  for (const auto& r : requests) {
    orvane::Chart program;
    orvane::MakeChartFromRequest(program, r);
    charts.push_back(program.text);
  }
  for (const std::string& chart : charts) {
    std::vector<std::string_view>& split = pieces.emplace_back();
    const std::string_view text = chart;
    for (std::size_t p = 0; p < kPieces; ++p) {
      const std::size_t from = text.size() * p / kPieces;
      const std::size_t to = text.size() * (p + 1) / kPieces;
      split.push_back(text.substr(from, to - from));
    }
  }
  std::string out;
  out.reserve(4096);
  const std::size_t start = AllocationCount();
  std::size_t i = 0;
  for (auto _ : state) {
    out.clear();
    for (const std::string_view piece : pieces[i++ % pieces.size()]) {
      out += piece;
    }
    benchmark::DoNotOptimize(out.data());
  }
  ReportAllocations(state, start);
}
BENCHMARK(BM_MakeChartFloor);

// Charts made from the spread requests, so the writers see what MakeChart gives them.
std::vector<orvane::Chart> MadeCharts() {
  std::vector<orvane::Chart> charts;
  for (const auto& r : SpreadRequests()) {
    orvane::MakeChartFromRequest(charts.emplace_back(), r);
  }
  return charts;
}

void BM_WriteChartHeader(benchmark::State& state) {
  const auto charts = MadeCharts();
  std::string out;
  std::size_t i = 0;
  for (auto _ : state) {
    out.clear();
    orvane::WriteChartHeader(charts[i++ % charts.size()], out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_WriteChartHeader);

void BM_WriteChartBody(benchmark::State& state) {
  const auto charts = MadeCharts();
  std::string out;
  std::size_t i = 0;
  for (auto _ : state) {
    out.clear();
    orvane::WriteChartBody(charts[i++ % charts.size()], out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_WriteChartBody);

}  // namespace
