// The journal under kill -9 at random moments, a full disk and a read-only filesystem.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>

#include "journal/journal.h"
#include "journal_fixture.h"

namespace orvane::testing {
namespace {

using journal::Entry;
using journal::Journal;

std::vector<Entry> MakeBatch(int n) {
  const Entry model = journal::MakeEntry(MakeRequest("311142", "2021-07-23", "批量"), "{}");
  std::vector<Entry> batch(static_cast<std::size_t>(n), model);
  for (Entry& e : batch) {
    e.id = journal::NewUuid();
    e.created = e.updated = "2021-07-23T00:00:00Z";
    e.version = "1.0.0";
  }
  return batch;
}

// Checks what a killed writer left: a sound file, every entry it reported committed, and no
// entry without its chart. Returns the live entries.
int64_t CheckAfterKill(const std::string& path, const std::set<std::string>& committed) {
  Journal j(path);
  EXPECT_EQ(j.Check(), "ok");
  std::set<std::string> present;
  j.ForEach([&](const Entry& e) {
    present.insert(e.id);
    EXPECT_FALSE(e.chart_text.empty());
    return true;
  });
  for (const std::string& id : committed) {
    EXPECT_EQ(present.count(id), 1U) << "lost committed entry " << id;
  }
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT (SELECT count(*) FROM entries) - (SELECT count(*) FROM charts), "
                     "(SELECT count(*) FROM entries_text)",
                     -1, &s, nullptr);
  EXPECT_EQ(sqlite3_step(s), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int64(s, 0), 0) << "an entry without its chart";
  sqlite3_finalize(s);
  sqlite3_close(db);
  return j.Count();
}

// Starts `work` in a child that reports each committed ID on a pipe, kills it with SIGKILL
// after `delay` (or, with `after_first_report`, once it has reported one ID, however long
// that takes), and returns the IDs it reported.
template <typename Work>
std::set<std::string> RunAndKill(Work work, std::chrono::microseconds delay,
                                 bool after_first_report = false) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    work(fds[1]);
    _exit(0);
  }
  close(fds[1]);
  std::set<std::string> ids;
  std::string buffer(37, '\0');
  if (after_first_report) {
    if (read(fds[0], buffer.data(), 37) == 37) {
      ids.insert(buffer.substr(0, 36));
    }
  } else {
    usleep(static_cast<useconds_t>(delay.count()));
  }
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  while (read(fds[0], buffer.data(), 37) == 37) {
    ids.insert(buffer.substr(0, 36));
  }
  close(fds[0]);
  return ids;
}

void Report(int fd, const std::string& id) {
  const std::string line = id + "\n";
  (void)!write(fd, line.data(), line.size());
}

class KillTest : public JournalFolder {};

TEST_F(KillTest, AddNoteAndVerifyKilledAtRandomMomentsLoseNothingCommitted) {
  std::mt19937 random(20);
  std::set<std::string> committed;
  int64_t before = 0;
  // On a loaded machine the first rounds can all end before anything commits; later rounds
  // then wait longer, so that the kills also land between committed changes.
  for (int round = 0; round < 25 || committed.empty(); ++round) {
    ASSERT_LT(round, 40) << "nothing was committed in any round";
    const int delay =
        round < 25 ? std::uniform_int_distribution<int>(0, 40000)(random) : 200000 * (round - 24);
    const auto ids = RunAndKill(
        [&](int fd) {
          Journal j(path_);
          for (int i = 0;; ++i) {
            Entry e = journal::MakeEntry(MakeRequest("311142", "2021-07-23", "求财"), "{}");
            e.tags = {"t1", "t2"};
            const std::string id = j.Add(e);
            j.SetNotes(id, "note " + std::to_string(i));
            j.Verify(id, "yes", "2021-08-01", "应验");
            Report(fd, id);
          }
        },
        std::chrono::microseconds(delay));
    committed.insert(ids.begin(), ids.end());
    const int64_t count = CheckAfterKill(path_, committed);
    EXPECT_GE(count, before + static_cast<int64_t>(ids.size()));
    // At most one more: committed, but killed before it was reported.
    EXPECT_LE(count, before + static_cast<int64_t>(ids.size()) + 1);
    before = count;
  }
}

TEST_F(KillTest, A100000EntryImportKilledIsAllOrNothing) {
#if defined(__SANITIZE_ADDRESS__)
  // Under ASan the import outlasts every kill window; the release suite runs this test.
  GTEST_SKIP() << "the import is too slow under AddressSanitizer to be killed after it commits";
#endif
  const std::vector<Entry> batch = MakeBatch(100000);
  std::mt19937 random(7);
  int64_t expected = 0;
  for (int round = 0; round < 4; ++round) {
    std::vector<Entry> fresh = batch;
    for (Entry& e : fresh) {
      e.id = journal::NewUuid();
    }
    // Killed at a random moment, then once the import has said it committed.
    const bool last = round == 3;
    const int delay = std::uniform_int_distribution<int>(0, 1500000)(random);
    const auto reported = RunAndKill(
        [&](int fd) {
          Journal j(path_);
          j.Import(fresh);
          Report(fd, fresh[0].id);
          pause();
        },
        std::chrono::microseconds(delay), last);
    const int64_t count = CheckAfterKill(path_, reported);
    EXPECT_TRUE(count == expected || count == expected + 100000) << count;
    if (last) {
      EXPECT_EQ(reported.size(), 1U) << "the import never said it committed";
      EXPECT_EQ(count, expected + 100000) << "an import that said it committed is not whole";
    }
    expected = count;
  }
}

// Runs `scenario` in a child with a mount namespace of its own, on a small tmpfs at `dir`;
// skipped where mounting is not allowed.
template <typename Scenario>
void OnSmallFilesystem(const std::string& dir, const char* options, Scenario scenario) {
  const pid_t child = fork();
  if (child == 0) {
    if (unshare(CLONE_NEWNS) != 0 ||
        mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", dir.c_str(), "tmpfs", 0, options) != 0) {
      _exit(77);
    }
    scenario();
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) {
    GTEST_SKIP() << "cannot mount a tmpfs here";
  }
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

class DiskTest : public JournalFolder {};

TEST_F(DiskTest, AFullDiskGivesAClearErrorAndKeepsWhatWasSaved) {
  OnSmallFilesystem(dir_, "size=400k", [&] {
    int64_t saved = 0;
    std::string message;
    try {
      Journal j(path_);
      for (int i = 0; i < 100000; ++i) {
        Entry e = journal::MakeEntry(MakeRequest("311142", "2021-07-23", "满"), "");
        e.notes = std::string(2000, 'n');
        j.Add(e);
        ++saved;
      }
    } catch (const journal::Error& e) {
      message = e.what();
    }
    EXPECT_NE(message.find("the disk is full"), std::string::npos) << message;
    EXPECT_NE(message.find(path_), std::string::npos) << message;
    EXPECT_GT(saved, 0);
    Journal j(path_);
    EXPECT_EQ(j.Check(), "ok");
    EXPECT_EQ(j.Count(), saved);
    // A large import that cannot fit leaves the journal as it was.
    EXPECT_THROW(j.Import(MakeBatch(2000)), journal::Error);
    EXPECT_EQ(j.Count(), saved);
  });
}

// A backup that does not fit says the disk is full and leaves nothing beside its target.
TEST_F(DiskTest, ABackupThatDoesNotFitLeavesNothing) {
  OnSmallFilesystem(dir_, "size=4m", [&] {
    {
      Journal j(path_);
      std::vector<Entry> batch = MakeBatch(300);
      j.Import(batch);
    }
    // The room left is less than the copy needs.
    const std::uintmax_t left = std::filesystem::space(dir_).available;
    const std::uintmax_t size = std::filesystem::file_size(path_);
    ASSERT_GT(left, size / 2);
    std::ofstream(dir_ + "/filler", std::ios::binary) << std::string(left - size / 2, 'f');
    std::string message;
    try {
      Journal(path_).Backup(dir_ + "/copy.sqlite3");
    } catch (const journal::Error& e) {
      message = e.what();
    }
    EXPECT_NE(message.find("the disk is full"), std::string::npos) << message;
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(dir_)) {
      names.push_back(item.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"filler", "journal.sqlite3"}));
    std::filesystem::remove(dir_ + "/filler");
    EXPECT_EQ(Journal(path_).Count(), 300);
  });
}

TEST_F(DiskTest, AReadOnlyFilesystemRefusesChangesAndKeepsEntries) {
  OnSmallFilesystem(dir_, "size=4m", [&] {
    std::string id;
    {
      Journal j(path_);
      Entry e = journal::MakeEntry(MakeRequest("311142", "2021-07-23", "只读"), "");
      id = j.Add(e);
    }
    const std::string before = ReadBytes(path_);
    ASSERT_EQ(mount("tmpfs", dir_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    try {
      Journal j(path_);
      EXPECT_TRUE(j.read_only());
      EXPECT_EQ(j.Count(), 1);  // reading still works
      j.SetNotes(id, "lost?");
      ADD_FAILURE() << "a change reached a read-only filesystem";
    } catch (const journal::Error& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(path_), std::string::npos) << message;
      EXPECT_NE(message.find("read-only"), std::string::npos) << message;
    }
    EXPECT_EQ(ReadBytes(path_), before);
  });
}

}  // namespace
}  // namespace orvane::testing
