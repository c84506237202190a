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
  // The name the zone is shown and kept by: "UTC+8" for Beijing standard time, else its own.
  std::string_view DisplayName() const noexcept {
    return IsBeijingStandard() ? std::string_view("UTC+8") : std::string_view(name);
  }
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
  // The clock jumped over it (a change to summer time): New York's 02:30 on a spring change
  // day never showed.
  kSkipped,
  // The clock showed it twice (the end of summer time): New York's 01:30 on a fall change day.
  kRepeated,
};

// Which reading a skipped or repeated wall time takes, as Python's `fold` does: the earlier
// reads it with the offset in force before the change, the later with the one after it. A
// repeated time's earlier reading is its first occurrence (01:30 EDT), the later its second
// (01:30 EST). A skipped time's earlier reading is the clock not yet moved (02:30 EST, the
// instant the clock showed as 03:30 EDT), the later the clock moved early (02:30 EDT, shown
// as 01:30 EST). A unique wall time has one reading whatever the fold.
enum class Fold { kEarlier, kLater };

struct ZonedInstant {
  UtcSeconds utc = 0;
  // Seconds east of UTC the wall time was read with: `utc` + `utc_offset` is the wall time, in
  // a gap too (where the offset the zone shows at `utc` is the other one).
  int utc_offset = 0;
  WallKind kind = WallKind::kUnique;
  // Skipped and repeated: the other reading, and the change's instant with the wall times the
  // clock showed just before it and from it on ("02:00" and "03:00" for New York's spring
  // change). Unique: the same as the reading taken.
  UtcSeconds other_utc = 0;
  int other_offset = 0;
  UtcSeconds change_utc = 0;
  DateTime clock_before;  // the clock's reading as the change came, before it was moved
  DateTime clock_after;   // the clock's reading from the change on
};

// The instant of a wall time in `zone`, read by `fold` when the wall time is skipped or repeated.
// Nothing for an invalid date-time (month 13, 24:00, second 60) or a year outside 1..9999;
// `zone` must come from ResolveZone (a name it did not accept gives nothing).
std::optional<ZonedInstant> WallToUtc(const TimeZone& zone, const DateTime& wall,
                                      Fold fold = Fold::kEarlier) noexcept;

// The wall time in `zone` of an instant, and the offset in force. Nothing for an instant whose
// wall time falls outside the years 1..9999 or a zone ResolveZone did not accept.
struct ZonedWall {
  DateTime wall;
  int utc_offset = 0;
  // Summer time: the offset in force is ahead of the zone's standard time, the offset the
  // clock is set back to. That is, the period between two changes is under a year long and the
  // offsets before it and after it are both behind its own. tzdata's daylight flag is not read:
  // Europe/Dublin keeps Irish Standard Time (UTC+1) as its standard offset and flags winter's
  // GMT as daylight saving with a negative save, yet its summer is the summer here and January
  // is not. A lasting change of offset (Moscow's UTC+4 of 2011-2014) is not summer time.
  bool summer = false;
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
