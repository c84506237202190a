#include "place/boundaries.h"

#include <array>
#include <optional>
#include <utility>

#include "calendar/lunar.h"
#include "tables/symbols.h"

namespace orvane {
namespace {

bool IsValidMoment(const DateTime& t) noexcept {
  return IsValidDate(t.date.year, t.date.month, t.date.day) && t.hour >= 0 && t.hour <= 23 &&
         t.minute >= 0 && t.minute <= 59 && t.second >= 0 && t.second <= 59;
}

// The pillars on the other side of a change at `change` (seconds on the clock) seen from a
// cast at `cast`: at the change itself when it is ahead, a second before it when passed.
PillarTexts OtherSide(int64_t change, int64_t cast) noexcept {
  return GetPillarTexts(DateTimeFromSeconds(change > cast ? change : change - 1));
}

bool Near(int64_t change, int64_t cast) noexcept {
  return change - cast <= kBoundaryWindowSeconds && cast - change <= kBoundaryWindowSeconds;
}

// Year and month changes: the 节 (even terms) of the cast's year. No 节 falls within ten minutes
// of a New Year (the first, 小寒, comes in the first week of January and the last, 大雪, in
// the first half of December), so the years around it need no look.
void AddTermBoundaries(const DateTime& beijing, std::vector<Boundary>& years,
                       std::vector<Boundary>& months) {
  const int64_t cast = SecondsFromDateTime(beijing);
  const std::optional<std::array<int64_t, 24>> terms = SolarTermSecondsOfYear(beijing.date.year);
  if (!terms) {
    return;
  }
  for (std::size_t i = 0; i < terms->size(); i += 2) {
    const int64_t change = (*terms)[i];
    if (!Near(change, cast)) {
      continue;
    }
    const PillarTexts other = OtherSide(change, cast);
    if (other.month.empty()) {
      continue;
    }
    const DateTime moment = DateTimeFromSeconds(change);
    if (i == 2) {  // 立春
      years.push_back({PillarKind::kYear, moment, change - cast, other.year});
    }
    months.push_back({PillarKind::kMonth, moment, change - cast, other.month});
  }
}

// Hour changes at the odd hours, the day's with them at 23:00; at most one lies in the window.
void AddClockBoundaries(const DateTime& local, std::vector<Boundary>& days,
                        std::vector<Boundary>& hours) {
  const int64_t cast = SecondsFromDateTime(local);
  const int64_t hour_start = cast - FloorMod(cast, 3600);
  for (const int64_t change : {hour_start, hour_start + 3600}) {
    const DateTime moment = DateTimeFromSeconds(change);
    if (moment.hour % 2 == 0 || !Near(change, cast)) {
      continue;
    }
    const PillarTexts other = OtherSide(change, cast);
    if (other.hour.empty()) {
      continue;
    }
    if (moment.hour == 23) {
      days.push_back({PillarKind::kDay, moment, change - cast, other.day});
    }
    hours.push_back({PillarKind::kHour, moment, change - cast, other.hour});
  }
}

}  // namespace

std::string_view PillarKindName(PillarKind kind) noexcept {
  switch (kind) {
    case PillarKind::kYear:
      return "year";
    case PillarKind::kMonth:
      return "month";
    case PillarKind::kDay:
      return "day";
    case PillarKind::kHour:
      return "hour";
    case PillarKind::kLunarYear:
      return "lunar_year";
    case PillarKind::kLunarMonth:
      return "lunar_month";
    case PillarKind::kLunarDay:
      return "lunar_day";
  }
  return {};
}

std::vector<Boundary> FindBoundaries(const DateTime& beijing, const DateTime& local) {
  std::vector<Boundary> years;
  std::vector<Boundary> months;
  std::vector<Boundary> days;
  std::vector<Boundary> hours;
  // Most casts lie near no change: the pillars of the cast are only asked for when one is near.
  if (IsValidMoment(beijing)) {
    AddTermBoundaries(beijing, years, months);
    if ((!years.empty() || !months.empty()) && GetPillarTexts(beijing).year.empty()) {
      years.clear();
      months.clear();
    }
  }
  if (IsValidMoment(local)) {
    AddClockBoundaries(local, days, hours);
    if ((!days.empty() || !hours.empty()) && GetPillarTexts(local).year.empty()) {
      days.clear();
      hours.clear();
    }
  }
  std::vector<Boundary> out = std::move(years);
  for (std::vector<Boundary>* more : {&months, &days, &hours}) {
    out.insert(out.end(), more->begin(), more->end());
  }
  return out;
}

std::vector<Boundary> FindLunarBoundaries(const DateTime& local, MeihuaYear year_rule) {
  std::vector<Boundary> out;
  if (!IsValidMoment(local)) {
    return out;
  }
  const int64_t cast = SecondsFromDateTime(local);
  const int64_t midnight = cast - FloorMod(cast, 86400);
  for (const int64_t change : {midnight, midnight + 86400}) {
    if (!Near(change, cast)) {
      continue;
    }
    const CivilDate before = DateTimeFromSeconds(change - 1).date;
    const CivilDate after = DateTimeFromSeconds(change).date;
    const std::optional<TimeNumbers> was = TimeNumbersOf(before, local, year_rule);
    const std::optional<TimeNumbers> is = TimeNumbersOf(after, local, year_rule);
    if (!was || !is) {
      continue;
    }
    const bool ahead = change > cast;
    const CivilDate other = ahead ? after : before;
    const TimeNumbers& other_numbers = ahead ? *is : *was;
    const DateTime moment = DateTimeFromSeconds(change);
    if (was->year_branch != is->year_branch) {
      out.push_back({PillarKind::kLunarYear, moment, change - cast,
                     kBranchNames[static_cast<std::size_t>(other_numbers.year_branch)]});
    }
    if (was->month != is->month) {  // a leap month counts as the month it repeats
      out.push_back({PillarKind::kLunarMonth, moment, change - cast, MonthName(other)});
    }
    out.push_back({PillarKind::kLunarDay, moment, change - cast, DayName(other)});
  }
  return out;
}

}  // namespace orvane
