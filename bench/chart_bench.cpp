// The 确定 click end to end, and the two chart writers alone. Inputs cycle through many line
// combinations and dates so that every layout and table row takes its share.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "chart/chart.h"
#include "tables/hexagrams.h"

namespace {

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
  orvane::ProgramState program;
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& r = requests[i++ % requests.size()];
    benchmark::DoNotOptimize(orvane::MakeChartFromRequest(program, r));
  }
}
BENCHMARK(BM_MakeChart);

// Header and body inputs taken from real charts, so the writers see what MakeChart gives them.
struct WriterInputs {
  std::vector<orvane::ProgramState> states;
  std::vector<orvane::ChartRequest> requests;
};

WriterInputs MadeCharts() {
  WriterInputs in;
  in.requests = SpreadRequests();
  for (const auto& r : in.requests) {
    orvane::ProgramState s;
    orvane::MakeChartFromRequest(s, r);
    in.states.push_back(std::move(s));
  }
  return in;
}

void BM_WriteChartHeader(benchmark::State& state) {
  const auto in = MadeCharts();
  std::string out;
  std::size_t i = 0;
  for (auto _ : state) {
    const std::size_t k = i++ % in.states.size();
    const auto& s = in.states[k];
    const auto& c = in.requests[k];
    const orvane::HeaderInputs header{s.birth_year_text,
                                      s.gender_text,
                                      s.matter_text,
                                      s.divination_time,
                                      orvane::YearText(c.lunar_box_date),
                                      orvane::MonthName(c.lunar_box_date),
                                      orvane::DayName(c.lunar_box_date),
                                      s.pillars,
                                      s.calendar,
                                      s.markers};
    out.clear();
    orvane::WriteChartHeader(header, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_WriteChartHeader);

void BM_WriteChartBody(benchmark::State& state) {
  const auto in = MadeCharts();
  std::string out;
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& s = in.states[i++ % in.states.size()];
    const orvane::BodyInputs body{s.primary_row, s.changed_row, s.has_moving_lines, s.line_states,
                                  s.spirits};
    out.clear();
    orvane::WriteChartBody(body, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_WriteChartBody);

}  // namespace
