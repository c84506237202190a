// The sexagenary cycle's fixed points, shared by the lunar calendar's pillars and the chart's
// own arithmetic on the Gregorian numbers, so that both count days from one epoch and give an
// hour one branch.
//
//   orvane::StemOfPosition(orvane::kDayEpochPosition)   // 5: 戊, 2000-01-01 was 戊午
//   orvane::HourBranchOf(23)                            // 1: 子, as 0:00 is
#pragma once

#include <cstdint>

#include "calendar/civil.h"

namespace orvane {

// Cycle positions count from 甲子 = 0; 2000-01-01 was 戊午, position 54.
inline constexpr CivilDate kDayEpochDate{2000, 1, 1};
inline constexpr int64_t kDayEpochDays = DaysFromCivil(kDayEpochDate);
inline constexpr int kDayEpochPosition = 54;

// Stem 1..10 and branch 1..12 of a cycle position (any value, read modulo 60).
constexpr int StemOfPosition(int64_t position) noexcept {
  return static_cast<int>(FloorMod(position, 10)) + 1;
}
constexpr int BranchOfPosition(int64_t position) noexcept {
  return static_cast<int>(FloorMod(position, 12)) + 1;
}

// The branch 1..12 of a clock hour: 0 and 23 are 子, then each branch spans two hours from the
// odd hour on. Hours outside 0..23 take the branch of the nearest of 0 and 23.
constexpr int HourBranchOf(int hour) noexcept {
  if (hour < 0 || hour > 23) {
    return 1;
  }
  // 23 wraps round to 子 by the remainder, not by a test: the hour is random from cast to cast.
  return (hour + 1) / 2 % 12 + 1;
}

static_assert(StemOfPosition(kDayEpochPosition) == 5 && BranchOfPosition(kDayEpochPosition) == 7);
static_assert(HourBranchOf(0) == 1 && HourBranchOf(1) == 2 && HourBranchOf(22) == 12 &&
              HourBranchOf(23) == 1 && HourBranchOf(-1) == 1 && HourBranchOf(24) == 1);

}  // namespace orvane
