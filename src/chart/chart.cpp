#include "chart/chart.h"

#include <algorithm>

#include "tables/hexagrams.h"
#include "text/number_text.h"

namespace orvane {

DateTime MakeDivinationTime(CivilDate date, std::string_view hour_text,
                            std::string_view minute_text) noexcept {
  DateTime t;
  t.date = date;
  t.hour = std::clamp<int32_t>(ReadTruncatedNumber(hour_text), 0, 23);
  t.minute = std::clamp<int32_t>(ReadTruncatedNumber(minute_text), 0, 59);
  t.second = 0;
  return t;
}

ChartEffects MakeChart(ProgramState& state, const ChartControls& controls) {
  ChartEffects effects;
  // A line box without a chosen item stops the click before anything changes.
  if (std::any_of(controls.line_box_items.begin(), controls.line_box_items.end(),
                  [](int item) { return item < 0 || item > 3; })) {
    return effects;
  }
  effects.made = true;

  for (int k = 1; k <= 6; ++k) {
    state.line_states[static_cast<std::size_t>(k)] =
        controls.line_box_items[static_cast<std::size_t>(BoxOfLine(k))] + 1;
  }
  effects.line_boxes_enabled = !controls.coin_mode_checked;

  state.primary_code.clear();
  state.changed_code.clear();
  state.has_moving_lines = false;
  unsigned primary_code = 0;  // bit k-1 for line k, as the rows are indexed
  unsigned changed_code = 0;
  for (int k = 6; k >= 1; --k) {
    const int s = state.line_states[static_cast<std::size_t>(k)];
    state.primary_code += IsYang(s) ? '1' : '0';
    state.changed_code += ChangedIsYang(s) ? '1' : '0';
    primary_code = primary_code << 1 | (IsYang(s) ? 1u : 0u);
    changed_code = changed_code << 1 | (ChangedIsYang(s) ? 1u : 0u);
    state.has_moving_lines = state.has_moving_lines || IsMoving(s);
  }

  state.divination_time =
      MakeDivinationTime(controls.date, controls.hour_text, controls.minute_text);
  state.pillars = GetPillarTexts(state.divination_time);
  state.calendar = ComputeCalendarState(state.divination_time, state.hour_number);
  state.markers = ComputeDayMarkers(state.calendar.day_stem, state.calendar.day_branch);

  state.birth_year_text = controls.birth_year_text;
  state.gender_text = controls.gender_text;
  if (state.matter_text.empty()) {
    // Writing the box raises its change handler, which keeps the matter text.
    state.matter_text = kDefaultMatter;
    effects.matter_box_text = kDefaultMatter;
  }
  state.chart_text.clear();
  const LunarBoxTexts lunar = LunarBoxTextsOf(controls.lunar_box_date);
  HeaderInputs header{state.birth_year_text,
                      state.gender_text,
                      state.matter_text,
                      state.divination_time,
                      lunar.year,
                      lunar.month,
                      lunar.day,
                      state.pillars,
                      state.calendar,
                      state.markers};
  WriteChartHeader(header, state.chart_text);

  state.spirits = OrderSpirits(state.calendar.day_stem);
  state.primary_row = HexagramRowOfCode(primary_code);
  state.changed_row = HexagramRowOfCode(changed_code);

  BodyInputs body{state.primary_row, state.changed_row, state.has_moving_lines, state.line_states,
                  state.spirits};
  WriteChartBody(body, state.chart_text);
  return effects;
}

ChartEffects MakeChartFromRequest(ProgramState& state, const ChartRequest& request) {
  ChartControls controls;
  for (int k = 1; k <= 6; ++k) {
    controls.line_box_items[static_cast<std::size_t>(BoxOfLine(k))] =
        request.line_states[static_cast<std::size_t>(k)] - 1;
  }
  controls.coin_mode_checked = true;
  controls.date = request.date;
  controls.hour_text = request.hour_text;
  controls.minute_text = request.minute_text;
  controls.birth_year_text = request.birth_year_text;
  controls.gender_text = request.gender_text;
  controls.lunar_box_date = request.lunar_box_date;
  // The hour and matter boxes' change handlers keep these as the texts enter the boxes.
  state.hour_number = ReadTruncatedNumber(request.hour_text);
  state.matter_text = request.matter_text;
  return MakeChart(state, controls);
}

}  // namespace orvane
