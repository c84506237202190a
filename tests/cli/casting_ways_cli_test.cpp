// --lines faces:, time and numbers: through the program, by option and by batch line.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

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
