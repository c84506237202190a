// The calendar lookups over any moment. The input's last byte (FuzzedDataProvider takes numbers
// from the end) picks what the rest drives:
//   0: a valid moment of a year near the table (1890..2060): the pillars against the rules that
//      fix them (day cycle from 2000-01-01 戊午, hour and month stems from the day and year
//      stems, year and month changes at the 节 moments) and the lunar date against the next day;
//   1: any year, and for the lunar box impossible dates too, which it must refuse;
//   2: the chart's own stem-branch arithmetic for any date orvane-cli takes and any hour number,
//      and that date written and read back by the commands' date and time writer and reader;
//   3: `orvane-cli calendar` with the rest as its stdin; 4: `orvane-cli terms` with the rest as
//      its arguments, split at NUL bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "calendar/civil.h"
#include "calendar/lunar.h"
#include "chart/gregorian_reckoning.h"
#include "cli/calendar_commands.h"
#include "cli/cli_common.h"
#include "fuzz_util.h"
#include "tables/symbols.h"

namespace {

using orvane::CivilDate;
using orvane::DateTime;

constexpr const char* kTarget = "calendar_fuzz";

[[noreturn]] void Fail(const char* what, const DateTime& t, const std::string& more = {}) {
  char text[96];
  std::snprintf(text, sizeof text, "moment %d-%d-%d %d:%d:%d", t.date.year, t.date.month,
                t.date.day, t.hour, t.minute, t.second);
  orvane::fuzz::Fail(kTarget, what, text + (more.empty() ? "" : "\n" + more));
}

// Position 0..59 of a pillar text in the sexagenary cycle, or -1 for a text that is none.
int CycleIndex(std::string_view pillar) {
  for (int n = 0; n < 60; ++n) {
    const std::string name =
        std::string(orvane::kStemNames[static_cast<std::size_t>(n % 10 + 1)]) +
        std::string(orvane::kBranchNames[static_cast<std::size_t>(n % 12 + 1)]);
    if (pillar == name) {
      return n;
    }
  }
  return -1;
}

DateTime AddSeconds(const DateTime& t, int64_t s) {
  return orvane::DateTimeFromSeconds(orvane::SecondsFromDateTime(t) + s);
}

struct Cycle {
  int year, month, day, hour;
};

std::string PillarsText(const orvane::PillarTexts& p) {
  return std::string(p.year) + " " + std::string(p.month) + " " + std::string(p.day) + " " +
         std::string(p.hour);
}

// The pillars as cycle positions, checked for the rules that tie them to one another.
Cycle CheckedPillars(const DateTime& t) {
  const auto p = orvane::GetPillarTexts(t);
  const Cycle c{CycleIndex(p.year), CycleIndex(p.month), CycleIndex(p.day), CycleIndex(p.hour)};
  if (c.year < 0 || c.month < 0 || c.day < 0 || c.hour < 0) {
    Fail("a pillar text is not a stem and branch", t, PillarsText(p));
  }
  // Day: 2000-01-01 is 戊午 (position 54); from 23:00 on, the next day's.
  const int64_t days =
      orvane::DaysFromCivil(t.date) - orvane::DaysFromCivil({2000, 1, 1}) + (t.hour >= 23 ? 1 : 0);
  if (c.day != orvane::FloorMod(days + 54, 60)) {
    Fail("day pillar off the sexagenary day count", t, PillarsText(p));
  }
  // Hour: 子 from 23:00; the 子 stem is 甲 丙 戊 庚 壬 for day stems 甲/己 .. 戊/癸.
  const int hour_branch = (t.hour + 1) / 2 % 12;
  const int hour_stem = (c.day % 10 % 5 * 2 + hour_branch) % 10;
  if (c.hour % 12 != hour_branch || c.hour % 10 != hour_stem) {
    Fail("hour pillar off its rule", t, PillarsText(p));
  }
  // Month: the 寅 month's stem is 丙 戊 庚 壬 甲 for year stems 甲/己 .. 戊/癸.
  const int month_branch = c.month % 12;
  const int month_stem = (c.year % 10 % 5 * 2 + 2 + (month_branch + 10) % 12) % 10;
  if (c.month % 10 != month_stem) {
    Fail("month stem off the year stem", t, PillarsText(p));
  }
  return c;
}

bool InPillarTable(const DateTime& t) {
  return t.date >= CivilDate{1901, 2, 19} && t.date.year <= 2048;
}

void CheckMoment(const DateTime& t) {
  const auto p = orvane::GetPillarTexts(t);
  const bool empty = p.year.empty() && p.month.empty() && p.day.empty() && p.hour.empty();
  if (!InPillarTable(t)) {
    if (!empty) {
      Fail("pillars outside 1901-02-19 .. 2048", t, PillarsText(p));
    }
    return;
  }
  const Cycle c = CheckedPillars(t);
  // Year by the Gregorian year, a month either side of 立春; month branch mid-month.
  const int y = t.date.year;
  const int m = t.date.month;
  if (m >= 3 && c.year != orvane::FloorMod(y - 4, 60)) {
    Fail("year pillar after 立春", t, PillarsText(p));
  }
  if (m == 1 && c.year != orvane::FloorMod(y - 5, 60)) {
    Fail("year pillar before 立春", t, PillarsText(p));
  }
  if (t.date.day >= 10 && t.date.day <= 20 && c.month % 12 != m % 12) {
    Fail("month branch mid-month", t, PillarsText(p));
  }
}

// Year and month change exactly at the 节 terms of the year.
void CheckTerms(int year) {
  const auto terms = orvane::SolarTermsOfYear(year);
  if (terms.has_value() != (year >= orvane::kFirstTermYear && year <= orvane::kLastTermYear)) {
    Fail("solar terms offered outside their years", DateTime{{year, 1, 1}, 0, 0, 0});
  }
  if (!terms) {
    return;
  }
  for (std::size_t i = 0; i < terms->size(); ++i) {
    const DateTime& t = (*terms)[i].moment;
    if ((*terms)[i].name.empty() || t.date.year != year ||
        !orvane::IsValidDate(year, t.date.month, t.date.day) ||
        (i > 0 && !((*terms)[i - 1].moment < t))) {
      Fail("solar terms out of order or out of their year", t);
    }
    const DateTime before = AddSeconds(t, -90);
    const DateTime after = AddSeconds(t, 90);
    if (i % 2 != 0 || !InPillarTable(before) || !InPillarTable(after)) {
      continue;
    }
    const Cycle b = CheckedPillars(before);
    const Cycle a = CheckedPillars(after);
    if (a.month != (b.month + 1) % 60) {
      Fail("month pillar does not step at a 节", t);
    }
    if ((i == 2) != (a.year != b.year) || (i == 2 && a.year != (b.year + 1) % 60)) {
      Fail("year pillar does not step at 立春 alone", t);
    }
  }
}

constexpr std::string_view kMonthNames[] = {"正月", "二月", "三月", "四月", "五月", "六月",
                                            "七月", "八月", "九月", "十月", "冬月", "腊月"};
constexpr std::string_view kDayNames[] = {
    "初一", "初二", "初三", "初四", "初五", "初六", "初七", "初八", "初九", "初十",
    "十一", "十二", "十三", "十四", "十五", "十六", "十七", "十八", "十九", "二十",
    "廿一", "廿二", "廿三", "廿四", "廿五", "廿六", "廿七", "廿八", "廿九", "三十"};
constexpr std::string_view kAnimals[] = {"鼠", "牛", "虎", "兔", "龙", "蛇",
                                         "马", "羊", "猴", "鸡", "狗", "猪"};

void CheckLunarBox(CivilDate d) {
  const DateTime t{d, 0, 0, 0};
  const bool accepted = orvane::LunarBoxAccepts(d);
  const auto lunar = orvane::LunarDateOf(d);
  if (!accepted) {
    if (!orvane::YearText(d).empty() || !orvane::MonthName(d).empty() ||
        !orvane::DayName(d).empty() || !orvane::LunarDisplayText(d).empty()) {
      Fail("lunar box texts for a date it refuses", t);
    }
    if (!orvane::IsValidDate(d.year, d.month, d.day) && lunar) {
      Fail("a lunar date for an impossible date", t);
    }
    return;
  }
  if (!lunar || lunar->month < 1 || lunar->month > 12 || lunar->day < 1 ||
      lunar->day > lunar->month_days || (lunar->month_days != 29 && lunar->month_days != 30) ||
      lunar->year < d.year - 1 || lunar->year > d.year) {
    Fail("lunar date out of range", t);
  }
  const std::string month_name =
      std::string(lunar->leap ? "闰" : "") + std::string(kMonthNames[lunar->month - 1]);
  if (orvane::MonthName(d) != month_name || orvane::DayName(d) != kDayNames[lunar->day - 1]) {
    Fail("month or day name off the lunar date", t);
  }
  const auto year_pillar = orvane::GetPillarTexts(DateTime{d, 23, 59, 59}).year;
  if (orvane::YearText(d) != year_pillar) {
    Fail("YearText is not the year pillar at 23:59:59", t);
  }
  const int year_index = CycleIndex(year_pillar);
  const std::string display = std::string(year_pillar) + "年(" +
                              std::string(kAnimals[year_index < 0 ? 0 : year_index % 12]) + ")" +
                              month_name + std::string(kDayNames[lunar->day - 1]) + " " +
                              std::to_string(d.year) + "-" + std::to_string(d.month) + "-" +
                              std::to_string(d.day);
  if (orvane::LunarDisplayText(d) != display) {
    Fail("display text", t, orvane::LunarDisplayText(d) + " != " + display);
  }
  const CivilDate next = orvane::CivilFromDays(orvane::DaysFromCivil(d) + 1);
  const auto after = orvane::LunarDateOf(next);
  if (!after) {
    if (orvane::LunarBoxAccepts(next)) {
      Fail("no lunar date for the next day", t);
    }
    return;
  }
  const bool same_month = lunar->day < lunar->month_days;
  if (same_month ? (after->year != lunar->year || after->month != lunar->month ||
                    after->leap != lunar->leap || after->day != lunar->day + 1 ||
                    after->month_days != lunar->month_days)
                 : after->day != 1) {
    Fail("lunar date does not follow from the day before", t);
  }
}

void CheckStemBranch(FuzzedDataProvider& in) {
  const int year = in.ConsumeIntegralInRange(1, 9999);  // the dates orvane-cli accepts
  const int month = in.ConsumeIntegralInRange(1, 12);
  const int day = in.ConsumeIntegralInRange(1, orvane::DaysInMonth(year, month));
  const DateTime t{
      {year, month, day}, in.ConsumeIntegralInRange(0, 23), in.ConsumeIntegralInRange(0, 59), 0};
  const auto state = orvane::ReckonGregorian(t, in.ConsumeIntegral<int32_t>()).value();
  const auto markers = orvane::ComputeDayMarkers(state.day_stem, state.day_branch);
  const auto spirits = orvane::OrderSpirits(state.day_stem);
  (void)markers;
  (void)spirits;
  (void)state.HourStem();
  const DateTime moment{t.date, t.hour, t.minute, in.ConsumeIntegralInRange(0, 59)};
  std::string text;
  orvane::cli::AppendMoment(moment, true, text);
  DateTime back{};
  if (orvane::cli::ParseMoment(text, back) != orvane::cli::MomentError::kNone || back != moment) {
    Fail("a written moment does not read back", moment, text);
  }
  text.clear();
  orvane::cli::AppendMoment(moment, false, text);
  if (orvane::cli::ParseMoment(text, back) != orvane::cli::MomentError::kNone ||
      back != DateTime{t.date, t.hour, t.minute, 0} ||
      orvane::cli::ParseDate(orvane::cli::DateText(t.date)) != t.date) {
    Fail("a written date does not read back", moment, text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  switch (in.ConsumeIntegralInRange(0, 4)) {
    case 0: {
      const int year = in.ConsumeIntegralInRange(1890, 2060);
      const int month = in.ConsumeIntegralInRange(1, 12);
      const int day = in.ConsumeIntegralInRange(1, orvane::DaysInMonth(year, month));
      const DateTime t{{year, month, day},
                       in.ConsumeIntegralInRange(0, 23),
                       in.ConsumeIntegralInRange(0, 59),
                       in.ConsumeIntegralInRange(0, 59)};
      CheckMoment(t);
      CheckLunarBox(t.date);
      CheckTerms(year);
      break;
    }
    case 1: {
      // Any year; the lunar box also gets impossible dates, which it must refuse.
      const CivilDate d{in.ConsumeIntegral<int>(), in.ConsumeIntegral<int>(),
                        in.ConsumeIntegral<int>()};
      CheckLunarBox(d);
      CheckTerms(d.year);
      if (orvane::IsValidDate(d.year, d.month, d.day)) {
        CheckMoment(DateTime{d, in.ConsumeIntegralInRange(0, 23), in.ConsumeIntegralInRange(0, 59),
                             in.ConsumeIntegralInRange(0, 59)});
      }
      break;
    }
    case 2:
      CheckStemBranch(in);
      break;
    case 3: {
      const std::string input = in.ConsumeRemainingBytesAsString();
      const auto r =
          orvane::fuzz::RunCaptured(orvane::cli::RunCalendarCommand, {"calendar"}, input);
      if ((r.exit_code != 0 && r.exit_code != 2) || !orvane::fuzz::IsStrictUtf8(r.out)) {
        orvane::fuzz::Fail(kTarget, "calendar command: bad exit code or output", r.err);
      }
      // One output line per input line that is not blank (blank ones are skipped, as --batch
      // skips them), an error line for each bad one, and exit 2 with any.
      auto pieces = orvane::fuzz::Split(input, '\n');
      if (!input.empty() && input.back() == '\n') {
        pieces.pop_back();
      }
      const std::size_t lines =
          input.empty()
              ? 0
              : static_cast<std::size_t>(
                    std::count_if(pieces.begin(), pieces.end(), [](const auto& p) {
                      return p.size() > 4096 || p.find_first_not_of(" \t\r") != std::string::npos;
                    }));
      const auto out_lines = orvane::fuzz::Split(r.out, '\n');
      bool any_error = false;
      for (const auto& l : out_lines) {
        any_error = any_error || l.starts_with("error: ");
      }
      if (out_lines.size() != lines + 1 || !out_lines.back().empty() ||
          any_error != (r.exit_code == 2)) {
        orvane::fuzz::Fail(kTarget, "calendar command: lines out of step with the input", r.out);
      }
      break;
    }
    default: {
      std::vector<std::string> args = {"terms"};
      const auto parts = orvane::fuzz::Split(in.ConsumeRemainingBytesAsString(), '\0');
      args.insert(args.end(), parts.begin(), parts.end());
      const auto r = orvane::fuzz::RunCaptured(orvane::cli::RunTermsCommand, args);
      if ((r.exit_code != 0 && r.exit_code != 2) || (r.exit_code == 2 && !r.out.empty()) ||
          !orvane::fuzz::IsStrictUtf8(r.out)) {
        orvane::fuzz::Fail(kTarget, "terms command: bad exit code or output", r.err);
      }
      break;
    }
  }
  return 0;
}
