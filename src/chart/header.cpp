#include <string>
#include <string_view>

#include "chart/chart.h"
#include "tables/symbols.h"
#include "text/piece_writer.h"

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

void PutDateTimeText(const DateTime& t, PieceWriter& w) {
  w.PutNumber(t.date.year);
  w.Put("年");
  w.PutNumber(t.date.month);
  w.Put("月");
  w.PutNumber(t.date.day);
  w.Put("日");
  if (t.minute != 0) {
    w.PutNumber(t.hour);
    w.Put("时");
    w.PutNumber(t.minute);
    w.Put("分");
  } else if (t.hour != 0) {
    w.PutNumber(t.hour);
    w.Put("时");
  }
}

}  // namespace

void AppendDateTimeText(const DateTime& t, std::string& out) {
  PieceWriter w(out);
  PutDateTimeText(t, w);
  w.Flush();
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
  PieceWriter w(out);
  w.Put("出生年:");
  w.Put(in.birth_year_text);
  w.Put("年  性别:");
  w.Put(in.gender_text);
  w.Put("  占事:");
  w.Put(in.matter_text);
  w.Put("\r\n公历时间:");
  PutDateTimeText(in.divination_time, w);
  w.Put("\r\n农历时间:");
  w.Put(in.lunar_year_text);
  w.Put("年");
  w.Put(in.lunar_month_name);
  w.Put(in.lunar_day_name);
  w.Put("日");
  w.Put(in.pillars.hour);
  w.Put("时\r\n干    支:");
  w.Put(in.pillars.year);
  w.Put("年");
  w.Put(in.pillars.month);
  w.Put("月");
  w.Put(in.pillars.day);
  w.Put("日");
  w.Put(in.pillars.hour);
  w.Put("时\r\n旬    空:");
  w.Put(VoidPairOf(c.year_stem, c.year_branch));
  w.Put("  ");
  w.Put(VoidPairOf(c.month_stem, c.month_branch));
  w.Put("  ");
  w.Put(VoidPairOf(c.day_stem, c.day_branch));
  w.Put("  ");
  w.Put(VoidPairOf(c.HourStem(), c.hour_branch));
  w.Put("\r\n神    煞:驿马─");
  w.Put(BranchName(in.markers.horse_branch));
  w.Put("  桃花─");
  w.Put(BranchName(in.markers.peach_blossom_branch));
  w.Put("  日禄─");
  w.Put(BranchName(in.markers.prosperity_branch));
  w.Put("  贵人─");
  w.Put(BranchName(in.markers.noble_branch1));
  w.Put(",");
  w.Put(BranchName(in.markers.noble_branch2));
  w.Put("\r\n");
  w.Flush();
}

}  // namespace orvane
