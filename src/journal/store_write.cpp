// Every change to the journal, each in one transaction.
#include <algorithm>
#include <chrono>
#include <ctime>

#include "chart/casting_ways.h"
#include "journal/journal.h"
#include "journal/sqlite_util.h"
#include "journal/store_common.h"
#include "text/user_text.h"

namespace orvane::journal {

namespace detail {

std::string UtcNow() {
  const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

// Throws Error(kInput) when `text` breaks the user-text rule, naming `field`.
void CheckText(std::string_view field, std::string_view text, TextShape shape) {
  if (const std::optional<TextFault> fault = CheckUserText(field, text, shape)) {
    throw Error(Error::Kind::kInput, fault->message);
  }
}

bool IsOutcome(std::string_view outcome) {
  return std::find(std::begin(kOutcomes), std::end(kOutcomes), outcome) != std::end(kOutcomes);
}

}  // namespace detail

namespace {

using detail::IsOutcome;
using detail::kInsertTag;
using detail::Statement;
using detail::Transaction;
using detail::UtcNow;

bool IsUuid(std::string_view id) {
  if (id.size() != 36) {
    return false;
  }
  for (std::size_t i = 0; i < id.size(); ++i) {
    const char c = id[i];
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
      return false;
    }
  }
  return true;
}

constexpr std::string_view kInsert = R"sql(
INSERT INTO entries (id, created, updated, version, lines, casting, seed, date, hour, minute,
  birth_year, gender, matter, lunar_date, zone, place, solar_time, primary_code, primary_name,
  changed_code, changed_name, moving_mask, month_branch, day_branch, notes, use_god,
  timing_text, timing_date, outcome, outcome_date, outcome_notes, deleted_at, way, header_basis,
  year_month_moment, extra_header, local_moment, longitude)
VALUES (?1, ?2, ?3, ?4, ?5, CASE WHEN ?36 IS NULL THEN ?6 ELSE 'given' END, ?7, ?8, ?9, ?10,
  ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?20, ?21, ?22, ?23, ?24, ?25, ?26, ?27, ?28, ?29, ?30, ?31,
  ?32, ?33, ?34, ?36, ?37, ?38, ?39, ?40, ?41)
)sql";

// The request's JSON is made at export from the entry's columns: nothing kept twice.
constexpr std::string_view kInsertChart =
    "INSERT INTO charts (seq, chart_text, chart_json) VALUES (?1, ?2, coalesce(?3, ''))";

// Whether `way` parses as a way of casting named `casting`.
bool WayOfCasting(std::string_view way, std::string_view casting) {
  const CastingParse parse = ParseCastingWay(way);
  return parse.way && CastingWayName(parse.way->way) == casting;
}

void CheckEntry(const Entry& e) {
  const auto bad = [&](const std::string& what) {
    throw Error(Error::Kind::kInput, "entry " + e.id + ": " + what);
  };
  if (!IsUuid(e.id)) {
    bad("the ID is not a lower-case UUID");
  }
  if (!IsOutcome(e.outcome)) {
    bad("unknown outcome '" + e.outcome + "'");
  }
  const Request& r = e.request;
  if (r.lines.size() != 6 || r.lines.find_first_not_of("1234") != std::string::npos) {
    bad("lines must be six digits 1 to 4");
  }
  if (r.casting != "given" && r.casting != "random" && r.casting != "coins" &&
      r.casting != "faces" && r.casting != "time" && r.casting != "numbers") {
    bad("unknown casting '" + r.casting + "'");
  }
  if (r.way.empty() ? IsCastingWayText(r.casting) : !WayOfCasting(r.way, r.casting)) {
    bad("the way of casting '" + r.way + "' does not match the casting '" + r.casting + "'");
  }
  if (r.header_basis != "gregorian" && r.header_basis != "pillars") {
    bad("unknown header basis '" + r.header_basis + "'");
  }
  if (e.primary_code.size() != 6 || e.moving_mask < 0 || e.moving_mask > 63) {
    bad("the hexagram keys are missing");
  }
  CheckTexts(e);
  CheckUseGod(e.use_god);
}

constexpr std::string_view kValidJson = "SELECT json_valid(?1)";

// The chart's JSON is kept as given and exported as JSON: it must be an object, or empty.
void CheckChartJson(Statement& valid, const Entry& e) {
  if (e.chart_json.empty()) {
    return;
  }
  valid.BindView(1, e.chart_json);
  const bool object = e.chart_json.front() == '{' && valid.Step() && valid.Int(0) != 0;
  valid.Reset();
  if (!object) {
    throw Error(Error::Kind::kInput, "entry " + e.id + ": chart_json is not a JSON object");
  }
}

// Binds the entry's columns without copying them: `e` outlives the statement's run.
void BindEntry(Statement& s, const Entry& e) {
  const Request& r = e.request;
  s.BindView(1, e.id).BindView(2, e.created).BindView(3, e.updated).BindView(4, e.version);
  s.BindView(5, r.lines).BindView(6, r.casting);
  if (r.seed) {
    s.Bind(7, int64_t{*r.seed});
  }
  s.BindView(8, r.date).BindView(9, r.hour).BindView(10, r.minute).BindView(11, r.birth_year);
  s.BindView(12, r.gender).BindView(13, r.matter).BindView(14, r.lunar_date);
  s.BindViewOrNull(15, r.zone).BindViewOrNull(16, r.place).BindViewOrNull(17, r.solar_time);
  s.BindView(20, e.primary_code).BindView(21, e.primary_name);
  s.BindViewOrNull(22, e.changed_code).BindViewOrNull(23, e.changed_name);
  s.Bind(24, int64_t{e.moving_mask}).BindView(25, e.month_branch).BindView(26, e.day_branch);
  s.BindView(27, e.notes).BindViewOrNull(28, e.use_god).BindViewOrNull(29, e.timing_text);
  s.BindViewOrNull(30, e.timing_date).BindView(31, e.outcome);
  s.BindViewOrNull(32, e.outcome_date).BindView(33, e.outcome_notes);
  if (e.deleted) {
    s.BindView(34, e.updated);
  }
  s.BindViewOrNull(36, r.way).BindView(37, r.header_basis);
  s.BindViewOrNull(38, r.year_month_moment).BindViewOrNull(39, r.extra_header);
  s.BindViewOrNull(40, r.local_moment).BindViewOrNull(41, r.longitude);
}

constexpr std::string_view kInsertText =
    "INSERT INTO entries_text (rowid, matter, notes, outcome_notes) VALUES (?1, ?2, ?3, ?4)";
constexpr std::string_view kInsertChars =
    "INSERT INTO entries_chars (rowid, matter, notes, outcome_notes) "
    "VALUES (?1, orvane_cjk(?2), orvane_cjk(?3), orvane_cjk(?4))";

// The texts of the entries after seq ?1, indexed in one statement each.
constexpr std::string_view kIndexNewTexts =
    "INSERT INTO entries_text (rowid, matter, notes, outcome_notes) "
    "SELECT seq, matter, notes, outcome_notes FROM entries WHERE seq > ?1";
constexpr std::string_view kIndexNewChars =
    "INSERT INTO entries_chars (rowid, matter, notes, outcome_notes) "
    "SELECT seq, orvane_cjk(matter), orvane_cjk(notes), orvane_cjk(outcome_notes) "
    "FROM entries WHERE seq > ?1";

// An import skips the entries whose ID is known already, in the insert itself.
constexpr std::string_view kSkipKnown = " ON CONFLICT (id) DO NOTHING";

struct Inserts {
  Statement entry, chart, text, chars, tag;
  Inserts(sqlite3* db, const std::string& path, bool skip_known = false)
      : entry(db, path,
              skip_known ? std::string(kInsert) + std::string(kSkipKnown) : std::string(kInsert)),
        chart(db, path, kInsertChart),
        text(db, path, kInsertText),
        chars(db, path, kInsertChars),
        tag(db, path, kInsertTag) {}
};

// Inserts the entry's row and tags; returns its seq, or 0 when its ID was known already (only
// with Inserts that skip known IDs). The caller holds the transaction.
int64_t InsertRow(sqlite3* db, Inserts& s, const Entry& e) {
  BindEntry(s.entry, e);
  s.entry.Run();
  if (sqlite3_changes(db) == 0) {
    return 0;
  }
  const int64_t seq = sqlite3_last_insert_rowid(db);
  for (const std::string& t : e.tags) {
    s.tag.Bind(1, seq).BindView(2, t);
    s.tag.Run();
  }
  return seq;
}

void InsertChart(Inserts& s, int64_t seq, const Entry& e) {
  s.chart.Bind(1, seq).BindView(2, e.chart_text).BindViewOrNull(3, e.chart_json);
  s.chart.Run();
}

// Inserts `e` whole: its row, tags, chart and texts. False when its ID was known already.
bool Insert(sqlite3* db, Inserts& s, const Entry& e) {
  const int64_t seq = InsertRow(db, s, e);
  if (seq == 0) {
    return false;
  }
  InsertChart(s, seq, e);
  for (Statement* index : {&s.text, &s.chars}) {
    index->Bind(1, seq).BindView(2, e.request.matter).BindView(3, e.notes);
    index->BindView(4, e.outcome_notes);
    index->Run();
  }
  return true;
}

}  // namespace

std::string Journal::Add(Entry& entry) {
  std::vector<Entry> one{std::move(entry)};
  AddAll(one);
  entry = std::move(one.front());
  return entry.id;
}

std::vector<std::string> Journal::AddAll(std::vector<Entry>& entries) {
  for (Entry& entry : entries) {
    if (entry.id.empty()) {
      entry.id = NewUuid();
    }
    if (entry.created.empty()) {
      entry.created = entry.updated = UtcNow();
    }
    if (entry.version.empty()) {
      entry.version = std::string(ProgramVersion());
    }
    CheckEntry(entry);
  }
  MustWrite();
  Statement valid(db_, path_, kValidJson);
  for (const Entry& entry : entries) {
    CheckChartJson(valid, entry);
  }
  Transaction t(db_, path_);
  Inserts inserts(db_, path_);
  std::vector<std::string> ids;
  for (const Entry& entry : entries) {
    Insert(db_, inserts, entry);
    ids.push_back(entry.id);
  }
  t.Commit();
  return ids;
}

namespace {

// A large import drops the entries' secondary indexes and builds them again at its end, in
// the same transaction: sorting once is several times faster than growing each index row by
// row. The texts are indexed in one statement at the end as well.
constexpr std::size_t kBulkImport = 1000;

// Drops the entries' secondary indexes; returns the statements that make them again.
std::vector<std::string> DropEntryIndexes(sqlite3* db, const std::string& path) {
  Statement list(db, path,
                 "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND "
                 "tbl_name = 'entries' AND sql IS NOT NULL");
  std::vector<std::string> names, indexes;
  while (list.Step()) {
    names.push_back(list.Text(0));
    indexes.push_back(list.Text(1));
  }
  list.Reset();
  for (const std::string& name : names) {
    detail::Exec(db, path, ("DROP INDEX \"" + name + "\"").c_str());
  }
  return indexes;
}

// A streamed bulk import: the indexes come off, each entry's row, tags and chart go in as it
// is read, then the text indexes take the new rows in one statement each and the other
// indexes are made again, each in one sort. Nothing but the entry at hand is held.
class BulkImport {
 public:
  BulkImport(sqlite3* db, const std::string& path)
      : db_(db), path_(path), indexes_(DropEntryIndexes(db, path)), inserts_(db, path, true) {
    Statement last(db, path, "SELECT coalesce(max(seq), 0) FROM entries");
    last_seq_ = last.Step() ? last.Int(0) : 0;
  }
  bool Add(const Entry& e) {
    const int64_t seq = InsertRow(db_, inserts_, e);
    if (seq != 0) {
      InsertChart(inserts_, seq, e);
    }
    return seq != 0;
  }
  void Finish() {
    for (const std::string_view sql : {kIndexNewTexts, kIndexNewChars}) {
      Statement index(db_, path_, sql);
      index.Bind(1, last_seq_);
      index.Run();
    }
    for (const std::string& sql : indexes_) {
      detail::Exec(db_, path_, sql.c_str());
    }
  }

 private:
  sqlite3* db_;
  const std::string& path_;
  std::vector<std::string> indexes_;
  Inserts inserts_;
  int64_t last_seq_ = 0;
};

// An import's settings, for its life:
// - the table's CHECK constraints hold what CheckEntry has checked already; SQLite tests each
//   `IN (...)` of them through a temporary table it builds again for every row inserted, which
//   made them most of an import's time, so they are skipped while the rows go in;
// - its memory is bounded whatever the file's size: its page cache (8 MiB, which bounds each
//   sort's memory too) a large transaction spills into the write-ahead log, and its sorts (the
//   indexes made again) spill into temporary files, not memory.
class ImportSettings {
 public:
  ImportSettings(sqlite3* db, const std::string& path) : db_(db) {
    detail::Exec(db, path,
                 "PRAGMA ignore_check_constraints = ON; PRAGMA cache_size = -8192; "
                 "PRAGMA temp_store = FILE");
  }
  ~ImportSettings() {
    sqlite3_exec(db_, "PRAGMA ignore_check_constraints = OFF; PRAGMA temp_store = MEMORY", nullptr,
                 nullptr, nullptr);
    sqlite3_exec(db_, detail::kCacheSize, nullptr, nullptr, nullptr);
  }
  ImportSettings(const ImportSettings&) = delete;
  ImportSettings& operator=(const ImportSettings&) = delete;

 private:
  sqlite3* db_;
};

}  // namespace

int64_t Journal::Import(const std::vector<Entry>& entries) {
  std::size_t next = 0;
  return ImportEach([&](Entry& e) {
           if (next == entries.size()) {
             return false;
           }
           e = entries[next++];
           return true;
         })
      .added;
}

Journal::ImportCount Journal::ImportEach(const std::function<bool(Entry&)>& next) {
  MustWrite();
  const detail::ImportMark mark(path_);
  const ImportSettings settings(db_, path_);
  Transaction t(db_, path_);
  // The first entries are held, so that a small import keeps the indexes it goes into; from
  // kBulkImport on, each entry is written as it comes.
  std::vector<Entry> first;
  ImportCount count;
  Entry e;
  Statement valid(db_, path_, kValidJson);
  const auto check = [&valid](const Entry& entry) {
    CheckEntry(entry);
    CheckChartJson(valid, entry);
  };
  while (first.size() < kBulkImport && next(e)) {
    check(e);
    first.push_back(std::move(e));
    e = Entry();
  }
  count.read = static_cast<int64_t>(first.size());
  if (first.size() < kBulkImport) {
    Inserts inserts(db_, path_, true);
    for (const Entry& held : first) {
      count.added += Insert(db_, inserts, held) ? 1 : 0;
    }
  } else {
    BulkImport bulk(db_, path_);
    for (const Entry& held : first) {
      count.added += bulk.Add(held) ? 1 : 0;
    }
    first = {};
    for (; next(e); e = Entry()) {
      check(e);
      ++count.read;
      count.added += bulk.Add(e) ? 1 : 0;
    }
    bulk.Finish();
  }
  t.Commit();
  return count;
}

}  // namespace orvane::journal
