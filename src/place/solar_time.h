// True (local apparent) solar time: UTC plus 4 minutes per degree east plus the equation of
// time. The equation of time comes from a table generated with ERFA (tools/calgen), every four
// days, interpolated with a cubic; it agrees with ERFA within a tenth of a second over the
// table's range.
//
//   orvane::EquationOfTime(orvane::UtcSeconds{...2021-11-03...})  // about +984 s
//   orvane::ApparentSolarTime(utc, 104.07)->moment  // Chengdu's sundial time
#pragma once

#include <optional>

#include "calendar/civil.h"
#include "place/zone.h"

namespace orvane {

// Instants the equation of time covers: 1900-12-31 00:00 UTC up to, not including,
// 2049-01-02 00:00 UTC (every moment of 1901-2048 on any zone's clock).
inline constexpr UtcSeconds kFirstSolarUtc = -2177539200;
inline constexpr UtcSeconds kEndSolarUtc = 2493158400;

// Apparent minus mean solar time in seconds at `utc`; nothing outside the covered instants.
std::optional<double> EquationOfTime(UtcSeconds utc) noexcept;

struct SolarTime {
  DateTime moment;              // local apparent solar time, rounded down to the second
  double offset_seconds = 0;    // moment - UTC: longitude × 240 s + equation of time
  double equation_of_time = 0;  // seconds
};
// Local apparent solar time at `longitude` degrees east (west negative; -180..180). Nothing for
// a longitude outside that range or not a number, or an instant outside the covered ones.
std::optional<SolarTime> ApparentSolarTime(UtcSeconds utc, double longitude) noexcept;

}  // namespace orvane
