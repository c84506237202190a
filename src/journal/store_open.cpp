// Opening a journal: recognising the file before anything may write to it, the pragmas, the
// migrations; and the whole-file operations (check, backup).
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>

#include "journal/journal.h"
#include "journal/schema.h"
#include "journal/sqlite_util.h"

namespace orvane::journal {
namespace {

using detail::Exec;
using detail::Statement;

constexpr std::size_t kHeaderSize = 100;
// A Journal is used by one thread at a time (journal.h), so its connection needs no mutexes.
constexpr int kThreading = SQLITE_OPEN_NOMUTEX;
constexpr std::string_view kMagic{"SQLite format 3\0", 16};

int32_t BigEndian32(const unsigned char* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 24 |
                              static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
                              static_cast<uint32_t>(p[3]));
}

[[noreturn]] void Refuse(const std::string& path, const std::string& why) {
  throw Error(Error::Kind::kStorage,
              "journal " + path + ": " + why + "; the file is left as it is");
}

// Reads the file's header without opening it as a database, so that nothing (not even a
// -wal or -shm file) is written beside a file that is not ours. Returns false for a file
// that does not exist or is empty, which may be made a journal.
bool CheckHeader(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) {
      return false;
    }
    Refuse(path, std::string("cannot be examined: ") + std::strerror(errno));
  }
  if (!S_ISREG(st.st_mode)) {
    Refuse(path, "is not a regular file");
  }
  if (st.st_size == 0) {
    return false;
  }
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    Refuse(path, std::string("cannot be read: ") + std::strerror(errno));
  }
  std::array<unsigned char, kHeaderSize> header{};
  const std::size_t got = std::fread(header.data(), 1, header.size(), f);
  std::fclose(f);
  if (got < header.size() || std::memcmp(header.data(), kMagic.data(), kMagic.size()) != 0) {
    Refuse(path, "is not an Orvane journal (not a SQLite database, or damaged)");
  }
  if (BigEndian32(&header[68]) != detail::kApplicationId) {
    Refuse(path, "is a SQLite database of another program, not an Orvane journal");
  }
  const int32_t version = BigEndian32(&header[60]);
  if (version > detail::kSchemaVersion) {
    Refuse(path, "was written by a newer Orvane (journal format " + std::to_string(version) +
                     "; this program knows up to " + std::to_string(detail::kSchemaVersion) + ")");
  }
  return true;
}

// "file:PATH?mode=ro", with the path's URI characters escaped; immutable when the folder
// cannot hold WAL mode's shared-memory file (nothing can write there anyway).
std::string ReadOnlyUri(const std::string& path, bool folder_writable) {
  std::string uri = "file:";
  for (const char c : path) {
    if (c == '?' || c == '#' || c == '%') {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
      uri += escaped;
    } else {
      uri += c;
    }
  }
  return uri + (folder_writable ? "?mode=ro" : "?mode=ro&immutable=1");
}

int64_t PragmaInt(sqlite3* db, const std::string& path, const char* sql) {
  Statement s(db, path, sql);
  return s.Step() ? s.Int(0) : 0;
}

// Brings the file to kSchemaVersion. A new file gets its ID and schema in the rollback
// journal mode first, so the header on disk carries the ID before WAL mode begins.
void Migrate(sqlite3* db, const std::string& path) {
  if (PragmaInt(db, path, "PRAGMA user_version") == detail::kSchemaVersion) {
    return;
  }
  detail::Transaction t(db, path);
  const int64_t version = PragmaInt(db, path, "PRAGMA user_version");  // another may have won
  if (version > detail::kSchemaVersion) {
    Refuse(path, "was written by a newer Orvane (journal format " + std::to_string(version) + ")");
  }
  if (version == 0 && PragmaInt(db, path, "SELECT count(*) FROM sqlite_master") != 0) {
    Refuse(path, "is a SQLite database of another program, not an Orvane journal");
  }
  const std::string id = "PRAGMA application_id = " + std::to_string(detail::kApplicationId);
  Exec(db, path, id.c_str());
  for (auto v = static_cast<std::size_t>(version); v < detail::kMigrations.size(); ++v) {
    Exec(db, path, detail::kMigrations[v]);
  }
  const std::string set = "PRAGMA user_version = " + std::to_string(detail::kSchemaVersion);
  Exec(db, path, set.c_str());
  t.Commit();
}

int64_t SteadyMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// SQLite's busy handler: the first call of a wait says so; then it sleeps in short steps until
// the wait's time is spent.
int OnBusy(void* data, int count) {
  auto& busy = *static_cast<detail::BusyWait*>(data);
  const int64_t now = SteadyMilliseconds();
  if (count == 0) {
    busy.started = now;
    if (busy.waiting) {
      busy.waiting();
    }
  }
  if (now - busy.started >= busy.milliseconds) {
    return 0;
  }
  sqlite3_sleep(static_cast<int>(std::min<int64_t>(count < 10 ? 5 : 50, busy.milliseconds)));
  return 1;
}

}  // namespace

std::string_view ProgramVersion() noexcept { return ORVANE_VERSION; }

std::string DefaultPath() {
  if (const char* named = std::getenv("ORVANE_JOURNAL"); named != nullptr && *named != '\0') {
    return named;
  }
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data == '/') {
    return std::string(data) + "/orvane/journal.sqlite3";
  }
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/.local/share/orvane/journal.sqlite3";
}

std::string NewUuid() {
  // The kernel's generator, 16 bytes in one call: std::random_device draws 4 bytes a call by
  // RDSEED here, which on a busy machine took most of an import's time.
  std::array<unsigned char, 16> b{};
  std::size_t got = 0;
  while (got < b.size()) {
    const ssize_t n = getrandom(b.data() + got, b.size() - got, 0);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
    } else if (errno != EINTR) {
      thread_local std::random_device device;  // a kernel without getrandom(2)
      for (unsigned char& byte : b) {
        byte = static_cast<unsigned char>(device());
      }
      break;
    }
  }
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  std::string out;
  constexpr char kHex[] = "0123456789abcdef";
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) {
      out += '-';
    }
    out += kHex[b[i] >> 4];
    out += kHex[b[i] & 0x0F];
  }
  return out;
}

Journal::Journal(const std::string& path) : path_(path) {
  if (path.empty()) {
    throw Error(Error::Kind::kInput, "the journal's path is empty");
  }
  // SQLite's allocation statistics, which nothing here reads, take a global mutex on every
  // allocation; they can only be turned off before SQLite starts (else this call is refused
  // and changes nothing).
  static std::once_flag statistics_off;
  std::call_once(statistics_off, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
  const bool exists = CheckHeader(path);
  if (!exists && path == DefaultPath()) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  }
  // A file that cannot be written (or whose folder cannot, where WAL mode keeps its index) is
  // opened read-only, so that reading still works and every change is refused clearly.
  const std::string folder = std::filesystem::path(path).parent_path().string();
  const bool folder_writable = access(folder.empty() ? "." : folder.c_str(), W_OK) == 0;
  read_only_ = exists && (access(path.c_str(), W_OK) != 0 || !folder_writable);
  const int rc =
      read_only_
          ? sqlite3_open_v2(ReadOnlyUri(path, folder_writable).c_str(), &db_,
                            SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | kThreading, nullptr)
          : sqlite3_open_v2(path.c_str(), &db_,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | kThreading, nullptr);
  if (rc != SQLITE_OK) {
    const std::string why = detail::Explain(rc, db_);
    sqlite3_close(db_);
    db_ = nullptr;
    throw Error(Error::Kind::kStorage, "journal " + path + ": cannot open: " + why);
  }
  try {
    sqlite3_extended_result_codes(db_, 1);
    detail::RegisterFunctions(db_);
    sqlite3_busy_handler(db_, OnBusy, &busy_);
    Exec(db_, path_, detail::kCacheSize);
    Exec(db_, path_, "PRAGMA foreign_keys = ON; PRAGMA temp_store = MEMORY");
    if (read_only_ && PragmaInt(db_, path_, "PRAGMA user_version") != detail::kSchemaVersion) {
      Refuse(path_, "is read-only and needs its format brought up to date first");
    }
    if (!read_only_) {
      if (!exists) {
        // An entry's chart (about 1 KB) fits three to a 4 KiB page, leaving a fifth of it
        // empty, and a large import wrote twice the pages. A file keeps the size it was made
        // with, so older journals stay as they are.
        Exec(db_, path_, "PRAGMA page_size = 8192");
      }
      Migrate(db_, path_);
      Exec(db_, path_, "PRAGMA journal_mode = WAL");
    }
  } catch (...) {
    sqlite3_close(db_);
    db_ = nullptr;
    throw;
  }
}

Journal::~Journal() { sqlite3_close(db_); }

void Journal::SetBusyWait(int64_t milliseconds, std::function<void()> waiting) {
  busy_.milliseconds = std::max<int64_t>(milliseconds, 0);
  busy_.waiting = std::move(waiting);
}

void Journal::MustWrite() const {
  if (read_only_) {
    throw Error(Error::Kind::kStorage,
                "journal " + path_ +
                    ": the journal is read-only (the file or its folder cannot be written); "
                    "nothing was changed");
  }
}

std::string Journal::Check() const {
  Statement s(db_, path_, "PRAGMA integrity_check");
  std::string out;
  while (s.Step()) {
    out += out.empty() ? "" : "\n";
    out += s.Text(0);
  }
  return out;
}

void Journal::Backup(const std::string& target) const {
  if (CheckHeader(target)) {
    Refuse(target, "exists already");
  }
  sqlite3* to = nullptr;
  if (sqlite3_open_v2(target.c_str(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    const std::string why = detail::Explain(sqlite3_errcode(to), to);
    sqlite3_close(to);
    throw Error(Error::Kind::kStorage, "backup " + target + ": cannot open: " + why);
  }
  sqlite3_backup* b = sqlite3_backup_init(to, "main", db_, "main");
  int rc = b == nullptr ? sqlite3_errcode(to) : SQLITE_OK;
  if (b != nullptr) {
    while ((rc = sqlite3_backup_step(b, 256)) == SQLITE_OK || rc == SQLITE_BUSY ||
           rc == SQLITE_LOCKED) {
      sqlite3_sleep(rc == SQLITE_OK ? 0 : 20);
    }
    sqlite3_backup_finish(b);
  }
  if (rc != SQLITE_DONE) {
    const std::string why = detail::Explain(rc, to);
    sqlite3_close(to);
    std::remove(target.c_str());
    throw Error(Error::Kind::kStorage, "backup " + target + ": " + why);
  }
  sqlite3_close(to);
}

}  // namespace orvane::journal
