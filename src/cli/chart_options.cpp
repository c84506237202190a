#include "cli/chart_options.h"

#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>

#include "chart/casting.h"
#include "cli/cli_common.h"
#include "cli/place_options.h"
#include "text/control.h"
#include "text/utf8.h"

namespace orvane::cli {
namespace {

using A = ChartArgs;
constexpr BatchKey kNo = BatchKey::kNo;
constexpr BatchKey kStr = BatchKey::kString;
constexpr BatchKey kNum = BatchKey::kStringOrNumber;
constexpr BatchKey kFlag = BatchKey::kFlag;

// NOLINTBEGIN(readability-line-length): one row an option reads best on one line
constexpr std::array<ChartOption, 23> kOptions = {{
    {{"lines", "DIGITS",
      "six digits 1-4, lines 1 (bottom) to 6 (top):\n1 少阳, 2 少阴, 3 老阳, 4 老阴;\nrandom: "
      "drawn as the window's 开始摇卦 button does (each 1/4);\ncoins: drawn with three coins "
      "(少阳, 少阴 3/8; 老阳, 老阴 1/8);\nfaces:DDDDDD: six tosses' plain sides (背) 0-3, "
      "bottom first;\ntime: the 梅花 time rule from the 农历时间 line;\nnumbers:N1,N2[,N3]: "
      "the 梅花 number rule (docs/casting.md)"},
     &A::lines,
     kStr},
    {{"seed", "N", "seed of the draw, 0 to 4294967295 (default: from the clock)"}, &A::seed, kNum},
    {{"date", "YYYY-MM-DD", "the date of casting (default today)"}, &A::date, kStr},
    {{"hour", "TEXT", "the hour box's text, read as the window reads it (default now)"},
     &A::hour,
     kNum},
    {{"minute", "TEXT", "the minute box's text (default now)"}, &A::minute, kNum},
    {{"birth-year", "TEXT", "the birth-year box's text (default 1974)"}, &A::birth_year, kNum},
    {{"gender", "TEXT", "the gender box's text (default 男)"}, &A::gender, kStr},
    {{"matter", "TEXT", "the matter; empty writes the default matter"}, &A::matter, kStr},
    {{"lunar-date", "DATE",
      "the lunar date box's date, 1901-02-19 to 2048-12-31 (default the\nchart's date; required "
      "for a date outside that range)"},
     &A::lunar_date,
     kStr},
    {{"header-basis", "BASIS",
      "gregorian (default) or pillars: the header's 旬空, 神煞 and 六神\nfrom the Gregorian "
      "numbers or from the printed pillars"},
     &A::header_basis,
     kStr},
    {{"zone", "ZONE",
      "the zone the date, hour and minute are read in: an IANA name such as\nAmerica/New_York "
      "(default: Beijing time, UTC+8 all year)"},
     &A::zone,
     kStr},
    {{"place", "NAME",
      "a city (see orvane-cli places): its zone and, for solar time, its\nlongitude"},
     &A::place,
     kStr},
    {{"longitude", "DEG", R"(the longitude for solar time, degrees east ("104.07", "74W"))"},
     &A::longitude,
     kNum},
    {{"solar-time", "",
      "day and hour pillars, lunar date and 公历时间 by the local apparent\nsolar time"},
     &A::solar_time,
     kFlag},
    {{"readings", "", "after the chart, its readings (分析: 旺衰, 旬空, 动变, 卦身, 神煞)"},
     &A::readings,
     kNo},
    {{"json", "", "one line of JSON (docs/chart.schema.json), always UTF-8"}, &A::json, kNo},
    {{"batch", "", "JSON Lines: one request object a line in, one chart object out"},
     &A::batch,
     kNo},
    {{"no-text", "", "JSON without chart_text (a batch line's \"text\": false does the same)"},
     &A::no_text,
     kNo},
    {{"max-line-bytes", "N", "with --batch, the longest request line read (default 1048576)"},
     &A::max_line_bytes,
     kNo},
    {{"encoding", "ENC", "utf-8 (default) or gbk, for the chart text"}, &A::encoding, kNo},
    {{"save", "", "keep the chart in the journal too; prints \"saved: ID\" to stderr"},
     &A::save,
     kNo},
    {{"note", "TEXT", "with --save, the entry's notes"}, &A::note, kNo},
    {{"journal", "PATH", "with --save, the journal file (default as for orvane-cli journal)"},
     &A::journal,
     kNo},
}};
// NOLINTEND(readability-line-length)

constexpr std::array<OptionRow, kOptions.size()> kRows = [] {
  std::array<OptionRow, kOptions.size()> rows{};
  for (std::size_t i = 0; i < kOptions.size(); ++i) {
    rows[i] = kOptions[i].row;
  }
  return rows;
}();

std::optional<uint32_t> ParseSeed(std::string_view text) {
  uint32_t seed = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, seed);
  if (text.empty() || ec != std::errc() || ptr != end) {
    return std::nullopt;
  }
  return seed;
}

// A seed from the clock; `index` keeps the seeds of one batch apart.
uint32_t ClockSeed(uint64_t index) {
  const auto ticks = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch() /
                                           std::chrono::nanoseconds(1));
  const uint64_t mixed = (ticks ^ (ticks >> 32)) + index * 0x9E3779B97F4A7C15ULL;
  return static_cast<uint32_t>(mixed ^ (mixed >> 32));
}

std::string NameOf(std::string_view option, Naming naming) {
  std::string name = naming == Naming::kOption ? "--" : "\"";
  name += option;
  if (naming == Naming::kKey) {
    name += '"';
  }
  return name;
}

// Every request text valid UTF-8 without a control character.
std::optional<std::string> CheckTexts(const ChartArgs& args, Naming naming) {
  for (const ChartOption& option : kOptions) {
    const std::optional<std::string>& value = args.*(option.field);
    if (option.batch == BatchKey::kNo || option.batch == BatchKey::kFlag || !value) {
      continue;
    }
    if (!IsValidUtf8(*value)) {
      return NameOf(option.row.name, naming) + " is not valid UTF-8";
    }
    const ControlFound found = FindControl(*value);
    if (found.kind == ControlKind::kBreak) {
      return NameOf(option.row.name, naming) + " holds a line break or a tab; it takes one line";
    }
    if (found.kind == ControlKind::kOther) {
      return NameOf(option.row.name, naming) +
             " holds a control character (such as an escape or a bidi override)";
    }
  }
  return std::nullopt;
}

// The six line states: given, or drawn.
std::optional<std::string> ResolveLines(const ChartArgs& args, uint64_t index, Naming naming,
                                        ResolvedChart& out) {
  const std::string& lines = *args.lines;
  if (IsCastingWayText(lines)) {
    // Cast once the date, hour and lunar date are known (CastTheWay).
    const CastingParse parse = ParseCastingWay(lines);
    if (!parse.way) {
      return NameOf("lines", naming) + " " + parse.error;
    }
    if (args.seed) {
      return NameOf("seed", naming) + " is for --lines random or coins";
    }
    constexpr Casting kByWay[] = {Casting::kFaces, Casting::kTime, Casting::kNumbers};
    out.casting = kByWay[static_cast<std::size_t>(parse.way->way)];
    out.way = CastingResult{*parse.way};
    return std::nullopt;
  }
  out.casting = lines == "random"  ? Casting::kRandom
                : lines == "coins" ? Casting::kCoins
                                   : Casting::kGiven;
  LineStates& states = out.request.line_states;
  if (out.casting == Casting::kGiven) {
    if (lines.size() != 6 || lines.find_first_not_of("1234") != std::string::npos) {
      return NameOf("lines", naming) +
             " takes six digits 1 to 4, lines 1 (bottom) to 6 (top), random, coins, "
             "faces:DDDDDD, time or numbers:N1,N2[,N3], not" +
             Quoted(lines);
    }
    if (args.seed) {
      return NameOf("seed", naming) + " is for --lines random or coins";
    }
    for (std::size_t k = 1; k <= 6; ++k) {
      states[k] = lines[k - 1] - '0';
    }
    return std::nullopt;
  }
  if (args.seed) {
    out.seed = ParseSeed(*args.seed);
    if (!out.seed) {
      const bool digits =
          !args.seed->empty() && args.seed->find_first_not_of("0123456789") == std::string::npos;
      return NameOf("seed", naming) + (digits ? " is out of range" : " takes a number") +
             " from 0 to 4294967295, not" + Quoted(*args.seed);
    }
  } else {
    out.seed = ClockSeed(index);
  }
  const std::array<int, 6> draws = FirstDraws(*out.seed);
  for (std::size_t k = 1; k <= 6; ++k) {
    states[k] = out.casting == Casting::kRandom ? EvenOddsLineStateOf(draws[k - 1])
                                                : ThreeCoinLineStateOf(draws[k - 1]);
  }
  return std::nullopt;
}

// The date and the lunar box's date.
std::optional<std::string> ResolveDates(const ChartArgs& args, const DateTime& now, Naming naming,
                                        ChartRequest& request) {
  request.date = now.date;
  if (args.date) {
    const auto date = ParseDate(*args.date);
    if (!date) {
      return NameOf("date", naming) + " takes a real date as YYYY-MM-DD, not" + Quoted(*args.date);
    }
    request.date = *date;
  }
  const std::string range =
      DateText(kLunarBoxFirstDate) + std::string(" to ") + DateText(kLunarBoxLastDate);
  if (args.lunar_date) {
    const auto parsed = ParseDate(*args.lunar_date);
    if (!parsed || !LunarBoxAccepts(*parsed)) {
      return NameOf("lunar-date", naming) + " takes a date from " + range + ", not" +
             Quoted(*args.lunar_date);
    }
    request.lunar_box_date = *parsed;
  } else if (LunarBoxAccepts(request.date)) {
    request.lunar_box_date = request.date;
  } else {
    // The window would show whatever day its lunar box last held: no output may depend on that.
    return NameOf("date", naming) + " " + DateText(request.date) + " lies outside the calendar (" +
           range + "); give the lunar date box's date with " + NameOf("lunar-date", naming);
  }
  return std::nullopt;
}

// The zone, place and solar time, and "now" on the zone's clock when a zone is given.
std::optional<std::string> ResolvePlace(const ChartArgs& args, Naming naming, ResolvedChart& out,
                                        DateTime& now) {
  const PlaceOptions options{args.zone, args.place, args.longitude, args.solar_time.has_value()};
  if (!options.Any()) {
    return std::nullopt;
  }
  PlaceSettingsResult resolved = ResolvePlaceOptions(
      options, naming == Naming::kKey ? +[](std::string_view o) { return NameOf(o, Naming::kKey); }
                                      : &DashedName);
  if (!resolved.settings) {
    if (naming == Naming::kKey && !resolved.candidates.empty()) {
      // A batch answer is one line: the cities go into the message.
      resolved.error += ": " + resolved.candidate_names;
    }
    out.candidates = std::move(resolved.candidates);
    return std::move(resolved.error);
  }
  for (const std::string& note : resolved.notes) {
    std::fprintf(stderr, "%s\n", note.c_str());
  }
  out.place = std::move(*resolved.settings);
  if (!args.date || !args.hour || !args.minute) {
    now = NowIn(out.place.zone);
  }
  return std::nullopt;
}

// The cast's moments; off the default the request then reads the local moment for the day and
// hour pillars and the Beijing one for the year and month pillars. A default request is left
// as it is, and a moment the chart cannot read (a bad hour text, say) is left for the chart
// to refuse or read as it always has.
std::optional<std::string> ResolveMoments(Naming naming, ResolvedChart& out) {
  if (!out.place.IsDefault()) {
    out.given = out.request;
  }
  CastMomentsResult result = PrepareChartRequest(out.place, out.request);
  out.moments = std::move(result.moments);
  if (!out.moments && !out.place.IsDefault()) {
    return NameOf(out.place.solar_time ? "solar-time" : "zone", naming) + ": " + result.error;
  }
  return std::nullopt;
}

}  // namespace

std::span<const ChartOption> ChartOptions() { return kOptions; }

std::span<const OptionRow> ChartOptionRows() { return kRows; }

std::optional<std::string> Resolve(const ChartArgs& args, const DateTime& now, uint64_t index,
                                   Naming naming, ResolvedChart& out) {
  if (auto error = CheckTexts(args, naming)) {
    return error;
  }
  if (!args.lines) {
    return NameOf("lines", naming) +
           " is required (six digits 1 to 4, random, coins, faces:DDDDDD, time or numbers:N1,N2)";
  }
  if (auto error = ResolveLines(args, index, naming, out)) {
    return error;
  }
  DateTime zone_now = now;
  if (auto error = ResolvePlace(args, naming, out, zone_now)) {
    return error;
  }
  ChartRequest& request = out.request;
  if (auto error = ResolveDates(args, zone_now, naming, request)) {
    return error;
  }
  request.hour_text = args.hour ? *args.hour : std::to_string(zone_now.hour);
  request.minute_text = args.minute ? *args.minute : std::to_string(zone_now.minute);
  request.birth_year_text = args.birth_year ? *args.birth_year : std::string(kDefaultBirthYear);
  request.gender_text = args.gender ? *args.gender : std::string(kDefaultGender);
  request.matter_text = args.matter ? *args.matter : std::string();
  if (args.header_basis) {
    const std::string& basis = *args.header_basis;
    if (basis != "gregorian" && basis != "pillars") {
      return NameOf("header-basis", naming) + " takes gregorian or pillars, not" + Quoted(basis);
    }
    request.header_basis = basis == "pillars" ? HeaderBasis::kPillars : HeaderBasis::kGregorian;
  }
  if (auto error = ResolveMoments(naming, out)) {
    return error;
  }
  if (out.way) {
    CastingOutcome cast = CastWay(out.way->way_spec, request);
    if (!cast.result) {
      return NameOf("lines", naming) + " " + CastingWayText(out.way->way_spec) + ": " + cast.error;
    }
    out.way = cast.result;
    request.line_states = cast.result->line_states;
  }
  return std::nullopt;
}

}  // namespace orvane::cli
