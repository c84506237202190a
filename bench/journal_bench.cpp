// The journal with real entries, each as `orvane-cli chart --save` makes it (the chart's text
// and its JSON with the readings, some 8 KB): an import beside an honest floor in the same run
// (the same rows into a bare table with the same pragmas: no index, no text index, no checks),
// the first page of a text search and the whole list as `journal list` reads them.
//
// ORVANE_BENCH_ENTRIES sets how many entries (default 100,000); ORVANE_BENCH_KEEP names a file
// to keep the queried journal in; ORVANE_BENCH_JOURNAL names one to query instead of making it
// (bench/journal.sh uses both).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "cli/chart_options.h"
#include "cli/cli_common.h"
#include "cli/journal_save.h"
#include "journal/journal.h"

namespace {

using orvane::journal::Entry;
using orvane::journal::Journal;

int64_t EntryCount() {
  const char* n = std::getenv("ORVANE_BENCH_ENTRIES");
  return n != nullptr && std::atoll(n) > 0 ? std::atoll(n) : 100000;
}

// 2,000 charts as chart --save keeps them: drawn lines over many dates and hours; one matter
// in 50 asks about wealth (求财), the others differ by a number.
const std::vector<Entry>& Models() {
  static const std::vector<Entry> models = [] {
    std::vector<Entry> out;
    for (int i = 0; i < 2000; ++i) {
      orvane::cli::ChartArgs a;
      a.lines = "random";
      a.seed = std::to_string(i);
      char date[16];
      std::snprintf(date, sizeof date, "%04d-%02d-%02d", 1990 + i % 35, 1 + i % 12, 1 + i % 28);
      a.date = date;
      a.hour = std::to_string(i % 24);
      a.minute = std::to_string(i % 60);
      a.matter = i % 50 == 0 ? "今日求财如何" : "问事 " + std::to_string(i);
      orvane::cli::ResolvedChart resolved;
      orvane::Chart chart;
      if (orvane::cli::Resolve(a, orvane::cli::Now(), 0, orvane::cli::Naming::kOption, resolved) ||
          !orvane::MakeChartFromRequest(chart, resolved.request).made) {
        std::abort();
      }
      out.push_back(orvane::cli::EntryOfChart(resolved, chart));
    }
    return out;
  }();
  return models;
}

// Entry `i`: a model's cast, kept at a moment of its own with an ID and notes of its own.
void MakeEntry(int64_t i, Entry& e) {
  e = Models()[static_cast<std::size_t>(i) % Models().size()];
  e.id = orvane::journal::NewUuid();
  char created[32];
  std::snprintf(created, sizeof created, "20%02lld-%02lld-%02lldT%02lld:%02lld:00Z",
                static_cast<long long>(i / 400000 % 30), static_cast<long long>(1 + i / 32000 % 12),
                static_cast<long long>(1 + i / 1000 % 28), static_cast<long long>(i / 60 % 24),
                static_cast<long long>(i % 60));
  e.created = e.updated = created;
  e.notes = i % 7 == 0 ? "记下的话 " + std::to_string(i) : "";
}

// The entries one at a time, as an import reads a file.
std::function<bool(Entry&)> Stream(int64_t count) {
  return [count, i = int64_t{0}](Entry& e) mutable {
    if (i == count) {
      return false;
    }
    MakeEntry(i++, e);
    return true;
  };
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
  Models();
  const int64_t n = EntryCount();
  const std::string path = TempPath("import");
  for (auto _ : state) {
    state.PauseTiming();
    Remove(path);
    state.ResumeTiming();
    Journal j(path);
    benchmark::DoNotOptimize(j.ImportEach(Stream(n)));
  }
  Remove(path);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_JournalImport)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// The floor: the same rows (every column the journal keeps, the chart's text and JSON) into
// one bare table, in one transaction, with the journal's pragmas for a new file and an import.
constexpr const char* kBareColumns =
    "id, created, updated, version, lines, casting, seed, date, hour, minute, birth_year, "
    "gender, matter, lunar_date, zone, place, solar_time, primary_code, primary_name, "
    "changed_code, changed_name, moving_mask, month_branch, day_branch, notes, outcome, "
    "outcome_notes, header_basis, year_month_moment, extra_header, chart_text, chart_json";

void CreateBare(sqlite3* db) {
  const std::string sql =
      "PRAGMA page_size = 8192; PRAGMA journal_mode = WAL; PRAGMA cache_size = -16384; "
      "PRAGMA temp_store = FILE; CREATE TABLE bare (" +
      std::string(kBareColumns) + ")";
  sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

void InsertBare(sqlite3* db, const std::function<bool(Entry&)>& next) {
  sqlite3_stmt* s = nullptr;
  std::string sql = "INSERT INTO bare VALUES (?";
  for (int i = 1; i < 32; ++i) {
    sql += ", ?";
  }
  sql += ")";
  sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
  sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  for (Entry made; next(made);) {
    const Entry& e = made;
    const orvane::journal::Request& r = e.request;
    int i = 0;
    const auto text = [&](const std::string& t) {
      sqlite3_bind_text(s, ++i, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
    };
    for (const std::string* t : {&e.id, &e.created, &e.updated, &e.version, &r.lines, &r.casting}) {
      text(*t);
    }
    sqlite3_bind_int64(s, ++i, r.seed ? int64_t{*r.seed} : -1);
    for (const std::string* t : {&r.date, &r.hour, &r.minute, &r.birth_year, &r.gender, &r.matter,
                                 &r.lunar_date, &r.zone, &r.place, &r.solar_time, &e.primary_code,
                                 &e.primary_name, &e.changed_code, &e.changed_name}) {
      text(*t);
    }
    sqlite3_bind_int(s, ++i, e.moving_mask);
    for (const std::string* t :
         {&e.month_branch, &e.day_branch, &e.notes, &e.outcome, &e.outcome_notes, &r.header_basis,
          &r.year_month_moment, &r.extra_header, &e.chart_text, &e.chart_json}) {
      text(*t);
    }
    sqlite3_step(s);
    sqlite3_reset(s);
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_finalize(s);
}

void BM_FloorRawInsert(benchmark::State& state) {
  Models();
  const int64_t n = EntryCount();
  const std::string path = TempPath("floor");
  for (auto _ : state) {
    state.PauseTiming();
    Remove(path);
    state.ResumeTiming();
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    CreateBare(db);
    InsertBare(db, Stream(n));
    sqlite3_close(db);
  }
  Remove(path);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FloorRawInsert)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// A file the benchmarks made, removed when the program ends unless it was asked to be kept.
class MadeFile {
 public:
  MadeFile(std::string path, bool keep) : path_(std::move(path)), keep_(keep) {}
  MadeFile(const MadeFile&) = delete;
  MadeFile& operator=(const MadeFile&) = delete;
  ~MadeFile() {
    if (!keep_) {
      Remove(path_);
    }
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  bool keep_;
};

// One journal of the entries, and beside it in the same file the bare table of the same rows,
// kept for the queries; or the journal ORVANE_BENCH_JOURNAL names, as it is (without the bare
// table: only the journal's own benchmarks then mean anything).
const std::string& FullJournal() {
  static const MadeFile file = [] {
    if (const char* given = std::getenv("ORVANE_BENCH_JOURNAL"); given != nullptr && *given) {
      return MadeFile(given, true);
    }
    const char* keep = std::getenv("ORVANE_BENCH_KEEP");
    std::string p = keep != nullptr && *keep != '\0' ? keep : TempPath("full");
    Remove(p);
    Journal(p).ImportEach(Stream(EntryCount()));
    sqlite3* db = nullptr;
    sqlite3_open(p.c_str(), &db);
    CreateBare(db);
    InsertBare(db, Stream(EntryCount()));
    sqlite3_close(db);
    return MadeFile(p, keep != nullptr && *keep != '\0');
  }();
  return file.path();
}

// The first page of a search, read as `journal list --text WORDS --limit 50` reads it.
void BM_JournalSearchFirstPage(benchmark::State& state, const char* words) {
  Journal j(FullJournal());
  orvane::journal::Filter f;
  f.text = words;
  f.limit = 50;
  std::size_t found = 0;
  for (auto _ : state) {
    found = 0;
    j.ForEachListed(f, Journal::Columns::kSummary, [&](const Entry& e) {
      benchmark::DoNotOptimize(e.id.data());
      ++found;
      return true;
    });
  }
  state.counters["found"] = static_cast<double>(found);
}
BENCHMARK_CAPTURE(BM_JournalSearchFirstPage, two_characters, "求财")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_JournalSearchFirstPage, indexed_word, "求财如何")
    ->Unit(benchmark::kMillisecond);

// The whole list, streamed as `journal list` prints it.
void BM_JournalListAll(benchmark::State& state) {
  Journal j(FullJournal());
  std::size_t listed = 0;
  for (auto _ : state) {
    listed = 0;
    j.ForEachListed({}, Journal::Columns::kSummary, [&](const Entry& e) {
      benchmark::DoNotOptimize(e.id.data());
      ++listed;
      return true;
    });
  }
  state.counters["listed"] = static_cast<double>(listed);
}
BENCHMARK(BM_JournalListAll)->Unit(benchmark::kMillisecond);

// The floor of both: the same columns of the bare table's matching rows, newest first, by a
// scan and a sort.
void BM_FloorScan(benchmark::State& state, const char* where) {
  sqlite3* db = nullptr;
  sqlite3_open(FullJournal().c_str(), &db);
  sqlite3_stmt* s = nullptr;
  const std::string sql =
      std::string("SELECT id, date, matter, primary_name, changed_name, outcome FROM bare ") +
      where;
  sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
  std::size_t found = 0;
  for (auto _ : state) {
    found = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
      std::string id(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
      benchmark::DoNotOptimize(id);
      ++found;
    }
    sqlite3_reset(s);
  }
  state.counters["found"] = static_cast<double>(found);
  sqlite3_finalize(s);
  sqlite3_close(db);
}
BENCHMARK_CAPTURE(BM_FloorScan, first_page_two_characters,
                  "WHERE matter LIKE '%求财%' ORDER BY created DESC LIMIT 50")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FloorScan, list_all, "ORDER BY created DESC")->Unit(benchmark::kMillisecond);

}  // namespace
