// The journal window opened over 100,000 entries, until its first rows are drawn, beside a
// floor in the same run: the same file opened with bare SQLite, the first page of rows read
// out of it, and those rows drawn in a plain table view of the same size.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QTableView>
#include <QVBoxLayout>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "journal/journal.h"
#include "ui/journal_model.h"
#include "ui/journal_window.h"

namespace {

using orvane::journal::Entry;

constexpr int kEntries = 100000;
constexpr QSize kWindowSize(720, 760);

// 100,000 entries over 64 charts of varied lines and dates, each with a matter of its own and
// a time of its own, so that the list's order is the index's, as in a journal kept for years.
std::vector<Entry> MakeEntries() {
  std::vector<Entry> models;
  for (int i = 0; i < 64; ++i) {
    orvane::journal::Request r;
    int code = static_cast<int>(static_cast<unsigned>(i) * 2654435761U % 4096U);
    for (int k = 0; k < 6; ++k) {
      r.lines += static_cast<char>('1' + code % 4);
      code /= 4;
    }
    r.date = r.lunar_date = std::to_string(1990 + i % 30) + "-0" + std::to_string(1 + i % 9) + "-" +
                            std::to_string(10 + i % 18);
    r.hour = std::to_string(i % 24);
    r.minute = "30";
    models.push_back(orvane::journal::MakeEntry(r, "{}"));
  }
  std::vector<Entry> all;
  all.reserve(kEntries);
  for (int i = 0; i < kEntries; ++i) {
    Entry e = models[static_cast<std::size_t>(i) % models.size()];
    e.id = orvane::journal::NewUuid();
    e.request.matter = "问事 " + std::to_string(i);
    e.notes = i % 7 == 0 ? "记下的话" : "";
    char created[32];
    std::snprintf(created, sizeof created, "2020-%02d-%02dT%02d:%02d:%02dZ", 1 + i / 10000,
                  1 + i / 400 % 25, i / 60 % 24, i % 60, i % 59);
    e.created = e.updated = created;
    all.push_back(std::move(e));
  }
  return all;
}

void Remove(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm"}) {
    std::filesystem::remove(path + suffix);
  }
}

// The journal of 100,000 entries, made once for the run and removed at its end.
struct JournalFile {
  JournalFile() : path("/tmp/orvane-bench-" + std::to_string(getpid()) + "-window.sqlite3") {
    Remove(path);
    orvane::journal::Journal(path).Import(MakeEntries());
  }
  ~JournalFile() { Remove(path); }
  JournalFile(const JournalFile&) = delete;
  JournalFile& operator=(const JournalFile&) = delete;
  std::string path;
};

const std::string& FullJournal() {
  static const JournalFile file;
  return file.path;
}

// Shows `w` and draws it whole, as its first paint on screen does.
void ShowAndDraw(QWidget& w) {
  w.show();
  QApplication::processEvents();
  QImage image(w.size(), QImage::Format_RGB32);
  w.render(&image);
  benchmark::DoNotOptimize(image.constBits());
}

void BM_JournalWindowOpen(benchmark::State& state) {
  const std::string& path = FullJournal();
  int rows = 0;
  for (auto _ : state) {
    orvane::ui::JournalWindow window(path);
    window.resize(kWindowSize);
    ShowAndDraw(window);
    rows = window.model().rowCount();
    state.PauseTiming();
    window.close();
    state.ResumeTiming();
  }
  state.counters["rows_fetched"] = rows;
}
// The first opening in the process also loads the fonts and the style's caches.
BENCHMARK(BM_JournalWindowOpen)
    ->Name("BM_JournalWindowOpen/first")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JournalWindowOpen)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The rows the floor read, as a view needs them and no more.
class TextRows : public QAbstractTableModel {
 public:
  explicit TextRows(std::vector<std::array<QString, 4>> rows) : rows_(std::move(rows)) {}
  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 4; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole) {
      return {};
    }
    return rows_[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())];
  }

 private:
  std::vector<std::array<QString, 4>> rows_;
};

// The floor: the same file opened with bare SQLite, the first page of rows read newest first
// (only the four texts the list shows), and a plain table view over them drawn in a bare
// window of the same size: no schema check, no filters, no fields, no entry's other texts.
void BM_JournalWindowFloor(benchmark::State& state) {
  const std::string& path = FullJournal();
  for (auto _ : state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT date, matter, primary_name || '→' || coalesce(changed_name, ''), "
                       "outcome FROM entries WHERE deleted_at IS NULL "
                       "ORDER BY created DESC, seq DESC LIMIT ?",
                       -1, &s, nullptr);
    sqlite3_bind_int(s, 1, orvane::ui::JournalModel::kPage);
    std::vector<std::array<QString, 4>> rows;
    while (sqlite3_step(s) == SQLITE_ROW) {
      std::array<QString, 4>& row = rows.emplace_back();
      for (std::size_t c = 0; c < row.size(); ++c) {
        row[c] = QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(s, static_cast<int>(c))));
      }
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    TextRows model(std::move(rows));
    QWidget window;
    auto* table = new QTableView(&window);
    table->setModel(&model);
    table->verticalHeader()->hide();  // as the list hides it
    (new QVBoxLayout(&window))->addWidget(table);
    window.resize(kWindowSize);
    ShowAndDraw(window);
    state.PauseTiming();
    window.close();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_JournalWindowFloor)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  FullJournal();  // made before any timing
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
