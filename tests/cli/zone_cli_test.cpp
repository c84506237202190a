// --zone, --place, --longitude and --solar-time through the program: the instant, the clocks
// each pillar reads, "now", the boundary notes, and a request that can be given again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/cli_runner.h"

namespace orvane::testing {
namespace {

using json = nlohmann::json;

json ChartJson(const std::vector<std::string>& extra) {
  std::vector<std::string> args = {"chart", "--lines", "411111", "--json", "--no-text"};
  args.insert(args.end(), extra.begin(), extra.end());
  const CliResult r = RunCli(args);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  return json::parse(r.out, nullptr, false);
}

// New York keeps summer time after 2037 by the rule tzdata stores (EDT, UTC-4, from the second
// Sunday of March to the first Sunday of November).
TEST(ZoneCli, NewYorkSummersUpTo2048) {
  struct Case {
    const char* date;
    const char* offset;
    bool summer;
  };
  for (const Case c : {Case{"2021-07-23", "-04:00", true}, Case{"2038-07-01", "-04:00", true},
                       Case{"2048-07-01", "-04:00", true}, Case{"2048-01-15", "-05:00", false},
                       Case{"2048-11-02", "-05:00", false}}) {
    const json j = ChartJson(
        {"--zone", "America/New_York", "--date", c.date, "--hour", "10", "--minute", "30"});
    EXPECT_EQ(j["time"]["offset"], c.offset) << c.date;
    EXPECT_EQ(j["time"]["summer"], c.summer) << c.date;
    EXPECT_EQ(j["time"]["wall"], std::string(c.date) + " 10:30:00");
  }
}

// 立春 2021 fell at 22:58:39 Beijing time, 09:58:39 in New York (EST). A New York cast at 09:30
// is still in the 庚子 year and 己丑 month, one at 10:30 in 辛丑 and 庚寅; the day and hour
// pillars follow New York's wall clock (2021-02-03 is a 壬午 day; 09:30 and 10:30 are in 乙巳).
TEST(ZoneCli, YearAndMonthTurnAtTheJieInstantDayAndHourFollowTheWallClock) {
  const json before = ChartJson(
      {"--zone", "America/New_York", "--date", "2021-02-03", "--hour", "9", "--minute", "30"});
  EXPECT_EQ(before["pillars"]["year"], "庚子");
  EXPECT_EQ(before["pillars"]["month"], "己丑");
  EXPECT_EQ(before["pillars"]["day"], "壬午");
  EXPECT_EQ(before["pillars"]["hour"], "乙巳");
  EXPECT_EQ(before["time"]["utc"], "2021-02-03T14:30:00Z");
  EXPECT_EQ(before["time"]["beijing"], "2021-02-03 22:30:00");
  const json after = ChartJson(
      {"--zone", "America/New_York", "--date", "2021-02-03", "--hour", "10", "--minute", "30"});
  EXPECT_EQ(after["pillars"]["year"], "辛丑");
  EXPECT_EQ(after["pillars"]["month"], "庚寅");
  EXPECT_EQ(after["pillars"]["day"], "壬午");
  EXPECT_EQ(after["pillars"]["hour"], "乙巳");
  // The same clock time in Beijing is a different chart: there 立春 is still 12 hours away.
  const json beijing = ChartJson({"--date", "2021-02-03", "--hour", "10", "--minute", "30"});
  EXPECT_EQ(beijing["pillars"]["year"], "庚子");
  EXPECT_FALSE(beijing["request"].contains("zone"));
}

// Chengdu lies near 104.07°E: its mean solar time runs about 64 minutes behind Beijing's clock,
// and on 23 July the equation of time takes some 6.5 minutes more. At 12:00 on the clock the
// sun says about 10:50: the 巳 hour, not 午.
TEST(ZoneCli, SolarTimeByCity) {
  const CliResult r = RunCli({"chart", "--lines", "411111", "--date", "2021-07-23", "--hour", "12",
                              "--minute", "0", "--place", "成都", "--solar-time"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("公历时间:2021年7月23日10时49分\r\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("地点:成都"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("日乙巳时"), std::string::npos);
  const json j = ChartJson(
      {"--date", "2021-07-23", "--hour", "12", "--minute", "0", "--place", "成都", "--solar-time"});
  EXPECT_NEAR(j["time"]["equation_of_time"].get<double>(), -6.5 * 60, 20);
  EXPECT_EQ(j["request"]["hour"], "12");
  EXPECT_EQ(j["request"]["solar_time"], true);
}

TEST(ZoneCli, NowIsBeijingTimeWhateverTzSays) {
  const char* saved = std::getenv("TZ");
  const std::string before = saved != nullptr ? saved : "";
  setenv("TZ", "UTC", 1);
  const json j = ChartJson({});
  if (saved != nullptr) {
    setenv("TZ", before.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  const std::time_t beijing = std::time(nullptr) + std::time_t{8} * 3600;
  std::tm t{};
  gmtime_r(&beijing, &t);
  char expected[8];
  std::snprintf(expected, sizeof expected, "%d", t.tm_hour);
  // The minute may have turned between the two clocks; the hour turns far less often.
  if (t.tm_min != 0) {
    EXPECT_EQ(j["request"]["hour"], expected);
  }
  EXPECT_EQ(j["time"]["zone"], "UTC+8");
}

// One of several cities of a name, taken by rule, is said on stderr; the chart is London's.
TEST(ZoneCli, APlaceTakenOfSeveralIsNoted) {
  const CliResult r = RunCli({"chart", "--lines", "411111", "--date", "2024-05-01", "--hour", "10",
                              "--minute", "0", "--place", "London", "--json"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("note: London = London, England (also: London, Ontario …; use "
                       "'London, CA')\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(nlohmann::json::parse(r.out)["time"]["zone"], "Europe/London");
  const CliResult macau = RunCli({"chart", "--lines", "411111", "--date", "2024-05-01", "--hour",
                                  "10", "--minute", "0", "--place", "Macau", "--json"});
  ASSERT_EQ(macau.exit_code, 0) << macau.err;
  EXPECT_EQ(nlohmann::json::parse(macau.out)["time"]["zone"], "Asia/Macau");
  EXPECT_NE(macau.err.find("use 'Macau, BR'"), std::string::npos) << macau.err;
}

TEST(ZoneCli, BadPlacesAndZonesAreUsageErrors) {
  const CliResult springfield = RunCli({"chart", "--lines", "411111", "--place", "Springfield"});
  EXPECT_EQ(springfield.exit_code, 2);
  EXPECT_NE(springfield.err.find("is ambiguous"), std::string::npos);
  EXPECT_NE(springfield.err.find("\tAmerica/Chicago\t"), std::string::npos) << springfield.err;
  EXPECT_NE(springfield.err.find("\tAmerica/New_York\t"), std::string::npos);
  EXPECT_TRUE(springfield.out.empty());
  // A name that only resembles a city's is refused with what it resembles.
  const CliResult londn = RunCli({"chart", "--lines", "411111", "--place", "Londn"});
  EXPECT_EQ(londn.exit_code, 2);
  EXPECT_NE(londn.err.find("no city matches 'Londn'; did you mean London, England; London, "
                           "Ontario"),
            std::string::npos)
      << londn.err;
  EXPECT_TRUE(londn.out.empty());
  const CliResult mars = RunCli({"chart", "--lines", "411111", "--zone", "Mars/Base"});
  EXPECT_EQ(mars.exit_code, 2);
  EXPECT_NE(mars.err.find("Mars/Base"), std::string::npos);
  const CliResult batch = RunCli({"chart", "--batch"},
                                 "{\"lines\":\"411111\",\"solar-time\":true}\n"
                                 "{\"lines\":\"411111\",\"longitude\":\"500\"}\n");
  EXPECT_EQ(batch.exit_code, 2);
  EXPECT_NE(batch.out.find(R"(\"solar-time\" needs \"place\" or \"longitude\")"), std::string::npos)
      << batch.out;
  EXPECT_NE(batch.out.find(R"(\"longitude\" takes degrees east)"), std::string::npos);
}

// Near a change of a printed pillar the chart is written as always and a note goes to stderr.
TEST(ZoneCli, BoundaryNotesOnStderr) {
  const std::vector<std::string> args = {"chart",  "--lines", "411111",   "--date", "2021-07-23",
                                         "--hour", "22",      "--minute", "55"};
  const CliResult r = RunCli(args);
  ASSERT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err,
            "note: the day pillar turns 癸酉 in 5 min 0 s, at 2021-07-23 23:00:00 (local time)\n"
            "note: the hour pillar turns 壬子 in 5 min 0 s, at 2021-07-23 23:00:00 (local time)\n");
  const json j = ChartJson({"--date", "2021-07-23", "--hour", "22", "--minute", "55"});
  ASSERT_EQ(j["boundaries"].size(), 2U);
  EXPECT_EQ(j["boundaries"][0]["pillar"], "day");
  EXPECT_EQ(j["boundaries"][0]["seconds_away"], 300);
  EXPECT_EQ(j["boundaries"][0]["utc"], "2021-07-23T15:00:00Z");
  EXPECT_EQ(j["boundaries"][1]["other"], "壬子");
  EXPECT_TRUE(RunCli({"chart", "--lines", "411111", "--date", "2021-07-23", "--hour", "22",
                      "--minute", "30"})
                  .err.empty());
}

// The JSON's request, given again as a batch line, makes the same chart.
TEST(ZoneCli, TheRequestCanBeGivenAgain) {
  for (const std::vector<std::string>& extra :
       {std::vector<std::string>{"--zone", "America/New_York", "--date", "2021-03-14", "--hour",
                                 "2", "--minute", "30"},
        std::vector<std::string>{"--place", "成都", "--solar-time", "--date", "2021-07-23",
                                 "--hour", "0", "--minute", "40", "--header-basis", "pillars"},
        std::vector<std::string>{"--longitude", "74W", "--solar-time", "--date", "2021-08-07"}}) {
    std::vector<std::string> args = {"chart", "--lines", "411111", "--json"};
    args.insert(args.end(), extra.begin(), extra.end());
    const CliResult first = RunCli(args);
    ASSERT_EQ(first.exit_code, 0) << first.err;
    const json j = json::parse(first.out);
    json again = json::object();
    for (const char* key : {"lines", "date", "hour", "minute", "zone", "place", "longitude",
                            "solar_time", "header_basis"}) {
      if (j["request"].contains(key)) {
        again[key] = j["request"][key];
      }
    }
    again["birth-year"] = j["request"]["birth_year"];
    again["lunar-date"] = j["request"]["lunar_date"];
    const CliResult second = RunCli({"chart", "--batch"}, again.dump() + "\n");
    ASSERT_EQ(second.exit_code, 0) << second.out;
    EXPECT_EQ(json::parse(second.out)["chart_text"], j["chart_text"]) << again.dump();
  }
}

}  // namespace
}  // namespace orvane::testing
