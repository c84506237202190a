// --zone, --place, --longitude and --solar-time through the program: the instant, the clocks
// each pillar reads, "now", the boundary notes, and a request that can be given again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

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

// New York's clock went from 02:00 to 03:00 on 2030-03-10 and back from 02:00 to 01:00 on
// 2030-11-03. A wall time in the gap is read with the offset before the change unless --fold
// later asks for the one after it; one in the overlap is its first occurrence unless --fold
// later (or second) asks for the second. Label, offset, utc and wall agree, and a note says
// which reading was taken and how to ask for the other.
TEST(ZoneCli, GapsAndOverlapsSayWhichReadingWasTaken) {
  struct Case {
    const char* date;
    const char* hour;
    const char* fold;  // nullptr: not given
    const char* label;
    const char* utc;
    const char* offset;
    const char* other;  // the --fold the note offers
    bool summer;        // by the offset read with
  };
  const Case kCases[] = {
      {"2030-03-10", "2", nullptr, "(UTC-5)", "2030-03-10T07:30:00Z", "-05:00", "--fold later",
       false},
      {"2030-03-10", "2", "later", "(UTC-4)", "2030-03-10T06:30:00Z", "-04:00", "--fold earlier",
       true},
      {"2030-11-03", "1", "first", "(UTC-4)", "2030-11-03T05:30:00Z", "-04:00", "--fold later",
       true},
      {"2030-11-03", "1", "second", "(UTC-5)", "2030-11-03T06:30:00Z", "-05:00", "--fold earlier",
       false},
  };
  for (const Case& c : kCases) {
    std::vector<std::string> args = {"--zone", "America/New_York", "--date", c.date, "--hour",
                                     c.hour,   "--minute",         "30"};
    if (c.fold != nullptr) {
      args.insert(args.end(), {"--fold", c.fold});
    }
    std::vector<std::string> text_args = {"chart", "--lines", "411111"};
    text_args.insert(text_args.end(), args.begin(), args.end());
    const CliResult r = RunCli(text_args);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find(std::string("时区:America/New_York") + c.label), std::string::npos)
        << r.out;
    EXPECT_TRUE(r.err.starts_with("note: " + std::string(c.hour == std::string("2") ? "02" : "01") +
                                  ":30 on " + c.date))
        << r.err;
    EXPECT_NE(r.err.find(c.other), std::string::npos) << r.err;
    const json j = ChartJson(args);
    EXPECT_EQ(j["time"]["utc"], c.utc) << c.date << " " << (c.fold ? c.fold : "");
    EXPECT_EQ(j["time"]["offset"], c.offset);
    EXPECT_EQ(j["time"]["summer"], c.summer);
    EXPECT_EQ(j["time"]["wall"], std::string(c.date) + " 0" + c.hour + ":30:00");
  }
  // A batch line takes "fold", and the request keeps it so that it can be given again.
  const CliResult batch = RunCli({"chart", "--batch", "--no-text"},
                                 R"({"lines":"411111","zone":"America/New_York",)"
                                 R"("date":"2030-11-03","hour":1,"minute":30,"fold":"later"})"
                                 "\n");
  ASSERT_EQ(batch.exit_code, 0) << batch.out;
  const json b = json::parse(batch.out);
  EXPECT_EQ(b["time"]["utc"], "2030-11-03T06:30:00Z");
  EXPECT_EQ(b["request"]["fold"], "later");
  EXPECT_FALSE(ChartJson({"--zone", "America/New_York"})["request"].contains("fold"));
  // A wall time the clock showed once writes no note, whatever the fold.
  EXPECT_TRUE(RunCli({"chart", "--lines", "411111", "--zone", "America/New_York", "--date",
                      "2030-03-10", "--hour", "4", "--minute", "30", "--fold", "later"})
                  .err.empty());
  const CliResult bad = RunCli({"chart", "--lines", "411111", "--fold", "last"});
  EXPECT_EQ(bad.exit_code, 2);
  EXPECT_NE(bad.err.find("--fold takes earlier"), std::string::npos) << bad.err;
}

// Dublin's winter is flagged daylight saving in tzdata (Irish Standard Time, UTC+1, is its
// standard offset); summer is still the summer.
TEST(ZoneCli, DublinsSummerIsSummer) {
  for (const auto& [date, summer] :
       {std::pair{"2024-01-15", false}, std::pair{"2024-07-15", true}}) {
    const json j = ChartJson({"--zone", "Europe/Dublin", "--date", date, "--hour", "12"});
    EXPECT_EQ(j["time"]["summer"], summer) << date;
  }
}

// A clock chosen for the user is named: Urumqi's zone is UTC+6 while China keeps Beijing time,
// and a longitude alone leaves the clock on Beijing time.
TEST(ZoneCli, ClocksChosenUnaskedAreNamed) {
  const std::vector<std::string> at = {"--date", "2021-07-23", "--hour", "10", "--minute", "30"};
  std::vector<std::string> urumqi = {"chart", "--lines", "411111", "--place", "乌鲁木齐"};
  urumqi.insert(urumqi.end(), at.begin(), at.end());
  const CliResult r = RunCli(urumqi);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("Asia/Urumqi (UTC+6)"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("add --zone UTC+8 to read Beijing time"), std::string::npos) << r.err;
  urumqi.insert(urumqi.end(), {"--zone", "UTC+8"});
  EXPECT_EQ(RunCli(urumqi).err, "");
  std::vector<std::string> longitude = {"chart",       "--lines", "411111",
                                        "--longitude", "74W",     "--solar-time"};
  longitude.insert(longitude.end(), at.begin(), at.end());
  EXPECT_NE(RunCli(longitude).err.find("note: the clock is read as Beijing time (UTC+8)"),
            std::string::npos);
  longitude.insert(longitude.end(), {"--zone", "America/New_York"});
  EXPECT_EQ(RunCli(longitude).err, "");
  EXPECT_EQ(RunCli({"chart", "--lines", "411111", "--place", "成都", "--date", "2021-07-23",
                    "--hour", "10", "--minute", "30"})
                .err,
            "");
}

// The JSON's request, given again as a batch line, makes the same chart.
TEST(ZoneCli, TheRequestCanBeGivenAgain) {
  for (const std::vector<std::string>& extra :
       {std::vector<std::string>{"--zone", "America/New_York", "--date", "2021-03-14", "--hour",
                                 "2", "--minute", "30"},
        std::vector<std::string>{"--zone", "America/New_York", "--date", "2021-11-07", "--hour",
                                 "1", "--minute", "30", "--fold", "later"},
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
                            "solar_time", "header_basis", "fold"}) {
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
