// Test helpers: a chart's readings from its line states and its month and day, and every name a
// line's readings print, as one set to look facts up in.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "chart/chart.h"
#include "readings/input.h"
#include "readings/readings.h"
#include "tables/symbols.h"

namespace orvane::testing {

inline int BranchOfName(std::string_view name) {
  for (int b = 1; b <= 12; ++b) {
    if (kBranchNames[static_cast<std::size_t>(b)] == name) {
      return b;
    }
  }
  return 0;
}

// Line states as digits bottom line first ("211142"), as --lines takes them.
inline LineStates StatesOf(std::string_view digits) {
  LineStates states{};
  for (std::size_t k = 1; k <= 6 && k <= digits.size(); ++k) {
    states[k] = digits[k - 1] - '0';
  }
  return states;
}

// The readings input of the chart with line states `digits`, read under month branch `month`
// and the day pillar `day` in place of the chart's own.
inline std::optional<ReadingsInput> InputOf(std::string_view digits, int month, PillarIndices day) {
  ChartRequest request;
  request.line_states = StatesOf(digits);
  request.date = request.lunar_box_date = {2021, 7, 23};
  request.hour_text = "10";
  const ChartResult made = MakeChart(request);
  if (!made.chart) {
    return std::nullopt;
  }
  std::optional<ReadingsInput> input = ReadingsInputOf(*made.chart);
  if (input) {
    input->month_branch = month;
    input->day_stem = day.stem;
    input->day_branch = day.branch;
  }
  return input;
}

inline std::optional<Readings> ReadingsOf(std::string_view digits, std::string_view month_branch,
                                          std::string_view day_pillar) {
  const std::optional<PillarIndices> day = ParsePillar(day_pillar);
  if (!day) {
    return std::nullopt;
  }
  const auto input = InputOf(digits, BranchOfName(month_branch), *day);
  return input ? ComputeReadings(*input) : std::nullopt;
}

using Names = std::set<std::string, std::less<>>;

template <class E>
void AddNames(Flags<E> flags, Names& names) {
  ForEachFlag(flags, [&](E e) { names.emplace(NameOf(e)); });
}

// Strength, month and day relations, day-clash result, void class, 有气 and 神煞.
inline Names NamesOf(const BranchReading& r) {
  Names names;
  names.emplace(NameOf(r.strength));
  AddNames(r.month, names);
  AddNames(r.day, names);
  if (r.day_clash != DayClash::kNone) {
    names.emplace(NameOf(r.day_clash));
  }
  if (r.void_class != VoidClass::kNone) {
    names.emplace(NameOf(r.void_class));
  }
  if (r.has_qi) {
    names.emplace(kHasQiName);
  }
  AddNames(r.shensha, names);
  return names;
}

// The changed line's own state and the flags of the change.
inline Names NamesOf(const ChangeReading& c) {
  Names names = NamesOf(c.line);
  AddNames(c.flags, names);
  return names;
}

}  // namespace orvane::testing
