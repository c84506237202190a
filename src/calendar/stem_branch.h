// The chart's own stem-branch arithmetic on the Gregorian date and the hour number, and the
// markers and spirit order that follow from the day.
//
//   orvane::CalendarState c = orvane::ComputeCalendarState({{2021, 7, 23}, 10, 30, 0}, 10);
//   orvane::ComputeDayMarkers(c.day_stem, c.day_branch).horse_branch  // 3, 寅
//   orvane::OrderSpirits(c.day_stem)[0]                               // "白虎", the top line's
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "calendar/civil.h"

namespace orvane {

struct CalendarState {
  int year_stem = 0;                 // 1..10, of the Gregorian year number
  int year_branch = 0;               // 1..12
  int month_stem = 0;                // 0..9; 0 stays 0
  int month_branch = 0;              // the Gregorian month number itself
  int day_stem = 0;                  // 1..10
  int day_branch = 0;                // 1..12
  std::array<int, 13> hour_stems{};  // [1..12]: stem of the period of branch i
  int hour_branch = 0;               // 1..12

  int HourStem() const noexcept { return hour_stems[static_cast<std::size_t>(hour_branch)]; }
};

// `time` is the divination time (hour already clamped); `hour_number` is the hour box read as
// a number, unclamped. Hours outside 0..23 take their branch from the hour clamped into range.
CalendarState ComputeCalendarState(const DateTime& time, int32_t hour_number) noexcept;

struct DayMarkers {
  int horse_branch = 0;          // 驿马
  int peach_blossom_branch = 0;  // 桃花
  int prosperity_branch = 0;     // 日禄
  int noble_branch1 = 0;         // 贵人, in print order
  int noble_branch2 = 0;
};
DayMarkers ComputeDayMarkers(int day_stem, int day_branch) noexcept;

// Spirit names for the six display rows, top line first.
using SpiritsByLine = std::array<std::string_view, 6>;
SpiritsByLine OrderSpirits(int day_stem) noexcept;

}  // namespace orvane
