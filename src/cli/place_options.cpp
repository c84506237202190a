/*
 * Turns the zone, place, longitude and solar-time options into one CastSettings or a refusal, and
 * words the notes and JSON that describe a cast's time. ResolvePlaceOptions runs three steps over
 * the same settings in a fixed order: zone, place, longitude. The later steps look at which
 * options were given and at what the earlier ones stored, so the order matters. A step answers
 * with nothing to go on, or with a refusal that ends the run. Messages spell option names through
 * an OptionNamer, so the same texts serve the command line and batch keys.
 */
#include "cli/place_options.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "cli/cli_common.h"
#include "cli/json_out.h"
#include "place/places.h"

namespace orvane::cli {
namespace {

// How to ask for `value`: "--fold later" for an option, "\"fold\": \"later\"" for a key.
std::string Asked(const std::string& name, std::string_view value) {
  return name.starts_with("--") ? name + " " + std::string(value)
                                : name + ": \"" + std::string(value) + "\"";
}

// "02:30".
std::string ClockText(const DateTime& t) {
  std::string out;
  for (const int part : {t.hour, t.minute}) {
    // `out` is empty only before the hour, so the colon lands between the two parts.
    out += out.empty() ? "" : ":";
    out += static_cast<char>('0' + part / 10 % 10);
    out += static_cast<char>('0' + part % 10);
  }
  return out;
}

std::string Degrees(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", value);
  return text;
}

// Returns a reference into `c`, so the result must not outlive the city.
const std::string& ProvinceName(const City& c) {
  return c.province_zh.empty() ? c.province : c.province_zh;
}

const std::string& CountryName(const City& c) {
  return c.country_zh.empty() ? c.country : c.country_zh;
}

std::string CandidateLines(const std::vector<City>& cities) {
  std::string out;
  for (const City& c : cities) {
    out += c.DisplayName();
    // The braced list holds copies, which keeps the temporary strings from Degrees alive for the
    // whole inner loop.
    for (const std::string& field : {ProvinceName(c), CountryName(c), Degrees(c.latitude),
                                     Degrees(c.longitude), c.zone, c.name}) {
      out += '\t';
      out += field;
    }
    out += '\n';
  }
  return out;
}

// Leaves `settings` empty, which marks the result as a refusal.
PlaceSettingsResult Refused(std::string error) {
  PlaceSettingsResult result;
  result.error = std::move(error);
  return result;
}

std::string CandidateNames(const std::vector<City>& cities) {
  std::string out;
  for (const City& c : cities) {
    // Semicolons part the cities because each entry already has commas inside it.
    out += out.empty() ? "" : "; ";
    out += c.DisplayName() + ", " + ProvinceName(c) + ", " + CountryName(c);
  }
  return out;
}

// A place that names no one city: several equal ones (listed), or none (with what resembles it).
PlaceSettingsResult RefusedPlace(const std::string& place, const PlaceMatch& match,
                                 OptionNamer name) {
  // No equal candidates means nothing matched, so the only help to offer is similar names, and the
  // question is left out when there are none.
  if (match.others.empty()) {
    std::string error = "no city matches" + Quoted(place);
    if (const std::string similar = SuggestionList(place, match); !similar.empty()) {
      error += "; did you mean " + similar + "?";
    }
    return Refused(std::move(error));
  }
  PlaceSettingsResult ambiguous =
      Refused(name("place") + Quoted(place) +
              " is ambiguous; give one of these as NAME, PROVINCE or NAME, COUNTRY");
  // The same cities go out in two forms: one per line with tabs, and all on a single line.
  ambiguous.candidates = CandidateLines(match.others);
  ambiguous.candidate_names = CandidateNames(match.others);
  return ambiguous;
}

std::string MomentText(const DateTime& t) {
  std::string out;
  AppendMoment(t, true, out);
  return out;
}

// "YYYY-MM-DD HH:MM:SS" (or, with kUtc, "YYYY-MM-DDTHH:MM:SSZ") in quotes. The calendar's
// years have four digits; the digits go in without printf.
enum class MomentStyle { kWall, kUtc };
void PutMoment(const DateTime& t, PieceWriter& w, MomentStyle style = MomentStyle::kWall) {
  char text[48];
  const auto two = [&text](std::size_t at, int n) {
    text[at] = static_cast<char>('0' + n / 10 % 10);
    text[at + 1] = static_cast<char>('0' + n % 10);
  };
  const int year = t.date.year;
  // The layout below has room for exactly four year digits, so any other year becomes a bare null,
  // written before the opening quote to keep the JSON valid.
  if (year < 0 || year > 9999) {
    w.Put("null");
    return;
  }
  text[0] = '"';
  // The year goes in as two pairs: 2021 puts 20 at index 1 and 21 at index 3.
  two(1, year / 100);
  two(3, year % 100);
  text[5] = '-';
  two(6, t.date.month);
  text[8] = '-';
  two(9, t.date.day);
  text[11] = style == MomentStyle::kUtc ? 'T' : ' ';
  two(12, t.hour);
  text[14] = ':';
  two(15, t.minute);
  text[17] = ':';
  two(18, t.second);
  // Index 20 is the first one after the seconds. A wall moment ends up 21 bytes long with its
  // quotes, a UTC one 22 because of the Z.
  std::size_t size = 20;
  if (style == MomentStyle::kUtc) {
    text[size++] = 'Z';
  }
  text[size++] = '"';
  w.Put(std::string_view(text, size));
}

// No offset is added before the conversion, so the fields are UTC and the Z holds.
void PutUtc(UtcSeconds utc, PieceWriter& w) {
  PutMoment(DateTimeFromSeconds(utc), w, MomentStyle::kUtc);
}

// "+08:00", "-04:00", "+05:45".
std::string OffsetClock(int offset) {
  // `offset` is in seconds. The sign is taken off first so that the digits come from a positive
  // number: 20700 gives 345 minutes, hence 05 and 45, and -14400 gives 240, hence "-04:00".
  // Seconds beyond a whole minute are dropped here; PutTimeJson also writes the exact
  // offset_seconds.
  const int minutes = std::abs(offset) / 60;
  std::string out = offset < 0 ? "-00:00" : "+00:00";
  out[1] = static_cast<char>('0' + minutes / 600 % 10);
  out[2] = static_cast<char>('0' + minutes / 60 % 10);
  out[4] = static_cast<char>('0' + minutes % 60 / 10);
  out[5] = static_cast<char>('0' + minutes % 10);
  return out;
}

// Year and month pillars are on Beijing time whatever the settings; every other kind, the lunar
// ones included, follows the solar or the local clock.
std::string_view ClockName(PillarKind pillar, bool solar_time) {
  if (pillar == PillarKind::kYear || pillar == PillarKind::kMonth) {
    return "beijing";
  }
  return solar_time ? "solar" : "local";
}

// The clock a country commonly keeps where tzdata gives some of its cities a zone of their own:
// China keeps Beijing time, while Xinjiang's Asia/Urumqi (Asia/Kashgar links to it) is the
// UTC+6 many there also keep.
struct CommonClock {
  // Compared with City::country_code to pick the row.
  std::string_view country_code;
  // The tzdata name, used both to recognise cities already on the common clock and to work out its
  // offset now.
  std::string_view zone;
  std::string_view zone_option;  // what --zone takes for it
  std::string_view name;
};
constexpr std::array<CommonClock, 1> kCommonClocks = {
    {{"CN", "Asia/Shanghai", "UTC+8", "Beijing time"}}};

// "note" text for a city read on a clock other than its country's common one, now.
std::string CommonClockNote(const City& city, OptionNamer name) {
  for (const CommonClock& common : kCommonClocks) {
    // Cities of other countries and cities already in the common zone need no conversion and no
    // note.
    if (city.country_code != common.country_code || city.zone == common.zone) {
      continue;
    }
    // One instant serves both conversions, so the offsets are compared at the same moment.
    const UtcSeconds now = CurrentUtc();
    const std::optional<ZonedWall> own = UtcToWall(TimeZone{city.zone}, now);
    const std::optional<ZonedWall> usual = UtcToWall(TimeZone{std::string(common.zone)}, now);
    // Zones with different names may show the same time; only a real difference in offset is worth
    // a note. A conversion that yields nothing also leaves the note out.
    if (!own || !usual || own->utc_offset == usual->utc_offset) {
      continue;
    }
    return city.DisplayName() + " is read on its zone's clock, " + city.zone + " (" +
           OffsetText(own->utc_offset) + "), not on " + std::string(common.name) + " (" +
           OffsetText(usual->utc_offset) + "), the clock most of " + CountryName(city) +
           " keeps; add " + Asked(name("zone"), common.zone_option) + " to read " +
           std::string(common.name);
  }
  return {};
}

// The sign is dropped, and BoundaryNote says "in" or "ago" instead. 300 gives "5 min 0 s", -12
// gives "12 s".
std::string Duration(int64_t seconds) {
  const int64_t s = std::llabs(seconds);
  return s >= 60 ? std::to_string(s / 60) + " min " + std::to_string(s % 60) + " s"
                 : std::to_string(s) + " s";
}

// --zone into s.zone; the refusal for an empty or unknown zone.
std::optional<PlaceSettingsResult> TakeZone(const PlaceOptions& options, OptionNamer name,
                                            CastSettings& s) {
  // Nothing returned means "go on", both here, where `s.zone` keeps its default, and after a zone
  // was stored.
  if (!options.zone) {
    return std::nullopt;
  }
  // The library reads "" as the default; an option given empty is a slip.
  if (options.zone->empty()) {
    return Refused(name("zone") + " takes a zone name (UTC+8, Asia/Shanghai, ...)");
  }
  const ZoneLookup z = ResolveZone(*options.zone);
  if (!z.zone) {
    // The library's message holds the name whole; a message quotes at most kMaxQuotedBytes.
    return Refused(z.error.starts_with("unknown time zone: ")
                       ? "unknown time zone" + Quoted(*options.zone)
                       : z.error);
  }
  s.zone = *z.zone;
  return std::nullopt;
}

// --place into s.place, and into s.zone unless --zone gave one; the refusal for no match.
std::optional<PlaceSettingsResult> TakePlace(const PlaceOptions& options, OptionNamer name,
                                             CastSettings& s, std::vector<std::string>& notes) {
  if (!options.place) {
    return std::nullopt;
  }
  const PlaceMatch match = FindPlace(*options.place, ScriptFromEnvironment());
  if (!match.city) {
    return RefusedPlace(*options.place, match, name);
  }
  // An explicit --zone wins over the city's zone, and the note about the common clock is then not
  // needed, as the user chose the clock.
  if (!options.zone) {
    s.zone = *ResolveZone(match.city->zone).zone;
    if (std::string note = CommonClockNote(*match.city, name); !note.empty()) {
      notes.push_back(std::move(note));
    }
  }
  // The longitude is stored even when --zone was given, since solar time needs it whichever clock
  // is read.
  s.place = CastPlace{match.city->DisplayName(), match.city->longitude};
  if (std::string note = ChoiceNote(*options.place, match); !note.empty()) {
    notes.push_back("note: " + std::move(note));
  }
  return std::nullopt;
}

// --longitude over the place's own (keeping its name); alone, it leaves the clock on Beijing
// time, which the note says.
std::optional<PlaceSettingsResult> TakeLongitude(const PlaceOptions& options, OptionNamer name,
                                                 CastSettings& s, std::vector<std::string>& notes) {
  if (!options.longitude) {
    return std::nullopt;
  }
  const std::optional<double> lon = ParseLongitude(*options.longitude);
  if (!lon) {
    return Refused(name("longitude") + R"( takes degrees east, -180..180 ("104.07", "74W"))");
  }
  // Must run after TakePlace, which would otherwise overwrite this longitude with the city's. The
  // old name is read before the assignment; without a place the name is empty.
  s.place = CastPlace{s.place ? s.place->name : std::string(), *lon};
  // With --zone or --place the clock was already chosen, so the note is only for a longitude
  // standing alone.
  if (!options.zone && !options.place) {
    notes.push_back("the clock is read as Beijing time (UTC+8), not by the longitude; add " +
                    Asked(name("zone"), "ZONE") + " to read the clock of its place");
  }
  return std::nullopt;
}

}  // namespace

std::string DashedName(std::string_view option) { return "--" + std::string(option); }

Script ScriptFromEnvironment() noexcept {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    // A variable set to empty counts as unset: with LC_ALL empty and LANG=zh_TW, LANG decides. The
    // first non-empty one ends the search, whatever its locale.
    if (value != nullptr && *value != '\0') {
      return ScriptForLocale(value);
    }
  }
  return Script::kSimplified;
}

PlaceSettingsResult ResolvePlaceOptions(const PlaceOptions& options, OptionNamer name) {
  CastSettings s;
  std::vector<std::string> notes;
  // The first refusal is returned at once, so an unknown zone is reported before a bad place or
  // longitude, and notes gathered so far are dropped.
  if (auto refused = TakeZone(options, name, s)) {
    return *std::move(refused);
  }
  if (auto refused = TakePlace(options, name, s, notes)) {
    return *std::move(refused);
  }
  if (auto refused = TakeLongitude(options, name, s, notes)) {
    return *std::move(refused);
  }
  s.solar_time = options.solar_time;
  // Checked last because either the place or the longitude step may have filled `s.place`.
  if (s.solar_time && !s.place) {
    return Refused(name("solar-time") + " needs " + name("place") + " or " + name("longitude"));
  }
  PlaceSettingsResult result;
  // `settings` is filled only here, after all the checks, so a caller can tell success by it.
  result.settings = std::move(s);
  result.notes = std::move(notes);
  return result;
}

// The match is exact and case-sensitive: "Later" or an empty text gives nothing.
std::optional<Fold> ParseFold(std::string_view text) noexcept {
  if (text == "earlier" || text == "first") {
    return Fold::kEarlier;
  }
  if (text == "later" || text == "second") {
    return Fold::kLater;
  }
  return std::nullopt;
}

std::string FoldNote(const CastSettings& settings, const CastMoments& m, OptionNamer name) {
  const ZonedInstant& i = m.instant;
  if (m.wall_kind == WallKind::kUnique) {
    return {};
  }
  // Decides each before/after and first/second pair below; `ask` names the opposite value, so the
  // note always offers the other reading.
  const bool later = settings.fold == Fold::kLater;
  const std::string ask = Asked(name("fold"), later ? "earlier" : "later");
  std::string out = ClockText(m.wall) + " on " + DateText(m.wall.date);
  const std::string change = " (the clock went from " + ClockText(i.clock_before) + " to " +
                             ClockText(i.clock_after) + ")";
  if (m.wall_kind == WallKind::kSkipped) {
    // A skipped time is read with an offset not in force at that instant, so each instant is shown
    // with the opposite offset, the one the clock really had. For 02:30 skipped by a change from
    // -05:00 to -04:00, "earlier" reads 02:30 at -05:00, 07:30 UTC, which the clock showed as
    // 03:30; the other reading, 06:30 UTC, was 01:30 at -05:00.
    const std::string shown = ClockText(DateTimeFromSeconds(i.utc + i.other_offset));
    const std::string other_shown = ClockText(DateTimeFromSeconds(i.other_utc + i.utc_offset));
    out += " never showed in " + settings.zone.name + change + ": read at " +
           OffsetText(i.utc_offset) + ", the offset " + (later ? "after" : "before") +
           " the change (the instant the clock showed as " + shown + " " +
           OffsetText(i.other_offset) + "); " + ask + " reads it at " + OffsetText(i.other_offset) +
           ", the offset " + (later ? "before" : "after") + " it (the clock's " + other_shown +
           " " + OffsetText(i.utc_offset) + ")";
    return out;
  }
  // The difference changes sign with the fold, so its size is taken and the word after it gives
  // the direction. 01:30 at -04:00 and again at -05:00 are 3600 s apart: 60 min.
  const int64_t minutes = std::llabs(i.other_utc - i.utc) / 60;
  out += " showed twice in " + settings.zone.name + change + ": the " +
         (later ? "second" : "first") + " is taken, at " + OffsetText(i.utc_offset) + "; " + ask +
         " takes the " + (later ? "first" : "second") + ", at " + OffsetText(i.other_offset) +
         ", " + std::to_string(minutes) + " min " + (later ? "earlier" : "later");
  return out;
}

DateTime NowIn(const TimeZone& zone) noexcept {
  const UtcSeconds now = CurrentUtc();
  // Beijing time is set first and stays if the zone's conversion yields nothing.
  DateTime t = BeijingStandardTime(now);
  if (const std::optional<ZonedWall> wall = UtcToWall(zone, now)) {
    t = wall->wall;
  }
  t.second = 0;
  return t;
}

std::string BoundaryNote(const Boundary& b, bool solar_time) {
  const std::string_view clock = ClockName(b.pillar, solar_time);
  // Indexed by the value of PillarKind, so the order must follow that enum.
  static constexpr std::array<std::string_view, 7> kWhat = {
      "year pillar", "month pillar", "day pillar", "hour pillar", "lunar year the time way counts",
      "lunar month", "lunar day"};
  std::string out = "note: the " + std::string(kWhat[static_cast<std::size_t>(b.pillar)]) + " ";
  // A positive count lies ahead. Zero takes the second branch and reads "0 s ago".
  out += b.seconds_away > 0
             ? "turns " + std::string(b.other_text) + " in " + Duration(b.seconds_away)
             : "turned from " + std::string(b.other_text) + " " + Duration(b.seconds_away) + " ago";
  out += ", at " + MomentText(b.instant) + " (" +
         (clock == "beijing" ? "Beijing" : std::string(clock)) + " time)";
  return out;
}

void PutTimeJson(const CastSettings& settings, const CastMoments& m, PieceWriter& w) {
  // Indexed by the value of WallKind; keep both in the same order.
  static constexpr std::array<std::string_view, 3> kKinds = {"unique", "skipped", "repeated"};
  // Each later key brings its own leading comma, so optional values never leave one dangling.
  // PutUtc and PutMoment write their own quotes, while `offset` and `wall_kind` get theirs from
  // the literals around them.
  w.Put(R"({"utc":)");
  PutUtc(m.utc, w);
  w.Put(R"(,"zone":)");
  PutString(settings.zone.DisplayName(), w);
  w.Put(R"(,"offset":")");
  w.Put(OffsetClock(m.utc_offset));
  w.Put(R"(","offset_seconds":)");
  w.PutNumber(m.utc_offset);
  w.Put(m.summer ? R"(,"summer":true)" : R"(,"summer":false)");
  w.Put(settings.fold == Fold::kLater ? R"(,"fold":"later","wall":)"
                                      : R"(,"fold":"earlier","wall":)");
  PutMoment(m.wall, w);
  w.Put(R"(,"wall_kind":")");
  w.Put(kKinds[static_cast<std::size_t>(m.wall_kind)]);
  w.Put(R"(","beijing":)");
  PutMoment(m.beijing, w);
  if (m.solar) {
    w.Put(R"(,"solar":)");
    PutMoment(m.solar->moment, w);
    w.Put(R"(,"equation_of_time":)");
    // Rounds to tenths: -387.26 becomes -3872.6, then -3873, then -387.3.
    PutDouble(std::round(m.solar->equation_of_time * 10) / 10, w);
  } else {
    w.Put(R"(,"solar":null,"equation_of_time":null)");
  }
  if (settings.place) {
    w.Put(R"(,"place":{"name":)");
    PutString(settings.place->name, w);
    w.Put(R"(,"longitude":)");
    PutDouble(settings.place->longitude, w);
    // Closes both the place and the whole object; the null branch has only the object to close.
    w.Put("}}");
  } else {
    w.Put(R"(,"place":null})");
  }
}

void PutBoundariesJson(const std::vector<Boundary>& boundaries, const CastMoments& moments,
                       bool solar_time, PieceWriter& w) {
  w.Put('[');
  for (const Boundary& b : boundaries) {
    // The first element is known by its address, which works only while `b` is a reference into
    // the vector. An empty vector gives "[]".
    w.Put(&b == boundaries.data() ? R"({"pillar":")" : R"(,{"pillar":")");
    w.Put(PillarKindName(b.pillar));
    w.Put(R"(","instant":)");
    PutMoment(b.instant, w);
    w.Put(R"(,"clock":")");
    w.Put(ClockName(b.pillar, solar_time));
    w.Put(R"(","utc":)");
    // Counted from the cast's own instant, so it needs no zone: 14:30:00Z with -12 gives
    // 14:29:48Z, whichever clock `instant` is on.
    PutUtc(moments.utc + b.seconds_away, w);
    w.Put(R"(,"seconds_away":)");
    w.PutNumber(static_cast<int>(b.seconds_away));  // within the window: |s| <= 600
    w.Put(R"(,"minutes_away":)");
    PutDouble(b.MinutesAway(), w);
    w.Put(R"(,"other":")");
    w.Put(b.other_text);
    w.Put(R"("})");
  }
  w.Put(']');
}

}  // namespace orvane::cli
