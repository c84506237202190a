// The 确定 click: the whole chart from the values of the window's controls, and the same from
// plain values (ChartRequest) for every other front end.
//
//   orvane::ChartRequest request;
//   request.line_states = {0, 4, 1, 1, 1, 1, 1};  // [1..6] from the bottom: 老阴 then 少阳
//   request.date = request.lunar_box_date = {2021, 7, 23};
//   request.hour_text = "10";
//   request.minute_text = "30";
//   orvane::ProgramState state;
//   if (orvane::MakeChartFromRequest(state, request).made) Print(state.chart_text);  // CR LF
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "calendar/civil.h"
#include "chart/program_state.h"

namespace orvane {

inline constexpr std::string_view kDefaultMatter = "默认心中所想的事情";
// What the birth-year and gender boxes hold when the window opens.
inline constexpr std::string_view kDefaultBirthYear = "1974";
inline constexpr std::string_view kDefaultGender = "男";

// The control values a chart reads, as the window holds them at the click.
struct ChartControls {
  std::array<int, 6> line_box_items{-1, -1, -1, -1, -1, -1};  // 爻一 .. 爻六, -1 = none
  bool coin_mode_checked = true;                              // 手动摇卦 (else 手工指定)
  CivilDate date{};                                           // 日期框1
  std::string hour_text;                                      // 小时框
  std::string minute_text;                                    // 分钟框
  std::string birth_year_text;                                // 出生年组合框
  std::string gender_text;                                    // 性别组合框
  CivilDate lunar_box_date{};                                 // 农历日期框1
};

// What a click changes on the window besides 输出框, whose new content is the state's
// chart_text. Nothing at all when `made` is false.
struct ChartEffects {
  bool made = false;
  bool line_boxes_enabled = false;
  std::optional<std::string_view> matter_box_text;  // kDefaultMatter, when it was written
};

// Runs the click over `state`. The matter comes from state.matter_text (kept by the matter
// box's change handler); the hour branch from state.hour_number (kept by the hour box's).
// The chart is written into state.chart_text, which keeps its capacity from chart to chart.
ChartEffects MakeChart(ProgramState& state, const ChartControls& controls);

// A chart asked for with plain values, the way every front end but the window holds them.
struct ChartRequest {
  LineStates line_states{};  // [1..6] from the bottom; any state outside 1..4 makes no chart
  CivilDate date{};          // the date of casting
  std::string hour_text;     // read as the hour box's text
  std::string minute_text;   // read as the minute box's text
  std::string birth_year_text{kDefaultBirthYear};
  std::string gender_text{kDefaultGender};
  std::string matter_text;     // empty writes the default matter, as a click with an empty box does
  CivilDate lunar_box_date{};  // the lunar date box's date
};

// The chart of `request`, made exactly as the window makes it: the request fills the controls
// and what the handlers keep in the state (the hour number, the matter), then MakeChart runs.
// `state` holds every intermediate value afterwards and may be reused for the next request.
ChartEffects MakeChartFromRequest(ProgramState& state, const ChartRequest& request);

// The divination time: the date with the hour and minute texts read as numbers and clamped.
DateTime MakeDivinationTime(CivilDate date, std::string_view hour_text,
                            std::string_view minute_text) noexcept;

// "2021年7月23日10时30分", "2000年1月1日", "2021年7月23日10时", "2021年7月23日0时5分".
std::string DateTimeText(const DateTime& t);
void AppendDateTimeText(const DateTime& t, std::string& out);

// Inputs of the header writer, all computed before it runs.
struct HeaderInputs {
  std::string_view birth_year_text;
  std::string_view gender_text;
  std::string_view matter_text;
  DateTime divination_time;
  std::string_view lunar_year_text, lunar_month_name, lunar_day_name;
  PillarTexts pillars;
  CalendarState calendar;
  DayMarkers markers;
};
// Appends the six header lines, each ending in CR LF.
void WriteChartHeader(const HeaderInputs& in, std::string& out);

// Inputs of the body writer.
struct BodyInputs {
  int primary_row = 0;
  int changed_row = 0;
  bool has_moving_lines = false;
  std::array<int, 7> line_states{};  // [1..6] from the bottom
  SpiritsByLine spirits{};
};
// Appends the caption, the heading and the six line rows in one of the four layouts.
void WriteChartBody(const BodyInputs& in, std::string& out);

enum class ChartLayout { kStatic, kStaticHidden, kMoving, kMovingHidden };
ChartLayout ChooseLayout(int primary_row, bool has_moving_lines);

}  // namespace orvane
