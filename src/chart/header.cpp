#include <array>
#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>

#include "chart/chart.h"
#include "chart/detail/chart_text.h"
#include "tables/symbols.h"

namespace orvane {
namespace {

using detail::TextCursor;

// "00" .. "99" back to back, and one byte more so that any two can be read.
constexpr std::array<char, 201> kTwoDigits = [] {
  std::array<char, 201> digits{};
  for (std::size_t n = 0; n < 100; ++n) {
    digits[2 * n] = static_cast<char>('0' + n / 10);
    digits[2 * n + 1] = static_cast<char>('0' + n % 10);
  }
  return digits;
}();
constexpr std::size_t kMaxNumberSize = TextCursor::kMaxNumberSize;

[[gnu::noinline]] TextCursor PutAnyNumber(int n, TextCursor c) noexcept {
  c.PutNumber(n);
  return c;
}

// A clock or date number, 0..99 but for a hand-made value: two bytes copied, one or both kept.
[[gnu::always_inline]] inline TextCursor PutSmallNumber(int n, TextCursor c) noexcept {
  if (n < 0 || n > 99) [[unlikely]] {
    return PutAnyNumber(n, c);
  }
  const std::size_t one = n < 10 ? 1 : 0;
  c.PutPadded2(kTwoDigits.data() + 2 * static_cast<std::size_t>(n) + one, 2 - one);
  return c;
}

// A year, four digits but for a hand-made value.
[[gnu::always_inline]] inline TextCursor PutYear(int n, TextCursor c) noexcept {
  if (n < 1000 || n > 9999) [[unlikely]] {
    return PutAnyNumber(n, c);
  }
  c.PutPadded2(kTwoDigits.data() + 2 * static_cast<std::size_t>(n / 100), 2);
  c.PutPadded2(kTwoDigits.data() + 2 * static_cast<std::size_t>(n % 100), 2);
  return c;
}

TextCursor PutDateTimeText(const DateTime& t, TextCursor c) noexcept {
  c = PutYear(t.date.year, c);
  c.Put("年");
  c = PutSmallNumber(t.date.month, c);
  c.Put("月");
  c = PutSmallNumber(t.date.day, c);
  c.Put("日");
  if (t.minute != 0) {
    c = PutSmallNumber(t.hour, c);
    c.Put("时");
    c = PutSmallNumber(t.minute, c);
    c.Put("分");
  } else if (t.hour != 0) {
    c = PutSmallNumber(t.hour, c);
    c.Put("时");
  }
  return c;
}

constexpr std::size_t kDateTimeBudget = 5 * kMaxNumberSize + 5 * std::string_view("年").size();

// Stems and branches, the void pairs and the branch names as the header prints them, each
// text readable kSlack bytes past its end.
constexpr std::size_t kBranchBytes = 3;
constexpr std::array<char, 13 * kBranchBytes + TextCursor::kSlack> kBranchPool = [] {
  std::array<char, 13 * kBranchBytes + TextCursor::kSlack> bytes{};
  for (std::size_t b = 1; b <= 12; ++b) {
    for (std::size_t k = 0; k < kBranchBytes; ++k) {
      bytes[b * kBranchBytes + k] = kBranchNames[b][k];
    }
  }
  return bytes;
}();
static_assert(kBranchNames[1].size() == kBranchBytes);

[[gnu::always_inline]] inline void PutBranch(int branch, TextCursor& c) noexcept {
  if (branch >= 1 && branch <= 12) {
    c.PutPadded(
        {kBranchPool.data() + static_cast<std::size_t>(branch) * kBranchBytes, kBranchBytes});
  }
}

}  // namespace

void AppendDateTimeText(const DateTime& t, std::string& out) {
  detail::AppendWithin(out, kDateTimeBudget,
                       [&t](char* at) { return PutDateTimeText(t, TextCursor(at)).At(); });
}

std::string DateTimeText(const DateTime& t) {
  std::string s;
  AppendDateTimeText(t, s);
  return s;
}

namespace detail {

// The header's own labels, but the date and the basis line, come to about 180 bytes; the
// rest is the chart's texts.
constexpr std::size_t kHeaderLabelBudget = 256;

std::size_t ChartHeaderBudget(const Chart& chart) noexcept {
  const ChartReading& in = chart.reading;
  const FourPillars& p = chart.pillars;
  const LunarBoxTexts& l = chart.lunar;
  return kHeaderLabelBudget + kDateTimeBudget + kPillarsBasisLine.size() +
         in.birth_year_text.size() + in.gender_text.size() + in.matter_text.size() +
         in.extra_header_line.size() + l.year.size() + l.month.size() + l.day.size() +
         2 * p.hour.text.size() + p.year.text.size() + p.month.text.size() + p.day.text.size() +
         chart.voids[0].text.size() + chart.voids[1].text.size() + chart.voids[2].text.size() +
         chart.voids[3].text.size() + 5 * kBranchBytes;
}

// Which day each text follows when the hour is 23 (the lunar calendar's day begins at 23:00):
// - 公历时间 is the Gregorian date and clock as entered.
// - 农历时间's year, month and day names are the lunar date box's, for the box's Gregorian
//   date; its hour pillar is 干支's.
// - 干支: the year and month pillars turn at the solar terms' moments; the day and hour
//   pillars belong to the next day from 23:00, whose 子 hour begins then.
// - 旬空 and 神煞 come from the chart's Gregorian reckoning (gregorian_reckoning.h), which
//   does not turn at 23:00; on the pillars basis they come from the 干支 line's pillars, and
//   a last line says so.
char* PutChartHeader(const Chart& chart, char* out) noexcept {
  TextCursor c(out);
  const ChartReading& in = chart.reading;
  const FourPillars& p = chart.pillars;
  const DayMarkers& m = chart.markers;
  c.Put("出生年:");
  c.Put(in.birth_year_text);
  c.Put("年  性别:");
  c.Put(in.gender_text);
  c.Put("  占事:");
  c.Put(in.matter_text);
  c.Put("\r\n公历时间:");
  c = PutDateTimeText(in.moment, c);
  if (!in.extra_header_line.empty()) {
    c.Put("\r\n");
    c.Put(in.extra_header_line);
  }
  c.Put("\r\n农历时间:");
  c.PutMostly<6>(chart.lunar.year);
  c.Put("年");
  c.PutMostly<6>(chart.lunar.month);
  c.PutMostly<6>(chart.lunar.day);
  c.Put("日");
  c.PutMostly<6>(p.hour.text);
  c.Put("时\r\n干    支:");
  c.PutMostly<6>(p.year.text);
  c.Put("年");
  c.PutMostly<6>(p.month.text);
  c.Put("月");
  c.PutMostly<6>(p.day.text);
  c.Put("日");
  c.PutMostly<6>(p.hour.text);
  c.Put("时\r\n旬    空:");
  c.PutMostly<6>(chart.voids[0].text);
  c.Put("  ");
  c.PutMostly<6>(chart.voids[1].text);
  c.Put("  ");
  c.PutMostly<6>(chart.voids[2].text);
  c.Put("  ");
  c.PutMostly<6>(chart.voids[3].text);
  c.Put("\r\n神    煞:驿马─");
  PutBranch(m.horse_branch, c);
  c.Put("  桃花─");
  PutBranch(m.peach_blossom_branch, c);
  c.Put("  日禄─");
  PutBranch(m.prosperity_branch, c);
  c.Put("  贵人─");
  PutBranch(m.noble_branch1, c);
  c.Put(",");
  PutBranch(m.noble_branch2, c);
  c.Put("\r\n");
  if (in.header_basis == HeaderBasis::kPillars) {
    c.Put(kPillarsBasisLine);
    c.Put("\r\n");
  }
  return c.At();
}

}  // namespace detail

void WriteChartHeader(const Chart& chart, std::string& out) {
  detail::AppendWithin(out, detail::ChartHeaderBudget(chart),
                       [&chart](char* at) { return detail::PutChartHeader(chart, at); });
}

}  // namespace orvane
