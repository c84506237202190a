#include <charconv>
#include <string>
#include <string_view>

#include "chart/chart.h"
#include "tables/symbols.h"

namespace orvane {
namespace {

using std::string_view_literals::operator""sv;

std::string_view VoidPairOf(int stem, int branch) {
  const int position = VoidPairPosition(stem, branch);
  return position >= 1 && position <= 13 ? kVoidPairs[static_cast<std::size_t>(position)]
                                         : std::string_view{};
}

std::string_view BranchName(int branch) {
  return branch >= 1 && branch <= 12 ? kBranchNames[static_cast<std::size_t>(branch)]
                                     : std::string_view{};
}

void AppendNumber(std::string& out, int n) {
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.append(digits, end);
}

}  // namespace

void AppendDateTimeText(const DateTime& t, std::string& out) {
  AppendNumber(out, t.date.year);
  out += "年"sv;
  AppendNumber(out, t.date.month);
  out += "月"sv;
  AppendNumber(out, t.date.day);
  out += "日"sv;
  if (t.minute != 0) {
    AppendNumber(out, t.hour);
    out += "时"sv;
    AppendNumber(out, t.minute);
    out += "分"sv;
  } else if (t.hour != 0) {
    AppendNumber(out, t.hour);
    out += "时"sv;
  }
}

std::string DateTimeText(const DateTime& t) {
  std::string s;
  AppendDateTimeText(t, s);
  return s;
}

// Which day each text follows when the hour is 23 (the lunar calendar's day begins at 23:00):
// - 公历时间 is the Gregorian date and clock as entered.
// - 农历时间's year, month and day names are the lunar date box's, for the box's Gregorian
//   date; its hour pillar is 干支's.
// - 干支: the year and month pillars turn at the solar terms' moments; the day and hour
//   pillars belong to the next day from 23:00, whose 子 hour begins then.
// - 旬空 and 神煞 come from the chart's own arithmetic on the Gregorian date: year, month and
//   day by the Gregorian numbers, so they do not turn at 23:00; the hour is 子 at 23:00 with
//   the stem the five-rat rule gives for the Gregorian day. The six spirits follow that day's
//   stem too.
void WriteChartHeader(const HeaderInputs& in, std::string& out) {
  const CalendarState& c = in.calendar;
  out += "出生年:"sv;
  out += in.birth_year_text;
  out += "年  性别:"sv;
  out += in.gender_text;
  out += "  占事:"sv;
  out += in.matter_text;
  out += "\r\n公历时间:"sv;
  AppendDateTimeText(in.divination_time, out);
  out += "\r\n农历时间:"sv;
  out += in.lunar_year_text;
  out += "年"sv;
  out += in.lunar_month_name;
  out += in.lunar_day_name;
  out += "日"sv;
  out += in.pillars.hour;
  out += "时\r\n干    支:"sv;
  out += in.pillars.year;
  out += "年"sv;
  out += in.pillars.month;
  out += "月"sv;
  out += in.pillars.day;
  out += "日"sv;
  out += in.pillars.hour;
  out += "时\r\n旬    空:"sv;
  out += VoidPairOf(c.year_stem, c.year_branch);
  out += "  "sv;
  out += VoidPairOf(c.month_stem, c.month_branch);
  out += "  "sv;
  out += VoidPairOf(c.day_stem, c.day_branch);
  out += "  "sv;
  out += VoidPairOf(c.HourStem(), c.hour_branch);
  out += "\r\n神    煞:驿马─"sv;
  out += BranchName(in.markers.horse_branch);
  out += "  桃花─"sv;
  out += BranchName(in.markers.peach_blossom_branch);
  out += "  日禄─"sv;
  out += BranchName(in.markers.prosperity_branch);
  out += "  贵人─"sv;
  out += BranchName(in.markers.noble_branch1);
  out += ","sv;
  out += BranchName(in.markers.noble_branch2);
  out += "\r\n"sv;
}

}  // namespace orvane
