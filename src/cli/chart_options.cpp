/*
 * Turns the raw texts of one chart request, given as options or as a batch line's keys, into a
 * ResolvedChart that holds everything the chart is made from. A single table ties each option's
 * name and help to the ChartArgs field that holds its text and to the way a batch line may give
 * it. Resolve is the entry point and runs the static helpers in a fixed order, since later steps
 * read what earlier ones put into the shared `out`. A helper returns an error message, or nullopt
 * when its part went well, and the first error ends the run.
 */
#include "cli/chart_options.h"

#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <tuple>
#include <utility>

#include "chart/casting.h"
#include "cli/cli_common.h"
#include "cli/place_options.h"
#include "text/user_text.h"

namespace orvane::cli {
namespace {

using A = ChartArgs;
// Short names keep each table row narrow. The choice matters beyond batch parsing: CheckTexts
// skips the rows marked kNo or kFlag, so a new option whose text enters the request needs kStr or
// kNum to have that text checked.
constexpr BatchKey kNo = BatchKey::kNo;
constexpr BatchKey kStr = BatchKey::kString;
constexpr BatchKey kNum = BatchKey::kStringOrNumber;
constexpr BatchKey kFlag = BatchKey::kFlag;

// NOLINTBEGIN(readability-line-length): one row an option reads best on one line
constexpr std::array<ChartOption, 29> kOptions = {{
    {{"lines", "DIGITS",
      "six digits 1-4, lines 1 (bottom) to 6 (top):\n1 少阳, 2 少阴, 3 老阳, 4 老阴;\nrandom: each "
      "line drawn with even odds (each state 1/4);\ncoins: drawn with three coins (少阳, 少阴 "
      "3/8; 老阳, 老阴 1/8);\nfaces:DDDDDD: six tosses' plain sides (背) 0-3, bottom first;\ntime: "
      "the 梅花 time rule (lunar year, month, day, hour);\nnumbers:N1,N2[,N3]: the 梅花 number "
      "rule "
      "(docs/casting.md)",
      false, "random coins time faces: numbers:"},
     &A::lines,
     kStr},
    {{"seed", "N", "seed of the draw, 0 to 4294967295 (default: from the clock)"}, &A::seed, kNum},
    {{"date", "YYYY-MM-DD", "the date of casting (default: today)"}, &A::date, kStr},
    {{"hour", "TEXT",
      "the hour: its leading number, clamped to 0-23; 25, 7.9 and abc are read leniently "
      "unless --strict (default: the current hour)"},
     &A::hour,
     kNum},
    {{"minute", "TEXT",
      "the minute, read as --hour is and clamped to 0-59 (default: 0 with --hour, else the "
      "current minute)"},
     &A::minute,
     kNum},
    {{"strict", "",
      "refuse an hour or minute that is not 0-23 or 0-59 in ASCII digits, in place of reading "
      "it leniently"},
     &A::strict,
     kFlag},
    {{"birth-year", "TEXT", "the birth year the header prints (default: 1974)"},
     &A::birth_year,
     kNum},
    {{"gender", "TEXT", "the gender the header prints (default: 男)"}, &A::gender, kStr},
    {{"matter", "TEXT", "the matter asked about; empty writes the default matter"},
     &A::matter,
     kStr},
    {{"lunar-date", "DATE",
      "the date the lunar date is read for, 1901-02-19 to 2048-12-31 (default: the chart's "
      "date; required for a date outside that range)"},
     &A::lunar_date,
     kStr},
    {{"header-basis", "BASIS",
      "gregorian (default) or pillars: the header's 旬空, 神煞 and 六神 from the Gregorian "
      "numbers or from the printed pillars",
      false, "gregorian pillars"},
     &A::header_basis,
     kStr},
    {{"zone", "ZONE",
      "the zone the date, hour and minute are read in: an IANA name such as America/New_York "
      "(default: Beijing time, UTC+8 all year)",
      false, "@zone"},
     &A::zone,
     kStr},
    {{"place", "NAME",
      "a city (see orvane-cli places): its zone and, for solar time, its longitude"},
     &A::place,
     kStr},
    {{"longitude", "DEG", R"(the longitude for solar time, degrees east ("104.07", "74W"))"},
     &A::longitude,
     kNum},
    {{"solar-time", "",
      "day and hour pillars, lunar date and 公历时间 by the local apparent solar time"},
     &A::solar_time,
     kFlag},
    {{"fold", "WHICH",
      "a wall time the zone skips or repeats: earlier (or first, the default) reads it with the "
      "offset before the change, later (or second) with the one after it: the second of a "
      "repeated time",
      false, "earlier later first second"},
     &A::fold,
     kStr},
    {{"meihua-year", "RULE",
      "with --lines time, where its year turns: lunar (default, at 正月初一) or lichun (at "
      "立春, the year the 农历时间 line prints)",
      false, "lunar lichun"},
     &A::meihua_year,
     kStr},
    {{"readings", "",
      "after the chart, its readings (分析: 旺衰, 旬空, 动变, 卦身, 神煞; 用神 with --yongshen; "
      "爻间: what the lines do to each other)"},
     &A::readings,
     kNo},
    {{"yongshen", "WHO",
      "the 用神: a relative (父母 兄弟 子孙 妻财 官鬼), a line 1-6, 世 or 应; the readings then "
      "add "
      "its 原神, 忌神, 仇神, 泄神 and judgements",
      false, "父母 兄弟 子孙 妻财 官鬼 1 2 3 4 5 6 世 应"},
     &A::yongshen,
     kStr},
    {{"rules", "NAMES",
      "rule variants in force beside the defaults, comma-separated (docs/readings.md lists their "
      "names)"},
     &A::rules,
     kStr},
    {{"explain", "", "after the chart, every reading with the id of its rule, one a line"},
     &A::explain,
     kNo},
    {{"json", "", "one line of JSON (chart.schema.json), always UTF-8"}, &A::json, kNo},
    {{"batch", "", "JSON Lines: one request object a line in, one chart object out"},
     &A::batch,
     kNo},
    {{"no-text", "", "JSON without chart_text (a batch line's \"text\": false does the same)"},
     &A::no_text,
     kNo},
    {{"max-line-bytes", "N", "with --batch, the longest request line read (default: 1048576)"},
     &A::max_line_bytes,
     kNo},
    {{"encoding", "ENC", "utf-8 (default) or gbk, for the chart text", false, "utf-8 gbk"},
     &A::encoding,
     kNo},
    {{"save", "",
      "keep the chart in the journal too; \"saved: ID\" goes to stderr before the chart is "
      "written"},
     &A::save,
     kNo},
    {{"note", "TEXT", "with --save, the entry's notes"}, &A::note, kNo},
    {{"journal", "PATH", "with --save, the journal file (default: as for orvane-cli journal)",
      false, "@file"},
     &A::journal,
     kNo},
}};
// NOLINTEND(readability-line-length)

constexpr std::array<OptionRow, kOptions.size()> kRows = [] {
  // Copies the rows out at compile time, in table order, so that index i means the same option in
  // kRows and in kOptions.
  std::array<OptionRow, kOptions.size()> rows{};
  for (std::size_t i = 0; i < kOptions.size(); ++i) {
    rows[i] = kOptions[i].row;
  }
  return rows;
}();

// Accepts plain decimal digits only: from_chars skips no blanks and takes no sign, so " 5", "+5"
// and "-1" fail. Leading zeros pass, and "007" gives 7.
std::optional<uint32_t> ParseSeed(std::string_view text) {
  uint32_t seed = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, seed);
  // Each test catches a different input: the error code reports a value past 32 bits such as
  // 4294967296, and ptr short of the end reports a tail, as in "12a".
  if (text.empty() || ec != std::errc() || ptr != end) {
    return std::nullopt;
  }
  return seed;
}

// A seed from the clock; `index` keeps the seeds of one batch apart.
uint32_t ClockSeed(uint64_t index) {
  // Dividing one duration by another leaves a plain count, here of nanoseconds, whatever tick the
  // system clock uses.
  const auto ticks = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch() /
                                           std::chrono::nanoseconds(1));
  // Batch lines handled within one clock tick read the same `ticks`. The odd multiplier gives each
  // index a different 64-bit sum even then; folding that to 32 bits makes equal seeds unlikely,
  // though not impossible.
  const uint64_t mixed = (ticks ^ (ticks >> 32)) + index * 0x9E3779B97F4A7C15ULL;
  return static_cast<uint32_t>(mixed ^ (mixed >> 32));
}

// Writes the option as the user typed it: with "seed", kOption gives --seed and kKey gives "seed"
// in double quotes, as in the JSON object.
std::string NameOf(std::string_view option, Naming naming) {
  std::string name = naming == Naming::kOption ? "--" : "\"";
  name += option;
  if (naming == Naming::kKey) {
    name += '"';
  }
  return name;
}

// The unary plus turns the captureless lambda into a plain function pointer, so that both arms of
// the conditional have one type. The lambda names Naming::kKey itself because a capture of
// `naming` would rule out that conversion.
OptionNamer NamerOf(Naming naming) {
  return naming == Naming::kKey ? +[](std::string_view o) { return NameOf(o, Naming::kKey); }
                                : &DashedName;
}

// Every request text valid UTF-8 without a control character.
std::optional<std::string> CheckTexts(const ChartArgs& args, Naming naming) {
  // Goes through the table rather than a list of fields, so a new text option is covered by its
  // row. With several bad texts, the one earliest in the table is reported.
  for (const ChartOption& option : kOptions) {
    const std::optional<std::string>& value = args.*(option.field);
    if (option.batch == BatchKey::kNo || option.batch == BatchKey::kFlag || !value) {
      continue;
    }
    if (std::optional<TextFault> fault =
            CheckUserText(NameOf(option.row.name, naming), *value, TextShape::kLine)) {
      return std::move(fault->message);
    }
  }
  return std::nullopt;
}

// A way of casting, cast once the date, hour and lunar date are known (Resolve).
std::optional<std::string> ResolveWay(const ChartArgs& args, Naming naming, ResolvedChart& out) {
  // Needs args.lines to be set. On success the line states are still unfilled, because the time
  // way depends on a date and hour that are not resolved yet.
  CastingParse parse = ParseCastingWay(*args.lines);
  if (!parse.way) {
    return NameOf("lines", naming) + " " + parse.error;
  }
  if (args.seed) {
    return NameOf("seed", naming) + " is for --lines random or coins";
  }
  if (args.meihua_year) {
    // The rule is parsed first but judged second: with numbers:3,5 and a misspelt rule, the user
    // hears that the option is for --lines time, not that the rule is unknown.
    const std::optional<MeihuaYear> rule = ParseMeihuaYear(*args.meihua_year);
    if (parse.way->way != CastingWay::kTime) {
      return NameOf("meihua-year", naming) + " is for --lines time";
    }
    if (!rule) {
      return NameOf("meihua-year", naming) + " takes lunar or lichun, not" +
             Quoted(*args.meihua_year);
    }
    parse.way->year_rule = *rule;
  }
  // Indexed by the value of CastingWay, so the entries must stand in the order of its enumerators.
  // A way added there without an entry here would read past the array.
  constexpr Casting kByWay[] = {Casting::kFaces, Casting::kTime, Casting::kNumbers};
  out.casting = kByWay[static_cast<std::size_t>(parse.way->way)];
  // Only the spec is filled in for now; Resolve later replaces the whole object with the outcome
  // of CastWay.
  out.way = CastingResult{*parse.way};
  return std::nullopt;
}

// Under strict: the hour and minute as one or two ASCII digits within the clock's range, the
// texts the window would otherwise clamp or read by their leading number.
std::optional<std::string> CheckStrict(const ChartArgs& args, Naming naming) {
  if (!args.strict) {
    return std::nullopt;
  }
  // A field that was not given is skipped, since its default comes from the clock or is 0. For the
  // others "07" passes, while "007" fails on length and an hour of "24" fails on range.
  for (const auto& [name, text, most] :
       {std::tuple{"hour", &args.hour, 23}, std::tuple{"minute", &args.minute, 59}}) {
    if (!*text) {
      continue;
    }
    const std::string& t = **text;
    const bool digits =
        !t.empty() && t.size() <= 2 && t.find_first_not_of("0123456789") == std::string::npos;
    // stoi runs only when `digits` holds, so it sees one or two digits and can neither throw nor
    // overflow.
    if (!digits || std::stoi(t) > most) {
      return NameOf(name, naming) + " takes 0 to " + std::to_string(most) +
             " in ASCII digits under " + NameOf("strict", naming) + ", not" + Quoted(t);
    }
  }
  return std::nullopt;
}

// The six line states: given, or drawn.
std::optional<std::string> ResolveLines(const ChartArgs& args, uint64_t index, Naming naming,
                                        ResolvedChart& out) {
  // The caller has checked that args.lines is set. Ways of casting leave here first; what follows
  // deals with given digits and the two seeded draws.
  const std::string& lines = *args.lines;
  if (IsCastingWayText(lines)) {
    return ResolveWay(args, naming, out);
  }
  if (args.meihua_year) {
    return NameOf("meihua-year", naming) + " is for --lines time";
  }
  // Whatever is neither draw word counts as given, so a misspelling such as "coin" reaches the
  // digit check below and gets the message that lists the accepted forms.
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
    // States are indexed from 1 at the bottom, the text from 0: "312444" puts 3 into states[1] and
    // 4 into states[6].
    for (std::size_t k = 1; k <= 6; ++k) {
      states[k] = lines[k - 1] - '0';
    }
    return std::nullopt;
  }
  if (args.seed) {
    out.seed = ParseSeed(*args.seed);
    if (!out.seed) {
      // ParseSeed does not say why it failed. Text made of digits alone can only have been too
      // large, so 4294967296 is called out of range, while "12a" and the empty text are told that
      // a number is needed.
      const bool digits =
          !args.seed->empty() && args.seed->find_first_not_of("0123456789") == std::string::npos;
      return NameOf("seed", naming) + (digits ? " is out of range" : " takes a number") +
             " from 0 to 4294967295, not" + Quoted(*args.seed);
    }
  } else {
    // The clock's seed is kept in `out` like a given one, so the JSON output can print it and the
    // same draw can be asked for again.
    out.seed = ClockSeed(index);
  }
  // Both kinds of draw start from the same six numbers and differ only in how a number maps to a
  // line state, so a seed has to be repeated together with its word, random or coins.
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
  // `now` is already on the chosen zone's clock here, so the default is today's date in that zone.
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
  // A given lunar date wins, even when the chart's own date lies in the calendar. Without one the
  // box takes the chart's date, if the calendar covers it.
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
  std::optional<Fold> fold = Fold::kEarlier;
  // Checked ahead of the early return below, so a misspelt value is refused even when no zone or
  // place is given.
  if (args.fold) {
    fold = ParseFold(*args.fold);
    if (!fold) {
      return NameOf("fold", naming) + " takes earlier (or first) or later (or second), not" +
             Quoted(*args.fold);
    }
  }
  // Without a place option `out.place` keeps its defaults and `now` stays the caller's, which
  // ResolveMoments later recognises through IsDefault.
  if (!options.Any()) {
    return std::nullopt;
  }
  PlaceSettingsResult resolved = ResolvePlaceOptions(options, NamerOf(naming));
  if (!resolved.settings) {
    if (naming == Naming::kKey && !resolved.candidates.empty()) {
      // A batch answer is one line: the cities go into the message.
      resolved.error += ": " + resolved.candidate_names;
    }
    // The matching cities are handed over along with the error, so that the caller can show them.
    out.candidates = std::move(resolved.candidates);
    return std::move(resolved.error);
  }
  // The notes have to be printed before they are moved into `out` below.
  for (const std::string& note : resolved.notes) {
    std::fprintf(stderr, "%s\n", note.c_str());
  }
  out.place = std::move(*resolved.settings);
  // Set after the assignment above, which replaces the whole settings object and would overwrite
  // an earlier value.
  out.place.fold = *fold;
  out.notes = std::move(resolved.notes);
  // The zone's clock matters as soon as one part is left to default. At 08:00 Beijing time it is
  // still the previous evening in New York, so the date may differ as well as the hour.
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
  // The copy must be taken before PrepareChartRequest changes the request. The JSON output prints
  // the date, hour and minute from it, and falls back to the request itself when there is no copy.
  if (!out.place.IsDefault()) {
    out.given = out.request;
  }
  CastMomentsResult result = PrepareChartRequest(out.place, out.request);
  out.moments = std::move(result.moments);
  // Missing moments are an error only off the default, where the request cannot be read without
  // them.
  if (!out.moments && !out.place.IsDefault()) {
    return NameOf(out.place.solar_time ? "solar-time" : "zone", naming) + ": " + result.error;
  }
  if (out.moments) {
    if (std::string note = FoldNote(out.place, *out.moments, NamerOf(naming)); !note.empty()) {
      // Goes in front of the notes that ResolvePlace has already stored.
      out.notes.insert(out.notes.begin(), std::move(note));
    }
  }
  return std::nullopt;
}

// The 用神 chosen and the rule variants named.
std::optional<std::string> ResolveAnalysis(const ChartArgs& args, Naming naming,
                                           AnalysisOptions& out) {
  // An option that is not given leaves its field in `out` untouched, so the defaults of
  // AnalysisOptions stay in force.
  if (args.yongshen) {
    out.yongshen = ParseYongShen(*args.yongshen);
    if (!out.yongshen) {
      return NameOf("yongshen", naming) +
             " takes 父母, 兄弟, 子孙, 妻财, 官鬼, a line 1 to 6, 世 or 应, not" +
             Quoted(*args.yongshen);
    }
  }
  if (args.rules) {
    std::string unknown;
    // `unknown` receives the name that was not recognised, so the message can quote that one
    // instead of the whole list.
    const std::optional<RuleSet> rules = ParseRules(*args.rules, &unknown);
    if (!rules) {
      return NameOf("rules", naming) + " names no rule variant" + Quoted(unknown) +
             " (docs/readings.md lists them)";
    }
    out.rules = *rules;
  }
  return std::nullopt;
}

}  // namespace

// The spans from this function and the next view static tables, so they stay valid for the whole
// run of the program.
std::span<const ChartOption> ChartOptions() { return kOptions; }

std::span<const OptionRow> ChartOptionRows() { return kRows; }

// Returns nullopt on success. After an error `out` may be partly filled, and only its candidates
// are meant for use then. `out` should come in fresh, because fields without an option are left as
// they are.
std::optional<std::string> Resolve(const ChartArgs& args, const DateTime& now, uint64_t index,
                                   Naming naming, ResolvedChart& out) {
  // Comes first because later messages quote these texts back, and by then they are known to be
  // valid UTF-8 on one line.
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
  // A copy, because ResolvePlace may replace it with the time in the chosen zone while the
  // caller's `now` serves as the default otherwise.
  DateTime zone_now = now;
  if (auto error = ResolvePlace(args, naming, out, zone_now)) {
    return error;
  }
  ChartRequest& request = out.request;
  if (auto error = ResolveDates(args, zone_now, naming, request)) {
    return error;
  }
  // ChartBoundaries reads this: only a box that follows the chart's date makes a time casting
  // change at midnight with it.
  out.lunar_box_follows = !args.lunar_date;
  if (auto error = CheckStrict(args, naming)) {
    return error;
  }
  // At 14:37 with neither option the cast is 14:37; --hour 9 alone gives 9:00, and --minute 5
  // alone gives 14:05.
  request.hour_text = args.hour ? *args.hour : std::to_string(zone_now.hour);
  // A given hour means its start: the minute is now's only when neither is given.
  request.minute_text = args.minute ? *args.minute
                        : args.hour ? std::string("0")
                                    : std::to_string(zone_now.minute);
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
  if (auto error = ResolveAnalysis(args, naming, out.analysis)) {
    return error;
  }
  // Must follow the date, hour and minute set above, which it reads, and precede the casting
  // below, which works from the request as this step leaves it.
  if (auto error = ResolveMoments(naming, out)) {
    return error;
  }
  if (out.way) {
    // Fills the line states that ResolveWay left open. The spec is still needed for the error
    // text, so `out.way` is replaced only once the cast has succeeded.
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
