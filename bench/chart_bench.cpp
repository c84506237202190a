// The 确定 click end to end, the floor it is held against, and the two chart writers alone.
// Inputs cycle through many line combinations and dates so that every layout and table row
// takes its share.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "alloc_count.h"
#include "chart/chart.h"
#include "tables/hexagrams.h"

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

// The pieces a chart's text is cut into for the floor: a piece ends at each line break and
// wherever the text turns between ASCII and other characters, which is where the writers join a
// label to a value or one cell to the next (about as many pieces as they write). Joined, the
// pieces are the chart's own text, byte for byte.
std::vector<std::string_view> PiecesOf(const orvane::Chart& c) {
  const std::string_view text = c.text;
  std::vector<std::string_view> pieces;
  std::size_t from = 0;
  for (std::size_t i = 1; i <= text.size(); ++i) {
    const bool end = i == text.size() || text[i - 1] == '\n' ||
                     ((static_cast<unsigned char>(text[i]) < 0x80) !=
                          (static_cast<unsigned char>(text[i - 1]) < 0x80) &&
                      (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80);
    if (end) {
      pieces.push_back(text.substr(from, i - from));
      from = i;
    }
  }
  return pieces;
}

// The floor MakeChart is held against: each chart's own text, cut into pieces beforehand and
// laid out in memory padded to 16 bytes, copied into a stack buffer in 16-byte chunks. Nothing
// is looked up or decided; only the bytes move, in the fewest fixed-size copies. Equal pieces share
// one place, as the chart's constant texts do, so the floor reads as little memory as MakeChart.
void BM_MakeChartFloor(benchmark::State& state) {
  constexpr std::size_t kChunk = 16;
  struct Piece {
    uint32_t at, size;
  };
  std::vector<char> arena;
  std::map<std::string, uint32_t, std::less<>> placed;
  std::vector<std::vector<Piece>> charts;
  for (const auto& r : SpreadRequests()) {
    orvane::Chart chart;
    orvane::MakeChartFromRequest(chart, r);
    std::vector<Piece>& pieces = charts.emplace_back();
    for (const std::string_view piece : PiecesOf(chart)) {
      auto found = placed.find(piece);
      if (found == placed.end()) {
        found = placed.emplace(std::string(piece), static_cast<uint32_t>(arena.size())).first;
        arena.insert(arena.end(), piece.begin(), piece.end());
        arena.resize((arena.size() + 2 * kChunk - 1) / kChunk * kChunk);  // room for a last chunk
      }
      pieces.push_back({found->second, static_cast<uint32_t>(piece.size())});
    }
  }
  // The floor makes the very bytes MakeChart makes, or it bounds nothing.
  std::size_t total_pieces = 0;
  std::size_t n = 0;
  for (const auto& r : SpreadRequests()) {
    orvane::Chart chart;
    orvane::MakeChartFromRequest(chart, r);
    std::string joined;
    for (const Piece& piece : charts[n]) {
      joined.append(arena.data() + piece.at, piece.size);
    }
    total_pieces += charts[n++].size();
    if (joined != chart.text) {
      state.SkipWithError("the floor's pieces do not make the chart's bytes");
      return;
    }
  }
  state.counters["pieces_per_chart"] =
      static_cast<double>(total_pieces) / static_cast<double>(charts.size());
  alignas(kChunk) char buffer[8192];
  const std::size_t start = AllocationCount();
  std::size_t i = 0;
  for (auto _ : state) {
    std::size_t used = 0;
    for (const Piece& piece : charts[i++ % charts.size()]) {
      for (std::size_t k = 0; k < piece.size; k += kChunk) {
        std::memcpy(buffer + used + k, arena.data() + piece.at + k, kChunk);
      }
      used += piece.size;
    }
    benchmark::DoNotOptimize(buffer);
    benchmark::DoNotOptimize(used);
    benchmark::ClobberMemory();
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
