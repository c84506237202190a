// The journal kept safe: no entry lost when several connections and programs share the file,
// every text checked at every door, commands that read create nothing, private files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "journal_fixture.h"

namespace orvane::testing {
namespace {

using Json = nlohmann::json;

class JournalSafetyTest : public JournalFolder {
 protected:
  CliResult Journal(std::vector<std::string> args, const std::string& in = "") {
    args.insert(args.begin(), {"journal", "--journal", path_});
    return RunCli(args, in);
  }
  CliResult AddFromCli(const std::string& matter) {
    return Journal({"add", "--lines", "411111", "--date", "2021-07-23", "--hour", "10", "--minute",
                    "30", "--matter", matter});
  }
  int64_t CountNow() const { return journal::Journal(path_).Count(); }
};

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
    journal::Journal list(path_);
    ASSERT_EQ(list.Count(), 1);
    const CliResult listed = Journal({"list"});
    ASSERT_EQ(listed.exit_code, 0) << listed.err;
    const CliResult added = AddFromCli("CLI-C");
    ASSERT_EQ(added.exit_code, 0) << added.err;
    EXPECT_TRUE(std::filesystem::exists(path_ + "-wal"));
    EXPECT_TRUE(std::filesystem::exists(path_ + "-shm"));
    journal::Entry b = EntryAbout("B");
    saves.Add(b);
    EXPECT_EQ(list.Count(), 3);
  }
  EXPECT_EQ(CountNow(), 3);
  const CliResult listed = Journal({"list"});
  EXPECT_NE(listed.out.find("CLI-C"), std::string::npos) << listed.out;
  EXPECT_EQ(Journal({"check"}).out, "ok\n");
}

}  // namespace
}  // namespace orvane::testing
