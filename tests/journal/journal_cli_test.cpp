// orvane-cli journal as a user runs it: round trips, Chinese search, exit codes and messages.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "cli/cli_runner.h"
#include "journal_fixture.h"

namespace orvane::testing {
namespace {

using Json = nlohmann::json;

// Drives the journal commands and chart --save through the program itself and checks output, exit
// codes and what stays on disk. Journal() aims a command at the fixture's path_ or at a second
// file, and AddWealth() seeds a known entry whose id later commands use. The tests carry no state
// between commands except the journal file, so within a test the order of calls decides what
// lists, counts and exports show. Round trips go from one journal through an export file into
// another, and the lock test opens the database with SQLite directly to play a second writer.
class JournalCliTest : public JournalFolder {
 protected:
  // Puts the subcommand and the journal's path in front of `args`, which is taken by value so that
  // a caller's vector can be used again unchanged. A null `path` means path_; a non-null one has
  // to stay alive only for the call.
  CliResult Journal(std::vector<std::string> args, const std::string& in = "",
                    CliStdout to = CliStdout::kCapture, const std::string* path = nullptr) {
    args.insert(args.begin(), {"journal", "--journal", path != nullptr ? *path : path_});
    return RunCli(args, in, to);
  }
  // Adds a fixed entry and returns its id, the first 36 characters of stdout: a UUID in text form
  // is 32 hex digits and 4 hyphens. The check is an EXPECT because gtest's ASSERT cannot be used
  // in a function that returns a value; after a failed add the returned id may be empty or wrong.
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
  // The second entry comes as JSON on stdin, with the hour as a number and the minute as a string,
  // so both spellings are taken. Its fixed seed keeps the coin draw, and with it the statistics
  // below, the same on each run.
  const CliResult piped =
      Journal({"add"}, R"({"lines":"coins","seed":7,"date":"2022-01-05","hour":3,"minute":"0"})");
  ASSERT_EQ(piped.exit_code, 0) << piped.err;

  const CliResult found = Journal({"list", "--text", "求财"});
  EXPECT_EQ(found.exit_code, 0);
  // A list line begins with the first 8 characters of the id. One line break in the output means
  // one match, so the piped entry, which has no such text, was left out.
  EXPECT_EQ(found.out.substr(0, 8), id.substr(0, 8));
  EXPECT_EQ(std::count(found.out.begin(), found.out.end(), '\n'), 1);

  // The kept chart is the chart command's, byte for byte, and replays equal.
  const CliResult chart = RunCli({"chart", "--lines", "411111", "--date", "2021-07-23", "--hour",
                                  "10", "--minute", "30", "--matter", "今日求财如何"});
  const CliResult shown = Journal({"show", id.substr(0, 6)});
  EXPECT_EQ(shown.exit_code, 0) << shown.err;
  // show writes its own heading, a blank line and then the chart, so the comparison is anchored at
  // the end of the output. Six characters of the id are enough to name the entry here.
  EXPECT_TRUE(shown.out.ends_with("\n\n" + chart.out)) << shown.out;
  EXPECT_EQ(shown.err, "");

  EXPECT_EQ(Journal({"note", id, "财来财去"}).exit_code, 0);
  EXPECT_EQ(
      Journal({"verify", id, "--outcome", "yes", "--date", "2021-08-01", "--text", "得"}).exit_code,
      0);
  EXPECT_EQ(Journal({"tag", id, "工作", "2021"}).exit_code, 0);
  // Read back after three separate edits, so an edit that overwrote what another had stored would
  // show up here.
  const Json record = Json::parse(Journal({"show", id, "--json"}).out);
  EXPECT_EQ(record["notes"], "财来财去");
  EXPECT_EQ(record["outcome"]["state"], "yes");
  EXPECT_EQ(record["outcome"]["date"], "2021-08-01");
  // One tag from AddWealth and two from the tag command: tagging adds to the set and does not
  // replace it.
  EXPECT_EQ(record["tags"].size(), 3U);
  EXPECT_EQ(record["replay"]["same"], true);
  EXPECT_EQ(record["chart_json"]["chart_text"], record["chart_text"]);
  // 财来 is not in the matter 今日求财如何, only in the note written above, so this match shows that the
  // search follows a changed note.
  EXPECT_EQ(Json::parse(Journal({"list", "--text", "财来", "--json"}).out).size(), 1U);

  const Json stats = Json::parse(Journal({"stats", "--json"}).out);
  EXPECT_EQ(stats["entries"], 2);
  // The piped entry was given no outcome, so it counts among the 2 entries but not as verified.
  EXPECT_EQ(stats["verified"], 1);
  EXPECT_EQ(stats["moving_by_line"]["1"], 1);
  EXPECT_EQ(Journal({"check"}).out, "ok\n");
}

TEST_F(JournalCliTest, ExportImportRoundTripDeduplicates) {
  const std::string id = AddWealth();
  // Deleted before the export on purpose: the export still carries the entry, which is why the
  // import below counts 2 and undelete can bring it back in the other journal.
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
  // Takes the export's first line to be the entry of `id`. If the export's order changed, find
  // would return npos and the replace below would throw std::out_of_range.
  std::string broken = lines.substr(0, lines.find('\n'));
  const std::string fresh_id = journal::NewUuid();
  broken.replace(broken.find(id), 36, fresh_id);
  std::ofstream(bad, std::ios::binary) << broken << "\n{\"id\":1}\n";
  const CliResult refused = Journal({"import", bad}, "", CliStdout::kCapture, &other);
  EXPECT_EQ(refused.exit_code, 2);
  EXPECT_NE(refused.err.find("line 2"), std::string::npos) << refused.err;
  // Exit code 3 is the answer for an id that matches no entry.
  EXPECT_EQ(Journal({"show", fresh_id.substr(0, 8)}, "", CliStdout::kCapture, &other).exit_code, 3);

  const CliResult csv = Journal({"export", "--format", "csv"});
  EXPECT_TRUE(csv.out.starts_with("id,created,")) << csv.out;
  // Three line breaks are the heading and two entries, the deleted one included. A raw line break
  // inside a field would raise the count.
  EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 3);
}

TEST_F(JournalCliTest, FaultsGiveOneMessageAndTheirExitCode) {
  struct Case {
    std::vector<std::string> args;
    // In these cases 2 stands for a request that cannot be accepted, 3 for an entry that is not
    // there, and 1 for a file operation that failed.
    int code;
    const char* message;
  };
  const std::string id = AddWealth();
  // The entry added above is needed by more than the verify cases: it also makes path_ exist, so
  // that a backup onto that path is refused.
  const Case cases[] = {
      {{"frobnicate"}, 2, "unknown journal command"},
      {{"verify", id, "--outcome", "maybe"}, 2, "unknown outcome"},
      {{"verify", id}, 2, "--outcome"},
      {{"show", "zzzz"}, 2, "hex digits"},
      {{"show", "0000"}, 3, "no entry"},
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
    // One line break means one line of message, so a usage text or a second error printed after
    // the first would fail here.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  // Output that cannot be written has to turn into a failing exit code; otherwise a cut-off export
  // would pass for a whole one.
  EXPECT_EQ(Journal({"export"}, "", CliStdout::kDevFull).exit_code, 1);
  EXPECT_EQ(Journal({"check"}).out, "ok\n");
}

TEST_F(JournalCliTest, AFileThatIsNotAJournalIsLeftAsItIs) {
  const std::string foreign = dir_ + "/notes.sqlite3";
  // A real SQLite database with a table of its own: it opens without error, so the program has to
  // tell from the contents that it is no journal.
  RawSql(foreign, "CREATE TABLE mine (x); INSERT INTO mine VALUES ('keep me')");
  // Compared byte for byte because a mere switch to WAL mode rewrites SQLite's file header without
  // touching a table. The -wal check below looks for the other trace of such a switch.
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

TEST_F(JournalCliTest, ChartSaveKeepsWhatItPrintsForEveryWayOfCasting) {
  struct Case {
    std::vector<std::string> chart;
    const char* casting;
  };
  // A fixed moment for both runs of a case. Casting by time depends on the clock, and with "now"
  // the plain and the saved run could fall on different minutes.
  const std::vector<std::string> at = {"--date", "2021-02-03", "--hour", "10", "--minute", "30"};
  const Case cases[] = {
      {{"--lines", "123412", "--matter", "问事"}, "given"},
      {{"--lines", "random", "--seed", "7"}, "random"},
      {{"--lines", "coins", "--seed", "4294967295"}, "coins"},
      {{"--lines", "faces:123012"}, "faces"},
      {{"--lines", "time", "--header-basis", "pillars"}, "time"},
      {{"--lines", "numbers:3,5"}, "numbers"},
      {{"--lines", "numbers:3,5,1", "--json"}, "numbers"},
      // Off Beijing time: the time as typed is kept, and the clock it was read on beside it.
      {{"--lines", "123412", "--zone", "America/New_York", "--place", "New York", "--solar-time"},
       "given"},
      {{"--lines", "time", "--zone", "America/Los_Angeles"}, "time"},
      {{"--lines", "coins", "--seed", "9", "--zone", "Asia/Kolkata", "--longitude", "77.2",
        "--solar-time"},
       "coins"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"chart"};
    args.insert(args.end(), c.chart.begin(), c.chart.end());
    args.insert(args.end(), at.begin(), at.end());
    // The run without --save is the reference. The draws by coins and at random carry a seed, so
    // the second run gives the same lines.
    const CliResult plain = RunCli(args);
    ASSERT_EQ(plain.exit_code, 0) << plain.err;
    args.insert(args.end(), {"--save", "--note", "记下", "--journal", path_});
    const CliResult saved = RunCli(args);
    EXPECT_EQ(saved.exit_code, 0) << saved.err;
    EXPECT_TRUE(saved.out == plain.out) << c.casting;
    const std::size_t at_id = saved.err.rfind("saved: ");
    ASSERT_NE(at_id, std::string::npos) << saved.err;
    EXPECT_EQ(saved.err.substr(0, at_id), plain.err);  // "lines: ..." of a draw, as before
    // "saved: " is 7 characters long, so the id starts at at_id + 7 and its 36 characters end at
    // at_id + 43, where a single line break must be left.
    const std::string id = saved.err.substr(at_id + 7, 36);
    EXPECT_EQ(saved.err.substr(at_id + 7 + 36), "\n");

    const Json shown = Json::parse(Journal({"show", id, "--json"}).out);
    EXPECT_EQ(shown["replay"]["same"], true) << c.casting;
    EXPECT_EQ(shown["request"]["casting"], c.casting);
    EXPECT_EQ(shown["request"]["date"], "2021-02-03");
    EXPECT_EQ(shown["request"]["hour"], "10");
    EXPECT_EQ(shown["request"]["minute"], "30");
    EXPECT_EQ(shown["notes"], "记下");
    // The case with --json prints an object instead of the text, so the chart to compare with is
    // taken from its chart_text.
    const std::string printed = plain.out.starts_with("{")
                                    ? Json::parse(plain.out)["chart_text"].get<std::string>()
                                    : plain.out;
    EXPECT_EQ(shown["chart_text"], printed) << c.casting;
  }
  // The export carries the whole request, so an imported copy replays equal as well.
  const std::string file = dir_ + "/export.jsonl";
  std::ofstream(file, std::ios::binary) << Journal({"export"}).out;
  const std::string other = dir_ + "/other.sqlite3";
  ASSERT_EQ(Journal({"import", file}, "", CliStdout::kCapture, &other).exit_code, 0);
  for (const auto& entry :
       Json::parse(Journal({"list", "--json"}, "", CliStdout::kCapture, &other).out)) {
    const std::string id = entry["id"];
    const Json shown =
        Json::parse(Journal({"show", id, "--json"}, "", CliStdout::kCapture, &other).out);
    // The replay in the second journal has nothing but the imported record to work from, so a
    // request field lost in the export, such as the zone or the seed, could show as a difference
    // here.
    EXPECT_EQ(shown["replay"]["same"], true) << shown["request"].dump();
  }
}

TEST_F(JournalCliTest, ChartSaveFollowsTheJournalVariableAndRefusesWhatItCannotKeep) {
  setenv("ORVANE_JOURNAL", path_.c_str(), 1);
  // A moment of its own: "now" may lie near a pillar's change, whose note would come first.
  const CliResult saved = RunCli({"chart", "--lines", "411111", "--date", "2021-07-23", "--hour",
                                  "10", "--minute", "30", "--save"});
  // Unset straight after the one run it is meant for, so that the commands below are not steered
  // by it.
  unsetenv("ORVANE_JOURNAL");
  EXPECT_EQ(saved.exit_code, 0) << saved.err;
  ASSERT_TRUE(saved.err.starts_with("saved: ")) << saved.err;
  // Names path_ explicitly, which shows that the entry went into the file given by the variable.
  EXPECT_EQ(Journal({"show", saved.err.substr(7, 36)}).exit_code, 0);
  const std::string foreign = dir_ + "/notes.txt";
  std::ofstream(foreign) << "not a journal\n";
  const CliResult refused = RunCli({"chart", "--lines", "411111", "--save", "--journal", foreign});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.out, "");  // no chart that looks kept when it was not
  EXPECT_NE(refused.err.find(foreign), std::string::npos) << refused.err;
  EXPECT_EQ(ReadBytes(foreign), "not a journal\n");
  // --note and --journal mean nothing to chart without --save, and --save is not taken together
  // with --batch. Each of these is a usage error with a single line of message.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"chart", "--lines", "411111", "--note", "x"},
        std::vector<std::string>{"chart", "--lines", "411111", "--journal", path_},
        std::vector<std::string>{"chart", "--batch", "--save"}}) {
    const CliResult r = RunCli(args);
    EXPECT_EQ(r.exit_code, 2) << args.back();
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

TEST_F(JournalCliTest, AddReadsRequestLinesAsChartBatchDoesAllOrNone) {
  // Three lines of input but two requests: the blank line in the middle is skipped, and the last
  // line ends in CR LF.
  const std::string two =
      "{\"lines\":\"numbers:3,5\",\"date\":\"2021-07-23\",\"hour\":10,\"minute\":\"30\"}\n"
      "\n"
      "{\"lines\":\"411111\",\"date\":\"2021-07-23\",\"header_basis\":\"pillars\"}\r\n";
  const CliResult added = Journal({"add", "--tag", "批"}, two);
  EXPECT_EQ(added.exit_code, 0) << added.err;
  EXPECT_EQ(std::count(added.out.begin(), added.out.end(), '\n'), 2) << added.out;
  EXPECT_EQ(Json::parse(Journal({"list", "--tag", "批", "--json"}).out).size(), 2U);

  struct Bad {
    std::string in;
    int code;
    const char* message;
  };
  const Bad bad[] = {
      {two + "{\"lines\":\"411111\",\"bogus\":1}\n", 2, "stdin line 4: unknown key"},
      {two + "{\"lines\":\"411111\",\"id\":1}\n", 2, "stdin line 4: \"id\""},
      {"{\"lines\":\"411111\",\"date\":\"2021-02-30\"}\n", 2, "stdin line 1: \"date\""},
      {"[1]\n", 2, "not a JSON object"},
      {"\n \n", 2, "no request"},
  };
  for (const Bad& b : bad) {
    const CliResult r = Journal({"add"}, b.in);
    EXPECT_EQ(r.exit_code, b.code) << b.in;
    EXPECT_NE(r.err.find(b.message), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  // A stdin whose reads fail saves nothing either.
  const CliResult unreadable = RunCliFrom("/", {"journal", "--journal", path_, "add"});
  // "/" is given as stdin. A directory can be opened, but read() on it fails, so this is a read
  // error and not an empty input.
  EXPECT_EQ(unreadable.exit_code, 1);
  EXPECT_NE(unreadable.err.find("cannot read stdin"), std::string::npos) << unreadable.err;
  // Still the two entries of the first add, so none of the refused inputs left a part of itself
  // behind.
  EXPECT_EQ(Json::parse(Journal({"list", "--json"}).out).size(), 2U);
}

TEST_F(JournalCliTest, StatsCountOutcomesByTheUseGodsStrength) {
  // 天风姤 in a 未 month: 初爻 丑土 旺, 二爻 亥水 子孙 死, 三爻 酉金 相, 四爻 午火 休, and
  // 妻财 only as the 伏神 寅木 under the second line, 囚.
  struct Pick {
    const char* use_god;
    const char* outcome;
  };
  // The use god is given either as a line number or as a relation's name. The last pick sets none,
  // and its "yes" must not appear in the table: three entries are verified "yes", but 旺 and 相 hold
  // one each.
  for (const Pick& p : {Pick{"1", "yes"}, Pick{"子孙", "no"}, Pick{"妻财", "partly"},
                        Pick{"4", "open"}, Pick{"3", "yes"}, Pick{"", "yes"}}) {
    const std::string id =
        Journal({"add", "--lines", "411111", "--date", "2021-07-23", "--hour", "10"})
            .out.substr(0, 36);
    if (*p.use_god != '\0') {
      ASSERT_EQ(Journal({"use-god", id, p.use_god}).exit_code, 0);
    }
    ASSERT_EQ(Journal({"verify", id, "--outcome", p.outcome}).exit_code, 0);
  }
  const Json stats = Json::parse(Journal({"stats", "--json"}).out);
  // The four numbers are yes, partly, no and open, in that order. A strength missing from the JSON
  // is created by operator[] as four zeros, so it fails its comparison below without throwing.
  std::map<std::string, std::array<int, 4>> by;
  for (const auto& row : stats["by_use_god_strength"]) {
    by[row["strength"]] = {row["yes"], row["partly"], row["no"], row["open"]};
  }
  EXPECT_EQ(by["旺"], (std::array<int, 4>{1, 0, 0, 0}));
  EXPECT_EQ(by["相"], (std::array<int, 4>{1, 0, 0, 0}));
  EXPECT_EQ(by["休"], (std::array<int, 4>{0, 0, 0, 1}));
  EXPECT_EQ(by["囚"], (std::array<int, 4>{0, 1, 0, 0}));
  EXPECT_EQ(by["死"], (std::array<int, 4>{0, 0, 1, 0}));
  const std::string text = Journal({"stats"}).out;
  // The text table uses the same order, so 0 / 1 / 0 / 0 is the one "partly" of the 妻财 pick.
  EXPECT_NE(text.find("\n  囚  0 / 1 / 0 / 0\n"), std::string::npos) << text;
}

TEST_F(JournalCliTest, AnAddWaitsForAnImportAndSaysSoFailingOnlyPastItsWait) {
  AddWealth();
  // Another program holds the write lock, as an import does for its whole run, and has left
  // its mark beside the journal.
  sqlite3* importer = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &importer), SQLITE_OK);
  // IMMEDIATE takes the write lock at once; a plain BEGIN would wait for the first write and leave
  // the add below free to save.
  ASSERT_EQ(sqlite3_exec(importer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  // The mark holds a process number, here the test's own, so the messages below can be compared
  // with getpid().
  std::ofstream(path_ + "-import") << getpid() << "\n";
  const std::vector<std::string> add = {"add", "--lines", "123412", "--date", "2021-07-23"};
  std::vector<std::string> brief = add;
  brief.insert(brief.end(), {"--wait", "0.2"});
  const CliResult failed = Journal(brief);
  EXPECT_EQ(failed.exit_code, 1);
  EXPECT_NE(failed.err.find("is being written by an import (orvane-cli journal import, process " +
                            std::to_string(getpid()) + "); waiting up to 0.2 s"),
            std::string::npos)
      << failed.err;
  EXPECT_NE(failed.err.find("an import (orvane-cli journal import, process " +
                            std::to_string(getpid()) + ")"),
            std::string::npos)
      << failed.err;
  // A longer wait outlasts the import and saves.
  std::thread release([importer] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    sqlite3_exec(importer, "COMMIT", nullptr, nullptr, nullptr);
  });
  std::vector<std::string> patient = add;
  // The 600 seconds are only an upper limit: the add can go on soon after the commit at about 300
  // ms, and a slow machine does not make it fail.
  patient.insert(patient.end(), {"--wait", "600"});
  const CliResult saved = Journal(patient);
  // Joined before the close, since the thread still uses the connection until its COMMIT has
  // returned.
  release.join();
  sqlite3_close(importer);
  std::filesystem::remove(path_ + "-import");
  EXPECT_EQ(saved.exit_code, 0) << saved.err;
  // AddWealth's entry and the patient add; the brief one, which gave up, saved nothing.
  EXPECT_EQ(Json::parse(Journal({"list", "--json"}).out).size(), 2U);
  for (const char* bad : {"-1", "x", ""}) {
    EXPECT_EQ(Journal({"list", "--wait", bad}).exit_code, 2) << bad;
  }
}

// Where the first line of `text` ends.
std::size_t first_end(const std::string& text) { return text.find('\n'); }

TEST_F(JournalCliTest, AnImportReadsLinesUpToItsCapAndKeepsNothingPastIt) {
  AddWealth();
  ASSERT_EQ(Journal({"add", "--lines", "123412", "--note", std::string(500, 'n')}).exit_code, 0);
  const std::string file = dir_ + "/export.jsonl";
  const std::string exported = Journal({"export"}).out;
  std::ofstream(file, std::ios::binary) << exported;
  const std::string other = dir_ + "/other.sqlite3";
  // find gives the length of the first line, so the cap lets that line through with 100 bytes to
  // spare, while the 500-byte note pushes the second line over it.
  const std::string cap = std::to_string(exported.find('\n') + 100);  // the second is longer
  const CliResult refused =
      Journal({"import", "--max-line-bytes", cap, file}, "", CliStdout::kCapture, &other);
  EXPECT_EQ(refused.exit_code, 2);
  EXPECT_NE(refused.err.find(file + " line 2: longer than " + cap + " bytes"), std::string::npos)
      << refused.err;
  EXPECT_EQ(Json::parse(Journal({"list", "--json"}, "", CliStdout::kCapture, &other).out).size(),
            0U);
  // No single line can be longer than the whole export, so with this cap the same file goes in
  // complete.
  const CliResult taken =
      Journal({"import", "--max-line-bytes", std::to_string(exported.size()), file}, "",
              CliStdout::kCapture, &other);
  EXPECT_EQ(taken.exit_code, 0) << taken.err;
  EXPECT_EQ(taken.out, "imported: 2 of 2 (0 known already)\n");
  EXPECT_EQ(Journal({"import", "--max-line-bytes", "0", file}).exit_code, 2);
  // A record's check names the line it came from, and keeps nothing.
  std::string spoiled = exported;
  spoiled.replace(exported.find(R"("lines":")", first_end(exported)) + 9, 6, "111115");
  const std::string bad = dir_ + "/bad.jsonl";
  std::ofstream(bad, std::ios::binary) << "\n" << spoiled;
  const std::string third = dir_ + "/third.sqlite3";
  const CliResult refused_entry = Journal({"import", bad}, "", CliStdout::kCapture, &third);
  EXPECT_EQ(refused_entry.exit_code, 2);
  EXPECT_NE(refused_entry.err.find(bad + " line 3: "), std::string::npos) << refused_entry.err;
  EXPECT_NE(refused_entry.err.find("lines"), std::string::npos) << refused_entry.err;
  EXPECT_NE(refused_entry.err.find("nothing imported"), std::string::npos) << refused_entry.err;
}

}  // namespace
}  // namespace orvane::testing
