// orvane-cli and the readings: --readings after the chart text, analysis in the JSON, and the
// header basis.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "support/chart_text.h"
#include "text/gbk_width.h"

namespace orvane {
namespace {

using nlohmann::json;
using testing::RunCli;

// A chart with its date and time fixed, so that runs differ only by the options a test adds.
const std::vector<std::string> kBase = {"chart",  "--lines", "244222",   "--date", "2021-07-23",
                                        "--hour", "10",      "--minute", "30"};

// Works on a copy of kBase and puts the extra arguments at the end, so tests cannot affect each
// other.
std::vector<std::string> With(std::vector<std::string> extra) {
  std::vector<std::string> args = kBase;
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

TEST(ReadingsCli, TheBlockFollowsTheUnchangedChart) {
  const auto plain = RunCli(kBase);
  const auto with = RunCli(With({"--readings"}));
  ASSERT_EQ(with.exit_code, 0) << with.err;
  // The prefix must hold before the substr below, which takes everything after the plain chart as
  // the block.
  ASSERT_TRUE(with.out.starts_with(plain.out)) << "the chart itself is unchanged";
  const std::string block = with.out.substr(plain.out.size());
  EXPECT_TRUE(block.starts_with("\r\n分    析:月建未  日辰壬申  旬空戌亥\r\n")) << block;
  EXPECT_NE(block.find("\r\n卦    象:六冲卦、内卦爻反吟\r\n"), std::string::npos) << block;
  // The 爻间 section follows the 神煞; the 用神 section only when one is chosen.
  EXPECT_NE(block.find("天喜─丑\r\n爻    间:\r\n"), std::string::npos) << block;
  // No --yongshen was given, so its section has to be missing.
  EXPECT_EQ(block.find("用    神:"), std::string::npos);
  const auto gbk = RunCli(With({"--readings", "--encoding", "gbk"}));
  EXPECT_EQ(gbk.exit_code, 0);
  // The expected strings in this file are UTF-8 and would not be found in GBK output, so only the
  // lengths are compared: the block must add something.
  EXPECT_GT(gbk.out.size(), RunCli(With({"--encoding", "gbk"})).out.size());
}

TEST(ReadingsCli, JsonCarriesTheAnalysis) {
  const auto r = RunCli(With({"--json"}));
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const json j = json::parse(r.out);
  EXPECT_EQ(j["schema_version"], 4);
  EXPECT_EQ(j["analysis"]["basis"]["day"], j["pillars"]["day"]) << "the printed day pillar";
  EXPECT_EQ(j["analysis"]["lines"].size(), 6u);
  // The comparison is with a parsed array, so the order of the flags counts as well as their text.
  EXPECT_EQ(j["analysis"]["lines"][2]["change"]["flags"], json::parse(R"(["化冲","回头克"])"));
}

TEST(ReadingsCli, BatchKeysLeaveTheAnalysisOutAndSetTheHeaderBasis) {
  // The requests differ in one member each: analysis off, the pillars basis, an unknown basis and
  // an analysis value of the wrong type. The hour and minute are strings here and are taken like
  // numbers. 23:05 falls in the 子 hour, which begins before the calendar date changes.
  const std::string in =
      R"({"lines":"111111","date":"2021-07-23","hour":"23","minute":"5","analysis":false})"
      "\n"
      R"({"lines":"111111","date":"2021-07-23","hour":"23","minute":"5","header_basis":"pillars"})"
      "\n"
      R"({"lines":"111111","date":"2021-07-23","hour":"23","minute":"5","header-basis":"x"})"
      "\n"
      R"({"lines":"111111","date":"2021-07-23","hour":"23","minute":"5","analysis":1})"
      "\n";
  const auto r = RunCli({"chart", "--batch"}, in);
  EXPECT_EQ(r.exit_code, 2);
  std::vector<std::string> out;
  // Keeps a last piece without a newline. In that case end is npos, the length passed to substr
  // runs past the end and is cut there, and start moves to the size to stop the loop.
  for (std::size_t start = 0; start < r.out.size();) {
    const std::size_t end = r.out.find('\n', start);
    out.push_back(r.out.substr(start, end - start));
    start = end == std::string::npos ? r.out.size() : end + 1;
  }
  ASSERT_EQ(out.size(), 4u) << r.out;
  EXPECT_FALSE(json::parse(out[0]).contains("analysis"));
  const json pillars = json::parse(out[1]);
  EXPECT_NE(pillars["chart_text"].get<std::string>().find("基    准:旬空、神煞、六神依干支"),
            std::string::npos);
  EXPECT_EQ(pillars["voids"]["day"], pillars["analysis"]["basis"]["void"])
      << "on the pillars basis the header's day void is the readings' own";
  // The key is quoted as the request spelled it, with a hyphen, while the request before it used
  // an underscore; both spellings are accepted.
  EXPECT_EQ(json::parse(out[2])["error"], "\"header-basis\" takes gregorian or pillars, not 'x'");
  EXPECT_EQ(json::parse(out[3])["error"], "\"analysis\" takes true or false");
}

TEST(ReadingsCli, RefusesWhatItCannotDo) {
  // The two options contradict each other: the block belongs to the text, and the JSON carries the
  // analysis already.
  const auto json_too = RunCli(With({"--readings", "--json"}));
  EXPECT_EQ(json_too.exit_code, 2);
  EXPECT_NE(json_too.err.find("--readings is for the chart text"), std::string::npos);
  const auto basis = RunCli(With({"--header-basis", "lunar"}));
  EXPECT_EQ(basis.exit_code, 2);
  EXPECT_NE(basis.err.find("--header-basis takes gregorian or pillars"), std::string::npos);
  // Outside the calendar: the chart, and a note instead of the block.
  const auto outside = RunCli({"chart", "--lines", "111111", "--date", "1850-06-01", "--lunar-date",
                               "2000-01-01", "--hour", "1", "--readings"});
  // Missing readings are not an error, because the chart itself could still be drawn.
  EXPECT_EQ(outside.exit_code, 0);
  EXPECT_EQ(outside.out.find("分    析"), std::string::npos);
  EXPECT_NE(outside.err.find("no readings"), std::string::npos);
}

// Example A of the rule book's second part: 兑为泽 → 雷水解 on 2026-10-04, 用神 妻财.
const std::vector<std::string> kWealth = {"chart",      "--lines",    "312132", "--date",
                                          "2026-10-04", "--hour",     "12",     "--minute",
                                          "0",          "--yongshen", "妻财"};

// The rows of a section, from its heading to the next heading (a line not starting "  ").
std::vector<std::string> SectionRows(const std::string& text, const std::string& heading) {
  std::vector<std::string> rows;
  // The heading must be followed directly by a line end, so the same words inside a row do not
  // match. If the heading is missing the result is empty, which the caller's size check reports.
  std::size_t at = text.find(heading + "\r\n");
  if (at == std::string::npos) {
    return rows;
  }
  // Steps over the heading and its two line-end bytes to the first row.
  at += heading.size() + 2;
  while (at < text.size() && text.compare(at, 2, "  ") == 0) {
    const std::size_t end = text.find("\r\n", at);
    rows.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return rows;
}

TEST(ReadingsCli, TheYongShenAndBetweenSectionsAlignByGbkWidth) {
  std::vector<std::string> args = kWealth;
  args.push_back("--readings");
  const auto r = RunCli(args);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The column is set afresh for each heading, so rows have to line up within their section but
  // not across the two.
  for (const char* heading : {"用    神:", "爻    间:"}) {
    const std::vector<std::string> rows = SectionRows(r.out, heading);
    ASSERT_GE(rows.size(), 3u) << heading << r.out;
    // Every row's text starts in one column: after its label and at least two spaces.
    std::size_t column = 0;
    for (const std::string& row : rows) {
      // The search starts at 2 to pass the indent, so the next pair of spaces marks the end of the
      // label.
      const std::size_t label_end = row.find("  ", 2);
      const std::size_t text = row.find_first_not_of(' ', label_end);
      // Measures in GBK columns, where a Chinese character takes two, and not in UTF-8 bytes,
      // where it takes three. Before the text of "  应期提示  出空卯" stand 2 + 8 + 2 = 12 columns but 16
      // bytes.
      const std::size_t width = GbkWidth(row.substr(0, text));
      // Zero means not yet set: the first row fixes the column and the rows after it must match.
      column = column == 0 ? width : column;
      EXPECT_EQ(width, column) << row;
    }
  }
  EXPECT_NE(r.out.find("  应期提示  出空卯 +4日乙卯"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  五爻→二爻  克、冲  明动\r\n"), std::string::npos);
}

TEST(ReadingsCli, ExplainPrintsEachFactWithItsRule) {
  std::vector<std::string> args = kWealth;
  args.push_back("--explain");
  const auto r = RunCli(args);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The facts start after a blank line with a rule name that begins with p. Adding 4 below skips
  // the two line ends and lands on that p.
  const std::size_t start = r.out.find("\r\n\r\np");
  ASSERT_NE(start, std::string::npos);
  std::size_t lines = 0;
  for (std::size_t at = start + 4; at < r.out.size();) {
    const std::size_t end = r.out.find("\r\n", at);
    const std::string line = r.out.substr(at, end - at);
    // Every line from here to the end of the output must be a fact, with the rule name first and
    // two spaces before what it found.
    EXPECT_TRUE(line.starts_with("p1-") || line.starts_with("p2-")) << line;
    EXPECT_NE(line.find("  "), std::string::npos) << line;
    ++lines;
    at = end + 2;
  }
  // Without a lower bound the loop would pass on a list that is nearly empty.
  EXPECT_GT(lines, 20u);
  EXPECT_NE(r.out.find("p2-3.3-冲散  二爻 冲散\r\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("p2-2.3-忌神克用  ji_ke_yong 五爻\r\n"), std::string::npos);
  EXPECT_EQ(r.out.find("分    析"), std::string::npos) << "--explain alone prints no block";
}

TEST(ReadingsCli, BatchKeysChooseTheYongShenAndTheRules) {
  // The first two requests choose a 用神 and two rule variants; the last two give a shortened name
  // and an unknown variant, which is why the run ends with 2.
  const std::string in =
      R"({"lines":"312132","date":"2026-10-04","hour":12,"minute":0,"yongshen":"妻财"})"
      "\n"
      R"({"lines":"312132","date":"2026-10-04","hour":12,"minute":0,"rules":"xing,hai"})"
      "\n"
      R"({"lines":"312132","date":"2026-10-04","hour":12,"minute":0,"yongshen":"财"})"
      "\n"
      R"({"lines":"312132","date":"2026-10-04","hour":12,"minute":0,"rules":"xing,no"})"
      "\n";
  const auto r = RunCli({"chart", "--batch", "--no-text"}, in);
  EXPECT_EQ(r.exit_code, 2);
  std::vector<json> out;
  for (std::size_t start = 0; start < r.out.size();) {
    const std::size_t end = r.out.find('\n', start);
    out.push_back(json::parse(r.out.substr(start, end - start)));
    start = end == std::string::npos ? r.out.size() : end + 1;
  }
  ASSERT_EQ(out.size(), 4u) << r.out;
  EXPECT_EQ(out[0]["analysis"]["yongshen"]["line"], 2);
  // The variants in use are listed even when none was asked for, as an empty array and not as
  // null.
  EXPECT_EQ(out[0]["analysis"]["rules"], json::array());
  // Without a choice the keys that depend on it stay in the object as null, while the table, which
  // does not need one, is still filled.
  EXPECT_TRUE(out[1]["analysis"]["yongshen"].is_null());
  EXPECT_TRUE(out[1]["analysis"]["roles"].is_null());
  EXPECT_FALSE(out[1]["analysis"]["yongshen_table"].empty());
  EXPECT_EQ(out[1]["analysis"]["rules"], json::array({"xing", "hai"}));
  EXPECT_TRUE(out[1]["analysis"]["xing"].is_array());
  // The name must be given in full: 财 is not taken for 妻财, and the message lists the accepted
  // names.
  EXPECT_NE(out[2]["error"].get<std::string>().find("\"yongshen\" takes 父母"), std::string::npos);
  // The message names the one unknown variant, although the list also holds a known one.
  EXPECT_NE(out[3]["error"].get<std::string>().find("\"rules\" names no rule variant 'no'"),
            std::string::npos);
  // Like --readings, this option adds to the chart text and is refused together with JSON.
  const auto explain = RunCli(With({"--explain", "--json"}));
  EXPECT_EQ(explain.exit_code, 2);
  EXPECT_NE(explain.err.find("--explain is for the chart text"), std::string::npos);
}

}  // namespace
}  // namespace orvane
