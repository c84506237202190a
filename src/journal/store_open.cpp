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
#include <vector>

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

// The first bytes of the file at `path`, read through SQLite's own file layer (its default
// VFS), never by a descriptor of our own: on Linux, closing any descriptor of a file drops every
// POSIX lock the process holds on it, so a plain open and close while another connection of
// this process has the journal open would let a second process believe it is the last user
// and remove the write-ahead log. The VFS shares one lock table per file across its
// connections and defers the close while locks are held. Nothing is created or written, and
// no database is opened (which could write a -wal or -shm beside a file that is not ours).
// False when the file could not be opened; errno says why.
bool ReadFront(const std::string& path, unsigned char* out, int size, int& got) {
  sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
  if (vfs == nullptr) {
    errno = EIO;
    return false;
  }
  std::vector<char> space(static_cast<std::size_t>(vfs->szOsFile));
  auto* file = reinterpret_cast<sqlite3_file*>(space.data());
  int flags = 0;
  errno = 0;
  if (vfs->xOpen(vfs, path.c_str(), file, SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB, &flags) !=
      SQLITE_OK) {
    if (file->pMethods != nullptr) {
      file->pMethods->xClose(file);
    }
    errno = errno == 0 ? EACCES : errno;
    return false;
  }
  sqlite3_int64 file_size = 0;
  file->pMethods->xFileSize(file, &file_size);
  got = static_cast<int>(std::min<sqlite3_int64>(file_size, size));
  const int rc = got > 0 ? file->pMethods->xRead(file, out, got, 0) : SQLITE_OK;
  file->pMethods->xClose(file);
  if (rc != SQLITE_OK) {
    errno = EIO;
    return false;
  }
  return true;
}

// Recognises the file by its header before anything may write to it. Returns false for a
// file that does not exist or is empty, which may be made a journal.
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
  std::array<unsigned char, kHeaderSize> header{};
  int got = 0;
  if (!ReadFront(path, header.data(), static_cast<int>(header.size()), got)) {
    Refuse(path, std::string("cannot be read: ") + std::strerror(errno));
  }
  if (got < static_cast<int>(header.size()) ||
      std::memcmp(header.data(), kMagic.data(), kMagic.size()) != 0) {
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

// "file:PATH?mode=ro", with the path's URI characters escaped. Immutable when neither a
// write-ahead log nor its index lies beside the file: no connection has it open and all that
// was committed is in the file itself; a read in WAL mode would otherwise create a -shm
// which, made with the read-only file's mode, would later refuse every writer. Immutable too
// when the folder cannot hold the -shm anyway.
std::string ReadOnlyUri(const std::string& path, bool folder_writable) {
  struct stat side {};
  const bool no_log =
      stat((path + "-wal").c_str(), &side) != 0 && stat((path + "-shm").c_str(), &side) != 0;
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
  return uri + (folder_writable && !no_log ? "?mode=ro" : "?mode=ro&immutable=1");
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
  if (!exists && path != ":memory:") {
    if (path == DefaultPath()) {
      detail::MakePrivateFolders(std::filesystem::path(path).parent_path().string());
    }
    // SQLite gives the -wal and -shm files the mode of the journal's own.
    detail::CreatePrivateFile(path);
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

}  // namespace orvane::journal
