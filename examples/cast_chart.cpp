// A program of its own built on the Orvane core: one chart from plain values, then a few
// calendar look-ups of the same moment. It uses only the installed headers and Orvane::core.
//
//   cast_chart                      the chart of lines 411111 on 2021-07-23 at 10:30
//   cast_chart LINES DATE HH MM     e.g. cast_chart 123412 2024-02-10 23 15
//
// LINES gives lines 1 (bottom) to 6 (top): 1 少阳, 2 少阴, 3 老阳, 4 老阴. The chart is written
// as the core makes it (UTF-8, CR LF line ends), the look-ups after it, one per line.
#include <cstdio>
#include <string>
#include <string_view>

#include "calendar/civil.h"
#include "calendar/lunar.h"
#include "chart/chart.h"

namespace {

// "YYYY-MM-DD" as a real date, or false.
bool ReadDate(std::string_view text, orvane::CivilDate& date) {
  int y = 0;
  int m = 0;
  int d = 0;
  char tail = 0;
  if (std::sscanf(std::string(text).c_str(), "%d-%d-%d%c", &y, &m, &d, &tail) != 3 ||
      !orvane::IsValidDate(y, m, d)) {
    return false;
  }
  date = {y, m, d};
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string_view lines = "411111";
  std::string_view date_text = "2021-07-23";
  orvane::ChartRequest request;
  request.hour_text = "10";
  request.minute_text = "30";
  if (argc == 5) {
    lines = argv[1];
    date_text = argv[2];
    request.hour_text = argv[3];
    request.minute_text = argv[4];
  } else if (argc != 1) {
    std::fputs("usage: cast_chart [LINES YYYY-MM-DD HOUR MINUTE]\n", stderr);
    return 2;
  }

  // The request holds what a user chooses; the hour and minute stay texts, read as the
  // window reads its boxes. Any line state outside 1..4 makes no chart.
  if (lines.size() != 6 || !ReadDate(date_text, request.date)) {
    std::fputs("cast_chart: LINES is six digits 1-4 and the date YYYY-MM-DD\n", stderr);
    return 2;
  }
  for (int k = 1; k <= 6; ++k) {
    request.line_states[k] = lines[k - 1] - '0';
  }
  // The lunar date box shows the day of casting when the calendar covers it.
  request.lunar_box_date =
      orvane::LunarBoxAccepts(request.date) ? request.date : orvane::kLunarBoxFirstDate;

  // The chart keeps every fact it prints and can serve the next request.
  orvane::Chart chart;
  const orvane::ChartStatus status = orvane::MakeChartFromRequest(chart, request);
  if (!status.made) {
    std::fprintf(stderr, "cast_chart: no chart: %.*s\n", static_cast<int>(status.reason.size()),
                 status.reason.data());
    return 1;
  }
  std::fwrite(chart.text.data(), 1, chart.text.size(), stdout);

  // The calendar on its own: the pillars of the moment of casting, the lunar date of its day
  // and the solar terms of its year, all Beijing time.
  const orvane::PillarTexts p = orvane::GetPillarTexts(chart.reading.moment);
  std::printf("pillars: %.*s %.*s %.*s %.*s\n", static_cast<int>(p.year.size()), p.year.data(),
              static_cast<int>(p.month.size()), p.month.data(), static_cast<int>(p.day.size()),
              p.day.data(), static_cast<int>(p.hour.size()), p.hour.data());
  std::printf("lunar date: %s\n", orvane::LunarDisplayText(request.date).c_str());
  if (const auto terms = orvane::SolarTermsOfYear(request.date.year)) {
    for (const orvane::SolarTerm& term : *terms) {
      const orvane::DateTime& t = term.moment;
      std::printf("term: %.*s %04d-%02d-%02d %02d:%02d:%02d\n", static_cast<int>(term.name.size()),
                  term.name.data(), t.date.year, t.date.month, t.date.day, t.hour, t.minute,
                  t.second);
    }
  }
  return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 1;
}
