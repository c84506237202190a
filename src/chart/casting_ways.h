// The ways of casting besides drawing lines: tossed coins read face by face, and the 梅花 rules
// that cast from the moment (时间起卦) or from numbers a person names (报数起卦). Each way turns
// its inputs into six line states the chart is made from; the result keeps the inputs and what
// was found, so that a chart can be made again from them.
//
//   orvane::CastingParse p = orvane::ParseCastingWay("numbers:3,5");
//   orvane::ChartRequest request;
//   request.date = request.lunar_box_date = {2021, 7, 23};
//   request.hour_text = "10";
//   orvane::CastingOutcome c = orvane::CastWay(*p.way, request);
//   c.result->upper, c.result->lower, c.result->moving_line  // 3 离, 5 巽, line 2 (巳 is 6)
//   request.line_states = c.result->line_states;             // then MakeChart(request)
//
// Coin faces: "faces:DDDDDD", six tosses from the bottom line up, each digit the number of plain
// sides (背) among the three coins: 一背为单 (1, 少阳), 二背为拆 (2, 少阴), 三背为重 (3, 老阳),
// 三字为交 (0, 老阴). So a line is yang when the plain sides are odd, and moves when the three
// coins fall alike.
//
// Time: "time". The four numbers are read off the lunar date box's day and the hour:
// - the year: the branch number (子 1 .. 亥 12) of the lunar year, which turns at 正月初一
//   (MeihuaYear::kLunarNewYear, the default); with MeihuaYear::kLichun, the branch of the year
//   the chart's 农历时间 line prints, the year pillar at the end of the day, which turns at 立春
//   (so a day between 立春 and 正月初一 counts as the new year);
// - the month: 1 (正月) .. 12 (腊月) of the lunar date box's day; a leap month counts as the month
//   it repeats (闰四月 is 4);
// - the day: 1 (初一) .. 30 (三十) of that day;
// - the hour: the branch number of the printed hour pillar, which is 子 (1) from 23:00 to 00:59,
//   丑 (2) from 01:00, and so on; the day stays the printed day at 23:00.
// So the hexagram changes at the odd hours and at 00:00, with the lunar day (and with it the
// month and the year).
// upper = (year + month + day) mod 8, lower = (year + month + day + hour) mod 8, 0 counting as 8,
// in the trigram numbers 乾 1 兑 2 离 3 震 4 巽 5 坎 6 艮 7 坤 8. The moving line is
// (year + month + day + hour) mod 6, 0 counting as 6, from the bottom. The moving line is 老阳
// when yang and 老阴 when yin; the other five are young.
//
// Numbers: "numbers:N1,N2" gives upper N1 mod 8 and lower N2 mod 8 (0 as 8) and the moving line
// (N1 + N2 + hour) mod 6 (0 as 6), the hour being the time way's. "numbers:N1,N2,N3" takes the
// moving line from N3 mod 6 and needs no hour. Each N is written in ASCII digits, leading zeros
// allowed, and lies in 0 .. kMaxCastNumber.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "calendar/civil.h"
#include "chart/chart.h"
#include "chart/line_states.h"

namespace orvane {

enum class CastingWay { kFaces, kTime, kNumbers };

// "faces", "time", "numbers": the way's name before the colon.
std::string_view CastingWayName(CastingWay way) noexcept;

// Trigram numbers in the 先天 order the 梅花 rules count in.
enum Trigram : int {
  kQian = 1,  // 乾
  kDui = 2,   // 兑
  kLi = 3,    // 离
  kZhen = 4,  // 震
  kXun = 5,   // 巽
  kKan = 6,   // 坎
  kGen = 7,   // 艮
  kKun = 8,   // 坤
};
// "乾" .. "坤" for 1..8; empty for any other number.
std::string_view TrigramName(int trigram) noexcept;
// The three lines from the bottom, bit 0 the bottom line, set when yang; 0 outside 1..8.
unsigned TrigramLines(int trigram) noexcept;

// The largest number "numbers:" takes: fifteen digits, which a JSON double holds exactly.
inline constexpr uint64_t kMaxCastNumber = 999'999'999'999'999;

// Where the time way's year turns (see above).
enum class MeihuaYear { kLunarNewYear, kLichun };
// "lunar", "lichun".
std::string_view MeihuaYearName(MeihuaYear rule) noexcept;
// The rule a name gives ("lunar" or "lichun"); nothing for any other text.
std::optional<MeihuaYear> ParseMeihuaYear(std::string_view name) noexcept;

// A parsed --lines value of one of the three ways; fields of other ways stay zero.
struct CastingSpec {
  CastingWay way = CastingWay::kFaces;
  MeihuaYear year_rule = MeihuaYear::kLunarNewYear;  // kTime: where its year turns
  std::array<int, 6> faces{};         // kFaces: plain sides 0..3 of tosses 1 (bottom) .. 6
  std::array<uint64_t, 3> numbers{};  // kNumbers: N1, N2, N3
  int number_count = 0;               // kNumbers: 2 or 3
};

// Whether `text` names one of these ways ("time", "faces…", "numbers…", with or without what
// follows), so that a front end hands it to ParseCastingWay rather than reading it otherwise.
bool IsCastingWayText(std::string_view text) noexcept;

// The way_spec, or the reason `text` is refused. The reason names the fault without repeating the
// text, so it is safe to print whatever the text held.
struct CastingParse {
  std::optional<CastingSpec> way;
  std::string error;
};
// Any text is accepted as input; anything but the forms above is refused.
CastingParse ParseCastingWay(std::string_view text);

// The --lines text that parses back to `way_spec`: "faces:123012", "time", "numbers:3,5,1" (no
// leading zeros). Precondition: `way_spec` came from ParseCastingWay or holds values it accepts.
std::string CastingWayText(const CastingSpec& way_spec);

// The time way's four numbers (see above).
struct TimeNumbers {
  int year_branch = 0;  // 1 (子) .. 12 (亥)
  int month = 0;        // 1 .. 12; a leap month its base month's number
  bool leap_month = false;
  int day = 0;          // 1 .. 30
  int hour_branch = 0;  // 1 (子) .. 12 (亥)
};

// The branch number of the hour pillar at clock hour `hour`: 子 (1) for 23 and 0, 丑 (2) for 1
// and 2, .. 亥 (12) for 21 and 22. Hours outside 0..23 are clamped into it, as the chart does.
int HourBranchNumber(int hour) noexcept;

// The numbers of a chart whose lunar date box holds `lunar_box_date` and whose divination time
// is `divination_time`, the year turning by `year_rule`; nullopt when the box refuses the date
// (LunarBoxAccepts).
std::optional<TimeNumbers> TimeNumbersOf(CivilDate lunar_box_date, const DateTime& divination_time,
                                         MeihuaYear year_rule = MeihuaYear::kLunarNewYear) noexcept;

// What a way cast: its way_spec, the numbers it read, the trigrams and the lines.
struct CastingResult {
  CastingSpec way_spec;
  // kTime: all four numbers. kNumbers with two numbers: hour_branch only. Otherwise zero.
  TimeNumbers time{};
  int upper = 0;             // trigram 1..8 of lines 4..6
  int lower = 0;             // trigram 1..8 of lines 1..3
  int moving_line = 0;       // kTime, kNumbers: 1..6; kFaces: 0 (its lines may move in any number)
  LineStates line_states{};  // [1..6] from the bottom, each 1..4
};

struct CastingOutcome {
  std::optional<CastingResult> result;
  std::string error;
};

// Casts `way_spec` for the chart of `lunar_box_date` and `divination_time` (see TimeNumbersOf).
// Faces need neither; time needs a date the lunar box accepts; numbers with two numbers need
// only the hour. Refuses with a reason a way_spec ParseCastingWay would not give.
CastingOutcome CastWay(const CastingSpec& way_spec, CivilDate lunar_box_date,
                       const DateTime& divination_time);

// The same for the chart `request` makes: its lunar box date and its divination time, read
// from the date, hour and minute texts as the chart reads them. The request's own line states
// are not read; a front end puts result->line_states into it to make the chart.
CastingOutcome CastWay(const CastingSpec& way_spec, const ChartRequest& request);

}  // namespace orvane
