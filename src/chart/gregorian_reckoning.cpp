#include "chart/gregorian_reckoning.h"

#include "calendar/sexagenary.h"
#include "tables/symbols.h"

namespace orvane {

bool ReckonGregorianInto(const DateTime& time, int32_t hour_number,
                         GregorianReckoning& s) noexcept {
  if (!IsValidDate(time.date.year, time.date.month, time.date.day)) {
    return false;
  }
  // The year pillar follows the Gregorian year number; a floor remainder keeps years before
  // 1900 inside the cycle.
  const int64_t k = static_cast<int64_t>(time.date.year) - 1900;
  s.year_stem = static_cast<int>(FloorMod(k + 6, 10)) + 1;
  s.year_branch = static_cast<int>(FloorMod(k, 12)) + 1;
  s.month_stem = static_cast<int>((2 * s.year_stem + time.date.month) % 10);
  s.month_branch = time.date.month;

  // The day's cycle position, counted from the calendar's own epoch.
  const auto position = static_cast<uint64_t>(
      FloorMod(kDayEpochPosition + DaysFromCivil(time.date) - kDayEpochDays, 60));
  s.day_stem = static_cast<int>(position % 10) + 1;  // StemOfPosition, BranchOfPosition
  s.day_branch = static_cast<int>(position % 12) + 1;

  // Five-rat rule: the stem of the 子 period from the day stem, then one stem a period.
  static constexpr std::array<std::array<int, 13>, 11> kHourStems = [] {
    std::array<std::array<int, 13>, 11> stems{};
    for (int day_stem = 1; day_stem <= 10; ++day_stem) {
      const int s0 = ((day_stem - 1) % 5) * 2 + 1;
      for (int i = 1; i <= 12; ++i) {
        stems[static_cast<std::size_t>(day_stem)][static_cast<std::size_t>(i)] =
            (s0 - 1 + i - 1) % 10 + 1;
      }
    }
    return stems;
  }();
  s.hour_stems = kHourStems[static_cast<std::size_t>(s.day_stem)];
  s.hour_branch = HourBranchOf(hour_number);
  return true;
}

std::optional<GregorianReckoning> ReckonGregorian(const DateTime& time,
                                                  int32_t hour_number) noexcept {
  GregorianReckoning s;
  if (!ReckonGregorianInto(time, hour_number, s)) {
    return std::nullopt;
  }
  return s;
}

DayMarkers ComputeDayMarkers(int day_stem, int day_branch) noexcept {
  DayMarkers m;
  if (day_branch < 1 || day_branch > 12 || day_stem < 1 || day_stem > 10) {
    return m;
  }
  // The branch triads 申子辰, 巳酉丑, 寅午戌 and 亥卯未 fall on (branch - 1) mod 4 = 0 .. 3.
  static constexpr int kHorse[4] = {3, 12, 9, 6};
  static constexpr int kPeach[4] = {10, 7, 4, 1};
  const auto group = static_cast<std::size_t>((day_branch - 1) % 4);
  m.horse_branch = kHorse[group];
  m.peach_blossom_branch = kPeach[group];
  static constexpr int kProsperity[11] = {0, 3, 4, 6, 7, 6, 7, 9, 10, 12, 1};
  static constexpr int kNoble1[11] = {0, 2, 1, 10, 10, 2, 1, 2, 3, 6, 6};
  static constexpr int kNoble2[11] = {0, 8, 9, 12, 12, 8, 9, 8, 7, 4, 4};
  const auto i = static_cast<std::size_t>(day_stem);
  m.prosperity_branch = kProsperity[i];
  m.noble_branch1 = kNoble1[i];
  m.noble_branch2 = kNoble2[i];
  return m;
}

SpiritsByLine OrderSpirits(int day_stem) noexcept {
  // Entry of kSpiritNames for the top line, by day stem; the others follow in turn.
  static constexpr std::array<SpiritsByLine, 11> kByStem = [] {
    constexpr int kTop[11] = {1, 1, 1, 6, 6, 5, 4, 3, 3, 2, 2};
    std::array<SpiritsByLine, 11> orders{};
    for (std::size_t stem = 0; stem < orders.size(); ++stem) {
      for (int j = 1; j <= 6; ++j) {
        orders[stem][static_cast<std::size_t>(j - 1)] =
            kSpiritNames[static_cast<std::size_t>((kTop[stem] - 1 + j - 1) % 6 + 1)];
      }
    }
    return orders;
  }();
  return day_stem >= 1 && day_stem <= 10 ? kByStem[static_cast<std::size_t>(day_stem)]
                                         : SpiritsByLine{};
}

}  // namespace orvane
