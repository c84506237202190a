// The core as another program sees it: the installed header form, the version, hostile
// argument values (run under the asan preset, where any undefined behaviour fails), and
// charts made from eight threads at once.
#include <gtest/gtest.h>

#include <orvane/calendar/civil.h>
#include <orvane/calendar/lunar.h>
#include <orvane/chart/casting.h>
#include <orvane/chart/chart.h>
#include <orvane/tables/hexagrams.h>
#include <orvane/tables/symbols.h>
#include <orvane/text/number_text.h>
#include <orvane/version.h>
#include <climits>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace orvane {
namespace {

TEST(LibraryContract, VersionMacrosAgreeWithTheString) {
  const std::string joined = std::to_string(ORVANE_VERSION_MAJOR) + "." +
                             std::to_string(ORVANE_VERSION_MINOR) + "." +
                             std::to_string(ORVANE_VERSION_PATCH);
  // The numbers and the string are separate macros, so raising one without the other fails here.
  EXPECT_EQ(joined, ORVANE_VERSION_STRING);
  EXPECT_EQ(kVersionString, ORVANE_VERSION_STRING);
  EXPECT_GE(ORVANE_VERSION_NUMBER, 20000);
}

ChartRequest GoodRequest() {
  ChartRequest r;
  r.line_states = {0, 4, 1, 1, 3, 2, 1};
  r.date = r.lunar_box_date = {2021, 7, 23};
  r.hour_text = "10";
  r.minute_text = "30";
  return r;
}

TEST(LibraryContract, HostileRequestsMakeNoChartAndSayWhy) {
  struct Case {
    const char* what;
    // Lambdas that capture nothing convert to plain function pointers, so each row can carry its
    // own way of spoiling a good request. Every row damages one field, which leaves no doubt about
    // the fault to expect.
    void (*spoil)(ChartRequest&);
    ChartFault fault;
  };
  const Case cases[] = {
      {"INT_MIN state", [](ChartRequest& r) { r.line_states[1] = INT_MIN; },
       ChartFault::kLineState},
      {"INT_MAX state", [](ChartRequest& r) { r.line_states[6] = INT_MAX; },
       ChartFault::kLineState},
      {"state 5", [](ChartRequest& r) { r.line_states[3] = 5; }, ChartFault::kLineState},
      {"state 0", [](ChartRequest& r) { r.line_states[2] = 0; }, ChartFault::kLineState},
      {"2021-02-31",
       [](ChartRequest& r) {
         r.date = {2021, 2, 31};
       },
       ChartFault::kDate},
      {"2021-13-45",
       [](ChartRequest& r) {
         r.date = {2021, 13, 45};
       },
       ChartFault::kDate},
      {"INT_MIN date",
       [](ChartRequest& r) {
         r.date = {INT_MIN, INT_MIN, INT_MIN};
       },
       ChartFault::kDate},
      {"INT_MAX month",
       [](ChartRequest& r) {
         r.date = {2021, INT_MAX, 1};
       },
       ChartFault::kDate},
      {"lunar 2021-13-45",
       [](ChartRequest& r) {
         r.lunar_box_date = {2021, 13, 45};
       },
       ChartFault::kLunarBoxDate},
      {"moment 25:00",
       [](ChartRequest& r) {
         r.year_month_moment = DateTime{{2021, 7, 23}, 25, 0, 0};
       },
       ChartFault::kYearMonthMoment},
      {"moment INT_MIN",
       [](ChartRequest& r) {
         r.year_month_moment = DateTime{{INT_MIN, INT_MIN, INT_MIN}, INT_MIN, INT_MIN, INT_MIN};
       },
       ChartFault::kYearMonthMoment},
  };
  Chart chart;
  // The chart is filled once first, so that the loop can show a refused request leaving the
  // earlier text as it was.
  ASSERT_TRUE(MakeChartFromRequest(chart, GoodRequest()).made);
  const std::string before = chart.text;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChartRequest r = GoodRequest();
    c.spoil(r);
    const ChartStatus s = MakeChartFromRequest(chart, r);
    EXPECT_FALSE(s.made);
    EXPECT_EQ(s.fault, c.fault);
    EXPECT_EQ(s.reason, ChartFaultText(c.fault));
    EXPECT_FALSE(s.reason.empty());
    EXPECT_EQ(chart.text, before);
    EXPECT_FALSE(MakeChart(r).chart.has_value());
  }
  // A fault value outside the enum gives an empty text, so callers can pass on a number they do
  // not know.
  EXPECT_TRUE(ChartFaultText(static_cast<ChartFault>(INT_MIN)).empty());
}

TEST(LibraryContract, ValidButFarDatesStillMakeCharts) {
  // Real dates outside the calendar's table: the pillars are empty, the rest is there.
  for (const CivilDate date :
       {CivilDate{INT_MAX, 12, 31}, CivilDate{INT_MIN, 1, 1}, CivilDate{1, 1, 1}}) {
    ChartRequest r = GoodRequest();
    r.date = r.lunar_box_date = date;
    // Both texts lie outside the int range or the clock: the hour ends up at 23 and the minute at
    // 0, and neither stops the chart from being made.
    r.hour_text = "2147483648";
    r.minute_text = "-99999999999";
    const ChartResult made = MakeChart(r);
    ASSERT_TRUE(made.chart.has_value()) << date.year;
    EXPECT_TRUE(made.chart->pillars.year.text.empty());
    EXPECT_EQ(made.chart->reading.moment.hour, 23);
    EXPECT_EQ(made.chart->reading.moment.minute, 0);
  }
}

TEST(LibraryContract, HostileIndicesAreRefusedNotRead) {
  EXPECT_EQ(HexagramRowAt(-1), nullptr);
  EXPECT_EQ(HexagramRowAt(64), nullptr);
  EXPECT_EQ(HexagramRowAt(INT_MIN), nullptr);
  // Row 63 is the last of the 64, so this pins the upper edge next to the refused 64.
  EXPECT_NE(HexagramRowAt(63), nullptr);
  // Six lines give codes 0 to 63, so 64 is the first that matches no hexagram.
  EXPECT_EQ(HexagramRowOfCode(64), -1);
  EXPECT_EQ(HexagramRowOfCode(UINT_MAX), -1);
  EXPECT_FALSE(ChooseLayout(999, true).has_value());
  EXPECT_FALSE(ChooseLayout(-1, false).has_value());
  // Subtracting these two arguments directly would overflow an int, which is undefined behaviour;
  // the answer for such input is 0.
  EXPECT_EQ(VoidPairPosition(INT_MIN, INT_MAX), 0);
  EXPECT_EQ(VoidPairPosition(INT_MAX, INT_MIN), 0);
  EXPECT_EQ(RelativeIndex(INT_MIN, INT_MAX), 0);
  EXPECT_EQ(DaysInMonth(2021, 0), 0);
  EXPECT_EQ(DaysInMonth(2021, 13), 0);
  EXPECT_EQ(DaysInMonth(INT_MIN, INT_MIN), 0);
  EXPECT_FALSE(IsValidDate(2021, INT_MAX, INT_MAX));
  // Day and second counts with no representable date come back as a value-initialised CivilDate or
  // DateTime, not as an error.
  EXPECT_EQ(CivilFromDays(INT64_MAX), CivilDate{});
  EXPECT_EQ(CivilFromDays(INT64_MIN), CivilDate{});
  EXPECT_EQ(DateTimeFromSeconds(INT64_MIN), DateTime{});
  EXPECT_EQ(DateTimeFromSeconds(INT64_MAX), DateTime{});
  (void)DaysFromCivil({INT_MAX, INT_MAX, INT_MAX});
  (void)DaysFromCivil({INT_MIN, INT_MIN, INT_MIN});
  (void)SecondsFromDateTime({{INT_MAX, 12, 31}, INT_MAX, INT_MAX, INT_MAX});
  // The remainder is 0 in mathematics, but the built-in % overflows for the lowest value and -1,
  // so this pair needs handling of its own.
  EXPECT_EQ(FloorMod(INT64_MIN, -1), 0);
  EXPECT_FALSE(ReckonGregorian({{2021, 2, 31}, 0, 0, 0}, 0).has_value());
  // The date decides whether there is a result. A far but real year is accepted, and the hour
  // number is clamped, not refused.
  EXPECT_TRUE(ReckonGregorian({{INT_MAX, 12, 31}, 0, 0, 0}, INT_MIN).has_value());
  // Branches count from 1, so 0 stands for no branch, and BranchNameOf turns it into an empty
  // name.
  EXPECT_EQ(ComputeDayMarkers(99, 99).horse_branch, 0);
  EXPECT_EQ(OrderSpirits(99)[0], "");
  EXPECT_EQ(OrderSpirits(INT_MIN)[5], "");
  EXPECT_EQ(CastCaption(INT_MIN), "");
  EXPECT_EQ(RelativeNameOf(INT_MIN), "");
  EXPECT_EQ(StemNameOf(11), "");
  EXPECT_EQ(BranchNameOf(0), "");
  EXPECT_EQ(ElementNameOf(6), "");
  EXPECT_EQ(MarkNameOf(static_cast<LineMark>(99)), "");
  EXPECT_TRUE(GetPillarTexts({{INT_MAX, INT_MAX, INT_MAX}, INT_MAX, 0, 0}).year.empty());
  EXPECT_TRUE(PillarsOf({{2021, 7, 23}, -1, 0, 0}).day.text.empty());
  EXPECT_FALSE(LunarDateOf({INT_MIN, 2, 1}).has_value());
  EXPECT_TRUE(YearText({2021, 13, 1}).empty());
  EXPECT_FALSE(SolarTermsOfYear(INT_MIN).has_value());
  EXPECT_TRUE(SolarTermOn({2021, 2, 30}).empty());
  // A step up from a number already past the top wraps to the low end, 0, and must not add 1 to
  // the largest int.
  EXPECT_EQ(SpinStep("2147483647", 0, 59, true), 0);
  // With the bounds crossed, low 10 above high 0, the low bound is the answer.
  EXPECT_EQ(SpinStep("5", 10, 0, true), 10);
}

TEST(LibraryContract, WritersOfAHandMadeChartStayInBounds) {
  Chart chart = MakeChart(GoodRequest()).chart.value();
  chart.primary.row = 100;
  chart.gregorian_reckoning.day_stem = 99;
  // None of the five numbers lies in 1 to 12, and -1 and 13 sit close to the edges.
  chart.markers = DayMarkers{99, -1, INT_MIN, INT_MAX, 13};
  chart.layout = static_cast<ChartLayout>(99);
  chart.lines[1].changed->relative = INT_MIN;
  std::string out;
  WriteChartBody(chart, out);
  // With an impossible row and layout the body writes nothing at all, not a partial table.
  EXPECT_EQ(out, "");
  WriteChartHeader(chart, out);
  // Unknown branches print as empty names while labels and separators stay, so the line keeps its
  // shape.
  EXPECT_NE(out.find("驿马─  桃花─  日禄─  贵人─,"), std::string::npos) << out;
  // Row and layout are made valid again so that the body gets as far as the lines, where the bad
  // relative is still waiting. The string still holds the header, since the writers append.
  chart.primary.row = 0;
  chart.layout = ChartLayout::kMoving;
  WriteChartBody(chart, out);  // the bad relative prints as nothing
  EXPECT_NE(out.find("▅▅▅▅▅"), std::string::npos);
}

TEST(LibraryContract, EightThreadsMakeTheSameChartsAsOne) {
  constexpr int kRequests = 512;
  std::vector<ChartRequest> requests;
  requests.reserve(kRequests);
  for (int n = 0; n < kRequests; ++n) {
    ChartRequest r = GoodRequest();
    for (std::size_t k = 1; k <= 6; ++k) {
      // For n = 0 the lines get 4, 3, 2, 1, 4, 3 from the bottom up; the remainder keeps every
      // state within 1 to 4.
      r.line_states[k] = (n * 7 + static_cast<int>(k) * 3) % 4 + 1;
    }
    // Steps of 97 days carry the 512 requests from 1950 into 2085, across many months and day
    // pillars.
    r.date = r.lunar_box_date = CivilFromDays(DaysFromCivil({1950, 1, 1}) + int64_t{n} * 97);
    r.hour_text = std::to_string(n % 24);
    requests.push_back(r);
  }
  // The expected texts are made on one thread before the others start; after that the threads only
  // read them, so they need no lock.
  std::vector<std::string> want;
  want.reserve(requests.size());
  for (const ChartRequest& r : requests) {
    want.push_back(MakeChart(r).chart.value().text);
  }
  constexpr int kThreads = 8;
  // Each thread counts in its own element, and separate ints can be written at the same time
  // without a data race.
  std::vector<int> mismatches(kThreads, 0);
  std::vector<std::thread> threads;
  threads.reserve(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    // The thread number is captured by value because the loop goes on changing t while the threads
    // run.
    threads.emplace_back([&, t] {
      Chart chart;  // one per thread, reused as the contract allows
      for (int round = 0; round < 4; ++round) {
        for (std::size_t i = 0; i < requests.size(); ++i) {
          // Each thread starts 61 requests further on, thread 7 at 427, so different requests tend
          // to be in progress together. The remainder still takes every thread through all 512 in
          // each round.
          const std::size_t k = (i + static_cast<std::size_t>(t) * 61) % requests.size();
          if (!MakeChartFromRequest(chart, requests[k]).made || chart.text != want[k]) {
            ++mismatches[static_cast<std::size_t>(t)];
          }
        }
      }
    });
  }
  for (std::thread& t : threads) {
    // Joining comes before the counts are read, which makes the threads' writes visible here;
    // destroying a thread that is still joinable would end the program.
    t.join();
  }
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(mismatches[static_cast<std::size_t>(t)], 0) << "thread " << t;
  }
}

}  // namespace
}  // namespace orvane
