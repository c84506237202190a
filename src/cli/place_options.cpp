#include "cli/place_options.h"

#include <cmath>
#include <cstdio>

#include "cli/cli_common.h"
#include "place/places.h"

namespace orvane::cli {
namespace {

std::string Degrees(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", value);
  return text;
}

std::string CandidateLines(const std::vector<City>& cities) {
  std::string out;
  for (const City& c : cities) {
    out += c.DisplayName();
    for (const std::string& field : {c.province_zh.empty() ? c.province : c.province_zh,
                                     c.country_zh.empty() ? c.country : c.country_zh,
                                     Degrees(c.latitude), Degrees(c.longitude), c.zone, c.name}) {
      out += '\t';
      out += field;
    }
    out += '\n';
  }
  return out;
}

std::string MomentText(const DateTime& t) {
  std::string out;
  AppendMoment(t, true, out);
  return out;
}

std::string UtcText(UtcSeconds utc) {
  const DateTime t = DateTimeFromSeconds(utc);
  std::string out = DateText(t.date);
  char clock[16];
  std::snprintf(clock, sizeof clock, "T%02d:%02d:%02dZ", t.hour, t.minute, t.second);
  return out + clock;
}

std::string OffsetClock(int offset) {
  const int minutes = std::abs(offset) / 60;
  char text[16];
  std::snprintf(text, sizeof text, "%c%02d:%02d", offset < 0 ? '-' : '+', minutes / 60,
                minutes % 60);
  return text;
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

PlaceSettingsResult ResolvePlaceOptions(const PlaceOptions& options) {
  CastSettings s;
  if (options.zone) {
    const ZoneLookup z = ResolveZone(*options.zone);
    if (!z.zone) {
      return {std::nullopt, z.error, {}};
    }
    s.zone = *z.zone;
  }
  if (options.place) {
    const PlaceMatch match = FindPlace(*options.place);
    if (!match.city) {
      if (match.candidates.empty()) {
        return {std::nullopt, "no city matches" + Quoted(*options.place), {}};
      }
      return {std::nullopt,
              "--place" + Quoted(*options.place) +
                  " is ambiguous; give one of these as NAME, PROVINCE or NAME, COUNTRY",
              CandidateLines(match.candidates)};
    }
    if (!options.zone) {
      s.zone = *ResolveZone(match.city->zone).zone;
    }
    s.place = CastPlace{match.city->DisplayName(), match.city->longitude};
  }
  if (options.longitude) {
    const std::optional<double> lon = ParseLongitude(*options.longitude);
    if (!lon) {
      return {std::nullopt, R"(--longitude takes degrees east, -180..180 ("104.07", "74W"))", {}};
    }
    s.place = CastPlace{s.place ? s.place->name : std::string(), *lon};
  }
  s.solar_time = options.solar_time;
  if (s.solar_time && !s.place) {
    return {std::nullopt, "--solar-time needs --place or --longitude", {}};
  }
  return {std::move(s), {}, {}};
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

nlohmann::ordered_json TimeJson(const CastSettings& settings, const CastMoments& m) {
  static constexpr const char* kKinds[] = {"unique", "skipped", "repeated"};
  nlohmann::ordered_json j = {
      {"utc", UtcText(m.utc)},
      {"zone", settings.zone.IsBeijingStandard() ? "UTC+8" : settings.zone.name},
      {"offset", OffsetClock(m.utc_offset)},
      {"offset_seconds", m.utc_offset},
      {"summer", m.summer},
      {"wall", MomentText(m.wall)},
      {"wall_kind", kKinds[static_cast<int>(m.wall_kind)]},
      {"beijing", MomentText(m.beijing)},
      {"solar", nullptr},
      {"equation_of_time", nullptr},
      {"place", nullptr}};
  if (m.solar) {
    j["solar"] = MomentText(m.solar->moment);
    j["equation_of_time"] = std::round(m.solar->equation_of_time * 10) / 10;
  }
  if (settings.place) {
    j["place"] = {{"name", settings.place->name}, {"longitude", settings.place->longitude}};
  }
  return j;
}

nlohmann::ordered_json BoundariesJson(const std::vector<Boundary>& boundaries,
                                      const CastMoments& moments, bool solar_time) {
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const Boundary& b : boundaries) {
    out.push_back({{"pillar", PillarKindName(b.pillar)},
                   {"instant", MomentText(b.instant)},
                   {"clock", ClockName(b.pillar, solar_time)},
                   {"utc", UtcText(moments.utc + b.seconds_away)},
                   {"minutes_away", static_cast<double>(b.seconds_away) / 60.0},
                   {"other", b.other_text}});
  }
  return out;
}

}  // namespace orvane::cli
