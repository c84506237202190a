// Pillar texts and lunar date lookups over moments spread across the whole table.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "calendar/lunar.h"

namespace {

std::vector<orvane::DateTime> SpreadMoments() {
  const int64_t first = orvane::SecondsFromDateTime({{1901, 2, 19}, 0, 0, 0});
  const int64_t last = orvane::SecondsFromDateTime({{2048, 12, 31}, 23, 59, 59});
  constexpr int kCount = 4096;
  std::vector<orvane::DateTime> moments;
  moments.reserve(kCount);
  // A step prime to the day and the hour so moments fall at every time of day.
  const int64_t step = (last - first - 86400) / kCount | 1;
  for (int i = 0; i < kCount; ++i) {
    moments.push_back(orvane::DateTimeFromSeconds(first + step * i + 7919 * i % 86400));
  }
  return moments;
}

void BM_GetPillarTexts(benchmark::State& state) {
  const auto moments = SpreadMoments();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(orvane::GetPillarTexts(moments[i++ % moments.size()]));
  }
}
BENCHMARK(BM_GetPillarTexts);

void BM_LunarDateOf(benchmark::State& state) {
  const auto moments = SpreadMoments();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(orvane::LunarDateOf(moments[i++ % moments.size()].date));
  }
}
BENCHMARK(BM_LunarDateOf);

// The box's three texts together, as the chart header reads them.
void BM_LunarBoxTexts(benchmark::State& state) {
  const auto moments = SpreadMoments();
  std::size_t i = 0;
  for (auto _ : state) {
    const orvane::CivilDate d = moments[i++ % moments.size()].date;
    benchmark::DoNotOptimize(orvane::YearText(d));
    benchmark::DoNotOptimize(orvane::MonthName(d));
    benchmark::DoNotOptimize(orvane::DayName(d));
  }
}
BENCHMARK(BM_LunarBoxTexts);

}  // namespace
