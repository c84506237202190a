/*
 * Checks the chart command from outside: RunCli starts the built program with an argument list and
 * optional stdin text, and the tests compare its exit code, stdout and stderr. Many argument lists
 * grow from kBase through With. Results are judged against literal text, against a second run of
 * the program, or against rows that RowOf rebuilds from the JSON cells. The batch tests send many
 * JSON requests to one process, one per line, and match answers to requests by position. Across
 * the tests, exit code 0 stands for success, 2 for refused input and 1 for output that could not
 * be written.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "cli/cli_runner.h"
#include "support/chart_text.h"

namespace orvane {
namespace {

using nlohmann::json;
using testing::CliResult;
using testing::CliStdout;
using testing::RunCli;

// A complete request with nothing left to the clock or to a seed, so two runs of it can be
// compared byte for byte. The first digit, 4, is the bottom line and the only moving one.
const std::vector<std::string> kBase = {"chart",  "--lines", "411111",   "--date", "2021-07-23",
                                        "--hour", "10",      "--minute", "30"};

// Appends after the base, so an extra may repeat an option that kBase already has. Several tests
// lean on the later value winning, for example a second --lines or --hour.
std::vector<std::string> With(std::vector<std::string> extra) {
  std::vector<std::string> args = kBase;
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

// Brackets keep argument borders visible in failure messages: an empty argument shows as [] and
// one with spaces stays in one piece.
std::string Joined(const std::vector<std::string>& args) {
  std::string joined;
  for (const auto& a : args) {
    joined += "[" + a + "]";
  }
  return joined;
}

// Returns the text before each line feed, so "a\nb\n" gives a and b, and empty text gives no
// lines. An unterminated tail is not returned; the check after the loop reports it. A carriage
// return would stay in the line.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i; (i = text.find('\n', start)) != std::string::npos; start = i + 1) {
    lines.push_back(text.substr(start, i - start));
  }
  EXPECT_EQ(start, text.size()) << "output does not end in a newline";
  return lines;
}

// A refused run: exit 2, one line on stderr, nothing on stdout.
void ExpectRefused(const CliResult& r, const std::string& what) {
  EXPECT_EQ(r.exit_code, 2) << what;
  EXPECT_TRUE(r.out.empty()) << what;
  EXPECT_TRUE(r.err.starts_with("orvane-cli: ")) << what << r.err;
  // The first line feed must also be the last byte, which rules out a second line. With empty
  // stderr both sides would be npos, so it is the prefix check above that catches a missing
  // message.
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << what << r.err;
}

TEST(ChartCommand, WritesTheChartWithCrLfLines) {
  const auto r = RunCli(kBase);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(r.err.empty());
  EXPECT_TRUE(r.out.starts_with("出生年:1974年  性别:男  占事:默认心中所想的事情\r\n"));
  // The bottom line is printed last. It is a moving yin line, hence the X-> and the solid bar
  // after it, and the trailing blanks are the empty mark column of the changed line.
  EXPECT_TRUE(r.out.ends_with("玄武           ▅▅  ▅▅  父母辛丑土  世X-> ▅▅▅▅▅　子孙甲子水    \r\n"))
      << r.out;
  // Position of the first line feed against the first CR LF: a bare line feed any earlier would
  // make the left side smaller.
  EXPECT_EQ(r.out.find('\n'), r.out.find("\r\n") + 1);
}

TEST(ChartCommand, EqualsFormOptionOrderAndDoubleDashGiveTheSameChart) {
  const auto spaced = RunCli(kBase);
  const auto equals =
      RunCli({"chart", "--minute=30", "--hour=10", "--date=2021-07-23", "--lines=411111"});
  EXPECT_EQ(equals.exit_code, 0);
  EXPECT_EQ(equals.out, spaced.out);
  // A closing -- with nothing behind it changes nothing, whereas in the next check the words
  // behind it are no longer taken as options.
  EXPECT_EQ(RunCli(With({"--"})).out, spaced.out);
  ExpectRefused(RunCli({"chart", "--", "--lines", "411111"}), "after --");
}

TEST(ChartCommand, TextOptionsGoIntoTheHeader) {
  const auto r = RunCli(With({"--birth-year", "1990", "--gender", "女", "--matter", "问事业"}));
  ASSERT_EQ(r.exit_code, 0);
  EXPECT_TRUE(r.out.starts_with("出生年:1990年  性别:女  占事:问事业\r\n"));
  // An option given with an empty value stays empty and does not fall back to its default of 1974
  // or 男. The matter is not given here, so its default still appears.
  const auto empty = RunCli(With({"--birth-year=", "--gender="}));
  EXPECT_TRUE(empty.out.starts_with("出生年:年  性别:  占事:默认心中所想的事情\r\n"));
}

TEST(ChartCommand, OddHourTextsAreReadLikeTheWindow) {
  // A leading zero, a fraction and a full-width digit all read as hour 7. The minute text abc
  // counts as 0, and a zero minute leaves the 分 part out of the time row.
  for (const char* hour : {"07", "7.9", "７"}) {
    const auto r = RunCli(
        {"chart", "--lines", "111111", "--date", "2021-07-23", "--hour", hour, "--minute", "abc"});
    ASSERT_EQ(r.exit_code, 0) << hour;
    EXPECT_NE(r.out.find("公历时间:2021年7月23日7时\r\n"), std::string::npos) << hour;
  }
  // Numbers too large for the field end at its upper limit, 23 for the hour and 59 for the minute,
  // instead of being refused.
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
  // The search for the previous CR LF starts at size() - 3, ahead of the closing one, so last_row
  // still carries its own two end bytes. The 71 are 4 spirit, 11 blank, 10 bar, 2 gap, 10 cells, 4
  // mark, 4 arrow, 10 bar, 2 gap, 10 cells and 4 mark.
  EXPECT_EQ(last_row.size(), 71u + 2u);
}

TEST(ChartCommand, BadArgumentsExitTwoWithAMessageAndNoOutput) {
  // Several rows sit right on a limit: 2021-02-29 is no leap day, 2049-01-01 is one day past the
  // lunar calendar, and seed 4294967296 is one more than 32 bits hold. Full-width digits are
  // refused for --lines although --hour takes them. The byte strings are invalid UTF-8 in
  // different ways: bytes that never occur, an encoded surrogate and an overlong form. A seed
  // needs lines that are drawn, and gbk goes with neither --json nor --batch.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"chart"},
      {"draw"},
      {"chart", "--date", "2021-07-23", "--hour", "1", "--minute", "1"},
      {"chart", "--lines", "41111", "--date", "2021-07-23", "--hour", "1", "--minute", "1"},
      {"chart", "--lines", "4111115", "--date", "2021-07-23", "--hour", "1", "--minute", "1"},
      {"chart", "--lines", "411105", "--date", "2021-07-23", "--hour", "1", "--minute", "1"},
      {"chart", "--lines", "４１１１１１", "--date", "2021-07-23", "--hour", "1", "--minute", "1"},
      {"chart", "--lines", "Random"},
      {"chart", "--lines", "411111", "--date", "2021-02-29", "--hour", "1", "--minute", "1"},
      {"chart", "--lines", "411111", "--date", "2021-13-01", "--hour", "1", "--minute", "1"},
      {"chart", "--lines", "411111", "--date", "20210723", "--hour", "1", "--minute", "1"},
      {"chart", "--lines", "411111", "--date", "21-07-23", "--hour", "1", "--minute", "1"},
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
      {"chart", "--lines", "411111", "--seed", "1"},
      {"chart", "--lines", "random", "--seed", "4294967296"},
      {"chart", "--lines", "random", "--seed", "-1"},
      {"chart", "--lines", "random", "--seed", "1x"},
      {"chart", "--lines", "411111", "--json", "--encoding", "gbk"},
      {"chart", "--batch", "--lines", "411111"},
      {"chart", "--batch", "--encoding", "gbk"},
  };
  for (const auto& args : cases) {
    ExpectRefused(RunCli(args), Joined(args));
  }
}

TEST(ChartCommand, UnknownShortOptionsAreNamedAsGiven) {
  const auto r = RunCli(With({"-xyz"}));
  ExpectRefused(r, "-xyz");
  // The letters are read as bundled short options, so the message names the first unknown one, -x,
  // and not the whole word.
  EXPECT_NE(r.err.find("unknown option '-x'"), std::string::npos) << r.err;
}

// Without --lunar-date the lunar box would keep a day that depends on when the program runs.
TEST(ChartCommand, DatesOutsideTheCalendarNeedALunarDate) {
  // 1901-02-18 is the day just before the calendar starts; the others lie well outside it on both
  // sides.
  for (const char* date : {"2050-01-01", "1901-02-18", "1900-06-01", "9999-12-31"}) {
    const auto r =
        RunCli({"chart", "--lines", "111111", "--date", date, "--hour", "1", "--minute", "0"});
    ExpectRefused(r, date);
    EXPECT_NE(r.err.find("1901-02-19 to 2048-12-31"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--lunar-date"), std::string::npos) << r.err;
  }
  const auto r = RunCli({"chart", "--lines", "111111", "--date", "2050-01-01", "--hour", "1",
                         "--minute", "0", "--lunar-date", "2021-07-23"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const auto lines = testing::SplitCrLf(r.out);
  EXPECT_EQ(lines[1], "公历时间:2050年1月1日1时");
  // The lunar row takes year, month and day from --lunar-date, but its hour stays blank, and so do
  // the four pillars in the next row, where only the unit characters remain.
  EXPECT_EQ(lines[2], "农历时间:辛丑年六月十四日时");
  EXPECT_EQ(lines[3], "干    支:年月日时");
}

TEST(ChartCommand, ControlCharactersInTextsAreUsageErrors) {
  for (const char* option : {"--matter", "--birth-year", "--gender", "--hour", "--minute"}) {
    // Besides the ASCII controls this includes DEL and "\xc2\x85", the UTF-8 form of the C1
    // control U+0085. A check that looked only at bytes below 0x20 would let those two through.
    for (const char* bad : {"a\nb", "a\tb", "\x1b[31m", "a\rb", "\x7f", "a\xc2\x85", "\x01"}) {
      const auto r = RunCli(With({option, bad}));
      ExpectRefused(r, std::string(option) + " " + bad);
      EXPECT_NE(r.err.find(option), std::string::npos) << r.err;
      // The message may name the option but must not echo the escape byte, which a terminal would
      // act on. ExpectRefused already fails if a raw line feed is echoed.
      EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
    }
  }
}

TEST(ChartCommand, HelpAndVersion) {
  // The first element spells out its type because the loop deduces the list's element type from
  // it; a bare braced pair gives nothing to deduce from.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, {"chart", "--help"}, {"chart", "-h"}, {"--version"}}) {
    const auto r = RunCli(args);
    EXPECT_EQ(r.exit_code, 0) << Joined(args);
    EXPECT_FALSE(r.out.empty());
    EXPECT_TRUE(r.err.empty());
  }
  EXPECT_TRUE(RunCli({"--version"}).out.starts_with("orvane-cli 2."));
}

// Every command into a full disk and into a pipe whose reader is gone (SIGPIPE ignored): the
// loss is reported in one line and the exit code is 1, for small and large output alike.
TEST(ChartCommand, FailedWritesExitOneWithOneMessage) {
  std::string batch;
  for (int i = 0; i < 100; ++i) {
    batch += R"({"lines":"411111","date":"2021-07-23","hour":10,"minute":30})"
             "\n";  // some 300 KB of JSON
  }
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {kBase, ""},
      {With({"--json"}), ""},
      {With({"--encoding", "gbk"}), ""},
      {{"chart", "--batch"}, batch},
      {{"chart", "--batch"}, "{\"lines\": 1}\n"},  // an error line is output too
      {{"chart", "--help"}, ""},
      {{"--help"}, ""},
      {{"--version"}, ""},
  };
  for (const auto& [args, input] : cases) {
    for (const CliStdout to : {CliStdout::kDevFull, CliStdout::kClosedPipe}) {
      const auto r = RunCli(args, input, to);
      // These are the system's texts for ENOSPC and EPIPE, the two errors the chosen stdout
      // targets produce.
      const char* why = to == CliStdout::kDevFull ? "No space left on device" : "Broken pipe";
      // One case feeds a bad batch line, which would otherwise end in exit code 2; losing the
      // output takes precedence and gives 1.
      EXPECT_EQ(r.exit_code, 1) << Joined(args);
      EXPECT_EQ(r.err, std::string("orvane-cli: write error: ") + why + "\n") << Joined(args);
    }
  }
}

json JsonOf(const CliResult& r) {
  // EXPECT and not ASSERT, since ASSERT can only be used in functions returning void. After a
  // failed run the parse still happens and throws if stdout holds no JSON.
  EXPECT_EQ(r.exit_code, 0) << r.err;
  return json::parse(r.out);
}

// "YYYY-MM-DD HH:MM" in Beijing time (UTC+8), the clock "now" is read on whatever TZ says.
std::string LocalNow() {
  // Adding 28800 seconds and then splitting the time as UTC yields Beijing clock fields without
  // touching the TZ setting of the test process.
  const std::time_t now = std::time(nullptr) + std::time_t{8} * 3600;
  std::tm t{};
  gmtime_r(&now, &t);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &t);
  return text;
}

TEST(ChartCommand, TheMomentDefaultsToNowPartByPart) {
  // The minute can turn over while the program runs, so the clock is read on both sides of the run
  // and either reading is accepted.
  const std::string before = LocalNow();
  const json j = JsonOf(RunCli({"chart", "--lines", "111111", "--json"}));
  const std::string after = LocalNow();
  const std::string moment = j["request"]["moment"];
  EXPECT_TRUE(moment == before || moment == after) << moment;

  const json hour_only = JsonOf(RunCli({"chart", "--lines", "111111", "--hour", "7", "--json"}));
  EXPECT_EQ(hour_only["request"]["hour"], "7");
  // In "YYYY-MM-DD HH:MM" the hour sits at offset 11. The moment is padded to 07 while the request
  // keeps the text 7 as it was given.
  EXPECT_EQ(hour_only["request"]["moment"].get<std::string>().substr(11, 2), "07");
  const json date_only =
      JsonOf(RunCli({"chart", "--lines", "111111", "--date", "2021-07-23", "--json"}));
  EXPECT_TRUE(date_only["request"]["moment"].get<std::string>().starts_with("2021-07-23 "));
  // The lunar date follows the given date, not today: 2021-07-23 falls in the sixth month.
  EXPECT_EQ(date_only["lunar"]["month"], "六月");
}

TEST(ChartCommand, SeededCastsRepeatAndDiffer) {
  // std::mt19937's sequence is fixed by the C++ standard, so these hold on every machine.
  const std::map<std::string, std::string> pinned = {{"random", "144343"}, {"coins", "422222"}};
  for (const auto& [odds, lines] : pinned) {
    const auto args = With({"--lines", odds, "--seed", "1"});
    const auto first = RunCli(args);
    ASSERT_EQ(first.exit_code, 0);
    // A drawn cast reports its lines on stderr, which keeps stdout identical to a run that is
    // given those lines, as checked two lines below.
    EXPECT_EQ(first.err, "lines: " + lines + "\n");
    EXPECT_EQ(RunCli(args).out, first.out);
    EXPECT_EQ(first.out, RunCli(With({"--lines", lines})).out);
    const json j = JsonOf(RunCli(With({"--lines", odds, "--seed", "1", "--json"})));
    EXPECT_EQ(j["request"]["lines"], lines);
    EXPECT_EQ(j["request"]["casting"], odds);
    EXPECT_EQ(j["request"]["seed"], 1);
  }
  std::set<std::string> drawn;
  for (int seed = 1; seed <= 10; ++seed) {
    // Collects stderr because it holds just the drawn lines. Ten seeds must give ten different
    // casts; with a fixed generator sequence the result cannot change from run to run.
    drawn.insert(RunCli(With({"--lines", "random", "--seed", std::to_string(seed)})).err);
  }
  EXPECT_EQ(drawn.size(), 10u);
  // Without a seed the clock gives one, and reports it.
  const json clock = JsonOf(RunCli({"chart", "--lines", "coins", "--json"}));
  EXPECT_TRUE(clock["request"]["seed"].is_number_unsigned());
}

// Over many seeds the four states come up with the odds each casting promises.
TEST(ChartCommand, CastingOddsOverManySeeds) {
  // The shares are those of all moving lines and of state 1. With random the four states are
  // equally likely, 0.25 each. With coins, as with three tossed coins, each moving state has 1/8,
  // together 0.25, and each resting state 3/8 = 0.375.
  for (const auto& [odds, moving_share, young_yang_share] :
       {std::tuple{"random", 0.5, 0.25}, std::tuple{"coins", 0.25, 0.375}}) {
    std::string input;
    constexpr int kSeeds = 800;
    for (int seed = 0; seed < kSeeds; ++seed) {
      // The seeds are fixed, 3, 7922, 15841 and so on, so the counts are the same in every run and
      // the test cannot fail by chance.
      input += R"({"date":"2021-07-23","hour":"1","minute":"1","lines":")" + std::string(odds) +
               R"(","seed":)" + std::to_string(seed * 7919 + 3) + "}\n";
    }
    const auto r = RunCli({"chart", "--batch"}, input);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // Indexed by the state digit 1 to 4; slot 0 stays unused. State 2 needs no check of its own,
    // since its share is what the others leave.
    int counts[5] = {};
    for (const auto& line : SplitLines(r.out)) {
      for (const char c : json::parse(line)["request"]["lines"].get<std::string>()) {
        ++counts[c - '0'];
      }
    }
    const double n = 6.0 * kSeeds;
    // 4800 lines: a standard error of at most 0.0072, so these bounds sit over 4 of them away.
    EXPECT_NEAR((counts[3] + counts[4]) / n, moving_share, 0.03) << odds;
    EXPECT_NEAR(counts[1] / n, young_yang_share, 0.03) << odds;
    EXPECT_NEAR(counts[3] / n, counts[4] / n, 0.03) << odds;
  }
}

TEST(ChartCommand, JsonOfTheWorkedExample) {
  const auto r = RunCli(With({"--json"}));
  const json j = JsonOf(r);
  EXPECT_EQ(r.out.find('\n'), r.out.size() - 1);  // one line
  EXPECT_EQ(j["schema_version"], 4);
  EXPECT_EQ(j["chart_text"], RunCli(kBase).out);
  // Defaults are written out as if given, hour and minute stay texts, and seed is null because the
  // lines were not drawn. The lunar date is the solar date it was looked up from.
  EXPECT_EQ(j["request"],
            json::parse(R"({"lines":"411111","casting":"given","seed":null,"date":"2021-07-23",
                "hour":"10","minute":"30","moment":"2021-07-23 10:30","birth_year":"1974",
                "gender":"男","matter":"默认心中所想的事情","lunar_date":"2021-07-23"})"));
  EXPECT_EQ(j["lunar"], json::parse(R"({"date":"2021-07-23","year":"辛丑","month":"六月",
                                        "day":"十四"})"));
  EXPECT_EQ(j["pillars"],
            json::parse(R"({"year":"辛丑","month":"乙未","day":"壬申","hour":"乙巳"})"));
  EXPECT_EQ(j["voids"],
            json::parse(R"({"year":"辰巳","month":"寅卯","day":"戌亥","hour":"寅卯"})"));
  EXPECT_EQ(j["markers"], json::parse(R"({"horse":"寅","peach_blossom":"酉","prosperity":"亥",
                                          "noble":["巳","卯"]})"));
  // The code runs from the top line down, opposite to --lines: the moving yin line given first is
  // the final 0 here, and it turns into 1 in the changed hexagram.
  EXPECT_EQ(j["primary"],
            json::parse(R"({"code":"111110","name":"天风姤","palace":"乾宫","caption":""})"));
  EXPECT_EQ(j["changed"],
            json::parse(R"({"code":"111111","name":"乾为天","palace":"乾宫","caption":"六冲"})"));
  EXPECT_EQ(j["layout"], "moving-hidden");
  ASSERT_EQ(j["lines"].size(), 6u);
  EXPECT_EQ(j["lines"][0], json::parse(R"({"line":1,"state":4,"moving":true,"spirit":"玄武",
      "relative":"父母","stem":"辛","branch":"丑","element":"土","mark":"世","hidden":null,
      "changed":{"relative":"子孙","stem":"甲","branch":"子","element":"水","mark":""}})"));
  EXPECT_EQ(j["lines"][1], json::parse(R"({"line":2,"state":1,"moving":false,"spirit":"青龙",
      "relative":"子孙","stem":"辛","branch":"亥","element":"水","mark":"",
      "hidden":{"relative":"妻财","stem":"甲","branch":"寅","element":"木"},
      "changed":{"relative":"妻财","stem":"甲","branch":"寅","element":"木","mark":""}})"));
  EXPECT_EQ(j["lines"][3]["mark"], "应");
  EXPECT_EQ(j["lines"][5]["spirit"], "白虎");
}

// The row a line's cells make in the chart's layout: in a moving chart every row, static ones
// too, ends in the changed hexagram's line beside it.
std::string RowOf(const json& line, const std::string& layout) {
  const auto cells = [](const json& c) {
    return c["relative"].get<std::string>() + c["stem"].get<std::string>() +
           c["branch"].get<std::string>() + c["element"].get<std::string>();
  };
  const auto mark = [](const json& c) {
    const std::string m = c["mark"];
    // An empty mark takes four blanks, as wide as two spaces plus one double-width character, so
    // the columns after it stay aligned.
    return m.empty() ? std::string("    ") : "  " + m;
  };
  const int state = line["state"];
  std::string row = line["spirit"];
  if (layout.ends_with("hidden")) {
    const bool moving_layout = layout.starts_with("moving");
    // Hidden cells are five double-width characters, ten columns. With one leading space in a
    // moving layout or two otherwise, that makes the 11 or 12 blanks used when nothing is hidden.
    row += line["hidden"].is_null()
               ? std::string(moving_layout ? 11 : 12, ' ')
               : std::string(moving_layout ? 1 : 2, ' ') + cells(line["hidden"]);
  } else {
    row += "  ";
  }
  // States 1 and 3 are yang, 2 and 4 yin; 3 and 4 are the moving ones.
  const bool yang = state == 1 || state == 3;
  row += std::string(yang ? "▅▅▅▅▅" : "▅▅  ▅▅") + "  " + cells(line) + mark(line);
  if (layout.starts_with("moving") && !line["changed"].is_null()) {
    const bool moving = state >= 3;
    // Only a moving line flips. State 3 is drawn solid, then O-> and a broken bar; state 4 is
    // broken, then X-> and a solid bar; a static line repeats its own bar after four blanks.
    const bool yang_after = moving ? !yang : yang;
    row += std::string(!moving      ? "    "
                       : state == 3 ? "O-> "
                                    : "X-> ") +
           (yang_after ? "▅▅▅▅▅" : "▅▅  ▅▅") + "　" + cells(line["changed"]) +
           mark(line["changed"]);
  }
  return row;
}

// All 4096 line combinations on four days with different spirits: each line's cells put back in
// the layout give the chart's own row.
TEST(ChartCommand, EveryLinesCellsAgreeWithTheChartText) {
  std::string input;
  std::vector<std::string> all_lines;
  for (int n = 0; n < 4096; ++n) {
    std::string lines;
    // Reads n as six base-4 digits, lowest first, each shifted to 1 to 4: n = 0 gives 111111, n =
    // 3 gives 411111 and n = 4 gives 121111. The 4096 values cover each combination once.
    for (int k = 0, v = n; k < 6; ++k, v /= 4) {
      lines += static_cast<char>('1' + v % 4);
    }
    all_lines.push_back(lines);
    input += R"({"lines":")" + lines + R"(","date":"2021-07-)" + std::to_string(20 + n % 4) +
             R"(","hour":"10","minute":"30"})" + "\n";
  }
  const auto r = RunCli({"chart", "--batch"}, input);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const auto out = SplitLines(r.out);
  ASSERT_EQ(out.size(), all_lines.size());
  std::set<std::string> layouts;
  for (std::size_t n = 0; n < out.size(); ++n) {
    const json j = json::parse(out[n]);
    ASSERT_EQ(j["request"]["lines"], all_lines[n]);
    const std::string layout = j["layout"];
    layouts.insert(layout);
    const auto rows = testing::SplitCrLf(j["chart_text"].get<std::string>());
    // The six line rows are rows 9 to 14, so fewer than 15 rows would make the indexing below run
    // past the end.
    ASSERT_GE(rows.size(), 15u);
    bool any_moving = false;
    for (int k = 1; k <= 6; ++k) {
      const json& line = j["lines"][static_cast<std::size_t>(k - 1)];
      ASSERT_EQ(line["line"], k);
      const int state = all_lines[n][static_cast<std::size_t>(k - 1)] - '0';
      ASSERT_EQ(line["state"], state);
      ASSERT_EQ(line["moving"], state >= 3);
      // The changed hexagram's cells stand beside every line, static ones too.
      ASSERT_EQ(line["changed"].is_null(), !layout.starts_with("moving"));
      any_moving = any_moving || state >= 3;
      const std::string& row = rows[static_cast<std::size_t>(9 + 6 - k)];  // top line first
      ASSERT_EQ(row, RowOf(line, layout)) << all_lines[n] << " line " << k;
    }
    ASSERT_EQ(j["changed"].is_null(), !any_moving);
    // The caption line names the hexagrams the JSON names.
    const auto caption = [](const json& h) {
      const std::string note = h["caption"];
      return h["palace"].get<std::string>() + "：" + h["name"].get<std::string>() +
             (note.empty() ? "" : "（" + note + "）");
    };
    // Searched for and not compared whole, because other text can stand around it; in a moving
    // chart the changed hexagram's caption closes the same row.
    ASSERT_NE(rows[7].find(caption(j["primary"])), std::string::npos) << rows[7];
    if (any_moving) {
      ASSERT_TRUE(rows[7].ends_with(caption(j["changed"]))) << rows[7];
    }
  }
  // Moving or not and hidden or not make four layouts, so a smaller count would mean that part of
  // RowOf was never exercised.
  EXPECT_EQ(layouts.size(), 4u);
}

// Thousands of independent requests with one bad line among them: every other line comes back
// in order and byte for byte what a run of its own prints.
TEST(ChartCommand, BatchAnswersEveryLineInOrder) {
  // One request in two spellings, as options and as a JSON line. Both must say the same, because
  // the output of the first is the expected answer to the second.
  struct Request {
    std::vector<std::string> args;
    std::string line;
  };
  // The spellings vary on purpose: numbers or strings for hour, minute, birth year and seed, keys
  // in another order, and an escaped quote. 4294967295 is the largest seed that 32 bits hold.
  const std::vector<Request> kinds = {
      {{"--lines", "411111", "--date", "2021-07-23", "--hour", "10", "--minute", "30"},
       R"({"lines":"411111","date":"2021-07-23","hour":"10","minute":"30"})"},
      {{"--lines", "123412", "--date", "1901-02-19", "--hour", "23", "--minute", "59", "--matter",
        "问\"财\"", "--gender", "女", "--birth-year", "1990"},
       R"({"matter":"问\"财\"","lines":"123412","date":"1901-02-19","hour":23,"minute":59,)"
       R"("gender":"女","birth-year":1990})"},
      {{"--lines", "coins", "--seed", "42", "--date", "2050-06-01", "--hour", "7.9", "--minute",
        "abc", "--lunar-date", "2048-12-31"},
       R"({"lines":"coins","seed":42,"date":"2050-06-01","hour":"7.9","minute":"abc",)"
       R"("lunar-date":"2048-12-31"})"},
      {{"--lines", "random", "--seed", "4294967295", "--date", "2000-01-01", "--hour", "-3",
        "--minute", "0"},
       R"({"lines":"random","seed":"4294967295","date":"2000-01-01","hour":-3,"minute":0})"},
  };
  std::vector<std::string> expected;
  for (const Request& k : kinds) {
    std::vector<std::string> args = {"chart", "--json"};
    args.insert(args.end(), k.args.begin(), k.args.end());
    const auto r = RunCli(args);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // Drops the final line feed, which SplitLines also leaves out of the batch answers.
    expected.push_back(r.out.substr(0, r.out.size() - 1));
  }
  constexpr std::size_t kLines = 3000;
  constexpr std::size_t kBad = 1234;  // 0-based
  std::string input;
  for (std::size_t i = 0; i < kLines; ++i) {
    // Every fifth line ends in CR LF. With four kinds in rotation each kind meets both line
    // endings, and the answers must not differ.
    input += (i == kBad ? std::string(R"({"lines":"411111","date":"2021-02-30"})")
                        : kinds[i % kinds.size()].line) +
             (i % 5 == 0 ? "\r\n" : "\n");
  }
  const auto r = RunCli({"chart", "--batch"}, input);
  // One bad line is enough for exit code 2, though all others are answered. Its error goes to
  // stdout in its place, so stderr stays empty.
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.err, "");
  const auto out = SplitLines(r.out);
  ASSERT_EQ(out.size(), kLines);
  for (std::size_t i = 0; i < kLines; ++i) {
    if (i == kBad) {
      const json error = json::parse(out[i]);
      // Line numbers in error objects count from 1, so index 1234 is reported as 1235.
      EXPECT_EQ(error["line"], kBad + 1);
      EXPECT_NE(error["error"].get<std::string>().find("\"date\""), std::string::npos) << out[i];
    } else {
      ASSERT_EQ(out[i], expected[i % kinds.size()]) << "line " << i + 1;
    }
  }
}

TEST(ChartCommand, BadBatchLinesGetAnErrorObject) {
  const std::vector<std::string> bad = {
      "not json",
      "[1, 2]",
      R"("411111")",
      R"({"lines":"411111","colour":"red"})",
      R"({"lines":411111})",
      R"({"lines":"411111","matter":5})",
      R"({"lines":"411111","hour":true})",
      R"({"lines":"random","seed":-1})",
      R"({"lines":"random","seed":1.5})",
      R"({"lines":"411111","matter":"a\nb"})",
      R"({"lines":"411111","gender":"\u001b[2J"})",
      R"({"lines":"411111","date":"2050-01-01"})",
      R"({"date":"2021-07-23"})",
      "{\"lines\":\"411111\",\"matter\":\"\xff\"}",
      R"({"lines":"411111"} {"lines":"411111"})",
  };
  std::string input;
  for (const auto& line : bad) {
    input += line + "\n" + R"({"lines":"111111","date":"2021-07-23","hour":1,"minute":1})" + "\n";
  }
  const auto r = RunCli({"chart", "--batch"}, input);
  EXPECT_EQ(r.exit_code, 2);
  const auto out = SplitLines(r.out);
  ASSERT_EQ(out.size(), 2 * bad.size());
  for (std::size_t i = 0; i < bad.size(); ++i) {
    const json error = json::parse(out[2 * i]);
    // Exactly two members, line and error, with no partial chart beside them.
    EXPECT_EQ(error.size(), 2u) << bad[i];
    EXPECT_EQ(error["line"], 2 * i + 1) << bad[i];
    EXPECT_TRUE(error["error"].is_string()) << bad[i];
    EXPECT_EQ(json::parse(out[2 * i + 1])["schema_version"], 4) << bad[i];
  }
  // No input lines means no output and success, not a usage error.
  const auto empty = RunCli({"chart", "--batch"}, "");
  EXPECT_EQ(empty.exit_code, 0);
  EXPECT_EQ(empty.out, "");
}

}  // namespace
}  // namespace orvane
