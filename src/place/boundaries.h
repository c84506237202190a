// Pillar boundaries near a cast: a chart cast within ten minutes of a change of one of its
// printed pillars would read differently if the clock were a little off.
// - Year and month pillars change at the 节 (the year at 立春), on the Beijing standard clock
//   the solar terms are tabled in.
// - The hour pillar changes at every odd hour, and the day pillar with it at 23:00, on the
//   chart's local clock (the wall clock, or the solar time when it is on).
// - The 梅花 time way's hexagram changes besides at 00:00 on the local clock, with the lunar day
//   its numbers are read from (and on a 初一 with the lunar month's number, on 正月初一 with the
//   lunar year; by 立春's rule on the day of 立春): FindLunarBoundaries.
//
//   auto b = orvane::FindBoundaries({{2021, 7, 23}, 22, 55, 0}, {{2021, 7, 23}, 22, 55, 0});
//   // b[0]: the day pillar at 23:00, 5 minutes ahead, other text 癸酉; b[1] the hour's, 壬子
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "calendar/civil.h"
#include "chart/casting_ways.h"

namespace orvane {

enum class PillarKind { kYear, kMonth, kDay, kHour, kLunarYear, kLunarMonth, kLunarDay };
// "year", "month", "day", "hour", "lunar_year", "lunar_month", "lunar_day".
std::string_view PillarKindName(PillarKind kind) noexcept;

inline constexpr int64_t kBoundaryWindowSeconds = int64_t{10} * 60;

struct Boundary {
  PillarKind pillar = PillarKind::kHour;
  // When the pillar changes, on the clock that pillar follows (see above).
  DateTime instant;
  // From the cast to the change: positive when the change is still ahead, zero or negative
  // when it has passed (a cast exactly at the change already has the new pillar).
  int64_t seconds_away = 0;
  // On the other side of the change: the pillar ("癸酉"); the lunar year's branch the time way
  // counts ("卯"), the lunar month ("闰四月") or the lunar day ("初五").
  std::string_view other_text;
  // The change's UTC instant is the cast's plus seconds_away (exact on the wall clock; on the
  // solar clock within the equation of time's drift over ten minutes, some 0.2 ms).
  double MinutesAway() const noexcept { return static_cast<double>(seconds_away) / 60.0; }
};

// The changes within kBoundaryWindowSeconds (inclusive) of a cast, in the order year, month,
// day, hour, nearest first within a pillar. `beijing` is the cast on the Beijing standard
// clock (year and month pillars), `local` on the chart's local clock (day and hour pillars);
// with the default settings they are the same. Nothing is reported for a moment that is not
// a valid date-time or whose pillars lie outside the calendar's years (1901-2048).
std::vector<Boundary> FindBoundaries(const DateTime& beijing, const DateTime& local);

// The time way's changes at 00:00 within kBoundaryWindowSeconds of `local` (the chart's local
// clock, whose date the lunar date box follows), its year turning by `year_rule`: the lunar
// year's, the month's and the day's that change there, in that order. Nothing outside the lunar
// box's dates or for a moment that is not a valid date-time.
std::vector<Boundary> FindLunarBoundaries(const DateTime& local, MeihuaYear year_rule);

}  // namespace orvane
