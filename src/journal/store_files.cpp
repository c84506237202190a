// The journal's files on disk: private from their start, and copied whole or not at all.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "journal/journal.h"
#include "journal/sqlite_util.h"

namespace orvane::journal {
namespace detail {

void MakePrivateFolders(const std::string& folder) {
  // Each missing folder of the path, from the top, made 0700; one that exists is left as it is.
  std::size_t at = 0;
  while (at != std::string::npos && !folder.empty()) {
    at = folder.find('/', at + 1);
    const std::string part = folder.substr(0, at);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      return;  // opening the journal then says why it cannot
    }
  }
}

void CreatePrivateFile(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0) {
    close(fd);  // a new, empty file: no connection of this process can have it open
  }
}

}  // namespace detail

namespace {

[[noreturn]] void BackupFails(const std::string& target, const std::string& why) {
  throw Error(Error::Kind::kStorage, "backup " + target + ": " + why + "; nothing was written");
}

// Removes the temporary copy and anything SQLite made beside it.
void RemoveCopy(const std::string& temp) {
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
    unlink((temp + suffix).c_str());
  }
}

// Copies `from` into the empty file `temp` through the backup API; returns "" or why not.
std::string CopyInto(sqlite3* from, const std::string& temp) {
  sqlite3* to = nullptr;
  int rc = sqlite3_open_v2(temp.c_str(), &to, SQLITE_OPEN_READWRITE, nullptr);
  if (rc == SQLITE_OK) {
    // The copy is written once and renamed into place: it needs no rollback journal of its own.
    rc = sqlite3_exec(to, "PRAGMA journal_mode = OFF", nullptr, nullptr, nullptr);
  }
  if (rc == SQLITE_OK) {
    sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
    rc = b == nullptr ? sqlite3_errcode(to) : SQLITE_OK;
    if (b != nullptr) {
      while ((rc = sqlite3_backup_step(b, 256)) == SQLITE_OK || rc == SQLITE_BUSY ||
             rc == SQLITE_LOCKED) {
        sqlite3_sleep(rc == SQLITE_OK ? 0 : 20);
      }
      sqlite3_backup_finish(b);
      rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
  }
  const std::string why = rc == SQLITE_OK ? "" : detail::Explain(sqlite3_extended_errcode(to), to);
  if (sqlite3_close(to) != SQLITE_OK && why.empty()) {
    return "cannot finish the copy";
  }
  return rc != SQLITE_OK && why.empty() ? detail::Explain(rc, nullptr) : why;
}

// Flushes the file at `path` to the disk; false with errno when it cannot.
bool Flush(const std::string& path, int flags) {
  const int fd = open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  const bool ok = fsync(fd) == 0 || errno == EINVAL;  // a folder may not take fsync
  const int saved = errno;
  close(fd);
  errno = saved;
  return ok;
}

}  // namespace

void Journal::Backup(const std::string& target, bool replace) const {
  struct stat st {};
  if (lstat(target.c_str(), &st) == 0) {
    if (!replace) {
      BackupFails(target, "exists already (give --force to replace it)");
    }
    if (S_ISDIR(st.st_mode)) {
      BackupFails(target, "is a folder");
    }
    // Renaming over the journal or its side files would pull them from under every connection.
    for (const char* suffix : {"", "-wal", "-shm"}) {
      struct stat own {};
      if (stat((path_ + suffix).c_str(), &own) == 0 && stat(target.c_str(), &st) == 0 &&
          own.st_dev == st.st_dev && own.st_ino == st.st_ino) {
        BackupFails(target, "is the journal itself");
      }
    }
  } else if (errno != ENOENT) {
    BackupFails(target, std::string("cannot be examined: ") + std::strerror(errno));
  }
  // A temporary file beside the target, 0600 from its start, renamed over the target when whole:
  // a link at the target is replaced, never followed, and a failure leaves nothing.
  std::string temp = target + ".tmp-XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) {
    BackupFails(target, std::string("cannot create a file beside it: ") + std::strerror(errno));
  }
  close(fd);
  std::string why = CopyInto(db_, temp);
  if (why.empty() && !Flush(temp, O_RDONLY)) {
    why = errno == ENOSPC || errno == EDQUOT ? "the disk is full" : std::strerror(errno);
  }
  if (why.empty() && rename(temp.c_str(), target.c_str()) != 0) {
    why = std::string("cannot put the copy in place: ") + std::strerror(errno);
  }
  if (!why.empty()) {
    RemoveCopy(temp);
    BackupFails(target, why);
  }
  const std::size_t slash = target.rfind('/');
  Flush(slash == std::string::npos ? "." : target.substr(0, slash + 1), O_RDONLY | O_DIRECTORY);
}

}  // namespace orvane::journal
