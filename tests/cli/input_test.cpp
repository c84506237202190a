// orvane-cli's input side as a script meets it: bad batch lines, ids, blank lines, option
// spellings, read errors, and the JSON of calendar and terms.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/cli_runner.h"

namespace orvane {
namespace {

using nlohmann::json;
using testing::CliResult;
using testing::RunCli;
using testing::RunCliFrom;

// A complete request with a fixed date and time, 60 bytes long. Its answer does not depend on the
// clock, so two answers to it can be compared byte for byte, and it fits under the 200-byte limit
// used below.
const std::string kGood = R"({"lines":"411111","date":"2021-07-23","hour":10,"minute":30})";

// Takes text up to each newline and drops a last piece that has none: "a\nb" gives only "a", and
// empty text gives no lines. The size checks in the tests therefore also prove that the last
// answer ended in a newline.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  // The loop declares end without a value; the condition assigns it before the body or the step
  // reads it.
  for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
       start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// Each bad line gets an error object that says why, and the good line after it its chart.
TEST(BatchInput, BadLinesSayWhy) {
  struct Case {
    std::string line;
    // A part of the expected message, looked up with find, so the rest of the wording may change
    // without breaking the test.
    std::string says;
  };
  const std::vector<Case> cases = {
      {R"({"lines":"411111","hour":1,"hour":2})", "duplicate key 'hour'"},
      {R"({"lines":"411111","hour":1e999})", "out of range"},
      {R"({"lines":"random","seed":123456789012345678901234567890})", "out of range"},
      {R"({"lines":"random","seed":4294967296})", "out of range"},
      {std::string(R"({"lines":"411111"})") + '\0' + "garbage", "NUL"},
      {std::string(R"({"lines":"411111","matter":"a)") + '\0' + R"(b"})", "NUL"},
      {R"({"lines":"411111","matter":"a)"
       "\xE2\x80\xA8"
       R"(b"})",
       "\"matter\" holds a line break"},
      {R"({"lines":"411111","matter":"a\u2029b"})", "\"matter\" holds a line break"},
      {R"({"lines":"411111","gender":"a\u0085b"})", "\"gender\" holds a line break"},
      {R"({"lines":"411111","matter":"a\tb"})", "\"matter\" holds a line break"},
      {R"({"lines":"411111","matter":")"
       "\xE2\x80\xAE"
       R"(abc"})",
       "\"matter\" holds a control"},
      {R"({"lines":"411111","birth-year":"\u2066"})", "\"birth-year\" holds a control"},
      {R"({"lines":"411111","hour":"\u0000"})", "\"hour\" holds a control"},
      {R"({"lines":"411111","matter":[[[[1]]]]})", "\"matter\" takes a string"},
      {R"({"lines":"411111","id":{"a":1}})", "\"id\" takes a string, a number"},
      {R"({"lines":"411111","text":"no"})", "\"text\" takes true or false"},
      {std::string(500'000, '['), "not a JSON object"},
  };
  std::string input;
  for (const Case& c : cases) {
    // A good line after every bad one shows that an error neither stops the batch nor spills into
    // the next answer.
    input += c.line + "\n" + kGood + "\n";
  }
  const CliResult r = RunCli({"chart", "--batch"}, input);
  // One failed line is enough for exit code 2, even though the good lines were answered. The
  // errors are part of the output, so stderr stays empty.
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.err, "");
  const auto out = Lines(r.out);
  ASSERT_EQ(out.size(), 2 * cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const json error = json::parse(out[2 * i]);
    EXPECT_EQ(error["line"], 2 * i + 1);
    EXPECT_NE(error["error"].get<std::string>().find(cases[i].says), std::string::npos)
        << out[2 * i];
    EXPECT_EQ(json::parse(out[2 * i + 1])["schema_version"], 4);
  }
}

// A long bad value is quoted in part: the error line stays short.
TEST(BatchInput, ErrorsQuoteAtMost200BytesOfABadValue) {
  const std::string line = R"({"lines":")" + std::string(500'000, '9') + R"("})";
  const CliResult r = RunCli({"chart", "--batch"}, line + "\n");
  EXPECT_EQ(r.exit_code, 2);
  // An assertion rather than an expectation, so that a huge answer ends the test here, and the
  // failure message prints no more than 400 bytes of it.
  ASSERT_LT(r.out.size(), 400u) << r.out.substr(0, 400);
  const std::string error = json::parse(r.out)["error"];
  // Builds an opening quote, 200 nines, an ellipsis and a closing quote. The ellipsis stands
  // inside the quotes and is not counted in the 200 bytes.
  std::string quoted(200, '9');
  quoted.insert(0, 1, '\'');
  quoted += "…'";
  EXPECT_NE(error.find(quoted), std::string::npos) << error;
  // The same limit holds for a value given on the command line, where the message goes to stderr.
  const CliResult option = RunCli({"chart", "--lines", std::string(100'000, '9')});
  EXPECT_EQ(option.exit_code, 2);
  EXPECT_LT(option.err.size(), 400u);
}

// A line past --max-line-bytes is answered with an error, and the lines after it as usual.
TEST(BatchInput, OverlongLinesGetAnErrorObject) {
  // The middle line is 330 bytes long, against a limit of 200. The last line has no newline and
  // must still be answered.
  const std::string input =
      kGood + "\n" + R"({"lines":"411111","matter":")" + std::string(300, 'x') + "\"}\n" + kGood;
  const CliResult r = RunCli({"chart", "--batch", "--max-line-bytes", "200"}, input);
  EXPECT_EQ(r.exit_code, 2);
  const auto out = Lines(r.out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(json::parse(out[1]),
            json::parse(R"({"line":2,"error":"the line is longer than 200 bytes"})"));
  // Equal bytes before and after the long line show that nothing left over from it reaches the
  // next request.
  EXPECT_EQ(out[0], out[2]);
  for (const char* bad : {"0", "x", "-1", "99999999999"}) {
    EXPECT_EQ(RunCli({"chart", "--batch", "--max-line-bytes", bad}).exit_code, 2) << bad;
  }
}

// An "id" of any scalar comes back as given, in answers and error objects; blank lines are
// skipped but counted; "text": false and --no-text leave chart_text out.
TEST(BatchInput, IdsTextAndBlankLines) {
  const std::string with_id = R"({"id":"#1","lines":"411111","date":"2021-07-23","text":false})";
  const std::string input = with_id + "\n\n   \r\n" + R"({"id":-7.25e3,"lines":"9"})" + "\n" +
                            R"({"lines":"111111","id":null,"date":"2021-07-23"})" + "\n" +
                            R"({"id":"a)"
                            "\xE2\x80\xA8"
                            R"(b","lines":"9"})" +
                            "\n" + R"({"lines":"9","id":"after"})" + "\n";
  const CliResult r = RunCli({"chart", "--batch"}, input);
  EXPECT_EQ(r.exit_code, 2);
  const auto out = Lines(r.out);
  ASSERT_EQ(out.size(), 5u) << r.out;
  const json first = json::parse(out[0]);
  EXPECT_EQ(first["id"], "#1");
  EXPECT_FALSE(first.contains("chart_text"));
  // Searches the raw bytes, because parsing would turn -7.25e3 into a number and lose the spelling
  // that has to come back.
  EXPECT_NE(out[1].find(R"("id":-7.25e3,)"), std::string::npos) << out[1];
  EXPECT_EQ(json::parse(out[1])["line"], 4);
  const json third = json::parse(out[2]);
  // The contains check comes first because operator[] on a const json object must not be given a
  // missing key. It also tells an id of null from no id at all.
  EXPECT_TRUE(third.contains("id") && third["id"].is_null());
  EXPECT_TRUE(third.contains("chart_text"));
  // A raw U+2028 of an id is written escaped, so that splitlines() keeps the answer whole.
  EXPECT_NE(out[3].find(R"("id":"a\u2028b")"), std::string::npos) << out[3];
  // An id after the bad member still comes back with the error.
  EXPECT_EQ(json::parse(out[4])["id"], "after");

  // The option switches the text off for the whole run, where the "text" member does so for one
  // line. A single chart printed as JSON obeys it too.
  const CliResult no_text = RunCli({"chart", "--batch", "--no-text"}, kGood + "\n");
  EXPECT_FALSE(json::parse(no_text.out).contains("chart_text"));
  const CliResult single = RunCli({"chart", "--lines", "411111", "--json", "--no-text"});
  EXPECT_FALSE(json::parse(single.out).contains("chart_text"));
  EXPECT_EQ(json::parse(single.out)["layout"], "moving-hidden");
}

TEST(CommandLine, OptionSpellings) {
  struct Case {
    std::vector<std::string> args;
    std::string says;  // on stderr, exit 2
  };
  // A shortened option is accepted only if one option fits, and --h begins three of them. The
  // bytes E2 81 A7 are U+2067, an invisible character that sets text direction.
  const std::vector<Case> cases = {
      {{"chart", "--h"}, "option '--h' is ambiguous (--hour, --header-basis, --help)"},
      {{"chart", "--lines", "411111", "--json=1"}, "option '--json' takes no value"},
      {{"chart", "--lines"}, "option '--lines' needs a value"},
      {{"chart", "--lines", "411111", "--matter", "a\u2028b"}, "--matter holds a line break"},
      {{"chart", "--lines", "411111", "--gender", "\xE2\x81\xA7"}, "--gender holds a control"},
      {{"chart", "--nope"}, "(see 'orvane-cli chart --help')"},
      {{"calendar", "--nope"}, "(see 'orvane-cli calendar --help')"},
      {{"terms", "--json=yes", "2021"}, "option '--json' takes no value"},
      {{"terms"}, "(see 'orvane-cli terms --help')"},
  };
  for (const Case& c : cases) {
    const CliResult r = RunCli(c.args);
    EXPECT_EQ(r.exit_code, 2) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // A bare -- ends the options, so it changes nothing whether it stands before or after the year.
  EXPECT_EQ(RunCli({"terms", "2021", "--"}).out, RunCli({"terms", "2021"}).out);
  EXPECT_EQ(RunCli({"terms", "--", "2021"}).out, RunCli({"terms", "2021"}).out);
  for (const char* command : {"chart", "calendar", "terms"}) {
    const CliResult r = RunCli({command, "--version"});
    EXPECT_EQ(r.exit_code, 0) << command;
    EXPECT_TRUE(r.out.starts_with("orvane-cli ")) << command;
  }
}

// A stdin whose reads fail (a directory) is an error, not an empty input.
TEST(CommandLine, ReadErrorsExitOne) {
  // The first element spells out its type so that the type of the list can be deduced; the other
  // braces are then converted to it.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"chart", "--batch"}, {"calendar"}, {"calendar", "--json"}}) {
    // Opening a directory for reading succeeds and only the read fails, so this reaches the read
    // error path. Exit code 1 keeps it apart from the 2 given for bad input.
    const CliResult r = RunCliFrom("/", args);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "orvane-cli: read error: Is a directory\n");
  }
}

// The second line names 30 February. It gets an error object in its place in the output, and the
// run ends with 2 although the first line was converted.
TEST(CalendarJson, OneObjectALineAndBadLinesExitTwo) {
  const CliResult r = RunCli({"calendar", "--json"}, "2021-07-23 10:30\n2021-02-30 10:00\n");
  EXPECT_EQ(r.exit_code, 2);
  const auto out = Lines(r.out);
  ASSERT_EQ(out.size(), 2u);
  // Both sides are parsed, so key order and spacing do not matter here; the text form below is
  // compared byte for byte.
  EXPECT_EQ(json::parse(out[0]), json::parse(R"({"moment":"2021-07-23 10:30",
      "pillars":{"year":"辛丑","month":"乙未","day":"壬申","hour":"乙巳"},
      "lunar":{"year":"辛丑","month":"六月","day":"十四","text":"辛丑年(牛)六月十四 2021-7-23"}})"));
  EXPECT_EQ(json::parse(out[1]), json::parse(R"({"line":2,"error":"no such date"})"));
  // The text form holds the same fields.
  const CliResult text = RunCli({"calendar"}, "2021-07-23 10:30\n");
  EXPECT_EQ(
      text.out,
      "2021-07-23 10:30\t辛丑\t乙未\t壬申\t乙巳\t辛丑\t六月\t十四\t辛丑年(牛)六月十四 2021-7-23\n");
}

TEST(TermsJson, TheSameTermsAsTheText) {
  const CliResult json_run = RunCli({"terms", "--json", "2021"});
  const CliResult text_run = RunCli({"terms", "2021"});
  ASSERT_EQ(json_run.exit_code, 0);
  const auto objects = Lines(json_run.out);
  const auto rows = Lines(text_run.out);
  // Both sizes are asserted before the loop, since one index walks both lists. A year has 24 solar
  // terms.
  ASSERT_EQ(objects.size(), 24u);
  ASSERT_EQ(rows.size(), 24u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const json term = json::parse(objects[i]);
    EXPECT_EQ(term["name"].get<std::string>() + "\t" + term["moment"].get<std::string>(), rows[i]);
  }
}

}  // namespace
}  // namespace orvane
