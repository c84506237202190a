// orvane-cli's zone and place options (--zone, --place, --longitude, --solar-time, and the
// batch keys of the same names): what they resolve to, what "now" is, the boundary notes and
// the JSON's `time` and `boundaries`.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/civil.h"
#include "place/boundaries.h"
#include "place/cast_time.h"
#include "place/places.h"
#include "text/piece_writer.h"

namespace orvane::cli {

// The options as given; empty optionals were not given.
struct PlaceOptions {
  std::optional<std::string> zone;
  std::optional<std::string> place;
  std::optional<std::string> longitude;
  bool solar_time = false;
  bool Any() const noexcept { return zone || place || longitude || solar_time; }
};

// The settings, or an error for a usage error (exit code 2): an unknown zone, a place no city
// matches or several do (then `candidates` lists them, one city a line as `places` writes them,
// and `candidate_names` on one line: "伦敦, 英格兰, 英国; 伦敦, 安大略, 加拿大"), a bad longitude,
// solar time with neither a place nor a longitude.
// - A place sets the zone to its city's unless --zone is given; its longitude serves solar
//   time unless --longitude is given.
// - `notes` (without "note: ") tell what was chosen unasked: a city whose zone's clock differs
//   today from the clock its country commonly keeps (Asia/Urumqi's UTC+6 in China, which keeps
//   Beijing time) names the zone and how to read the common clock; a longitude without a zone
//   or a place says the clock is read as Beijing time. Of several cities of that name, one
//   taken by rule (the far most populous, the capital, a zone's city) writes its note there too:
//   "London = London, England (also: ...)".
struct PlaceSettingsResult {
  std::optional<CastSettings> settings;
  std::vector<std::string> notes;  // for stderr, one a line without "\n"
  std::string error;
  std::string candidates;
  std::string candidate_names;
};
// The script of city names: LC_ALL, LC_MESSAGES or LANG, the first one set, as
// ScriptForLocale reads it; simplified when none is.
Script ScriptFromEnvironment() noexcept;

// `name` writes an option's name as the message names it ("--place" by default, "\"place\""
// for a batch key).
using OptionNamer = std::string (*)(std::string_view option);
std::string DashedName(std::string_view option);
PlaceSettingsResult ResolvePlaceOptions(const PlaceOptions& options,
                                        OptionNamer name = &DashedName);

// --fold's value: earlier (or first), later (or second); nothing for any other text.
std::optional<Fold> ParseFold(std::string_view text) noexcept;

// The note (without "note: ") for a wall time the zone skips or repeats: what the clock did,
// which reading was taken and how to ask for the other; empty for a wall time it showed once.
std::string FoldNote(const CastSettings& settings, const CastMoments& moments,
                     OptionNamer name = &DashedName);

// "now": the current instant on the zone's clock (Beijing standard time by default, whatever
// TZ says), to the minute as the chart reads it.
DateTime NowIn(const TimeZone& zone) noexcept;

// The stderr line of a boundary (without "\n"):
//   "note: the hour pillar turns 丙午 in 5 min 0 s, at 2021-07-23 11:00:00 (local time)"
//   "note: the month pillar turned from 乙未 12 s ago, at 2021-08-07 09:53:48 (Beijing time)"
// The clock is "Beijing time" for the year and month pillars, "local time" or "solar time" for
// the day and hour pillars.
std::string BoundaryNote(const Boundary& boundary, bool solar_time);

// The JSON's `time`: utc ("2021-07-23T14:30:00Z"), zone ("UTC+8" for the default), offset
// ("-04:00", the offset the wall time was read with), offset_seconds, summer, fold ("earlier",
// "later"), wall ("2021-07-23 10:30:00"), wall_kind ("unique",
// "skipped", "repeated"), beijing, solar and equation_of_time (seconds, to 0.1; null without
// solar time) and place ({name, longitude} or null).
void PutTimeJson(const CastSettings& settings, const CastMoments& moments, PieceWriter& w);

// The JSON's `boundaries`: [{pillar, instant, clock, utc, seconds_away, minutes_away, other}],
// the clock named as in BoundaryNote ("beijing", "local", "solar").
void PutBoundariesJson(const std::vector<Boundary>& boundaries, const CastMoments& moments,
                       bool solar_time, PieceWriter& w);

}  // namespace orvane::cli
