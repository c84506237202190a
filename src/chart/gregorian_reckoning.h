// The chart's own stem-branch arithmetic on the Gregorian numbers of the divination date and
// the hour number: what the 旬空 and 神煞 lines and the six spirits are reckoned from. It is not
// the calendar's pillars (calendar/lunar.h), which turn at the solar terms and at 23:00.
//
// Which day each part follows when the hour is 23: year, month and day go by the Gregorian
// numbers, so they do not turn at 23:00; the hour is 子 at 23:00 with the stem the five-rat
// rule gives for the Gregorian day. The six spirits follow that day's stem too.
//
//   auto g = orvane::ReckonGregorian({{2021, 7, 23}, 10, 30, 0}, 10);
//   orvane::ComputeDayMarkers(g->day_stem, g->day_branch).horse_branch  // 3, 寅
//   orvane::OrderSpirits(g->day_stem)[0]                                // "白虎", the top line's
//
// Every function here is pure: any thread may call it at any time.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "calendar/civil.h"

namespace orvane {

struct GregorianReckoning {
  int year_stem = 0;                 // 1..10, of the Gregorian year number
  int year_branch = 0;               // 1..12
  int month_stem = 0;                // 0..9; 0 stays 0
  int month_branch = 0;              // the Gregorian month number itself
  int day_stem = 0;                  // 1..10
  int day_branch = 0;                // 1..12
  std::array<int, 13> hour_stems{};  // [1..12]: stem of the period of branch i
  int hour_branch = 0;               // 1..12

  int HourStem() const noexcept {
    return hour_branch >= 1 && hour_branch <= 12 ? hour_stems[static_cast<std::size_t>(hour_branch)]
                                                 : 0;
  }
};

// `time` is the divination time; its date must be a real date (IsValidDate), or the result is
// empty. `hour_number` is the hour box read as a number, unclamped: hours outside 0..23 take
// their branch from the hour clamped into range. The clock fields of `time` are not read.
std::optional<GregorianReckoning> ReckonGregorian(const DateTime& time,
                                                  int32_t hour_number) noexcept;
// The same into `out`, for a caller that keeps the reckoning in a larger value: false, and
// `out` as it was, for a date that does not exist.
bool ReckonGregorianInto(const DateTime& time, int32_t hour_number,
                         GregorianReckoning& out) noexcept;

struct DayMarkers {
  int horse_branch = 0;          // 驿马
  int peach_blossom_branch = 0;  // 桃花
  int prosperity_branch = 0;     // 日禄
  int noble_branch1 = 0;         // 贵人, in print order
  int noble_branch2 = 0;
};
// The markers of a day stem 1..10 and branch 1..12; all 0 when either is outside.
DayMarkers ComputeDayMarkers(int day_stem, int day_branch) noexcept;

// Spirit names for the six display rows, top line first; all empty for a day stem outside
// 1..10.
using SpiritsByLine = std::array<std::string_view, 6>;
SpiritsByLine OrderSpirits(int day_stem) noexcept;

}  // namespace orvane
