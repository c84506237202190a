#include "place/zone.h"

#include <cctz/civil_time.h>
#include <cctz/time_zone.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

namespace orvane {
namespace {

using Seconds = cctz::time_point<cctz::seconds>;

constexpr std::size_t kMaxZoneName = 64;
constexpr int64_t kFirstYear = 1;
constexpr int64_t kLastYear = 9999;

// The empty test has to come first, because front() on an empty view is undefined.
bool IanaShaped(std::string_view name) noexcept {
  if (name.empty() || name.size() > kMaxZoneName || name.front() == '/' ||
      name.find("..") != std::string_view::npos) {
    return false;
  }
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
           c == '_' || c == '-' || c == '+';
  });
}

// The zone of a name ResolveZone accepted; cctz keeps every loaded zone, so this is a lookup.
std::optional<cctz::time_zone> Load(const TimeZone& zone) noexcept {
  cctz::time_zone tz;
  // Must precede the shape test: Beijing standard time has an empty name, which IanaShaped
  // refuses.
  if (zone.IsBeijingStandard()) {
    return cctz::fixed_time_zone(cctz::seconds(kBeijingOffsetSeconds));
  }
  if (!IanaShaped(zone.name)) {
    return std::nullopt;
  }
  // Load is noexcept, so an exception leaving it would end the process.
  try {
    if (cctz::load_time_zone(zone.name, &tz)) {
      return tz;
    }
  } catch (...) {  // an allocation failure inside the library: treated as unknown
  }
  return std::nullopt;
}

bool IsValidMoment(const DateTime& t) noexcept {
  return t.date.year >= kFirstYear && t.date.year <= kLastYear &&
         IsValidDate(t.date.year, t.date.month, t.date.day) && t.hour >= 0 && t.hour <= 23 &&
         t.minute >= 0 && t.minute <= 59 && t.second >= 0 && t.second <= 59;
}

UtcSeconds ToUtc(Seconds tp) noexcept { return tp.time_since_epoch().count(); }

// The instant of the change of offset nearest `tp` on one side: the last at or before it, or
// the first after it. Changes of name or daylight flag alone are passed over. Nothing when the
// zone has none there.
std::optional<Seconds> ChangeOfOffset(const cctz::time_zone& tz, Seconds tp, bool ahead) {
  constexpr int kMostLooks = 16;  // tzdata's rows that change no offset come one or two in a row
  Seconds from = ahead ? tp : tp + cctz::seconds(1);
  for (int look = 0; look < kMostLooks; ++look) {
    cctz::time_zone::civil_transition change;
    if (!(ahead ? tz.next_transition(from, &change) : tz.prev_transition(from, &change))) {
      return std::nullopt;
    }
    const Seconds at = tz.lookup(change.to).trans;
    if (tz.lookup(at - cctz::seconds(1)).offset != tz.lookup(at).offset) {
      return at;
    }
    from = at;
  }
  return std::nullopt;
}

// See ZonedWall::summer.
bool IsSummer(const cctz::time_zone& tz, Seconds tp, int offset) noexcept {
  constexpr int64_t kYear = int64_t{366} * 86400;
  try {
    const std::optional<Seconds> start = ChangeOfOffset(tz, tp, false);
    const std::optional<Seconds> end = ChangeOfOffset(tz, tp, true);
    return start && end && ToUtc(*end) - ToUtc(*start) < kYear &&
           tz.lookup(*start - cctz::seconds(1)).offset < offset && tz.lookup(*end).offset < offset;
  } catch (...) {  // an allocation failure inside the library: no summer claimed
    return false;
  }
}

}  // namespace

// The three Beijing spellings collapse to the empty name, so their TimeZones compare equal and
// take the fixed-offset path. "Asia/Shanghai" keeps its name and follows tzdata instead.
ZoneLookup ResolveZone(std::string_view name) {
  if (name.empty() || name == "UTC+8" || name == "Beijing") {
    return {TimeZone{}, {}};
  }
  TimeZone zone{std::string(name)};
  // cctz reads a name it does not know as UTC and says so only by the result.
  if (!IanaShaped(name) || !Load(zone)) {
    return {std::nullopt, "unknown time zone: " + std::string(name)};
  }
  return {std::move(zone), {}};
}

std::optional<ZonedInstant> WallToUtc(const TimeZone& zone, const DateTime& wall,
                                      Fold fold) noexcept {
  if (zone.IsBeijingStandard()) {  // the default: one offset all year, no zone to look up
    if (!IsValidMoment(wall)) {
      return std::nullopt;
    }
    const UtcSeconds utc = SecondsFromDateTime(wall) - kBeijingOffsetSeconds;
    return ZonedInstant{
        utc, kBeijingOffsetSeconds, WallKind::kUnique, utc, kBeijingOffsetSeconds, utc, wall, wall};
  }
  const std::optional<cctz::time_zone> tz = Load(zone);
  if (!tz || !IsValidMoment(wall)) {
    return std::nullopt;
  }
  const cctz::civil_second cs(wall.date.year, wall.date.month, wall.date.day, wall.hour,
                              wall.minute, wall.second);
  const cctz::time_zone::civil_lookup found = tz->lookup(cs);
  const bool later = fold == Fold::kLater;
  // The offset is what the wall time was read with, so that utc, wall and offset agree in a
  // gap too, where the zone shows the other offset at the instant found.
  const int64_t wall_seconds = SecondsFromDateTime(wall);
  ZonedInstant out;
  out.utc = ToUtc(later ? found.post : found.pre);
  out.utc_offset = static_cast<int>(wall_seconds - out.utc);
  out.other_utc = ToUtc(later ? found.pre : found.post);
  out.other_offset = static_cast<int>(wall_seconds - out.other_utc);
  out.change_utc = ToUtc(found.trans);
  const int before = tz->lookup(found.trans - cctz::seconds(1)).offset;
  const int after = tz->lookup(found.trans).offset;
  out.clock_before = DateTimeFromSeconds(out.change_utc + before);
  out.clock_after = DateTimeFromSeconds(out.change_utc + after);
  switch (found.kind) {
    case cctz::time_zone::civil_lookup::SKIPPED:
      out.kind = WallKind::kSkipped;
      break;
    case cctz::time_zone::civil_lookup::REPEATED:
      out.kind = WallKind::kRepeated;
      break;
    case cctz::time_zone::civil_lookup::UNIQUE:
      out.clock_before = out.clock_after = wall;
      break;
  }
  return out;
}

std::optional<ZonedWall> UtcToWall(const TimeZone& zone, UtcSeconds utc) noexcept {
  // Years 1..9999 lie well inside ±2^40 s; beyond that cctz's own arithmetic is not needed.
  constexpr UtcSeconds kLimit = UtcSeconds{1} << 40;
  if (utc < -kLimit || utc > kLimit) {
    return std::nullopt;
  }
  if (zone.IsBeijingStandard()) {  // the default: one offset all year, no zone to look up
    const DateTime wall = DateTimeFromSeconds(utc + kBeijingOffsetSeconds);
    if (wall.date.year < kFirstYear || wall.date.year > kLastYear) {
      return std::nullopt;
    }
    return ZonedWall{wall, kBeijingOffsetSeconds, false};
  }
  const std::optional<cctz::time_zone> tz = Load(zone);
  if (!tz) {
    return std::nullopt;
  }
  const Seconds tp{cctz::seconds(utc)};
  const cctz::time_zone::absolute_lookup found = tz->lookup(tp);
  const cctz::civil_second& cs = found.cs;
  if (cs.year() < kFirstYear || cs.year() > kLastYear) {
    return std::nullopt;
  }
  return ZonedWall{
      DateTime{
          {static_cast<int>(cs.year()), cs.month(), cs.day()}, cs.hour(), cs.minute(), cs.second()},
      found.offset, IsSummer(*tz, tp, found.offset)};
}

DateTime BeijingStandardTime(UtcSeconds utc) noexcept {
  constexpr UtcSeconds kLimit = UtcSeconds{1} << 62;
  // Clamping leaves room to add the offset without signed overflow; an instant beyond the limit is
  // pinned to it, not refused.
  return DateTimeFromSeconds(std::clamp(utc, -kLimit, kLimit) + kBeijingOffsetSeconds);
}

UtcSeconds CurrentUtc() noexcept {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string SystemZoneName() {
  std::vector<std::string> candidates;
  if (const char* tz = std::getenv("TZ"); tz != nullptr) {
    candidates.emplace_back(tz[0] == ':' ? tz + 1 : tz);
  }
  std::error_code ec;
  // With the error_code overload a missing or non-link /etc/localtime sets ec instead of throwing,
  // and the search moves on.
  const std::filesystem::path link = std::filesystem::read_symlink("/etc/localtime", ec);
  if (!ec) {
    const std::string target = link.string();
    constexpr std::string_view kFolder = "zoneinfo/";
    // "/usr/share/zoneinfo/Asia/Shanghai" yields "Asia/Shanghai".
    if (const std::size_t at = target.rfind(kFolder); at != std::string::npos) {
      candidates.push_back(target.substr(at + kFolder.size()));
    }
  }
  std::ifstream file("/etc/timezone");
  if (std::string line; std::getline(file, line)) {
    candidates.push_back(line);
  }
  for (const std::string& name : candidates) {
    // An empty candidate, as from TZ="" or ":", must be skipped here, because ResolveZone would
    // accept it as Beijing standard time.
    if (!name.empty() && ResolveZone(name).zone) {
      return name;
    }
  }
  return {};
}

std::vector<std::string> KnownZoneNames() {
  // "Z NAME ..." starts a zone, "L TARGET NAME" names a link.
  std::ifstream in("/usr/share/zoneinfo/tzdata.zi");
  std::vector<std::string> names;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string kind;
    std::string name;
    fields >> kind >> name;
    if (kind == "L") {
      // Overwrites the link's target, read just before, with the link's own name.
      fields >> name;
    }
    if ((kind == "Z" || kind == "L") && IanaShaped(name)) {
      names.push_back(name);
    }
  }
  // std::unique drops only adjacent duplicates, so the sort must come first.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

// Division truncates toward zero, so an offset under a minute either way prints as "UTC". The sign
// is taken before abs, which keeps it when the hour is 0: -1800 gives "UTC-0:30". Minutes below
// ten are padded: 29143 s is 485 minutes, or "UTC+8:05".
std::string OffsetText(int utc_offset) {
  const int minutes = utc_offset / 60;
  if (minutes == 0) {
    return "UTC";
  }
  const int magnitude = std::abs(minutes);
  std::string out = minutes < 0 ? "UTC-" : "UTC+";
  out += std::to_string(magnitude / 60);
  if (magnitude % 60 != 0) {
    out += magnitude % 60 < 10 ? ":0" : ":";
    out += std::to_string(magnitude % 60);
  }
  return out;
}

}  // namespace orvane
