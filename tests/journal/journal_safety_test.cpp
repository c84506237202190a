// The journal kept safe: no entry lost when several connections and programs share the file,
// every text checked at every door, commands that read create nothing, private files.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "journal_fixture.h"

namespace orvane::testing {
namespace {

using Json = nlohmann::json;

// Exercises a journal file from two sides, through command lines given to RunCli and through
// journal::Journal directly, and checks what is kept, what is refused and what lies on disk
// afterwards. Most tests first save an entry through AddFromCli, then do the risky thing and count
// the entries again over a fresh connection. The path belongs to the fixture's folder, so one
// test's entries do not reach the next. Some tests alter state of the whole process, such as the
// umask or the file size limit, or fork a child; the order of steps matters most there.
class JournalSafetyTest : public JournalFolder {
 protected:
  // Puts the journal's path in front of the command, so {"list"} runs as journal --journal <path_>
  // list. The vector is taken by value because it is changed here.
  CliResult Journal(std::vector<std::string> args, const std::string& in = "") {
    args.insert(args.begin(), {"journal", "--journal", path_});
    return RunCli(args, in);
  }
  // Lines, date and time are fixed, so entries added this way are told apart by their matter. The
  // output begins with the new entry's ID, which tests cut out with substr(0, 36).
  CliResult AddFromCli(const std::string& matter) {
    return Journal({"add", "--lines", "411111", "--date", "2021-07-23", "--hour", "10", "--minute",
                    "30", "--matter", matter});
  }
  // Opens a connection for this one count and closes it again, so the number comes from the file
  // and not from a connection the test already holds.
  int64_t CountNow() const { return journal::Journal(path_).Count(); }
};

// Runs with `home` as HOME and neither journal variable set, so the journal is the default one.
CliResult RunAtHome(const std::string& home, const std::vector<std::string>& args) {
  const char* was = std::getenv("HOME");
  // Copied before setenv runs, since changing the variable may invalidate the pointer getenv
  // returned.
  const std::string old_home = was != nullptr ? was : "";
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_DATA_HOME");
  unsetenv("ORVANE_JOURNAL");
  CliResult r = RunCli(args);
  setenv("HOME", old_home.c_str(), 1);
  return r;
}

// Builds the entry in memory; the file is untouched until a test passes it to Add. The matter is
// what tells these entries apart.
journal::Entry EntryAbout(const std::string& matter) {
  return journal::MakeEntry(MakeRequest("123412", "2022-03-04", matter), "");
}

// Two connections of one process (the window's save and its journal window) with another
// program writing in between: opening the second must not drop the locks of the first, or the
// other program takes itself for the last user and removes the write-ahead log under them.
TEST_F(JournalSafetyTest, TwoJournalsInOneProcessAndAnotherProgramLoseNothing) {
  {
    journal::Journal saves(path_);
    journal::Entry a = EntryAbout("A");
    saves.Add(a);
    // POSIX record locks belong to the process, and closing any descriptor of a file drops all the
    // locks the process has on it. An open that also opened and closed the file separately would
    // strip the locks of `saves`.
    journal::Journal list(path_);
    ASSERT_EQ(list.Count(), 1);
    // This run opens and closes the journal while both connections here stay open. With their
    // locks lost it would count as the last user, and SQLite removes the log on the last close.
    const CliResult listed = Journal({"list"});
    ASSERT_EQ(listed.exit_code, 0) << listed.err;
    const CliResult added = AddFromCli("CLI-C");
    ASSERT_EQ(added.exit_code, 0) << added.err;
    // Two other runs have come and gone by now, and the side files must still stand because
    // connections are open here.
    EXPECT_TRUE(std::filesystem::exists(path_ + "-wal"));
    EXPECT_TRUE(std::filesystem::exists(path_ + "-shm"));
    // Written through the older connection on purpose of order: had its log been unlinked, B would
    // land in a file that no later connection opens.
    journal::Entry b = EntryAbout("B");
    saves.Add(b);
    // A, CLI-C and B make 3, seen through the connection that counted 1 before.
    EXPECT_EQ(list.Count(), 3);
  }
  // Both connections are closed now, so this count also shows that the log's contents outlived
  // them.
  EXPECT_EQ(CountNow(), 3);
  const CliResult listed = Journal({"list"});
  EXPECT_NE(listed.out.find("CLI-C"), std::string::npos) << listed.out;
  EXPECT_EQ(Journal({"check"}).out, "ok\n");
}

// Two programs each saving entries one by one while a third lists them: every entry is kept.
TEST_F(JournalSafetyTest, TwoWritersAndAReaderLoseNothing) {
  constexpr int kEach = 500;
  { journal::Journal made(path_); }  // no connection is open across the forks
  std::vector<pid_t> writers;
  for (int w = 0; w < 2; ++w) {
    const pid_t child = fork();
    if (child == 0) {
      // Each child opens a connection of its own, as an SQLite connection must not be carried
      // across a fork.
      journal::Journal j(path_);
      for (int i = 0; i < kEach; ++i) {
        journal::Entry e = EntryAbout("writer " + std::to_string(w) + " #" + std::to_string(i));
        j.Add(e);
      }
      // _exit skips destructors and exit handlers, so the child does not run on into the rest of
      // the test program. The count may be anything from 500 to 1000, depending on how far the
      // other writer has come, hence >= and not ==.
      _exit(j.Count() >= kEach ? 0 : 1);
    }
    writers.push_back(child);
  }
  int lists = 0;
  bool writing = true;
  while (writing) {
    // Listing runs again without a pause while the children write, and it must succeed each time:
    // a file in use by writers is no excuse for an error.
    const CliResult listed = Journal({"list"});
    EXPECT_EQ(listed.exit_code, 0) << listed.err;
    ++lists;
    writing = false;
    for (pid_t& child : writers) {
      int status = 0;
      // With WNOHANG, waitpid returns 0 for a child still running and its pid once it has ended.
      // The pid is then set to 0 so that it is not waited for a second time.
      if (child != 0 && waitpid(child, &status, WNOHANG) == child) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        child = 0;
      }
      // One child still running is enough for another round: with the first set to 0 and the
      // second alive, this ends as true.
      writing = writing || child != 0;
    }
  }
  EXPECT_GT(lists, 0);
  EXPECT_EQ(CountNow(), 2 * kEach);
  const CliResult listed = Journal({"list"});
  // The list prints one line per entry, so 2 * 500 entries give 1000 line feeds.
  EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 2 * kEach);
  EXPECT_EQ(Journal({"check"}).out, "ok\n");
}

// Escape sequences and bidi overrides are refused at every door, naming the field, and the
// file keeps nothing of them.
TEST_F(JournalSafetyTest, EveryTextIsCheckedAtEveryDoor) {
  const CliResult first = AddFromCli("求财");
  ASSERT_EQ(first.exit_code, 0) << first.err;
  const std::string id = first.out.substr(0, 36);
  // Terminal sequences: the first sets the window title, the second clears the screen.
  const std::string escape = "\x1b]0;pwned\a\x1b[2J";
  // U+202E, the right-to-left override, between two letters. The literal is split because a hex
  // escape takes in all hex digits that follow, and the b would be read as part of \xae.
  const std::string rlo =
      "a\xe2\x80\xae"
      "b";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Each message is looked for as a part of the error output. The rules differ by field: a tab or
  // line feed is refused in a tag, while a note refuses CR LF but takes both. The 用神 cases cover
  // both sides of the range (0 and 7), a word that is no number, and 20 digits, which overflow a
  // 64-bit integer.
  const Case cases[] = {
      {{"note", id, escape}, "the note holds a control character"},
      {{"note", id, "a\r\nb"}, "the note holds a line break other than LF"},
      {{"tag", id, rlo}, "a tag holds a control character"},
      {{"tag", id, ""}, "a tag is empty"},
      {{"timing", id, "a\nb"}, "the 应期 holds a line break or a tab"},
      {{"verify", id, "--outcome", "yes", "--text", escape},
       "the outcome's note holds a control character"},
      {{"add", "--lines", "411111", "--date", "2021-07-23", "--hour", "10", "--minute", "30",
        "--note", rlo},
       "the note holds a control character"},
      {{"add", "--lines", "411111", "--date", "2021-07-23", "--hour", "10", "--minute", "30",
        "--matter", escape},
       "--matter holds a control character"},
      {{"add", "--lines", "411111", "--date", "2021-07-23", "--hour", "10", "--minute", "30",
        "--tag", "a\tb"},
       "a tag holds a line break or a tab"},
      {{"use-god", id, "7"}, "the 用神 is a line 1 to 6"},
      {{"use-god", id, "foo"}, "the 用神 is a line 1 to 6"},
      {{"use-god", id, "99999999999999999999"}, "the 用神 is a line 1 to 6"},
      {{"add", "--lines", "411111", "--date", "2021-07-23", "--hour", "10", "--minute", "30",
        "--use-god", "0"},
       "the 用神 is a line 1 to 6"},
  };
  for (const Case& c : cases) {
    const CliResult r = Journal(c.args);
    // Refused input ends with 2; a missing journal or a failed backup, in the tests below, ends
    // with 1.
    EXPECT_EQ(r.exit_code, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // Nothing exists at this path, so a text checked only after the journal was opened would leave a
  // file behind.
  const std::string elsewhere = dir_ + "/elsewhere.sqlite3";
  EXPECT_EQ(RunCli({"journal", "--journal", elsewhere, "add", "--lines", "411111", "--note", rlo})
                .exit_code,
            2);
  EXPECT_EQ(
      RunCli({"chart", "--lines", "411111", "--save", "--journal", elsewhere, "--note", escape})
          .exit_code,
      2);
  EXPECT_FALSE(std::filesystem::exists(elsewhere));  // a refused text creates no journal
  // Both ends of the line range and names are taken. Each call replaces the value before it, so
  // the last one, 应, is what the entry shows below.
  for (const std::string use_god : {"1", "6", "妻财", "世", "应"}) {
    EXPECT_EQ(Journal({"use-god", id, use_god}).exit_code, 0) << use_god;
  }
  EXPECT_EQ(Journal({"note", id, "第一行\n\t第二行"}).exit_code, 0);
  const Json shown = Json::parse(Journal({"show", id, "--json"}).out);
  EXPECT_EQ(shown["notes"], "第一行\n\t第二行");
  EXPECT_EQ(shown["use_god"], "应");
  EXPECT_EQ(shown["tags"].size(), 0u);
  // The refused add commands above have left no entry, so the first one is still alone.
  EXPECT_EQ(CountNow(), 1);
}

// What an older version kept unchecked is shown escaped, in text and in JSON alike.
TEST_F(JournalSafetyTest, ShowAndListEscapeWhatOlderVersionsKept) {
  const CliResult first = AddFromCli("求财");
  ASSERT_EQ(first.exit_code, 0) << first.err;
  const std::string id = first.out.substr(0, 36);
  // Writes past the program's own checks. The codes are 27 for ESC, 7 for BEL, 8238 for U+202E and
  // 155 for U+009B, a one-character form of ESC [. The tag below adds 8233, U+2029.
  RawSql(path_,
         "UPDATE entries SET matter = 'x' || char(27) || '[2J' || char(8238) || 'y', "
         "notes = 'n' || char(27) || ']0;pwned' || char(7) || char(10) || 'ok', "
         "timing_text = char(155) || 't'");
  RawSql(path_, "INSERT INTO tags (entry, tag) SELECT seq, 'a' || char(8233) FROM entries");
  const std::vector<std::vector<std::string>> reads = {
      {"show", id}, {"show", id, "--json"}, {"list"}, {"list", "--json"}};
  for (const auto& args : reads) {
    const CliResult r = Journal(args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // The same characters as UTF-8 bytes. JSON itself demands escapes only below U+0020, so the
    // last three would pass a plain JSON writer unescaped.
    for (const std::string raw : {"\x1b", "\a", "\xe2\x80\xae", "\xc2\x9b", "\xe2\x80\xa9"}) {
      EXPECT_EQ(r.out.find(raw), std::string::npos) << args[0] << ": " << r.out;
    }
    EXPECT_NE(r.out.find(args.back() == "--json" ? "\\u001b[2J" : "\\u001B[2J"), std::string::npos)
        << r.out;
  }
  const Json record = Json::parse(Journal({"show", id, "--json"}).out);
  EXPECT_EQ(record["request"]["matter"], "x\x1b[2J\xe2\x80\xaey");  // the JSON reads back as kept
  // The line feed in the note stays a real line break, while ESC and BEL around it are escaped.
  EXPECT_NE(Journal({"show", id}).out.find("notes: n\\u001B]0;pwned\\u0007\nok"),
            std::string::npos);
}

// Each bad field of an import is refused, naming its line, with Orvane's own message, and
// nothing is imported.
TEST_F(JournalSafetyTest, ImportChecksEveryFieldAsAddDoes) {
  // Cast from coins with a seed, so that the exported record has a request.seed for the cases
  // below to spoil.
  const CliResult saved =
      RunCli({"chart", "--lines", "coins", "--seed", "7", "--date", "2021-07-23", "--hour", "10",
              "--minute", "30", "--save", "--journal", path_});
  ASSERT_EQ(saved.exit_code, 0) << saved.err;
  // One record on one line, with its line feed at the end; the imports below are glued together
  // from it.
  const std::string line = Journal({"export"}).out;
  const Json good = Json::parse(line);
  const std::string file = dir_ + "/in.jsonl";
  const std::string other = dir_ + "/other.sqlite3";
  // The stream is a temporary, closed at the end of its statement, so the text is on disk before
  // the import reads it. The target is another journal, where the exported entry is not yet known.
  const auto import = [&](const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
    return RunCli({"journal", "--journal", other, "import", file});
  };
  struct Case {
    std::function<void(Json&)> change;
    std::string message;
  };
  // Each change spoils one thing in a valid record. The seed 2^40 + 7 would become 7, the right
  // value, if it were cut to 32 bits, so it must be refused before any narrowing. One bad ID is in
  // capitals; the other has the right length of 36 but its hyphens in the wrong places.
  const std::vector<Case> cases = {
      {[](Json& r) { r["schema_version"] = 99; }, "newer than this program reads"},
      {[](Json& r) { r["request"]["seed"] = (uint64_t{1} << 40) + 7; }, "request.seed"},
      {[](Json& r) { r["request"]["seed"] = -5; }, "request.seed"},
      {[](Json& r) { r["request"]["seed"] = 7.5; }, "request.seed"},
      {[](Json& r) { r["request"]["date"] = "not-a-date"; }, "the date is not a real date"},
      {[](Json& r) { r["request"]["date"] = "2021-02-30"; }, "the date is not a real date"},
      {[](Json& r) { r["created"] = "yesterday"; }, "the created time is not an RFC 3339"},
      {[](Json& r) { r["updated"] = "2021-07-23T25:00:00Z"; }, "the updated time"},
      {[](Json& r) { r["timing"]["date"] = "2021-13-01"; }, "the 应期 date"},
      {[](Json& r) { r["primary"]["code"] = "111111"; }, "do not agree with the lines"},
      {[](Json& r) { r["moving"] = Json::array({7}); }, "not a line 1 to 6"},
      {[](Json& r) { r["chart_text"] = "x"; }, "the chart text is not the chart"},
      {[](Json& r) { r["use_god"] = "7"; }, "the 用神 is a line 1 to 6"},
      {[](Json& r) { r["notes"] = "\x1b[2J"; }, "the note holds a control character"},
      {[](Json& r) { r["tags"] = Json::array({"a\xe2\x80\xae"}); }, "a tag holds a control"},
      {[](Json& r) { r["request"]["matter"] = "a\nb"; }, "the matter holds a line break"},
      {[](Json& r) { r = Json::object(); }, "the key \"id\" is missing"},
      {[](Json& r) { r["id"] = "1BEE19D0-D9CF-431F-ADB7-4409135CC5F6"; }, "the ID is not a"},
      {[](Json& r) { r["id"] = "1bee19d0d9cf-431f-adb7-4409135cc5f6-"; }, "the ID is not a"},
      {[](Json& r) { r["request"].erase("lines"); }, "the key \"request.lines\" is missing"},
      {[](Json& r) { r["outcome"] = 3; }, "the key \"outcome.state\" is missing"},
  };
  for (const Case& c : cases) {
    // A new copy each time, so one case's damage does not carry over into the next.
    Json bad = good;
    c.change(bad);
    const CliResult r = import(line + bad.dump() + "\n");
    EXPECT_EQ(r.exit_code, 2) << c.message;
    EXPECT_NE(r.err.find(" line 2: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("nothing imported"), std::string::npos) << r.err;
    // Messages of nlohmann's exceptions contain "json.exception". The input's name, in.jsonl, does
    // not match this search.
    EXPECT_EQ(r.err.find("json."), std::string::npos) << r.err;  // no library's message
  }
  Json twin = good;
  twin["notes"] = "changed";
  const CliResult twice = import(line + "\n" + twin.dump() + "\n");
  EXPECT_EQ(twice.exit_code, 2);
  EXPECT_NE(twice.err.find("line 3: its ID was given on line 1 with other content"),
            std::string::npos)
      << twice.err;
  // The existence test comes first, since opening a Journal on a missing path creates it.
  EXPECT_FALSE(std::filesystem::exists(other) && journal::Journal(other).Count() != 0);
  Json widest = good;
  widest["request"]["seed"] = 4294967295u;  // the draw's seed takes every 32-bit value
  widest["id"] = "00000000-0000-4000-8000-000000000000";
  const CliResult taken = import(widest.dump() + "\n");
  EXPECT_EQ(taken.exit_code, 0) << taken.err;
  EXPECT_EQ(Json::parse(RunCli({"journal", "--journal", other, "export"}).out)["request"]["seed"],
            4294967295u);
  std::filesystem::remove(other);
  // The same ID with the same content is no conflict, unlike the twin above: the second copy
  // counts as known already.
  const CliResult same = import(line + line);
  EXPECT_EQ(same.exit_code, 0) << same.err;
  EXPECT_EQ(same.out, "imported: 1 of 2 (1 known already)\n");
}

// Commands that read create nothing: a path given that holds nothing is a mistake; the default
// path before the first save is an empty journal.
TEST_F(JournalSafetyTest, CommandsThatReadNeverCreateAJournal) {
  const std::string typo = dir_ + "/typo.sqlite3";
  for (const std::string command : {"list", "show", "export", "stats", "check", "verify"}) {
    std::vector<std::string> args = {"journal", "--journal", typo, command};
    // These two take an ID. The whole error output is compared below, so the missing journal must
    // be the one thing they report.
    if (command == "show" || command == "verify") {
      args.emplace_back("12345678");
    }
    const CliResult r = RunCli(args);
    EXPECT_EQ(r.exit_code, 1) << command;
    EXPECT_EQ(r.err, "orvane-cli: journal: no journal at " + typo + "\n") << command;
  }
  // The home folder is not made here, so even an empty data folder created by a command shows up
  // in the last check.
  const std::string home = dir_ + "/home";
  for (const std::string command : {"list", "export", "stats", "check"}) {
    const CliResult r = RunAtHome(home, {"journal", command});
    EXPECT_EQ(r.exit_code, 0) << command << r.err;
    EXPECT_NE(r.err.find("no entries yet"), std::string::npos) << r.err;
  }
  // The remark about no entries goes to the error output, which leaves valid JSON on the standard
  // output.
  EXPECT_EQ(RunAtHome(home, {"journal", "list", "--json"}).out, "[]\n");
  EXPECT_FALSE(std::filesystem::exists(typo));
  EXPECT_FALSE(std::filesystem::exists(home));
}

// Gives the permission bits without the file type: 0100600 & 07777 is 0600. lstat describes a link
// itself, not its target, and a missing file gives 0, which fails the comparisons with 0600 and
// 0700.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The journal and its side files, backups and the data folder are private from their start.
TEST_F(JournalSafetyTest, FilesAreMadePrivate) {
  // Under this mask a file created with the usual 0666 comes out as 0644, so 0600 has to come from
  // the program and not from the user's settings.
  const mode_t old_mask = umask(022);
  const std::string home = dir_ + "/home";
  const CliResult saved = RunAtHome(home, {"journal", "add", "--lines", "411111", "--date",
                                           "2021-07-23", "--hour", "10", "--minute", "30"});
  ASSERT_EQ(saved.exit_code, 0) << saved.err;
  EXPECT_EQ(ModeOf(home + "/.local/share/orvane"), 0700u);
  EXPECT_EQ(ModeOf(home + "/.local/share/orvane/journal.sqlite3"), 0600u);
  {
    journal::Journal j(path_);
    journal::Entry e = EntryAbout("A");
    j.Add(e);
    // Checked while `j` is open, because the side files go away when the last connection closes.
    EXPECT_EQ(ModeOf(path_), 0600u);
    EXPECT_EQ(ModeOf(path_ + "-wal"), 0600u);
    EXPECT_EQ(ModeOf(path_ + "-shm"), 0600u);
    j.Backup(dir_ + "/copy.sqlite3");
    EXPECT_EQ(ModeOf(dir_ + "/copy.sqlite3"), 0600u);
  }
  umask(old_mask);
  // Opened after `j` is closed, so the copy has to be complete in itself.
  EXPECT_EQ(journal::Journal(dir_ + "/copy.sqlite3").Count(), 1);
}

// A backup is renamed into place whole: never over a file (or through a link) without --force,
// and nothing left beside it when it fails.
TEST_F(JournalSafetyTest, BackupReplacesOnlyWhenToldAndNeverFollowsALink) {
  ASSERT_EQ(AddFromCli("A").exit_code, 0);
  const std::string empty = dir_ + "/empty";
  // A file of zero bytes still counts as existing and may not be replaced unasked.
  std::ofstream(empty).flush();
  const std::string link = dir_ + "/link";
  const std::string aim = dir_ + "/aim";
  // The link points at nothing. A check that follows links, as std::filesystem::exists does, would
  // find no file there, and a plain write would then create `aim`.
  ASSERT_EQ(symlink(aim.c_str(), link.c_str()), 0);
  for (const std::string& target : {empty, link}) {
    const CliResult refused = Journal({"backup", target});
    EXPECT_EQ(refused.exit_code, 1) << target;
    EXPECT_NE(refused.err.find("exists already (give --force to replace it)"), std::string::npos)
        << refused.err;
  }
  EXPECT_EQ(ReadBytes(empty), "");
  EXPECT_FALSE(std::filesystem::exists(aim));
  const CliResult forced = Journal({"backup", "--force", link});
  EXPECT_EQ(forced.exit_code, 0) << forced.err;
  EXPECT_FALSE(std::filesystem::exists(aim));  // the link was replaced, not followed
  EXPECT_FALSE(std::filesystem::is_symlink(link));
  EXPECT_EQ(journal::Journal(link).Count(), 1);
  // Even --force does not let the journal be replaced by its own backup.
  const CliResult itself = Journal({"backup", "--force", path_});
  EXPECT_EQ(itself.exit_code, 1);
  EXPECT_NE(itself.err.find("is the journal itself"), std::string::npos) << itself.err;
  EXPECT_EQ(CountNow(), 1);
  const CliResult nowhere = Journal({"backup", dir_ + "/no/such/folder/copy"});
  EXPECT_EQ(nowhere.exit_code, 1);
  std::vector<std::string> names;
  // The whole folder is compared, so a temporary file left by a failed backup would show as an
  // extra name. The names are sorted because the iterator gives them in no fixed order.
  for (const auto& item : std::filesystem::directory_iterator(dir_)) {
    names.push_back(item.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"empty", "journal.sqlite3", "link"}));
}

// Reading a journal whose file cannot be written leaves nothing beside it that would refuse
// the writes once it can be written again. Run as a user for whom the file's mode counts.
TEST_F(JournalSafetyTest, AReadOnlyOpenLeavesNothingThatBlocksWriting) {
  ASSERT_EQ(AddFromCli("A").exit_code, 0);
  // Giving up root cannot be undone, so it happens in a child, which reports through its exit
  // code: 77 for a skip, 3 to 6 for the step that failed.
  const pid_t child = fork();
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    // Root is not held back by file modes, so it must become another user. The order counts: chown
    // needs root, and after setuid the group could no longer be changed. Any other user skips all
    // this and goes on as itself.
    if (geteuid() == 0 && (chown(dir_.c_str(), kNobody, kNobody) != 0 ||
                           chown(path_.c_str(), kNobody, kNobody) != 0 || setgid(kNobody) != 0 ||
                           setuid(kNobody) != 0)) {
      _exit(77);
    }
    if (chmod(path_.c_str(), 0400) != 0) {
      _exit(3);
    }
    {
      journal::Journal j(path_);
      if (!j.read_only() || j.Count() != 1) {
        _exit(4);
      }
    }
    // SQLite gives its side files the mode of the database, so one made during the read would stay
    // 0400 after the chmod below.
    if (std::filesystem::exists(path_ + "-shm") || std::filesystem::exists(path_ + "-wal")) {
      _exit(5);
    }
    chmod(path_.c_str(), 0600);
    journal::Journal j(path_);
    journal::Entry b = EntryAbout("B");
    j.Add(b);  // throws "the journal is read-only" when a -shm of mode 0400 was left
    _exit(j.Count() == 2 ? 0 : 6);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) {
    GTEST_SKIP() << "cannot become another user here";
  }
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Past `ulimit -f` the write fails and says why, in place of a signal that ends the run mute.
TEST_F(JournalSafetyTest, AFileSizeLimitIsReportedNotASignal) {
  ASSERT_EQ(AddFromCli("A").exit_code, 0);
  rlimit old_limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  rlimit small = old_limit;
  // The limit is the file's present size, so growth beyond it fails. Only the soft limit is
  // lowered; the hard one stays, which lets the old value be set again.
  small.rlim_cur = static_cast<rlim_t>(std::filesystem::file_size(path_));
  std::vector<std::string> args = {"add",
                                   "--lines",
                                   "411111",
                                   "--date",
                                   "2021-07-23",
                                   "--hour",
                                   "10",
                                   "--minute",
                                   "30",
                                   "--note",
                                   std::string(100000, 'n')};
  // Writing past this limit raises SIGXFSZ, which by default ends the process. With the signal
  // ignored the write fails with EFBIG instead, and that can be reported.
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const CliResult r = Journal(args);
  // Restored before the checks, as the limit would also bind what the test program itself writes
  // to files.
  setrlimit(RLIMIT_FSIZE, &old_limit);
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_NE(r.err.find("the file has reached the largest size allowed to this program"),
            std::string::npos)
      << r.err;
  // The failed add leaves no partial entry, and the journal still opens with the first one in it.
  EXPECT_EQ(CountNow(), 1);
}

}  // namespace
}  // namespace orvane::testing
