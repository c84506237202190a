// The chart as a value: MakeChartFromRequest reads a request of plain values and fills a Chart
// with every fact the chart text is printed from, and the text itself. Every front end (the
// window, orvane-cli, the readings) reads the facts from the value; none parses the text.
//
//   orvane::ChartRequest request;
//   request.line_states = {0, 4, 1, 1, 1, 1, 1};  // [1..6] from the bottom: 老阴 then 少阳
//   request.date = request.lunar_box_date = {2021, 7, 23};
//   request.hour_text = "10";
//   request.minute_text = "30";
//   orvane::Chart chart;
//   if (orvane::MakeChartFromRequest(chart, request).made) Print(chart.text);  // CR LF
//   chart.lines[1].changed->mark                  // the changed hexagram's mark on line 1
//
// Threads: the functions keep no state of their own (the tables are constant), so any number
// of threads may make charts at once, each into its own Chart. One Chart must not be written
// by two threads at a time, nor read while one writes it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "calendar/civil.h"
#include "calendar/lunar.h"
#include "chart/gregorian_reckoning.h"
#include "chart/line_states.h"
#include "tables/hexagrams.h"

namespace orvane {

inline constexpr std::string_view kDefaultMatter = "默认心中所想的事情";
// What the birth-year and gender boxes hold when the window opens.
inline constexpr std::string_view kDefaultBirthYear = "1974";
inline constexpr std::string_view kDefaultGender = "男";

// A chart asked for with plain values, the way every front end holds them.
struct ChartRequest {
  LineStates line_states{};  // [1..6] from the bottom; any state outside 1..4 makes no chart
  CivilDate date{};          // the date of casting; a date that does not exist makes no chart
  std::string hour_text;     // read as the hour box's text
  std::string minute_text;   // read as the minute box's text
  std::string birth_year_text{kDefaultBirthYear};
  std::string gender_text{kDefaultGender};
  std::string matter_text;     // empty writes the default matter, as a click with an empty box does
  CivilDate lunar_box_date{};  // the lunar date box's date; one that does not exist makes no chart
  // The Beijing-time moment at which the 节 are judged for the year and month pillars; empty
  // (the default) judges them at the divination time itself, as the day and hour pillars are.
  // A moment whose date does not exist makes no chart.
  std::optional<DateTime> year_month_moment;
  // One more header line, printed (with CR LF) right after the 公历时间 line; none when empty.
  std::string extra_header_line;
};

// Why a request made no chart.
enum class ChartFault : int {
  kNone = 0,
  kLineState,        // a line state outside 1..4
  kDate,             // the date of casting does not exist
  kLunarBoxDate,     // the lunar box's date does not exist
  kYearMonthMoment,  // the year-and-month moment is not a real moment
};
// "a line state is outside 1..4", ...; empty for kNone and for a value outside the enum.
std::string_view ChartFaultText(ChartFault fault) noexcept;

struct ChartStatus {
  bool made = false;
  ChartFault fault = ChartFault::kNone;
  std::string_view reason;        // ChartFaultText(fault)
  bool matter_defaulted = false;  // the request's matter was empty and kDefaultMatter was used
};

// The request as the chart read it.
struct ChartReading {
  DateTime moment{};        // the divination time: the date with the hour and minute clamped
  int32_t hour_number = 0;  // the hour text read as a number, unclamped: the hour branch's
  std::string birth_year_text;
  std::string gender_text;
  std::string matter_text;  // as printed: kDefaultMatter for an empty request matter
  CivilDate lunar_box_date{};
  DateTime year_month_moment{};  // where the year and month pillars were judged
  std::string extra_header_line;
};

// A void pair (旬空): two branches 1..12 and their text "戌亥"; 0, 0 and empty where the
// pillar's stem and branch give no pair.
struct VoidPair {
  int first_branch = 0, second_branch = 0;
  std::string_view text;
};

// One hexagram of the chart, as its row in the tables gives it.
struct ChartHexagram {
  int row = 0;                 // 0..63, HexagramRowAt
  unsigned code = 0;           // bit k-1 set when line k is yang
  std::string_view code_text;  // "111110", top line first
  std::string_view caption;    // "乾宫：乾为天（六冲）", as printed
  std::string_view palace;     // "乾宫"
  std::string_view name;       // "乾为天"
  std::string_view note;       // "六冲", "六合", "游魂", "归魂" or empty
  int palace_element = 0;      // Element
};

// A line's cells as the chart prints them: yang or yin, the relative, 纳甲 and the mark.
struct LineCells {
  bool yang = false;
  int relative = 0;  // 1..5: kRelativeNames (RelativeNameOf); as the primary palace sees it
  int stem = 0;      // 1..10: kStemNames
  int branch = 0;    // 1..12: kBranchNames
  int element = 0;   // 1..5: Element, kElementNames
  LineMark mark = LineMark::kNone;
  std::string_view glyph;  // "▅▅▅▅▅" or "▅▅  ▅▅"
  std::string_view najia;  // "壬戌土  世", as printed after the relative
};

struct ChartLine {
  int line = 0;  // 1..6 from the bottom
  int state = kNoLine;
  bool moving = false;
  std::string_view spirit;  // "青龙"
  LineCells primary;
  std::optional<HiddenSpirit> hidden;  // the hidden spirit beside the line, in every layout
  std::optional<LineCells> changed;    // whenever the chart has a changed hexagram
};

enum class ChartLayout { kStatic, kStaticHidden, kMoving, kMovingHidden };

struct Chart {
  ChartReading reading;
  FourPillars pillars;  // of the calendar: the 节 for year and month, 23:00 for day and hour
  LunarBoxTexts lunar;  // of the lunar box's date
  GregorianReckoning gregorian_reckoning;  // the voids, markers and spirits are reckoned from it
  std::array<VoidPair, 4> voids{};         // year, month, day, hour
  DayMarkers markers;
  ChartHexagram primary;
  std::optional<ChartHexagram> changed;  // when a line moves
  ChartLayout layout = ChartLayout::kStatic;
  std::array<ChartLine, 7> lines{};  // [1..6] from the bottom; [0] unused
  std::string text;                  // the chart text, CR LF line ends

  bool HasMovingLines() const noexcept { return changed.has_value(); }
};

// Makes the chart of `request` into `chart`, whose strings keep their capacity from chart to
// chart (no allocation once they are large enough). Any request value is accepted: one that
// makes no chart leaves `chart` as it was, and the status says why.
ChartStatus MakeChartFromRequest(Chart& chart, const ChartRequest& request);

// The same as a new value: the chart, or empty with the reason in `status`.
struct ChartResult {
  std::optional<Chart> chart;
  ChartStatus status;
};
ChartResult MakeChart(const ChartRequest& request);

// The divination time: the date with the hour and minute texts read as numbers and clamped.
DateTime MakeDivinationTime(CivilDate date, std::string_view hour_text,
                            std::string_view minute_text) noexcept;

// "2021年7月23日10时30分", "2000年1月1日", "2021年7月23日10时", "2021年7月23日0时5分".
std::string DateTimeText(const DateTime& t);
void AppendDateTimeText(const DateTime& t, std::string& out);

// The writers of a chart's text from its facts: the header's lines, then the caption, the
// heading and the six line rows, each line ending in CR LF. MakeChartFromRequest runs both
// into chart.text. A value it did not make writes what its fields say; indices outside their
// ranges write empty cells.
void WriteChartHeader(const Chart& chart, std::string& out);
void WriteChartBody(const Chart& chart, std::string& out);

// The layout of a chart with primary row `primary_row` (0..63); empty for another row.
std::optional<ChartLayout> ChooseLayout(int primary_row, bool has_moving_lines) noexcept;

// The names of a chart's indices, without the chart's padding: "父母", "甲", "子", "水", "世";
// empty for an index outside its range.
std::string_view RelativeNameOf(int relative) noexcept;
std::string_view StemNameOf(int stem) noexcept;
std::string_view BranchNameOf(int branch) noexcept;
std::string_view ElementNameOf(int element) noexcept;
std::string_view MarkNameOf(LineMark mark) noexcept;  // "世", "应" or empty

}  // namespace orvane
