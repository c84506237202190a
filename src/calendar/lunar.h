// The Chinese calendar of 1901-2048: pillar texts of a moment and the lunar date box's texts.
// Everything here is a lookup in the generated table; nothing computes astronomy at run time.
// Moments are Beijing time. Every function here accepts any argument value: a date or moment
// that does not exist, or lies outside the table, gives empty texts or std::nullopt. All of it
// reads constant data, so any thread may call it at any time.
//
//   orvane::GetPillarTexts({{2021, 7, 23}, 10, 30, 0})  // 辛丑 乙未 壬申 乙巳
//   orvane::LunarDisplayText({2021, 7, 23})  // "辛丑年(牛)六月十四 2021-7-23"
//   orvane::SolarTermsOfYear(2021)->front()  // 小寒 at 2021-01-05 11:23:26
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "calendar/civil.h"
#include "text/piece_writer.h"

namespace orvane {

// The four sexagenary pillars of a moment, each a stem and a branch ("辛丑"), or all empty
// when the moment lies outside the table (before 1901-02-19, or in a year after 2048).
struct PillarTexts {
  std::string_view year, month, day, hour;
};
PillarTexts GetPillarTexts(const DateTime& moment) noexcept;

// One pillar as indices and text: stem 1..10 (kStemNames), branch 1..12 (kBranchNames) and
// "辛丑"; all 0 and empty where the moment has no pillars.
struct Pillar {
  int stem = 0;
  int branch = 0;
  std::string_view text;
};
struct FourPillars {
  Pillar year, month, day, hour;
};
// The pillars GetPillarTexts gives, with their indices; all empty for a moment it refuses.
FourPillars PillarsOf(const DateTime& moment) noexcept;
// The year and month pillars of `year_month_moment` (where the 节 are judged) with the day and
// hour pillars of `day_hour_moment`; all empty when either moment has no pillars.
FourPillars PillarsOf(const DateTime& year_month_moment, const DateTime& day_hour_moment) noexcept;

// The range of dates the lunar date box accepts.
inline constexpr CivilDate kLunarBoxFirstDate{1901, 2, 19};
inline constexpr CivilDate kLunarBoxLastDate{2048, 12, 31};
constexpr bool LunarBoxAccepts(CivilDate d) noexcept {
  return IsValidDate(d.year, d.month, d.day) && d >= kLunarBoxFirstDate && d <= kLunarBoxLastDate;
}

struct LunarDate {
  int year = 0;   // Gregorian number of the lunar year (changes at 正月初一)
  int month = 0;  // 1 (正月) .. 12 (腊月)
  bool leap = false;
  int day = 0;         // 1..30
  int month_days = 0;  // 29 or 30
};
// The lunar date of a Gregorian date, for every date covered by the table.
std::optional<LunarDate> LunarDateOf(CivilDate date) noexcept;

// The lunar date box's texts; empty for a date the box refuses.
std::string_view YearText(CivilDate date) noexcept;   // year pillar at 23:59:59 of the date
std::string_view MonthName(CivilDate date) noexcept;  // "闰四月", "冬月", "腊月" ...
std::string_view DayName(CivilDate date) noexcept;    // "初一" .. "三十"
std::string LunarDisplayText(CivilDate date);         // "辛丑年(牛)六月十四 2021-7-23"
// Appends the display text to `out` (nothing for a refused date); no allocation beyond `out`.
void AppendLunarDisplayText(CivilDate date, std::string& out);

// All of the box's texts of one date from one lookup, as the four functions above give them.
struct LunarBoxTexts {
  std::string_view year, animal, month, day;  // "辛丑", "牛", "六月", "十四"
  std::string_view year_and_animal;           // "辛丑年(牛)", as the display text begins
};
LunarBoxTexts LunarBoxTextsOf(CivilDate date) noexcept;
// A moment's pillars and its date's lunar box texts together, computed once for both: what
// GetPillarTexts and LunarBoxTextsOf give.
struct MomentTexts {
  PillarTexts pillars;
  LunarBoxTexts lunar;
};
MomentTexts MomentTextsOf(const DateTime& moment) noexcept;
// The same with the pillars' indices: PillarsOf and LunarBoxTextsOf from one day count.
struct MomentPillars {
  FourPillars pillars;
  LunarBoxTexts lunar;
};
MomentPillars MomentPillarsOf(const DateTime& moment) noexcept;
// The same into the caller's own fields, for a caller that keeps them in a larger value.
void MomentPillarsInto(const DateTime& moment, FourPillars& pillars, LunarBoxTexts& lunar) noexcept;

// The display text of `date` from its texts (nothing when they are empty).
void AppendLunarDisplayText(CivilDate date, const LunarBoxTexts& texts, std::string& out);
void PutLunarDisplayText(CivilDate date, const LunarBoxTexts& texts, PieceWriter& out);

// The 24 solar terms of a Gregorian year, index 0 小寒 .. 23 冬至, Beijing time to the second.
struct SolarTerm {
  std::string_view name;
  DateTime moment;
};
inline constexpr int kFirstTermYear = 1900;
inline constexpr int kLastTermYear = 2049;
std::optional<std::array<SolarTerm, 24>> SolarTermsOfYear(int year) noexcept;
// The same instants as SecondsFromDateTime gives them (Beijing time), for a search that only
// compares: nothing outside kFirstTermYear..kLastTermYear.
std::optional<std::array<int64_t, 24>> SolarTermSecondsOfYear(int year) noexcept;
// The name of the solar term whose moment falls on `date` ("立春"), or empty.
std::string_view SolarTermOn(CivilDate date) noexcept;

}  // namespace orvane
