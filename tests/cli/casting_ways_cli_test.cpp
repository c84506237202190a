// --lines faces:, time and numbers: through the program, by option and by batch line.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/cli_runner.h"

namespace orvane::testing {
namespace {

using json = nlohmann::json;

// Parsing runs with exceptions off, so output that is not JSON gives a discarded value instead of
// a throw. The extra arguments follow the fixed ones.
json ChartJson(const std::vector<std::string>& extra) {
  std::vector<std::string> args = {"chart", "--json", "--no-text"};
  args.insert(args.end(), extra.begin(), extra.end());
  const CliResult r = RunCli(args);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  return json::parse(r.out, nullptr, false);
}

// 2001-01-11 16:00 prints 庚辰年腊月十七日 at 申: 辰 5 + 12 + 17 = 34 gives 兑, 34 + 申 9 = 43
// gives 离 and line 1: 泽火革 with its bottom line old yang.
TEST(CastingWaysCli, TimeCastsFromTheLunarLine) {
  const json j = ChartJson({"--lines", "time", "--date", "2001-01-11", "--hour", "16"});
  const json& way = j["request"]["way"];
  EXPECT_EQ(j["request"]["casting"], "time");
  EXPECT_EQ(j["request"]["lines"], "321112");
  EXPECT_EQ(way["text"], "time");
  // In January 2001 the lunar year is still 庚辰, so the year branch is 辰, 5.
  EXPECT_EQ(way["year_branch"], 5);
  EXPECT_EQ(way["month"], 12);
  EXPECT_EQ(way["day"], 17);
  EXPECT_EQ(way["hour_branch"], 9);
  // 34 leaves 2 when divided by 8, the number of 兑, and 43 leaves 3, that of 离. 43 divided by 6
  // leaves 1, the moving line.
  EXPECT_EQ(way["upper"]["name"], "兑");
  EXPECT_EQ(way["lower"]["name"], "离");
  EXPECT_EQ(way["moving_line"], 1);
  EXPECT_EQ(j["primary"]["name"], "泽火革");
}

// The JSON request makes the same chart again: its way text with its date, hour, minute and
// lunar date, in a batch line.
TEST(CastingWaysCli, TheRequestCastsAgain) {
  // 8 and 16 both divide evenly by 8, the edge case of the remainder rule, and hour 23 already
  // belongs to 子.
  for (const std::string lines : {"faces:012312", "time", "numbers:3,5", "numbers:8,16,0"}) {
    const json first =
        ChartJson({"--lines", lines, "--date", "2020-05-23", "--hour", "23", "--minute", "5"});
    const json& r = first["request"];
    // The way text goes back in, not the six digits: digits would be recorded as given lines,
    // without a way. The batch key is spelt lunar-date, the request's own lunar_date.
    const json again = {{"lines", r["way"]["text"]},
                        {"date", r["date"]},
                        {"hour", r["hour"]},
                        {"minute", r["minute"]},
                        {"lunar-date", r["lunar_date"]}};
    const CliResult batch = RunCli({"chart", "--batch", "--no-text"}, again.dump() + "\n");
    ASSERT_EQ(batch.exit_code, 0) << batch.err;
    const json second = json::parse(batch.out, nullptr, false);
    EXPECT_EQ(second["request"], r) << lines;
    EXPECT_EQ(second["primary"], first["primary"]) << lines;
  }
}

// The time way's year is the lunar year's by default, 立春's by --meihua-year lichun:
// 2023-01-25 12:00 is 正月初四 of 癸卯 (卯 4) at 午 (7): 4 + 1 + 4 = 9 gives 乾, 9 + 7 = 16 坤
// and line 4, 天地否. 立春 (02-04) is yet to come, so the printed year is 壬寅 (寅 3): 8 gives
// 坤, 15 艮 and line 3, 地山谦.
TEST(CastingWaysCli, TheYearTurnsAtTheLunarNewYearUnlessLichunIsAsked) {
  const std::vector<std::string> at = {"--lines", "time", "--date",   "2023-01-25",
                                       "--hour",  "12",   "--minute", "0"};
  const json lunar = ChartJson(at);
  EXPECT_EQ(lunar["primary"]["name"], "天地否");
  EXPECT_EQ(lunar["request"]["way"]["moving_line"], 4);
  EXPECT_EQ(lunar["request"]["way"]["year_branch"], 4);
  EXPECT_EQ(lunar["request"]["way"]["meihua_year"], "lunar");
  std::vector<std::string> lichun_args = at;
  lichun_args.insert(lichun_args.end(), {"--meihua-year", "lichun"});
  const json lichun = ChartJson(lichun_args);
  EXPECT_EQ(lichun["primary"]["name"], "地山谦");
  EXPECT_EQ(lichun["request"]["way"]["moving_line"], 3);
  EXPECT_EQ(lichun["request"]["way"]["meihua_year"], "lichun");
  // The 农历时间 line keeps its own year either way.
  EXPECT_EQ(lunar["lunar"]["year"], lichun["lunar"]["year"]);
  // The batch takes the rule as "meihua-year", and the request's way gives it again.
  const json& r = lichun["request"];
  const json again = {{"lines", r["way"]["text"]},
                      {"date", r["date"]},
                      {"hour", r["hour"]},
                      {"minute", r["minute"]},
                      {"meihua-year", r["way"]["meihua_year"]}};
  const CliResult batch = RunCli({"chart", "--batch", "--no-text"}, again.dump() + "\n");
  ASSERT_EQ(batch.exit_code, 0) << batch.out;
  EXPECT_EQ(json::parse(batch.out)["request"], r);
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"chart", "--lines", "411111", "--meihua-year", "lichun"},
        std::vector<std::string>{"chart", "--lines", "numbers:3,5", "--meihua-year", "lunar"},
        std::vector<std::string>{"chart", "--lines", "time", "--meihua-year", "spring"}}) {
    const CliResult refused = RunCli(bad);
    EXPECT_EQ(refused.exit_code, 2) << bad[2];
    EXPECT_NE(refused.err.find("--meihua-year"), std::string::npos) << refused.err;
  }
}

// The time way's hexagram changes at 00:00 with the lunar day: 2023-01-21 is 壬寅's 腊月三十,
// 2023-01-22 癸卯's 正月初一. Five minutes before midnight the notes name the lunar year, month
// and day to come; by 立春's rule the year stays (立春 comes on 02-04). A lunar date given apart
// from the date does not change at midnight, and other lines get no such note.
TEST(CastingWaysCli, BoundaryNotesNameTheLunarDateAtMidnight) {
  const std::vector<std::string> at = {"chart",  "--lines", "time",     "--date", "2023-01-21",
                                       "--hour", "23",      "--minute", "55"};
  const CliResult r = RunCli(at);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string tail = " in 5 min 0 s, at 2023-01-22 00:00:00 (local time)\n";
  EXPECT_NE(r.err.find("note: the lunar year the time way counts turns 卯" + tail),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("note: the lunar month turns 正月" + tail), std::string::npos);
  EXPECT_NE(r.err.find("note: the lunar day turns 初一" + tail), std::string::npos);
  std::vector<std::string> json_args(at.begin() + 1, at.end());
  json_args.insert(json_args.end(), {"--meihua-year", "lichun"});
  const json j = ChartJson(json_args);
  std::vector<std::string> kinds;
  for (const json& b : j["boundaries"]) {
    kinds.push_back(b["pillar"]);
  }
  EXPECT_EQ(kinds, (std::vector<std::string>{"lunar_month", "lunar_day"}));
  EXPECT_EQ(j["boundaries"][1]["other"], "初一");
  EXPECT_EQ(j["boundaries"][1]["seconds_away"], 300);
  std::vector<std::string> apart = at;
  apart.insert(apart.end(), {"--lunar-date", "2023-01-21"});
  EXPECT_EQ(RunCli(apart).err.find("lunar"), std::string::npos);
  std::vector<std::string> plain = at;
  plain[2] = "411111";
  EXPECT_EQ(RunCli(plain).err.find("lunar"), std::string::npos);
}

TEST(CastingWaysCli, NumbersAndFacesInTheJson) {
  // Leading zeros are dropped, so 0007 comes back as 7 in both the text and the array.
  const json n = ChartJson({"--lines", "numbers:0007,1", "--date", "2021-07-23", "--hour", "23"});
  EXPECT_EQ(n["request"]["way"]["text"], "numbers:7,1");
  EXPECT_EQ(n["request"]["way"]["numbers"], json::array({7, 1}));
  EXPECT_EQ(n["request"]["way"]["hour_branch"], 1);
  // 9 divided by 6 leaves 3.
  EXPECT_EQ(n["request"]["way"]["moving_line"], 3);  // 7 + 1 + 子 1 = 9
  const json f = ChartJson({"--lines", "faces:012312", "--date", "2021-07-23", "--hour", "10"});
  // Face 0 becomes state 4 and faces 1 to 3 keep their digit. Here both the 0 and the 3 move, so
  // no single moving line can be named and that field is null.
  EXPECT_EQ(f["request"]["lines"], "412312");
  EXPECT_EQ(f["request"]["way"]["faces"], json::array({0, 1, 2, 3, 1, 2}));
  EXPECT_TRUE(f["request"]["way"]["moving_line"].is_null());
  EXPECT_EQ(f["primary"]["name"], "泽水困");
  const json given = ChartJson({"--lines", "111111", "--date", "2021-07-23", "--hour", "10"});
  EXPECT_FALSE(given["request"].contains("way"));
}

TEST(CastingWaysCli, BadWaysAreRefusedWithTheirReason) {
  const struct {
    std::vector<std::string> args;
    const char* reason;
  } kCases[] = {
      {{"--lines", "faces:1234"}, "--lines faces: takes six digits 0 to 3"},
      {{"--lines", "numbers:1"}, "only one given"},
      {{"--lines", "numbers:1,1000000000000000"}, "the second is not"},
      {{"--lines", "time:now"}, "time takes nothing after it"},
      {{"--lines", "time", "--seed", "4"}, "--seed is for --lines random or coins"},
  };
  for (const auto& c : kCases) {
    std::vector<std::string> args = {"chart"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliResult r = RunCli(args);
    // The reason is matched as a part of the message, and nothing may reach stdout.
    EXPECT_EQ(r.exit_code, 2) << c.reason;
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
  }
  const CliResult batch =
      RunCli({"chart", "--batch"}, "{\"lines\":\"faces:\"}\n{\"lines\":\"numbers:3,5\"}\n");
  // One bad line makes the whole run exit 2, yet the line after it is still cast. In a batch the
  // message names the JSON key "lines", not the option --lines.
  EXPECT_EQ(batch.exit_code, 2);
  EXPECT_NE(batch.out.find(R"("error":"\"lines\" faces: takes six digits)"), std::string::npos)
      << batch.out;
  EXPECT_NE(batch.out.find(R"("casting":"numbers")"), std::string::npos) << batch.out;
}

}  // namespace
}  // namespace orvane::testing
