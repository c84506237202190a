/*
 * Turns a checked request into a chart: calendar facts, two hexagrams, six lines and the printed
 * text. Control runs one way, through CheckRequest, ReadRequest, FillCalendar, FillLines and the
 * text writers, and each step reads what the earlier ones stored in the Chart. FillLines in
 * particular needs the header basis and day stems that FillCalendar leaves behind. Facts that
 * depend on neither the day nor the request come from two tables, one built at compile time and
 * one on first use. A Chart may be reused, so optional parts from its last use are reset
 * explicitly.
 */
#include "chart/chart.h"

#include <algorithm>
#include <cstddef>

#include "chart/detail/chart_text.h"

#include "tables/symbols.h"
#include "text/number_text.h"

namespace orvane {
namespace {

constexpr bool IsValidMoment(const DateTime& t) noexcept {
  return IsValidDate(t.date.year, t.date.month, t.date.day) && t.hour >= 0 && t.hour <= 23 &&
         t.minute >= 0 && t.minute <= 59 && t.second >= 0 && t.second <= 59;
}

// Reports the first fault found, line states before dates. The hour and minute texts have no fault
// of their own because they are clamped later, while a given year-and-month moment must be a real
// one, time of day included.
ChartFault CheckRequest(const ChartRequest& r) noexcept {
  for (std::size_t k = 1; k <= 6; ++k) {
    if (!IsLineState(r.line_states[k])) {
      return ChartFault::kLineState;
    }
  }
  if (!IsValidDate(r.date.year, r.date.month, r.date.day)) {
    return ChartFault::kDate;
  }
  if (!IsValidDate(r.lunar_box_date.year, r.lunar_box_date.month, r.lunar_box_date.day)) {
    return ChartFault::kLunarBoxDate;
  }
  if (r.year_month_moment && !IsValidMoment(*r.year_month_moment)) {
    return ChartFault::kYearMonthMoment;
  }
  return ChartFault::kNone;
}

// The divination time from the date and the hour number already read.
DateTime DivinationTime(CivilDate date, int32_t hour_number,
                        std::string_view minute_text) noexcept {
  // Out-of-range numbers are pulled to the nearest end, so hour 25 with minute 75 gives 23:59:00.
  // The caller keeps the unclamped hour number for the hour branch.
  return DateTime{date, std::clamp<int32_t>(hour_number, 0, 23),
                  std::clamp<int32_t>(ReadTruncatedNumber(minute_text), 0, 59), 0};
}

// The pair at position p of kVoidPairs: odd positions 1..13 hold one, 1 and 13 the same.
constexpr VoidPair MakeVoidPair(int stem, int branch) noexcept {
  const int p = VoidPairPosition(stem, branch);
  if (p % 2 == 0) {
    return {};
  }
  // Position 1 gives FloorMod(-2, 12) + 1 = 11 and then 12; position 3 gives 1 and 2. The floor
  // remainder matters at position 1, where a plain % would go negative. The second branch wraps
  // from 12 to 1 by the same kind of step.
  const int first = static_cast<int>(FloorMod(p - 3, 12)) + 1;
  return {first, first % 12 + 1, kVoidPairs[static_cast<std::size_t>(p)]};
}

// [stem 0..10][branch 0..12]
constexpr std::array<std::array<VoidPair, 13>, 11> kVoidPairTable = [] {
  // Evaluated at compile time, so an index outside kVoidPairs for one of these stems and branches
  // would fail the build instead of reading past the array.
  std::array<std::array<VoidPair, 13>, 11> pairs{};
  for (int stem = 0; stem <= 10; ++stem) {
    for (int branch = 0; branch <= 12; ++branch) {
      pairs[static_cast<std::size_t>(stem)][static_cast<std::size_t>(branch)] =
          MakeVoidPair(stem, branch);
    }
  }
  return pairs;
}();

VoidPair VoidPairOf(int stem, int branch) noexcept {
  if (stem < 0 || stem > 10 || branch < 0 || branch > 12) {
    return {};
  }
  return kVoidPairTable[static_cast<std::size_t>(stem)][static_cast<std::size_t>(branch)];
}

// The values are matched to ChartHexagram's members by position. Five neighbouring members are
// string_views, so reordering them there would still compile and silently swap texts.
ChartHexagram HexagramOf(const HexagramRow& r, int row) noexcept {
  return {row, r.code, r.code_text, r.caption, r.palace, r.name, r.note, r.palace_element};
}

LineCells CellsOf(const HexagramLine& line, int palace_element) noexcept {
  return {line.yang,    RelativeIndex(palace_element, line.element),
          line.stem,    line.branch,
          line.element, line.mark,
          line.glyph,   line.najia};
}

void ReadRequest(const ChartRequest& request, ChartReading& reading) {
  reading.hour_number = ReadTruncatedNumber(request.hour_text);
  // Needs hour_number from the line above, and must itself come before year_month_moment, which
  // falls back to this moment.
  reading.moment = DivinationTime(request.date, reading.hour_number, request.minute_text);
  reading.birth_year_text = request.birth_year_text;
  reading.gender_text = request.gender_text;
  if (request.matter_text.empty()) {
    reading.matter_text = kDefaultMatter;
  } else {
    reading.matter_text = request.matter_text;
  }
  reading.lunar_box_date = request.lunar_box_date;
  reading.year_month_moment = request.year_month_moment.value_or(reading.moment);
  reading.extra_header_line = request.extra_header_line;
}

// The pillars, the lunar texts, the reckoning and what follows from it.
void FillCalendar(const ChartRequest& request, Chart& chart) noexcept {
  const ChartReading& r = chart.reading;
  // When both dates agree, one call fills the pillars and the lunar texts together. Otherwise the
  // pillars still follow the divination time and just the lunar texts follow the box's date.
  if (r.lunar_box_date == r.moment.date) {
    MomentPillarsInto(r.moment, chart.pillars, chart.lunar);
  } else {
    chart.pillars = PillarsOf(r.moment);
    chart.lunar = LunarBoxTextsOf(r.lunar_box_date);
  }
  // Comes after both branches because it replaces their pillars: year and month are judged at the
  // requested moment, day and hour at the divination time.
  if (request.year_month_moment) {
    chart.pillars = PillarsOf(*request.year_month_moment, r.moment);
  }
  // The date is valid (checked), so the reckoning is there.
  GregorianReckoning& g = chart.gregorian_reckoning;
  // ReckonGregorianInto returns false before writing anything, so without this reset a reused
  // chart would keep its previous reckoning.
  if (!ReckonGregorianInto(r.moment, r.hour_number, g)) {
    g = GregorianReckoning{};
  }
  chart.voids = {VoidPairOf(g.year_stem, g.year_branch), VoidPairOf(g.month_stem, g.month_branch),
                 VoidPairOf(g.day_stem, g.day_branch), VoidPairOf(g.HourStem(), g.hour_branch)};
  chart.markers = ComputeDayMarkers(g.day_stem, g.day_branch);
  const FourPillars& p = chart.pillars;
  // The pillars are used as basis just when requested and when their day stem is not 0; otherwise
  // the Gregorian reckoning stands. The choice actually made is stored, since SpiritDayStem reads
  // it later, and the voids and markers set above are replaced to match it.
  chart.reading.header_basis = request.header_basis == HeaderBasis::kPillars && p.day.stem != 0
                                   ? HeaderBasis::kPillars
                                   : HeaderBasis::kGregorian;
  if (chart.reading.header_basis == HeaderBasis::kPillars) {
    chart.voids = {VoidPairOf(p.year.stem, p.year.branch), VoidPairOf(p.month.stem, p.month.branch),
                   VoidPairOf(p.day.stem, p.day.branch), VoidPairOf(p.hour.stem, p.hour.branch)};
    chart.markers = ComputeDayMarkers(p.day.stem, p.day.branch);
  }
}

// The day stem the six spirits follow, on the header's basis.
int SpiritDayStem(const Chart& chart) noexcept {
  return chart.reading.header_basis == HeaderBasis::kPillars ? chart.pillars.day.stem
                                                             : chart.gregorian_reckoning.day_stem;
}

// The facts of every line that do not depend on the day, made once from the rows: per row its
// lines' cells (as the row's own palace sees them), indexed [row][line 1..6]. A changed line's
// cells are its row's with the relative the primary palace gives.
struct LineTables {
  std::array<std::array<LineCells, 7>, kHexagramRows> cells{};
  // [row][line 1..6]: the hidden spirit beside the line, if any. Assigning a whole optional of
  // a trivially copyable value is a plain copy, where resetting one branches on what it held.
  std::array<std::array<std::optional<HiddenSpirit>, 7>, kHexagramRows> hidden{};
  std::array<ChartHexagram, kHexagramRows> hexagrams{};
};

LineTables MakeLineTables() {
  LineTables t;
  for (int r = 0; r < kHexagramRows; ++r) {
    const HexagramRow& row = *HexagramRowAt(r);
    const auto ri = static_cast<std::size_t>(r);
    t.hexagrams[ri] = HexagramOf(row, r);
    for (int k = 1; k <= 6; ++k) {
      const auto ki = static_cast<std::size_t>(k);
      // The row keeps its lines under LineOfColumn(k), while the tables built here are indexed by
      // the line number k itself.
      const HexagramLine& line = row.columns[static_cast<std::size_t>(LineOfColumn(k))];
      t.cells[ri][ki] = CellsOf(line, row.palace_element);
    }
    for (const HiddenSpirit& h : row.hidden) {
      // Entries without a line from 1 to 6 are skipped, which also keeps the index inside the
      // array. If two entries named the same line, the later one would win.
      if (h.line >= 1 && h.line <= 6) {
        t.hidden[ri][static_cast<std::size_t>(h.line)] = h;
      }
    }
  }
  return t;
}

// Made on first use; the initialisation of a function's static is thread-safe.
const LineTables& GetLineTables() {
  static const LineTables tables = MakeLineTables();
  return tables;
}

// The hexagrams and the six lines of valid line states.
void FillLines(const LineStates& states, Chart& chart) noexcept {
  unsigned primary_code = 0;  // bit k-1 for line k, as the rows are indexed
  unsigned changed_code = 0;
  bool moving = false;
  for (std::size_t k = 6; k >= 1; --k) {
    primary_code = primary_code << 1 | (IsYang(states[k]) ? 1u : 0u);
    changed_code = changed_code << 1 | (ChangedIsYang(states[k]) ? 1u : 0u);
    moving |= IsMoving(states[k]);  // not ||: a branch per line on a random state
  }
  const LineTables& t = GetLineTables();
  const auto primary_row = static_cast<std::size_t>(HexagramRowOfCode(primary_code));
  const auto changed_row = static_cast<std::size_t>(HexagramRowOfCode(changed_code));
  chart.primary = t.hexagrams[primary_row];
  chart.changed.reset();
  if (moving) {
    chart.changed = t.hexagrams[changed_row];
  }
  const HexagramRow& row = *HexagramRowAt(static_cast<int>(primary_row));
  // Looks at the first entry alone, so a row that has hidden spirits must list one there, or the
  // layout would be chosen as if it had none.
  const bool hidden = row.hidden[0].line != 0;
  chart.layout = moving ? (hidden ? ChartLayout::kMovingHidden : ChartLayout::kMoving)
                        : (hidden ? ChartLayout::kStaticHidden : ChartLayout::kStatic);

  const SpiritsByLine spirits = OrderSpirits(SpiritDayStem(chart));
  const int palace_element = chart.primary.palace_element;
  for (std::size_t k = 1; k <= 6; ++k) {
    ChartLine& line = chart.lines[k];
    line.line = static_cast<int>(k);
    line.state = states[k];
    line.moving = IsMoving(line.state);
    line.spirit = spirits[6 - k];
    line.primary = t.cells[primary_row][k];
    line.hidden = t.hidden[primary_row][k];
    if (moving) {
      LineCells& cells = line.changed.emplace(t.cells[changed_row][k]);
      // The table holds the relative as the changed row's own palace sees it. It is worked out
      // again from the primary palace's element, while the other cells stay those of the changed
      // row.
      cells.relative = RelativeIndex(palace_element, cells.element);
    } else {
      line.changed.reset();
    }
  }
}

// A padded name must begin with the full-width space, whose byte length is taken from the literal.
// A shorter name would make substr throw, which ends the program inside a noexcept function.
constexpr std::string_view Named(std::string_view name, bool padded) noexcept {
  return padded ? name.substr(std::string_view("　").size()) : name;
}

}  // namespace

// The returned views point at string literals, so a status can keep its reason for as long as it
// likes.
std::string_view ChartFaultText(ChartFault fault) noexcept {
  switch (fault) {
    case ChartFault::kLineState:
      return "a line state is outside 1..4";
    case ChartFault::kDate:
      return "the date of casting does not exist";
    case ChartFault::kLunarBoxDate:
      return "the lunar box's date does not exist";
    case ChartFault::kYearMonthMoment:
      return "the year-and-month moment does not exist";
    case ChartFault::kNone:
      break;
  }
  return {};
}

DateTime MakeDivinationTime(CivilDate date, std::string_view hour_text,
                            std::string_view minute_text) noexcept {
  return DivinationTime(date, ReadTruncatedNumber(hour_text), minute_text);
}

ChartStatus MakeChartFromRequest(Chart& chart, const ChartRequest& request) {
  ChartStatus status;
  // Checked before the first write to the chart, which is how a refused request leaves it
  // untouched.
  status.fault = CheckRequest(request);
  if (status.fault != ChartFault::kNone) {
    status.reason = ChartFaultText(status.fault);
    return status;
  }
  status.made = true;
  status.matter_defaulted = request.matter_text.empty();
  ReadRequest(request, chart.reading);
  FillCalendar(request, chart);
  FillLines(request.line_states, chart);
  // Runs last because the text is printed from the facts filled above. The body starts where the
  // header ended, so the space must cover the sum of both budgets; WriteWithin then cuts the
  // string to the bytes written.
  detail::WriteWithin(chart.text, detail::ChartHeaderBudget(chart) + detail::ChartBodyBudget(chart),
                      [&chart](char* at) {
                        return detail::PutChartBody(chart, detail::PutChartHeader(chart, at));
                      });
  return status;
}

ChartResult MakeChart(const ChartRequest& request) {
  ChartResult result;
  Chart chart;
  result.status = MakeChartFromRequest(chart, request);
  if (result.status.made) {
    result.chart = std::move(chart);
  }
  return result;
}

// Table entries carry the chart's padding, which is stripped here. The range test comes first, so
// an index outside 1..5 reads no entry.
std::string_view RelativeNameOf(int relative) noexcept {
  return relative >= 1 && relative <= 5
             ? Named(kRelativeNames[static_cast<std::size_t>(relative)], true)
             : std::string_view{};
}

std::string_view StemNameOf(int stem) noexcept {
  return stem >= 1 && stem <= 10 ? kStemNames[static_cast<std::size_t>(stem)] : std::string_view{};
}

std::string_view BranchNameOf(int branch) noexcept {
  return branch >= 1 && branch <= 12 ? kBranchNames[static_cast<std::size_t>(branch)]
                                     : std::string_view{};
}

std::string_view ElementNameOf(int element) noexcept {
  return element >= 1 && element <= 5 ? kElementNames[static_cast<std::size_t>(element)]
                                      : std::string_view{};
}

std::string_view MarkNameOf(LineMark mark) noexcept {
  return mark == LineMark::kWorld ? "世" : mark == LineMark::kResponse ? "应" : std::string_view{};
}

}  // namespace orvane
