#include <string>

#include "chart/chart.h"
#include "tables/symbols.h"

namespace orvane {
namespace {

std::string_view VoidPairOf(int stem, int branch) {
  const int position = VoidPairPosition(stem, branch);
  return position >= 1 && position <= 13 ? kVoidPairs[static_cast<std::size_t>(position)]
                                         : std::string_view{};
}

std::string_view BranchName(int branch) {
  return branch >= 1 && branch <= 12 ? kBranchNames[static_cast<std::size_t>(branch)]
                                     : std::string_view{};
}

}  // namespace

std::string DateTimeText(const DateTime& t) {
  std::string s = std::to_string(t.date.year) + "年" + std::to_string(t.date.month) + "月" +
                  std::to_string(t.date.day) + "日";
  if (t.minute != 0) {
    s += std::to_string(t.hour) + "时" + std::to_string(t.minute) + "分";
  } else if (t.hour != 0) {
    s += std::to_string(t.hour) + "时";
  }
  return s;
}

void WriteChartHeader(const HeaderInputs& in, std::string& out) {
  const CalendarState& c = in.calendar;
  out += "出生年:";
  out += in.birth_year_text;
  out += "年  性别:";
  out += in.gender_text;
  out += "  占事:";
  out += in.matter_text;
  out += "\r\n公历时间:";
  out += DateTimeText(in.divination_time);
  out += "\r\n农历时间:";
  out += in.lunar_year_text;
  out += "年";
  out += in.lunar_month_name;
  out += in.lunar_day_name;
  out += "日";
  out += in.pillars.hour;
  out += "时\r\n干    支:";
  out += in.pillars.year;
  out += "年";
  out += in.pillars.month;
  out += "月";
  out += in.pillars.day;
  out += "日";
  out += in.pillars.hour;
  out += "时\r\n旬    空:";
  out += VoidPairOf(c.year_stem, c.year_branch);
  out += "  ";
  out += VoidPairOf(c.month_stem, c.month_branch);
  out += "  ";
  out += VoidPairOf(c.day_stem, c.day_branch);
  out += "  ";
  out += VoidPairOf(c.HourStem(), c.hour_branch);
  out += "\r\n神    煞:驿马─";
  out += BranchName(in.markers.horse_branch);
  out += "  桃花─";
  out += BranchName(in.markers.peach_blossom_branch);
  out += "  日禄─";
  out += BranchName(in.markers.prosperity_branch);
  out += "  贵人─";
  out += BranchName(in.markers.noble_branch1);
  out += ",";
  out += BranchName(in.markers.noble_branch2);
  out += "\r\n";
}

}  // namespace orvane
