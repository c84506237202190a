#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli_runner.h"

namespace orvane {
namespace {

using testing::RunCli;

const std::vector<std::string> kBase = {"chart",  "--lines", "411111",   "--date", "2021-07-23",
                                        "--hour", "10",      "--minute", "30"};

std::vector<std::string> With(std::vector<std::string> extra) {
  std::vector<std::string> args = kBase;
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

TEST(ChartCommand, WritesTheChartWithCrLfLines) {
  const auto r = RunCli(kBase);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(r.err.empty());
  EXPECT_TRUE(r.out.starts_with("出生年:1974年  性别:男  占事:默认心中所想的事情\r\n"));
  EXPECT_TRUE(r.out.ends_with("玄武           ▅▅  ▅▅  父母辛丑土  世X-> ▅▅▅▅▅　子孙甲子水    \r\n"))
      << r.out;
  EXPECT_EQ(r.out.find('\n'), r.out.find("\r\n") + 1);
}

TEST(ChartCommand, EqualsFormAndOptionOrderGiveTheSameChart) {
  const auto spaced = RunCli(kBase);
  const auto equals =
      RunCli({"chart", "--minute=30", "--hour=10", "--date=2021-07-23", "--lines=411111"});
  EXPECT_EQ(equals.exit_code, 0);
  EXPECT_EQ(equals.out, spaced.out);
}

TEST(ChartCommand, TextOptionsGoIntoTheHeader) {
  const auto r = RunCli(With({"--birth-year", "1990", "--gender", "女", "--matter", "问事业"}));
  ASSERT_EQ(r.exit_code, 0);
  EXPECT_TRUE(r.out.starts_with("出生年:1990年  性别:女  占事:问事业\r\n"));
  const auto empty = RunCli(With({"--birth-year=", "--gender="}));
  EXPECT_TRUE(empty.out.starts_with("出生年:年  性别:  占事:默认心中所想的事情\r\n"));
}

TEST(ChartCommand, OddHourTextsAreReadLikeTheWindow) {
  for (const char* hour : {"07", "7.9", "７"}) {
    const auto r = RunCli(
        {"chart", "--lines", "111111", "--date", "2021-07-23", "--hour", hour, "--minute", "abc"});
    ASSERT_EQ(r.exit_code, 0) << hour;
    EXPECT_NE(r.out.find("公历时间:2021年7月23日7时\r\n"), std::string::npos) << hour;
  }
  const auto big = RunCli({"chart", "--lines", "111111", "--date", "2021-07-23", "--hour",
                           "99999999999", "--minute", "1e300"});
  ASSERT_EQ(big.exit_code, 0);
  EXPECT_NE(big.out.find("公历时间:2021年7月23日23时59分\r\n"), std::string::npos);
}

TEST(ChartCommand, GbkEncoding) {
  const auto r = RunCli(With({"--encoding", "gbk", "--matter", "ab"}));
  ASSERT_EQ(r.exit_code, 0);
  // "出生年" in GBK, and the yin glyph's U+2585 as A8 7C.
  EXPECT_TRUE(r.out.starts_with("\xB3\xF6\xC9\xFA\xC4\xEA:1974")) << r.out.substr(0, 12);
  EXPECT_NE(r.out.find("\xA8\x7C\xA8\x7C  \xA8\x7C\xA8\x7C"), std::string::npos);
  // GBK bytes equal display columns: the widest row is 71 bytes.
  const std::string last_row = r.out.substr(r.out.rfind("\r\n", r.out.size() - 3) + 2);
  EXPECT_EQ(last_row.size(), 71u + 2u);
}

TEST(ChartCommand, JsonCarriesTheIntermediateValues) {
  const auto r = RunCli(With({"--json"}));
  ASSERT_EQ(r.exit_code, 0);
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["primary_code"], "111110");
  EXPECT_EQ(j["changed_code"], "111111");
  EXPECT_EQ(j["primary_row"], 1);
  EXPECT_EQ(j["changed_row"], 0);
  EXPECT_EQ(j["layout"], "moving-hidden");
  EXPECT_EQ(j["calendar"]["day"]["stem"], 9);
  EXPECT_EQ(j["markers"]["noble"][1], 4);
  EXPECT_EQ(j["chart_text"], RunCli(kBase).out);
}

TEST(ChartCommand, BadArgumentsExitTwoWithAMessageAndNoOutput) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"chart"},
      {"draw"},
      {"chart", "--lines", "41111", "--date", "2021-07-23", "--hour", "1", "--minute", "1"},
      {"chart", "--lines", "4111115", "--date", "2021-07-23", "--hour", "1", "--minute", "1"},
      {"chart", "--lines", "411105", "--date", "2021-07-23", "--hour", "1", "--minute", "1"},
      {"chart", "--lines", "４１１１１１", "--date", "2021-07-23", "--hour", "1", "--minute", "1"},
      {"chart", "--lines", "411111", "--date", "2021-02-29", "--hour", "1", "--minute", "1"},
      {"chart", "--lines", "411111", "--date", "2021-13-01", "--hour", "1", "--minute", "1"},
      {"chart", "--lines", "411111", "--date", "20210723", "--hour", "1", "--minute", "1"},
      {"chart", "--lines", "411111", "--date", "2021-07-23", "--minute", "1"},
      {"chart", "--lines", "411111", "--date", "2021-07-23", "--hour", "1"},
      {"chart", "--lines", "411111", "--date", "2021-07-23", "--hour", "1", "--minute", "1",
       "--colour"},
      {"chart", "--lines", "411111", "--date", "2021-07-23", "--hour", "1", "--minute", "1",
       "extra"},
      {"chart", "--lines", "411111", "--date", "2021-07-23", "--hour", "1", "--minute", "1",
       "--encoding", "latin1"},
      {"chart", "--lines", "411111", "--date", "2021-07-23", "--hour", "1", "--minute", "1",
       "--lunar-date", "2049-01-01"},
      {"chart", "--lines", "411111", "--date", "2021-07-23", "--hour", "1", "--minute", "1",
       "--matter", "\xff\xfe"},
      {"chart", "--lines", "411111", "--date", "2021-07-23", "--hour", "\xed\xa0\x80", "--minute",
       "1"},
      {"chart", "--lines", "411111", "--date", "2021-07-23", "--hour", "1", "--minute", "1",
       "--gender", "\xc0\xaf"},
      {"chart", "--lines"},
  };
  for (const auto& args : cases) {
    const auto r = RunCli(args);
    std::string joined;
    for (const auto& a : args) {
      joined += a + " ";
    }
    EXPECT_EQ(r.exit_code, 2) << joined;
    EXPECT_TRUE(r.out.empty()) << joined;
    EXPECT_TRUE(r.err.starts_with("orvane-cli: ")) << joined << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << joined << r.err;
  }
}

TEST(ChartCommand, HelpAndVersion) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, {"chart", "--help"}, {"--version"}}) {
    const auto r = RunCli(args);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_FALSE(r.out.empty());
    EXPECT_TRUE(r.err.empty());
  }
  EXPECT_TRUE(RunCli({"--version"}).out.starts_with("orvane-cli 2.1"));
}

}  // namespace
}  // namespace orvane
