// The journal at 100,000 entries: one import, a text search and a filtered list, each beside
// an honest floor in the same run: the same rows into a bare SQLite table (no indexes, no text
// index, no checks), and the same questions asked of that table by a plain scan.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "journal/journal.h"

namespace {

using orvane::journal::Entry;
using orvane::journal::Journal;

constexpr int kEntries = 100000;

// 100,000 entries over 256 charts of varied lines and dates; one matter in 50 asks about
// wealth (求财), the others differ by a number.
const std::vector<Entry>& Entries() {
  static const std::vector<Entry> entries = [] {
    std::vector<Entry> models;
    for (int i = 0; i < 256; ++i) {
      orvane::journal::Request r;
      int code = static_cast<int>(static_cast<unsigned>(i) * 2654435761U % 4096U);
      for (int k = 0; k < 6; ++k) {
        r.lines += static_cast<char>('1' + code % 4);
        code /= 4;
      }
      const std::string day = std::to_string(10 + i % 18);
      r.date = r.lunar_date =
          std::to_string(1990 + i % 30) + "-0" + std::to_string(1 + i % 9) + "-" + day;
      r.hour = std::to_string(i % 24);
      r.minute = "30";
      models.push_back(orvane::journal::MakeEntry(r, "{}"));
    }
    std::vector<Entry> all;
    all.reserve(kEntries);
    for (int i = 0; i < kEntries; ++i) {
      Entry e = models[static_cast<std::size_t>(i) % models.size()];
      e.id = orvane::journal::NewUuid();
      e.request.matter =
          i % 50 == 0 ? "今日求财如何 " + std::to_string(i) : "问事 " + std::to_string(i);
      e.notes = i % 7 == 0 ? "记下的话" : "";
      e.created = e.updated = "2020-01-01T00:00:00Z";
      all.push_back(std::move(e));
    }
    return all;
  }();
  return entries;
}

std::string TempPath(const char* name) {
  return "/tmp/orvane-bench-" + std::to_string(getpid()) + "-" + name + ".sqlite3";
}

void Remove(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm"}) {
    std::filesystem::remove(path + suffix);
  }
}

void BM_JournalImport(benchmark::State& state) {
  const std::vector<Entry>& entries = Entries();
  const std::string path = TempPath("import");
  for (auto _ : state) {
    state.PauseTiming();
    Remove(path);
    state.ResumeTiming();
    Journal j(path);
    benchmark::DoNotOptimize(j.Import(entries));
  }
  Remove(path);
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_JournalImport)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The floor: the same rows' texts into a table with no index and no checks.
void CreateBare(sqlite3* db) {
  sqlite3_exec(db,
               "PRAGMA journal_mode = WAL; CREATE TABLE bare (id, created, lines, date, matter, "
               "notes, primary_code, moving_mask, chart_text, chart_json)",
               nullptr, nullptr, nullptr);
}

void InsertBare(sqlite3* db, const std::vector<Entry>& entries) {
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO bare VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", -1, &s, nullptr);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  for (const Entry& e : entries) {
    int i = 0;
    for (const std::string* t : {&e.id, &e.created, &e.request.lines, &e.request.date,
                                 &e.request.matter, &e.notes, &e.primary_code}) {
      sqlite3_bind_text(s, ++i, t->data(), static_cast<int>(t->size()), SQLITE_STATIC);
    }
    sqlite3_bind_int(s, ++i, e.moving_mask);
    sqlite3_bind_text(s, ++i, e.chart_text.data(), static_cast<int>(e.chart_text.size()),
                      SQLITE_STATIC);
    sqlite3_bind_text(s, ++i, e.chart_json.data(), static_cast<int>(e.chart_json.size()),
                      SQLITE_STATIC);
    sqlite3_step(s);
    sqlite3_reset(s);
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_finalize(s);
}

void BM_FloorRawInsert(benchmark::State& state) {
  const std::vector<Entry>& entries = Entries();
  const std::string path = TempPath("floor");
  for (auto _ : state) {
    state.PauseTiming();
    Remove(path);
    state.ResumeTiming();
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    CreateBare(db);
    InsertBare(db, entries);
    sqlite3_close(db);
  }
  Remove(path);
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_FloorRawInsert)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A file the benchmarks made, removed when the program ends: a journal of 100,000 entries is
// some 300 MB, and each run names its files after its own process.
class MadeFile {
 public:
  explicit MadeFile(std::string path) : path_(std::move(path)) {}
  MadeFile(const MadeFile&) = delete;
  MadeFile& operator=(const MadeFile&) = delete;
  ~MadeFile() { Remove(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// One journal and one bare table of the 100,000 entries, kept for the queries.
const std::string& FullJournal() {
  static const MadeFile file = [] {
    std::string p = TempPath("full");
    Remove(p);
    Journal(p).Import(Entries());
    sqlite3* db = nullptr;
    sqlite3_open(p.c_str(), &db);
    CreateBare(db);
    InsertBare(db, Entries());
    sqlite3_close(db);
    return MadeFile(p);
  }();
  return file.path();
}

void BM_JournalSearch(benchmark::State& state, const char* words) {
  Journal j(FullJournal());
  orvane::journal::Filter f;
  f.text = words;
  std::size_t found = 0;
  for (auto _ : state) {
    found = j.List(f).size();
  }
  state.counters["found"] = static_cast<double>(found);
}
BENCHMARK_CAPTURE(BM_JournalSearch, two_characters, "求财")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_JournalSearch, indexed_word, "求财如何")->Unit(benchmark::kMillisecond);

void BM_JournalFilteredList(benchmark::State& state) {
  Journal j(FullJournal());
  orvane::journal::Filter f;
  f.hexagram = Entries()[3].primary_code;
  f.from = "2000-01-01";
  std::size_t found = 0;
  for (auto _ : state) {
    found = j.List(f).size();
  }
  state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_JournalFilteredList)->Unit(benchmark::kMillisecond);

// The floor of both: the matching rows of the bare table by a scan, read out as texts.
void BM_FloorScan(benchmark::State& state, const char* where) {
  sqlite3* db = nullptr;
  sqlite3_open(FullJournal().c_str(), &db);
  sqlite3_stmt* s = nullptr;
  const std::string sql = std::string("SELECT * FROM bare WHERE ") + where;
  sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
  std::size_t found = 0;
  for (auto _ : state) {
    found = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
      std::string text(reinterpret_cast<const char*>(sqlite3_column_text(s, 8)));
      benchmark::DoNotOptimize(text);
      ++found;
    }
    sqlite3_reset(s);
  }
  state.counters["found"] = static_cast<double>(found);
  sqlite3_finalize(s);
  sqlite3_close(db);
}
BENCHMARK_CAPTURE(BM_FloorScan, like_two_characters, "matter LIKE '%求财%'")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FloorScan, filter, "primary_code = '110010' AND date >= '2000-01-01'")
    ->Unit(benchmark::kMillisecond);

}  // namespace
