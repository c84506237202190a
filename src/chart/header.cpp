#include <string>
#include <string_view>

#include "chart/chart.h"
#include "text/piece_writer.h"

namespace orvane {
namespace {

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
// - 旬空 and 神煞 come from the chart's Gregorian reckoning (gregorian_reckoning.h), which
//   does not turn at 23:00.
void WriteChartHeader(const Chart& chart, std::string& out) {
  const ChartReading& in = chart.reading;
  const FourPillars& p = chart.pillars;
  const DayMarkers& m = chart.markers;
  PieceWriter w(out);
  w.Put("出生年:");
  w.Put(in.birth_year_text);
  w.Put("年  性别:");
  w.Put(in.gender_text);
  w.Put("  占事:");
  w.Put(in.matter_text);
  w.Put("\r\n公历时间:");
  PutDateTimeText(in.moment, w);
  if (!in.extra_header_line.empty()) {
    w.Put("\r\n");
    w.Put(in.extra_header_line);
  }
  w.Put("\r\n农历时间:");
  w.Put(chart.lunar.year);
  w.Put("年");
  w.Put(chart.lunar.month);
  w.Put(chart.lunar.day);
  w.Put("日");
  w.Put(p.hour.text);
  w.Put("时\r\n干    支:");
  w.Put(p.year.text);
  w.Put("年");
  w.Put(p.month.text);
  w.Put("月");
  w.Put(p.day.text);
  w.Put("日");
  w.Put(p.hour.text);
  w.Put("时\r\n旬    空:");
  w.Put(chart.voids[0].text);
  w.Put("  ");
  w.Put(chart.voids[1].text);
  w.Put("  ");
  w.Put(chart.voids[2].text);
  w.Put("  ");
  w.Put(chart.voids[3].text);
  w.Put("\r\n神    煞:驿马─");
  w.Put(BranchNameOf(m.horse_branch));
  w.Put("  桃花─");
  w.Put(BranchNameOf(m.peach_blossom_branch));
  w.Put("  日禄─");
  w.Put(BranchNameOf(m.prosperity_branch));
  w.Put("  贵人─");
  w.Put(BranchNameOf(m.noble_branch1));
  w.Put(",");
  w.Put(BranchNameOf(m.noble_branch2));
  w.Put("\r\n");
  w.Flush();
}

}  // namespace orvane
