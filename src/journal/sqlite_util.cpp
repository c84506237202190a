/*
 * Wraps the SQLite calls the journal's sources share and turns failures into messages a user can
 * act on. A failed prepare, step or statement goes to Fail, which reads the connection's last
 * error and has Explain word it; Explain may ask the file system about space and size limits, or
 * the import mark about who holds a lock. Statement and Transaction clean up in their destructors
 * and keep a reference to the path, so that string must outlive them. The SQL function orvane_cjk
 * must be registered on a connection before any SQL naming it runs.
 */
#include "journal/sqlite_util.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace orvane::journal {

// Takes the process ID from the import mark and names that process only if it still runs; a
// missing, unreadable or stale mark gives "another program".
std::string Writer(const std::string& path) {
  const int fd = open(detail::ImportMarkPath(path).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    return "another program";
  }
  char text[24] = {};
  const ssize_t got = read(fd, text, sizeof text - 1);
  close(fd);
  const long pid = got > 0 ? std::strtol(text, nullptr, 10) : 0;
  // Signal 0 delivers nothing and only tests that the process exists; EPERM means it does, under
  // another user. Zero and negative IDs are ruled out first because kill would take them as
  // process groups.
  if (pid <= 0 || (kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM)) {
    return "another program";
  }
  return "an import (orvane-cli journal import, process " + std::to_string(pid) + ")";
}

}  // namespace orvane::journal

namespace orvane::journal::detail {
namespace {

// Who holds the connection's journal locked, for a message.
std::string Holder(sqlite3* db) {
  // An in-memory database has an empty file name, so there is no mark to look for.
  const char* file = db != nullptr ? sqlite3_db_filename(db, "main") : nullptr;
  return file == nullptr || *file == '\0' ? "another program" : Writer(file);
}

}  // namespace

std::string ImportMarkPath(const std::string& journal_path) { return journal_path + "-import"; }

ImportMark::ImportMark(const std::string& journal_path) : path_(ImportMarkPath(journal_path)) {
  // O_TRUNC clears the ID left by an import that died before removing its mark.
  const int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    path_.clear();  // only a help for a message: an import goes on without it
    return;
  }
  const std::string pid = std::to_string(getpid()) + "\n";
  const bool written = write(fd, pid.data(), pid.size()) == static_cast<ssize_t>(pid.size());
  close(fd);
  // A partly written ID could name some other process ("12" for 1234), so such a mark is removed.
  if (!written) {
    unlink(path_.c_str());
    path_.clear();
  }
}

ImportMark::~ImportMark() {
  if (!path_.empty()) {
    unlink(path_.c_str());
  }
}

namespace {

// Why a write of the journal at `file` failed when SQLite's code does not say: a full disk
// comes as SQLITE_FULL or as an I/O error of a write, a sync or the -shm's growth, and a file
// past `ulimit -f` as an I/O error. Empty when neither.
std::string WriteFailure(sqlite3* db) {
  static constexpr const char* kTooLarge =
      "the file has reached the largest size allowed to this program (ulimit -f)";
  // The system's own error is the surest sign and is tried first; the free space and file sizes
  // below are estimates for when it tells nothing.
  const int system_error = db != nullptr ? sqlite3_system_errno(db) : 0;
  if (system_error == ENOSPC || system_error == EDQUOT) {
    return "the disk is full";
  }
  const char* file = db != nullptr ? sqlite3_db_filename(db, "main") : nullptr;
  constexpr uint64_t kRoomForAWrite = 1 << 20;  // a transaction's pages and its log's frames
  struct statvfs disk {};
  // Less than 1 MiB left counts as full: 200 free blocks of 4096 bytes make 819200, below 1048576.
  if (file != nullptr && *file != '\0' && statvfs(file, &disk) == 0 &&
      static_cast<uint64_t>(disk.f_bavail) * disk.f_frsize < kRoomForAWrite) {
    return "the disk is full";
  }
  struct rlimit limit {};
  if (system_error == EFBIG) {
    return kTooLarge;
  }
  if (file == nullptr || *file == '\0' || getrlimit(RLIMIT_FSIZE, &limit) != 0 ||
      limit.rlim_cur == RLIM_INFINITY) {
    return {};
  }
  // The limit holds for each file by itself, so the log is measured apart from the journal. Under
  // a limit of 10 MiB, either one counts as too large from 9 MiB on.
  for (const std::string& name : {std::string(file), std::string(file) + "-wal"}) {
    struct stat st {};
    if (stat(name.c_str(), &st) == 0 &&
        static_cast<uint64_t>(st.st_size) + kRoomForAWrite >= limit.rlim_cur) {
      return kTooLarge;
    }
  }
  return {};
}

}  // namespace

std::string Explain(int code, sqlite3* db) {
  // The low byte of an extended code is its primary code: SQLITE_IOERR_WRITE is 778, and 778 &
  // 0xFF is 10, SQLITE_IOERR.
  if ((code & 0xFF) == SQLITE_FULL || (code & 0xFF) == SQLITE_IOERR) {
    if (std::string why = WriteFailure(db); !why.empty()) {
      return why;
    }
  }
  switch (code & 0xFF) {
    case SQLITE_FULL:
      return "the disk is full";
    case SQLITE_READONLY:
      return "the journal is read-only (the file or its folder cannot be written)";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return Holder(db) +
             " has held the journal locked for longer than this command waits "
             "(orvane-cli journal --wait SECONDS waits longer)";
    case SQLITE_CORRUPT:
      return "the file is damaged";
    case SQLITE_NOTADB:
      return "the file is not a journal";
    case SQLITE_CANTOPEN:
      return "the file cannot be opened (check the folder exists and may be written)";
    case SQLITE_IOERR:
      return std::string("an I/O error: ") + (db != nullptr ? sqlite3_errmsg(db) : "");
    default:
      return db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  }
}

void Fail(sqlite3* db, const std::string& path, std::string_view what) {
  const int code = db != nullptr ? sqlite3_extended_errcode(db) : SQLITE_ERROR;
  throw Error(Error::Kind::kStorage,
              "journal " + path + ": " + std::string(what) + ": " + Explain(code, db));
}

Statement::Statement(sqlite3* db, const std::string& path, std::string_view sql)
    : db_(db), path_(path) {
  // When this fails SQLite leaves stmt_ null, so nothing leaks although the destructor does not
  // run after a throwing constructor.
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) !=
      SQLITE_OK) {
    Fail(db, path, "cannot prepare a query");
  }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::Bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT has SQLite copy the text at once, so a temporary may be passed here, unlike
  // in BindView.
  sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  return *this;
}

Statement& Statement::BindView(int index, std::string_view text) {
  sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
  return *this;
}

Statement& Statement::BindViewOrNull(int index, std::string_view text) {
  return text.empty() ? BindNull(index) : BindView(index, text);
}

Statement& Statement::Bind(int index, int64_t value) {
  sqlite3_bind_int64(stmt_, index, value);
  return *this;
}

Statement& Statement::BindNull(int index) {
  sqlite3_bind_null(stmt_, index);
  return *this;
}

Statement& Statement::BindOrNull(int index, std::string_view text) {
  return text.empty() ? BindNull(index) : Bind(index, text);
}

bool Statement::Step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) {
    return true;
  }
  if (rc == SQLITE_DONE) {
    return false;
  }
  sqlite3_reset(stmt_);
  Fail(db_, path_, "cannot complete the change or query");
}

void Statement::Run() {
  while (Step()) {
  }
  Reset();
}

void Statement::Reset() {
  sqlite3_reset(stmt_);
  // A reset alone keeps the bindings. Clearing them stops one run's values from slipping into the
  // next and drops the pointers BindView left.
  sqlite3_clear_bindings(stmt_);
}

std::string Statement::Text(int column) const {
  // The text is fetched before its byte count, since fetching may convert the value and change its
  // size. NULL reads as an empty string; IsNull tells the two apart.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  return text == nullptr
             ? std::string()
             : std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

int64_t Statement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }

bool Statement::IsNull(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

namespace {

bool IsCjk(uint32_t c) {
  return (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7AF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

void SpacedCjkFunction(sqlite3_context* context, int, sqlite3_value** values) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
  if (text == nullptr) {
    sqlite3_result_null(context);
    return;
  }
  const std::string spaced =
      SpacedCjk(std::string_view(text, static_cast<std::size_t>(sqlite3_value_bytes(values[0]))));
  // The result is copied because `spaced` ends with this call.
  sqlite3_result_text(context, spaced.data(), static_cast<int>(spaced.size()), SQLITE_TRANSIENT);
}

}  // namespace

std::string SpacedCjk(std::string_view text) {
  std::string out;
  // Doubling is enough: a CJK character of three bytes grows to five, one of four to six.
  out.reserve(text.size() * 2);
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // Keeps the lead byte's payload bits; each later byte adds six. For 求 (E6 B1 82) the length is
    // 3 and the mask 0x0F, so c goes 0x6, 0x1B1, 0x6C42, which IsCjk accepts.
    uint32_t c = length == 1 ? lead : lead & (0x3Fu >> (length - 1));
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k) {
      c = c << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
    }
    const std::string_view character = text.substr(i, length);
    if (IsCjk(c)) {
      // Neighbours end up with two spaces between them, which a word tokenizer takes as one gap.
      out += ' ';
      out += character;
      out += ' ';
    } else {
      out += character;
    }
    i += length;
  }
  return out;
}

void RegisterFunctions(sqlite3* db) {
  // The second migration calls this function to refill entries_chars, so registration has to come
  // before migrating.
  sqlite3_create_function_v2(db, "orvane_cjk", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                             SpacedCjkFunction, nullptr, nullptr, nullptr);
}

void Exec(sqlite3* db, const std::string& path, const char* sql) {
  // Execution stops at the first statement that fails; those before it stay in effect unless the
  // caller holds a Transaction.
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
    Fail(db, path, "cannot run a statement");
  }
}

Transaction::Transaction(sqlite3* db, const std::string& path) : db_(db), path_(path) {
  // IMMEDIATE takes the write lock now, so a wait for another writer happens here and not halfway
  // through a change. If it fails, the constructor throws and there is nothing to roll back.
  Exec(db, path, "BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
  if (!done_) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

void Transaction::Commit() {
  Exec(db_, path_, "COMMIT");
  // Set only after COMMIT succeeds: a failed one throws, and the destructor then rolls back.
  done_ = true;
}

}  // namespace orvane::journal::detail
