// orvane-cli journal as a user runs it: round trips, Chinese search, exit codes and messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/cli_runner.h"
#include "journal_fixture.h"

namespace orvane::testing {
namespace {

using Json = nlohmann::json;

class JournalCliTest : public JournalFolder {
 protected:
  CliResult Journal(std::vector<std::string> args, const std::string& in = "",
                    CliStdout to = CliStdout::kCapture, const std::string* path = nullptr) {
    args.insert(args.begin(), {"journal", "--journal", path != nullptr ? *path : path_});
    return RunCli(args, in, to);
  }
  std::string AddWealth() {
    const CliResult r =
        Journal({"add", "--lines", "411111", "--date", "2021-07-23", "--hour", "10", "--minute",
                 "30", "--matter", "今日求财如何", "--tag", "财", "--note", "第一次"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return r.out.substr(0, 36);
  }
};

TEST_F(JournalCliTest, AddListShowNoteVerifyStats) {
  const std::string id = AddWealth();
  const CliResult piped =
      Journal({"add"}, R"({"lines":"coins","seed":7,"date":"2022-01-05","hour":3,"minute":"0"})");
  ASSERT_EQ(piped.exit_code, 0) << piped.err;

  const CliResult found = Journal({"list", "--text", "求财"});
  EXPECT_EQ(found.exit_code, 0);
  EXPECT_EQ(found.out.substr(0, 8), id.substr(0, 8));
  EXPECT_EQ(std::count(found.out.begin(), found.out.end(), '\n'), 1);

  // The kept chart is the chart command's, byte for byte, and replays equal.
  const CliResult chart = RunCli({"chart", "--lines", "411111", "--date", "2021-07-23", "--hour",
                                  "10", "--minute", "30", "--matter", "今日求财如何"});
  const CliResult shown = Journal({"show", id.substr(0, 6)});
  EXPECT_EQ(shown.exit_code, 0) << shown.err;
  EXPECT_TRUE(shown.out.ends_with("\n\n" + chart.out)) << shown.out;
  EXPECT_EQ(shown.err, "");

  EXPECT_EQ(Journal({"note", id, "财来财去"}).exit_code, 0);
  EXPECT_EQ(
      Journal({"verify", id, "--outcome", "yes", "--date", "2021-08-01", "--text", "得"}).exit_code,
      0);
  EXPECT_EQ(Journal({"tag", id, "工作", "2021"}).exit_code, 0);
  const Json record = Json::parse(Journal({"show", id, "--json"}).out);
  EXPECT_EQ(record["notes"], "财来财去");
  EXPECT_EQ(record["outcome"]["state"], "yes");
  EXPECT_EQ(record["outcome"]["date"], "2021-08-01");
  EXPECT_EQ(record["tags"].size(), 3U);
  EXPECT_EQ(record["replay"]["same"], true);
  EXPECT_EQ(record["chart_json"]["chart_text"], record["chart_text"]);
  EXPECT_EQ(Json::parse(Journal({"list", "--text", "财来", "--json"}).out).size(), 1U);

  const Json stats = Json::parse(Journal({"stats", "--json"}).out);
  EXPECT_EQ(stats["entries"], 2);
  EXPECT_EQ(stats["verified"], 1);
  EXPECT_EQ(stats["moving_by_line"]["1"], 1);
  EXPECT_EQ(Journal({"check"}).out, "ok\n");
}

TEST_F(JournalCliTest, ExportImportRoundTripDeduplicates) {
  const std::string id = AddWealth();
  Journal({"delete", id});
  Journal({"add", "--lines", "123412", "--date", "2020-02-02", "--hour", "0", "--minute", "5"});
  const CliResult exported = Journal({"export"});
  ASSERT_EQ(exported.exit_code, 0);
  const std::string file = dir_ + "/export.jsonl";
  std::ofstream(file, std::ios::binary) << exported.out;

  const std::string other = dir_ + "/other.sqlite3";
  const CliResult imported = Journal({"import", file}, "", CliStdout::kCapture, &other);
  EXPECT_EQ(imported.exit_code, 0) << imported.err;
  EXPECT_EQ(imported.out, "imported: 2 of 2 (0 known already)\n");
  // Byte for byte, the kept chart JSON's key order too.
  EXPECT_TRUE(Journal({"export"}, "", CliStdout::kCapture, &other).out == exported.out);
  EXPECT_EQ(Journal({"import", file}, "", CliStdout::kCapture, &other).out,
            "imported: 0 of 2 (2 known already)\n");
  // The deleted entry stays deleted, and can still be brought back.
  EXPECT_EQ(Journal({"undelete", id}, "", CliStdout::kCapture, &other).exit_code, 0);

  // One bad line and nothing is imported.
  const std::string bad = dir_ + "/bad.jsonl";
  std::string lines = exported.out;
  std::string broken = lines.substr(0, lines.find('\n'));
  const std::string fresh_id = journal::NewUuid();
  broken.replace(broken.find(id), 36, fresh_id);
  std::ofstream(bad, std::ios::binary) << broken << "\n{\"id\":1}\n";
  const CliResult refused = Journal({"import", bad}, "", CliStdout::kCapture, &other);
  EXPECT_EQ(refused.exit_code, 2);
  EXPECT_NE(refused.err.find("line 2"), std::string::npos) << refused.err;
  EXPECT_EQ(Journal({"show", fresh_id.substr(0, 8)}, "", CliStdout::kCapture, &other).exit_code, 2);

  const CliResult csv = Journal({"export", "--format", "csv"});
  EXPECT_TRUE(csv.out.starts_with("id,created,")) << csv.out;
  EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 3);
}

TEST_F(JournalCliTest, FaultsGiveOneMessageAndTheirExitCode) {
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* message;
  };
  const std::string id = AddWealth();
  const Case cases[] = {
      {{"frobnicate"}, 2, "unknown journal command"},
      {{"verify", id, "--outcome", "maybe"}, 2, "unknown outcome"},
      {{"verify", id}, 2, "--outcome"},
      {{"show", "zzzz"}, 2, "hex digits"},
      {{"show", "0000"}, 2, "no entry"},
      {{"list", "--moving", "7"}, 2, "--moving"},
      {{"list", "--hexagram", "不是"}, 2, "--hexagram"},
      {{"list", "--from", "2021-13-01"}, 2, "--from"},
      {{"add", "--lines", "9"}, 2, "--lines"},
      {{"add", "--lines", "111111", "--date", "2021-01-01", "--bogus"}, 2, "unknown option"},
      {{"export", "--format", "xml"}, 2, "--format"},
      {{"import", "/nonexistent/file"}, 1, "cannot read"},
      {{"backup", path_}, 1, "exists already"},
  };
  for (const Case& c : cases) {
    const CliResult r = Journal(c.args);
    EXPECT_EQ(r.exit_code, c.code) << c.args[0] << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  EXPECT_EQ(Journal({"export"}, "", CliStdout::kDevFull).exit_code, 1);
  EXPECT_EQ(Journal({"check"}).out, "ok\n");
}

TEST_F(JournalCliTest, AFileThatIsNotAJournalIsLeftAsItIs) {
  const std::string foreign = dir_ + "/notes.sqlite3";
  RawSql(foreign, "CREATE TABLE mine (x); INSERT INTO mine VALUES ('keep me')");
  const std::string before = ReadBytes(foreign);
  const CliResult r = Journal({"list"}, "", CliStdout::kCapture, &foreign);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find(foreign), std::string::npos) << r.err;
  EXPECT_EQ(ReadBytes(foreign), before);
  EXPECT_FALSE(std::filesystem::exists(foreign + "-wal"));
  // A bad request leaves no journal file behind either.
  const std::string fresh = dir_ + "/fresh.sqlite3";
  EXPECT_EQ(Journal({"add", "--lines", "5"}, "", CliStdout::kCapture, &fresh).exit_code, 2);
  EXPECT_FALSE(std::filesystem::exists(fresh));
}

}  // namespace
}  // namespace orvane::testing
