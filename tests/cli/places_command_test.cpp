/*
 * Runs the places command as a user would and checks its rows, its JSON lines and its exit codes.
 * Each test passes arguments to RunCli, splits the captured output with Lines, and compares a
 * whole tab-separated row or parses a line as JSON. The exit codes keep the outcomes apart: 0 for
 * a match, 3 for no match, 2 for bad arguments and 1 for output that could not be written.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "cli_runner.h"

namespace orvane {
namespace {

using testing::CliResult;
using testing::RunCli;

// Unlike a split that needs the newline, getline also returns a last piece without one, so these
// tests do not notice a missing final newline.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    out.push_back(line);
  }
  return out;
}

TEST(PlacesCommand, ChineseAndEnglishQueriesListTheSameCity) {
  // The row up to the tab before its last column. That column names the rule that matched, so the
  // queries below differ only there.
  const std::string chengdu = "成都\t四川省\t中国\t30.6667\t104.0667\tAsia/Shanghai\tChengdu\t";
  for (const auto& [args, rule] :
       {std::pair{std::vector<std::string>{"places", "成都"}, "chinese_name"},
        {{"places", "chengdu"}, "name"},
        {{"places", "--", "Chengdu"}, "name"},
        {{"places", "Chengdu,", "China"}, "name+country"},
        {{"places", "--limit", "1", "Chengtu"}, "alternate_name"},
        {{"places", "--limit", "1", "Chengdo"}, "similar"}}) {
    const CliResult r = RunCli(args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // Guards the index on the next line, which has no check of its own on an empty list.
    ASSERT_FALSE(Lines(r.out).empty());
    EXPECT_EQ(Lines(r.out)[0], chengdu + rule);
  }
}

// Names in the script asked for, or the locale's; the JSON says which rule matched.
TEST(PlacesCommand, TheScriptOfNamesAndTheRuleInJson) {
  // The query is in simplified characters and the answer in traditional ones, so the script option
  // governs the output and not what can be matched.
  const CliResult hant = RunCli({"places", "--script", "hant", "--json", "--limit=1", "纽约"});
  ASSERT_EQ(hant.exit_code, 0) << hant.err;
  const nlohmann::json t = nlohmann::json::parse(Lines(hant.out).at(0));
  EXPECT_EQ(t.at("name_zh"), "紐約");
  EXPECT_EQ(t.at("match"), "chinese_name");
  EXPECT_TRUE(t.at("qualifier").is_null());
  const CliResult hans =
      RunCli({"places", "--script=hans", "--json", "--limit=1", "Vancouver,", "Canada"});
  // Using at(0) throws if nothing was printed, which fails the test instead of reading past the
  // end.
  const nlohmann::json s = nlohmann::json::parse(Lines(hans.out).at(0));
  EXPECT_EQ(s.at("name_zh"), "温哥华");
  EXPECT_EQ(s.at("qualifier"), "country");
  EXPECT_EQ(s.at("zone_city"), true);
  EXPECT_EQ(RunCli({"places", "--script", "latin", "x"}).exit_code, 2);
  EXPECT_EQ(RunCli({"places", "--script"}).exit_code, 2);
}

TEST(PlacesCommand, JsonLinesForAnAmbiguousNameAndWordsJoined) {
  const CliResult r = RunCli({"places", "--json", "--limit", "4", "Springfield"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  // The name has at least four matches, so the limit is what ends the list.
  ASSERT_EQ(lines.size(), 4U);
  for (const std::string& line : lines) {
    const nlohmann::json j = nlohmann::json::parse(line);
    EXPECT_EQ(j.at("name"), "Springfield");
    EXPECT_EQ(j.at("country_code"), "US");
    EXPECT_TRUE(j.at("latitude").is_number());
    EXPECT_TRUE(j.at("longitude").get<double>() < 0);
    EXPECT_TRUE(j.at("zone").get<std::string>().starts_with("America/"));
    EXPECT_FALSE(j.at("province").get<std::string>().empty());
  }
  // Separate words are joined into one query, so the name needs no quotes in a shell.
  const CliResult ny = RunCli({"places", "--json", "--limit=1", "New", "York"});
  ASSERT_EQ(ny.exit_code, 0) << ny.err;
  EXPECT_EQ(nlohmann::json::parse(Lines(ny.out).at(0)).at("zone"), "America/New_York");
}

TEST(PlacesCommand, NoMatchBadArgumentsAndLostOutput) {
  const CliResult none = RunCli({"places", "Xyzzyqwv"});
  EXPECT_EQ(none.exit_code, 3);  // nothing found, not a read or write error
  EXPECT_EQ(none.out, "");
  EXPECT_NE(none.err.find("no city matches 'Xyzzyqwv'"), std::string::npos);
  // The last two arguments are a control character and the byte FF, which cannot occur in UTF-8.
  // The values 0 and 1001 test the limit from both ends.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"places"},
                                               {"places", "--limit", "0", "x"},
                                               {"places", "--limit"},
                                               {"places", "--limit", "1001", "x"},
                                               {"places", "--bogus", "x"},
                                               {"places", std::string("a\x01", 2)},
                                               {"places", "\xff"}}) {
    const CliResult r = RunCli(args);
    EXPECT_EQ(r.exit_code, 2) << args.back();
    EXPECT_EQ(r.out, "");
  }
  // Writes to /dev/full fail as if the disk were full. The city is found, so the exit code 1 comes
  // from the lost output alone.
  const CliResult full = RunCli({"places", "Beijing"}, "", testing::CliStdout::kDevFull);
  EXPECT_EQ(full.exit_code, 1);
  EXPECT_NE(full.err.find("write error"), std::string::npos);
  const CliResult help = RunCli({"places", "--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("Usage: orvane-cli places"), std::string::npos);
}

}  // namespace
}  // namespace orvane
