// Time zones: a moment is a wall-clock date and time in a zone, either Beijing standard time
// (UTC+8 all year, as the Chinese calendar reckons it: the default) or an IANA zone of the
// system's tzdata, read through cctz (which also applies the rule tzdata keeps for the years
// after 2037).
//
//   orvane::ZoneLookup z = orvane::ResolveZone("America/New_York");
//   orvane::WallToUtc(*z.zone, {{2040, 7, 1}, 12, 0, 0})->utc_offset  // -14400, EDT
//   orvane::BeijingStandardTime(0)  // 1970-01-01 08:00:00
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/civil.h"

namespace orvane {

// Seconds since 1970-01-01 00:00:00 UTC (leap seconds not counted, as POSIX time).
using UtcSeconds = int64_t;

inline constexpr int kBeijingOffsetSeconds = 8 * 3600;

// A zone: an empty name is Beijing standard time; any other is an IANA name ("Asia/Shanghai",
// "America/New_York", "UTC") that ResolveZone accepted.
struct TimeZone {
  std::string name;
  bool IsBeijingStandard() const noexcept { return name.empty(); }
  friend bool operator==(const TimeZone&, const TimeZone&) = default;
};

// `zone` when the name is known; otherwise `error` names it: "unknown time zone: Mars/Base".
// An empty name, "UTC+8" and "Beijing" give Beijing standard time. Names are refused unless
// they are IANA-shaped (letters, digits, '/', '_', '-', '+', at most 64 bytes, no "..", not
// starting with '/'), so no name reaches the file system outside the zone folder.
struct ZoneLookup {
  std::optional<TimeZone> zone;
  std::string error;
};
ZoneLookup ResolveZone(std::string_view name);

// How a wall time maps onto the zone's clock.
enum class WallKind {
  kUnique,
  // The clock jumped over it (a change to summer time). It is read with the offset in force
  // before the change, as if the clock had not been moved yet: New York's 02:30 on a spring
  // change day is 02:30 EST, the instant the clock showed as 03:30 EDT.
  kSkipped,
  // The clock showed it twice (the end of summer time). The first of the two instants is
  // taken, still on the summer offset: New York's 01:30 on a fall change day is 01:30 EDT.
  kRepeated,
};

struct ZonedInstant {
  UtcSeconds utc = 0;
  int utc_offset = 0;  // seconds east of UTC in force at `utc`
  WallKind kind = WallKind::kUnique;
};

// The instant of a wall time in `zone`. Nothing for an invalid date-time (month 13, 24:00,
// second 60) or a year outside 1..9999; `zone` must come from ResolveZone (a name it did not
// accept gives nothing).
std::optional<ZonedInstant> WallToUtc(const TimeZone& zone, const DateTime& wall) noexcept;

// The wall time in `zone` of an instant, and the offset in force. Nothing for an instant whose
// wall time falls outside the years 1..9999 or a zone ResolveZone did not accept.
struct ZonedWall {
  DateTime wall;
  int utc_offset = 0;
  bool summer = false;  // a daylight-saving offset
};
std::optional<ZonedWall> UtcToWall(const TimeZone& zone, UtcSeconds utc) noexcept;

// Beijing standard time (UTC+8) of an instant; every int64 second after 1970 ± 10^14 years is
// fine (the arithmetic does not overflow for |utc| < 2^62).
DateTime BeijingStandardTime(UtcSeconds utc) noexcept;

// The current instant, from the system clock (whatever TZ says).
UtcSeconds CurrentUtc() noexcept;

// This computer's zone as an IANA name: TZ when it names one (a leading ':' dropped), else the
// zone /etc/localtime links to, else /etc/timezone's; empty when none of them gives a name
// ResolveZone accepts.
std::string SystemZoneName();

// The IANA names of the system's tzdata (its zones and their links, from
// /usr/share/zoneinfo/tzdata.zi), sorted; empty when the file is missing.
std::vector<std::string> KnownZoneNames();

// "UTC+8", "UTC-4", "UTC+5:30", "UTC" for an offset in seconds east (seconds dropped).
std::string OffsetText(int utc_offset);

}  // namespace orvane
