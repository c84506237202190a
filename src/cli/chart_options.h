// The chart command's options and batch keys, from one table: a row names an option, its help
// and whether a --batch line may give it as a key (and as a number). Resolve turns the texts
// given into a chart request.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "calendar/civil.h"
#include "chart/casting_ways.h"
#include "chart/chart.h"
#include "cli/options.h"
#include "place/cast_time.h"
#include "readings/analysis.h"

namespace orvane::cli {

// The texts of one request as given, by options or by the keys of one --batch line, and the
// command's own settings; a flag given holds "".
struct ChartArgs {
  std::optional<std::string> lines, seed, date, hour, minute, birth_year, gender, matter,
      lunar_date, header_basis, zone, place, longitude, solar_time;
  std::optional<std::string> json, batch, no_text, encoding, max_line_bytes, readings;
  std::optional<std::string> save, note, journal;       // the chart kept in the journal as well
  std::optional<std::string> yongshen, rules, explain;  // the analysis's choices
};

// kFlag: a batch line gives it as true or false.
enum class BatchKey { kNo, kString, kStringOrNumber, kFlag };

struct ChartOption {
  OptionRow row;
  std::optional<std::string> ChartArgs::*field;
  BatchKey batch;
};

// Every option of `orvane-cli chart`, in the order the help lists them.
std::span<const ChartOption> ChartOptions();

// The OptionRow of every ChartOptions() row, for ParseOptions and OptionsHelp.
std::span<const OptionRow> ChartOptionRows();

// How the lines came about: given digits, a draw, or one of the ways of casting.
enum class Casting { kGiven, kRandom, kCoins, kFaces, kTime, kNumbers };

// The request as understood, with what the JSON reports of how it came about.
struct ResolvedChart {
  ChartRequest request;
  Casting casting = Casting::kGiven;
  std::optional<uint32_t> seed;
  std::optional<CastingResult> way;  // kFaces, kTime, kNumbers: the inputs and what was found
  CastSettings place;                // the zone, place and solar time (default: Beijing time)
  // The cast's moments, when the request's moment is a valid date-time in the zone.
  std::optional<CastMoments> moments;
  std::string candidates;  // after an ambiguous place: its cities, one a line
  // Off the default: the request as given, before the cast's moments moved it to the local
  // clock, so that the JSON's request can be given again.
  std::optional<ChartRequest> given;
  AnalysisOptions analysis;  // the 用神 chosen and the rule variants in force
};

// How a message names what was given: "--matter" for an option, "\"matter\"" for a batch key.
enum class Naming { kOption, kKey };

// Turns the request texts of `args` into a request; the error names the option at fault.
// `now` is the default moment in Beijing standard time; with a zone given, "now" is that
// zone's wall clock instead. `index` keeps the clock seeds of one batch apart.
std::optional<std::string> Resolve(const ChartArgs& args, const DateTime& now, uint64_t index,
                                   Naming naming, ResolvedChart& out);

}  // namespace orvane::cli
