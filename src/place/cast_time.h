// The moments a chart cast in some zone and place reads:
// - the year and month pillars turn at the 节's true instants, so they read the instant in
//   Beijing standard time, the clock the solar terms are tabled in;
// - the day and hour pillars, the lunar date, 公历时间 and the chart's arithmetic on the
//   Gregorian numbers read the local moment: the wall clock in the zone, or the local apparent
//   solar time when solar time is on.
// With the default (Beijing standard time, no solar time) both moments are the wall time
// itself and there is no extra header line, so the chart is as it always was.
//
//   orvane::CastSettings s{*orvane::ResolveZone("America/New_York").zone, {}, false};
//   orvane::CastMoments m = *orvane::ComputeCastMoments(s, {{2021, 7, 23}, 10, 30, 0}).moments;
//   // m.beijing 2021-07-23 22:30:00, m.local 10:30:00, m.header_line
//   "时区:America/New_York(UTC-4)"
#pragma once

#include <optional>
#include <string>

#include "calendar/civil.h"
#include "chart/chart.h"
#include "place/solar_time.h"
#include "place/zone.h"

namespace orvane {

// A place the solar time is reckoned for: a city's name, or none for a longitude typed in.
struct CastPlace {
  std::string name;      // printed in the header line; empty for a typed longitude
  double longitude = 0;  // degrees east, -180..180
};

struct CastSettings {
  TimeZone zone;                   // the zone the wall time is read in
  std::optional<CastPlace> place;  // needed for solar time
  bool solar_time = false;
  Fold fold = Fold::kEarlier;  // the reading of a wall time the zone skips or repeats
  bool IsDefault() const noexcept { return zone.IsBeijingStandard() && !place && !solar_time; }
};

struct CastMoments {
  UtcSeconds utc = 0;
  DateTime wall;  // as given
  WallKind wall_kind = WallKind::kUnique;
  int utc_offset = 0;              // the offset the wall time was read with (see WallToUtc)
  bool summer = false;             // a daylight-saving offset
  DateTime beijing;                // Beijing standard time: the year and month pillars
  DateTime local;                  // wall or solar: day and hour pillars, lunar date, 公历时间
  std::optional<SolarTime> solar;  // when solar time is on
  ZonedInstant instant;            // the reading of the wall time, and for a gap or an overlap
                                   // the other reading and the change
  // The line printed after 公历时间 for any chart not cast with the default settings, without
  // its CR LF: "时区:America/New_York(UTC-4)  地点:纽约  真太阳时:2021年7月23日9时47分".
  std::string header_line;
};

// `moments` for a valid wall time (see WallToUtc); otherwise `error` says why: an invalid
// date-time, solar time without a place, a longitude out of range, or an instant outside the
// years the equation of time covers.
struct CastMomentsResult {
  std::optional<CastMoments> moments;
  std::string error;
};
CastMomentsResult ComputeCastMoments(const CastSettings& settings, const DateTime& wall);

// The header line's text for `moments` cast with `settings` (empty for the default).
std::string CastHeaderLine(const CastSettings& settings, const CastMoments& moments);

// Points a chart request at `moments`: the date, hour and minute of the local moment (and the
// lunar box's date too when it was the request's date), the year and month pillars judged at the
// Beijing one, and the header line. With the default settings the request is left exactly as it is,
// so its chart is unchanged.
void ApplyCastMoments(const CastSettings& settings, const CastMoments& moments,
                      ChartRequest& request);

// The one call for a front end: reads the request's date, hour and minute texts as the wall
// clock in settings.zone (as the chart reads them: MakeDivinationTime), computes the moments
// and applies them to the request. With the default settings the request stays as it is.
// On an error (see ComputeCastMoments) the request is not touched.
CastMomentsResult PrepareChartRequest(const CastSettings& settings, ChartRequest& request);

}  // namespace orvane
