#include "cli/chart_json.h"

#include <optional>

#include "readings/analysis_writers.h"
#include "readings/input.h"
#include "readings/readings.h"
#include "readings/writers.h"

#include <array>

#include "chart/casting_ways.h"
#include "cli/cli_common.h"
#include "cli/json_out.h"
#include "cli/place_options.h"

namespace orvane::cli {
namespace {

// The chart object is written straight into the output through a PieceWriter: building a
// document tree first took most of a --batch run. Keys go in the order the schema lists them,
// each with its punctuation as one piece.

constexpr uint64_t kSchemaVersion = 4;

// `piece` (a key with its punctuation, such as ",\"stem\":"), then `value` as a JSON string.
// The texts of the tables and the calendar hold no character JSON escapes (a test checks the
// whole output against a JSON parser), so they go in as they are.
void Member(std::string_view piece, std::string_view value, PieceWriter& w) {
  w.Put(piece);
  w.Put('"');
  w.Put(value);
  w.Put('"');
}

// As Member, for a text that came from the user (or holds one): escaped.
void TextMember(std::string_view piece, std::string_view value, PieceWriter& w) {
  w.Put(piece);
  PutString(value, w);
}

// A line's cells: the relative, the stem, branch and element, and the mark unless
// `with_mark` is false.
void PutCells(int relative, int stem, int branch, int element, const LineMark* mark,
              PieceWriter& w) {
  Member("{\"relative\":", RelativeNameOf(relative), w);
  Member(",\"stem\":", StemNameOf(stem), w);
  Member(",\"branch\":", BranchNameOf(branch), w);
  Member(",\"element\":", ElementNameOf(element), w);
  if (mark != nullptr) {
    Member(",\"mark\":", MarkNameOf(*mark), w);
  }
  w.Put('}');
}

void PutCells(const LineCells& c, PieceWriter& w) {
  PutCells(c.relative, c.stem, c.branch, c.element, &c.mark, w);
}

// The six lines, bottom first, from the chart's line values.
void PutLines(const Chart& chart, PieceWriter& w) {
  w.Put(",\"lines\":[");
  for (std::size_t k = 1; k <= 6; ++k) {
    const ChartLine& line = chart.lines[k];
    w.Put(k == 1 ? "{\"line\":" : ",{\"line\":");
    PutNumber(static_cast<uint64_t>(k), w);
    w.Put(",\"state\":");
    PutNumber(static_cast<uint64_t>(line.state), w);
    w.Put(line.moving ? ",\"moving\":true" : ",\"moving\":false");
    Member(",\"spirit\":", line.spirit, w);
    const LineCells& c = line.primary;
    Member(",\"relative\":", RelativeNameOf(c.relative), w);
    Member(",\"stem\":", StemNameOf(c.stem), w);
    Member(",\"branch\":", BranchNameOf(c.branch), w);
    Member(",\"element\":", ElementNameOf(c.element), w);
    Member(",\"mark\":", MarkNameOf(c.mark), w);
    if (line.hidden) {
      w.Put(",\"hidden\":");
      const HiddenSpirit& h = *line.hidden;
      PutCells(h.relative, h.stem, h.branch, h.element, nullptr, w);
    } else {
      w.Put(",\"hidden\":null");
    }
    if (line.changed) {
      w.Put(",\"changed\":");
      PutCells(*line.changed, w);
      w.Put('}');
    } else {
      w.Put(",\"changed\":null}");
    }
  }
  w.Put(']');
}

void PutHexagram(std::string_view piece, const ChartHexagram& h, PieceWriter& w) {
  w.Put(piece);
  Member("{\"code\":", h.code_text, w);
  Member(",\"name\":", h.name, w);
  Member(",\"palace\":", h.palace, w);
  Member(",\"caption\":", h.note, w);
  w.Put('}');
}

void PutTrigram(std::string_view piece, int trigram, PieceWriter& w) {
  w.Put(piece);
  PutNumber(static_cast<uint64_t>(trigram), w);
  Member(",\"name\":", TrigramName(trigram), w);
  w.Put('}');
}

// "way": the --lines text of a way of casting, its inputs and the trigrams and moving line it
// found; absent for given or drawn lines, whose request stays as it was.
void PutWay(const std::optional<CastingResult>& way, PieceWriter& w) {
  if (!way) {
    return;
  }
  const CastingSpec& way_spec = way->way_spec;
  Member(R"(,"way":{"text":)", CastingWayText(way_spec), w);
  const auto number = [&w](std::string_view piece, uint64_t n) {
    w.Put(piece);
    PutNumber(n, w);
  };
  if (way_spec.way == CastingWay::kFaces) {
    w.Put(",\"faces\":[");
    for (std::size_t i = 0; i < way_spec.faces.size(); ++i) {
      number(i == 0 ? "" : ",", static_cast<uint64_t>(way_spec.faces[i]));
    }
    w.Put(']');
  } else if (way_spec.way == CastingWay::kNumbers) {
    for (int i = 0; i < way_spec.number_count; ++i) {
      number(i == 0 ? ",\"numbers\":[" : ",", way_spec.numbers[static_cast<std::size_t>(i)]);
    }
    w.Put(']');
  } else {
    number(",\"year_branch\":", static_cast<uint64_t>(way->time.year_branch));
    number(",\"month\":", static_cast<uint64_t>(way->time.month));
    w.Put(way->time.leap_month ? ",\"leap_month\":true" : ",\"leap_month\":false");
    number(",\"day\":", static_cast<uint64_t>(way->time.day));
    Member(",\"meihua_year\":", MeihuaYearName(way_spec.year_rule), w);
  }
  if (way->time.hour_branch != 0) {
    number(",\"hour_branch\":", static_cast<uint64_t>(way->time.hour_branch));
  }
  PutTrigram(R"(,"upper":{"number":)", way->upper, w);
  PutTrigram(R"(,"lower":{"number":)", way->lower, w);
  if (way->moving_line != 0) {
    number(",\"moving_line\":", static_cast<uint64_t>(way->moving_line));
  } else {
    w.Put(",\"moving_line\":null");
  }
  w.Put('}');
}

// What a request gives beyond the default, so that it can be given again: the header basis,
// the zone, place and solar time. A default request writes none of them.
void PutRequestSettings(const ResolvedChart& resolved, PieceWriter& w) {
  if (resolved.request.header_basis == HeaderBasis::kPillars) {
    w.Put(R"(,"header_basis":"pillars")");
  }
  const CastSettings& s = resolved.place;
  if (s.IsDefault()) {
    return;
  }
  w.Put(R"(,"zone":)");
  PutString(s.zone.DisplayName(), w);
  if (s.place && !s.place->name.empty()) {
    w.Put(R"(,"place":)");
    PutString(s.place->name, w);
  }
  if (s.place) {
    w.Put(R"(,"longitude":)");
    PutDouble(s.place->longitude, w);
  }
  w.Put(s.solar_time ? R"(,"solar_time":true)" : R"(,"solar_time":false)");
  if (s.fold == Fold::kLater) {
    w.Put(R"(,"fold":"later")");
  }
}

void PutRequest(const Chart& chart, const ResolvedChart& resolved, std::string_view lunar_date,
                PieceWriter& w) {
  const ChartRequest& r = resolved.request;
  constexpr std::array<std::string_view, 6> kCastings = {
      R"(","casting":"given")", R"(","casting":"random")", R"(","casting":"coins")",
      R"(","casting":"faces")", R"(","casting":"time")",   R"(","casting":"numbers")"};
  char digits[6] = {};
  for (std::size_t k = 1; k <= 6; ++k) {
    digits[k - 1] = static_cast<char>('0' + chart.lines[k].state);
  }
  w.Put(R"(,"request":{"lines":")");
  w.Put(std::string_view(digits, 6));
  w.Put(kCastings[static_cast<std::size_t>(resolved.casting)]);
  if (resolved.seed) {
    w.Put(",\"seed\":");
    PutNumber(uint64_t{*resolved.seed}, w);
  } else {
    w.Put(",\"seed\":null");
  }
  PutWay(resolved.way, w);
  const ChartRequest& given = resolved.given ? *resolved.given : r;
  std::string dates;
  AppendDate(given.date, dates);
  AppendMoment(chart.reading.moment, false, dates);
  Member(",\"date\":", std::string_view(dates).substr(0, 10), w);
  TextMember(",\"hour\":", given.hour_text, w);
  TextMember(",\"minute\":", given.minute_text, w);
  Member(",\"moment\":", std::string_view(dates).substr(10), w);
  TextMember(",\"birth_year\":", chart.reading.birth_year_text, w);
  TextMember(",\"gender\":", chart.reading.gender_text, w);
  TextMember(",\"matter\":", chart.reading.matter_text, w);
  Member(",\"lunar_date\":", lunar_date, w);
  PutRequestSettings(resolved, w);
  w.Put('}');
}

void PutCalendar(const Chart& chart, std::string_view lunar_date, PieceWriter& w) {
  Member(R"(,"lunar":{"date":)", lunar_date, w);
  Member(",\"year\":", chart.lunar.year, w);
  Member(",\"month\":", chart.lunar.month, w);
  Member(",\"day\":", chart.lunar.day, w);
  Member(R"(},"pillars":{"year":)", chart.pillars.year.text, w);
  Member(",\"month\":", chart.pillars.month.text, w);
  Member(",\"day\":", chart.pillars.day.text, w);
  Member(",\"hour\":", chart.pillars.hour.text, w);
  w.Put('}');
}

void PutVoidsAndMarkers(const Chart& chart, PieceWriter& w) {
  Member(R"(,"voids":{"year":)", chart.voids[0].text, w);
  Member(",\"month\":", chart.voids[1].text, w);
  Member(",\"day\":", chart.voids[2].text, w);
  Member(",\"hour\":", chart.voids[3].text, w);
  const DayMarkers& m = chart.markers;
  Member(R"(},"markers":{"horse":)", BranchNameOf(m.horse_branch), w);
  Member(",\"peach_blossom\":", BranchNameOf(m.peach_blossom_branch), w);
  Member(",\"prosperity\":", BranchNameOf(m.prosperity_branch), w);
  Member(",\"noble\":[", BranchNameOf(m.noble_branch1), w);
  Member(",", BranchNameOf(m.noble_branch2), w);
  w.Put("]}");
}

// `time` and `boundaries`: null and [] when the moment is not a valid date-time.
void PutTimeAndBoundaries(const ResolvedChart& resolved, PieceWriter& w) {
  if (!resolved.moments) {
    w.Put(R"(,"time":null,"boundaries":[])");
    return;
  }
  const CastMoments& m = *resolved.moments;
  w.Put(R"(,"time":)");
  PutTimeJson(resolved.place, m, w);
  w.Put(R"(,"boundaries":)");
  PutBoundariesJson(ChartBoundaries(resolved), m, resolved.place.solar_time, w);
}

}  // namespace

std::vector<Boundary> ChartBoundaries(const ResolvedChart& resolved) {
  if (!resolved.moments) {
    return {};
  }
  std::vector<Boundary> out = FindBoundaries(resolved.moments->beijing, resolved.moments->local);
  // The time way reads the lunar box's day: its hexagram turns at 00:00 too, while the box
  // follows the chart's date.
  if (resolved.way && resolved.way->way_spec.way == CastingWay::kTime &&
      resolved.lunar_box_follows) {
    const std::vector<Boundary> lunar =
        FindLunarBoundaries(resolved.moments->local, resolved.way->way_spec.year_rule);
    out.insert(out.end(), lunar.begin(), lunar.end());
  }
  return out;
}

void AppendChartJson(const Chart& chart, const ResolvedChart& resolved, const JsonExtras& extras,
                     std::string& out) {
  constexpr std::array<std::string_view, 4> kLayouts = {
      R"(,"layout":"static")", R"(,"layout":"static-hidden")", R"(,"layout":"moving")",
      R"(,"layout":"moving-hidden")"};
  const std::string lunar_date = DateText(chart.reading.lunar_box_date);
  PieceWriter w(out);
  w.Put("{\"schema_version\":");
  PutNumber(kSchemaVersion, w);
  if (!extras.id.empty()) {
    w.Put(",\"id\":");
    w.Put(extras.id);
  }
  PutRequest(chart, resolved, lunar_date, w);
  PutCalendar(chart, lunar_date, w);
  PutVoidsAndMarkers(chart, w);
  PutHexagram(",\"primary\":", chart.primary, w);
  if (chart.changed) {
    PutHexagram(",\"changed\":", *chart.changed, w);
  } else {
    w.Put(",\"changed\":null");
  }
  w.Put(kLayouts[static_cast<std::size_t>(chart.layout)]);
  PutLines(chart, w);
  PutTimeAndBoundaries(resolved, w);
  if (extras.with_analysis) {
    w.Put(",\"analysis\":");
    w.Flush();  // the analysis writer appends to `out` itself
    if (!AppendChartAnalysisJson(chart, resolved.analysis, out)) {
      w.Put("null");  // no pillars: the moment lies outside the calendar
    }
  }
  if (extras.with_text) {
    TextMember(",\"chart_text\":", chart.text, w);
  }
  w.Put("}\n");
  w.Flush();
}

void AppendErrorJson(uint64_t line, std::string_view id, std::string_view error, std::string& out) {
  PieceWriter w(out);
  w.Put("{\"line\":");
  PutNumber(line, w);
  if (!id.empty()) {
    w.Put(",\"id\":");
    w.Put(id);
  }
  w.Put(R"(,"error":")");
  PutEscapedUntrusted(error, w);
  w.Put("\"}\n");
  w.Flush();
}

std::string JsonStringOf(std::string_view text) {
  std::string out;
  PieceWriter w(out);
  w.Put('"');
  PutEscapedUntrusted(text, w);
  w.Put('"');
  w.Flush();
  return out;
}

}  // namespace orvane::cli
