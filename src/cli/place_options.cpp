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

std::string Degrees(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", value);
  return text;
}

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
    for (const std::string& field : {ProvinceName(c), CountryName(c), Degrees(c.latitude),
                                     Degrees(c.longitude), c.zone, c.name}) {
      out += '\t';
      out += field;
    }
    out += '\n';
  }
  return out;
}

PlaceSettingsResult Refused(std::string error) {
  PlaceSettingsResult result;
  result.error = std::move(error);
  return result;
}

std::string CandidateNames(const std::vector<City>& cities) {
  std::string out;
  for (const City& c : cities) {
    out += out.empty() ? "" : "; ";
    out += c.DisplayName() + ", " + ProvinceName(c) + ", " + CountryName(c);
  }
  return out;
}

// A place that names no one city: several equal ones (listed), or none (with what resembles it).
PlaceSettingsResult RefusedPlace(const std::string& place, const PlaceMatch& match,
                                 OptionNamer name) {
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
  if (year < 0 || year > 9999) {
    w.Put("null");
    return;
  }
  text[0] = '"';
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
  std::size_t size = 20;
  if (style == MomentStyle::kUtc) {
    text[size++] = 'Z';
  }
  text[size++] = '"';
  w.Put(std::string_view(text, size));
}

void PutUtc(UtcSeconds utc, PieceWriter& w) {
  PutMoment(DateTimeFromSeconds(utc), w, MomentStyle::kUtc);
}

// "+08:00", "-04:00", "+05:45".
std::string OffsetClock(int offset) {
  const int minutes = std::abs(offset) / 60;
  std::string out = offset < 0 ? "-00:00" : "+00:00";
  out[1] = static_cast<char>('0' + minutes / 600 % 10);
  out[2] = static_cast<char>('0' + minutes / 60 % 10);
  out[4] = static_cast<char>('0' + minutes % 60 / 10);
  out[5] = static_cast<char>('0' + minutes % 10);
  return out;
}

std::string_view ClockName(PillarKind pillar, bool solar_time) {
  if (pillar == PillarKind::kYear || pillar == PillarKind::kMonth) {
    return "beijing";
  }
  return solar_time ? "solar" : "local";
}

std::string Duration(int64_t seconds) {
  const int64_t s = std::llabs(seconds);
  return s >= 60 ? std::to_string(s / 60) + " min " + std::to_string(s % 60) + " s"
                 : std::to_string(s) + " s";
}

}  // namespace

std::string DashedName(std::string_view option) { return "--" + std::string(option); }

Script ScriptFromEnvironment() noexcept {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') {
      return ScriptForLocale(value);
    }
  }
  return Script::kSimplified;
}

PlaceSettingsResult ResolvePlaceOptions(const PlaceOptions& options, OptionNamer name) {
  CastSettings s;
  std::vector<std::string> notes;
  if (options.zone) {
    // The library reads "" as the default; an option given empty is a slip.
    if (options.zone->empty()) {
      return Refused(name("zone") + " takes a zone name (UTC+8, Asia/Shanghai, ...)");
    }
    const ZoneLookup z = ResolveZone(*options.zone);
    if (!z.zone) {
      return Refused(z.error);
    }
    s.zone = *z.zone;
  }
  if (options.place) {
    const PlaceMatch match = FindPlace(*options.place, ScriptFromEnvironment());
    if (!match.city) {
      return RefusedPlace(*options.place, match, name);
    }
    if (!options.zone) {
      s.zone = *ResolveZone(match.city->zone).zone;
    }
    s.place = CastPlace{match.city->DisplayName(), match.city->longitude};
    if (std::string note = ChoiceNote(*options.place, match); !note.empty()) {
      notes.push_back("note: " + std::move(note));
    }
  }
  if (options.longitude) {
    const std::optional<double> lon = ParseLongitude(*options.longitude);
    if (!lon) {
      return Refused(name("longitude") + R"( takes degrees east, -180..180 ("104.07", "74W"))");
    }
    s.place = CastPlace{s.place ? s.place->name : std::string(), *lon};
  }
  s.solar_time = options.solar_time;
  if (s.solar_time && !s.place) {
    return Refused(name("solar-time") + " needs " + name("place") + " or " + name("longitude"));
  }
  PlaceSettingsResult result;
  result.settings = std::move(s);
  result.notes = std::move(notes);
  return result;
}

DateTime NowIn(const TimeZone& zone) noexcept {
  const UtcSeconds now = CurrentUtc();
  DateTime t = BeijingStandardTime(now);
  if (const std::optional<ZonedWall> wall = UtcToWall(zone, now)) {
    t = wall->wall;
  }
  t.second = 0;
  return t;
}

std::string BoundaryNote(const Boundary& b, bool solar_time) {
  const std::string_view clock = ClockName(b.pillar, solar_time);
  std::string out = "note: the " + std::string(PillarKindName(b.pillar)) + " pillar ";
  out += b.seconds_away > 0
             ? "turns " + std::string(b.other_text) + " in " + Duration(b.seconds_away)
             : "turned from " + std::string(b.other_text) + " " + Duration(b.seconds_away) + " ago";
  out += ", at " + MomentText(b.instant) + " (" +
         (clock == "beijing" ? "Beijing" : std::string(clock)) + " time)";
  return out;
}

void PutTimeJson(const CastSettings& settings, const CastMoments& m, PieceWriter& w) {
  static constexpr std::array<std::string_view, 3> kKinds = {"unique", "skipped", "repeated"};
  w.Put(R"({"utc":)");
  PutUtc(m.utc, w);
  w.Put(R"(,"zone":)");
  PutString(settings.zone.IsBeijingStandard() ? std::string_view("UTC+8") : settings.zone.name, w);
  w.Put(R"(,"offset":")");
  w.Put(OffsetClock(m.utc_offset));
  w.Put(R"(","offset_seconds":)");
  w.PutNumber(m.utc_offset);
  w.Put(m.summer ? R"(,"summer":true,"wall":)" : R"(,"summer":false,"wall":)");
  PutMoment(m.wall, w);
  w.Put(R"(,"wall_kind":")");
  w.Put(kKinds[static_cast<std::size_t>(m.wall_kind)]);
  w.Put(R"(","beijing":)");
  PutMoment(m.beijing, w);
  if (m.solar) {
    w.Put(R"(,"solar":)");
    PutMoment(m.solar->moment, w);
    w.Put(R"(,"equation_of_time":)");
    PutDouble(std::round(m.solar->equation_of_time * 10) / 10, w);
  } else {
    w.Put(R"(,"solar":null,"equation_of_time":null)");
  }
  if (settings.place) {
    w.Put(R"(,"place":{"name":)");
    PutString(settings.place->name, w);
    w.Put(R"(,"longitude":)");
    PutDouble(settings.place->longitude, w);
    w.Put("}}");
  } else {
    w.Put(R"(,"place":null})");
  }
}

void PutBoundariesJson(const std::vector<Boundary>& boundaries, const CastMoments& moments,
                       bool solar_time, PieceWriter& w) {
  w.Put('[');
  for (const Boundary& b : boundaries) {
    w.Put(&b == boundaries.data() ? R"({"pillar":")" : R"(,{"pillar":")");
    w.Put(PillarKindName(b.pillar));
    w.Put(R"(","instant":)");
    PutMoment(b.instant, w);
    w.Put(R"(,"clock":")");
    w.Put(ClockName(b.pillar, solar_time));
    w.Put(R"(","utc":)");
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
