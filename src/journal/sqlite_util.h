// Thin RAII over the SQLite C API for the journal's own sources.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "journal/journal.h"

namespace orvane::journal::detail {

// Every connection's page cache: 16 MiB. Lists and exports read in order and gain nothing
// from more, and any reader of a journal of a million entries stays within 64 MiB.
inline constexpr const char* kCacheSize = "PRAGMA cache_size = -16384";

// Throws Error for the connection's last error: kStorage naming `path` and what failed.
[[noreturn]] void Fail(sqlite3* db, const std::string& path, std::string_view what);

// The message for a result code: a full disk, a read-only file, a lock held too long.
std::string Explain(int code, sqlite3* db);

class Statement {
 public:
  Statement(sqlite3* db, const std::string& path, std::string_view sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(int index, std::string_view text);
  Statement& Bind(int index, int64_t value);
  Statement& BindNull(int index);
  // Binds NULL for an empty text.
  Statement& BindOrNull(int index, std::string_view text);
  // Without a copy: the text must stay alive and unchanged until the statement is reset.
  Statement& BindView(int index, std::string_view text);
  Statement& BindViewOrNull(int index, std::string_view text);

  bool Step();  // true: a row is ready; false: done. Throws on error.
  void Run();   // steps to the end, then resets
  void Reset();

  std::string Text(int column) const;
  int64_t Int(int column) const;
  bool IsNull(int column) const;

 private:
  sqlite3* db_;
  const std::string& path_;
  sqlite3_stmt* stmt_ = nullptr;
};

// `text` with a space before and after every CJK character (ideographs, kana, hangul, CJK
// punctuation), so that a word tokenizer sees each as a word.
std::string SpacedCjk(std::string_view text);

// Makes SpacedCjk callable in SQL on `db` as orvane_cjk(text).
void RegisterFunctions(sqlite3* db);

// Makes each missing folder of `folder` (an absolute or relative path) with mode 0700.
void MakePrivateFolders(const std::string& folder);
// Creates `path` empty with mode 0600 when nothing is there (a link is not followed).
void CreatePrivateFile(const std::string& path);

// The file beside a journal that says an import is writing it: the importing process's ID.
std::string ImportMarkPath(const std::string& journal_path);

// Marks an import for its life, so that a change kept waiting can name what holds the journal.
// Never fails: without the mark a wait's message names "another program".
class ImportMark {
 public:
  explicit ImportMark(const std::string& journal_path);
  ~ImportMark();
  ImportMark(const ImportMark&) = delete;
  ImportMark& operator=(const ImportMark&) = delete;

 private:
  std::string path_;
};

// Runs `sql` (several statements allowed) without results.
void Exec(sqlite3* db, const std::string& path, const char* sql);

// BEGIN IMMEDIATE ... COMMIT, rolled back when destroyed uncommitted.
class Transaction {
 public:
  Transaction(sqlite3* db, const std::string& path);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit();

 private:
  sqlite3* db_;
  const std::string& path_;
  bool done_ = false;
};

}  // namespace orvane::journal::detail
