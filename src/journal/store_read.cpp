// Reading the journal: one entry, filtered lists, the export and the statistics.

#include <algorithm>

#include "journal/journal.h"
#include "journal/sqlite_util.h"

namespace orvane::journal {
namespace {

using detail::Statement;

// The same byte as the char(31) that group_concat puts between tags in kColumns: change one and
// the other must follow, or a row's tags come back as one.
constexpr std::string_view kTagSeparator = "\x1f";

// The columns ReadEntry reads, in its order; `e` is entries, `c` charts.
constexpr std::string_view kColumns =
    "e.id, e.created, e.updated, e.version, e.lines, e.casting, e.seed, e.date, e.hour, "
    "e.minute, e.birth_year, e.gender, e.matter, e.lunar_date, coalesce(e.zone, ''), "
    "coalesce(e.place, ''), coalesce(e.solar_time, ''), c.chart_text, c.chart_json, "
    "e.primary_code, e.primary_name, coalesce(e.changed_code, ''), "
    "coalesce(e.changed_name, ''), e.moving_mask, e.month_branch, e.day_branch, e.notes, "
    "coalesce((SELECT group_concat(tag, char(31)) FROM tags WHERE entry = e.seq), ''), "
    "coalesce(e.use_god, ''), coalesce(e.timing_text, ''), coalesce(e.timing_date, ''), "
    "e.outcome, coalesce(e.outcome_date, ''), e.outcome_notes, e.deleted_at IS NOT NULL, "
    "coalesce(e.way, ''), e.header_basis, coalesce(e.year_month_moment, ''), "
    "coalesce(e.extra_header, ''), coalesce(e.local_moment, ''), coalesce(e.longitude, '')";

// Undoes the group_concat of kColumns. An entry without tags gives the empty text, for which the
// loop never runs and the list stays empty. With "a", the separator and "b", the first pass takes
// "a" and sets start to 2, the second finds no separator and takes "b".
std::vector<std::string> SplitTags(const std::string& joined) {
  std::vector<std::string> tags;
  for (std::size_t start = 0; start < joined.size();) {
    const std::size_t end = joined.find(kTagSeparator, start);
    // For the last tag `end` is npos, so the count is huge; substr cuts it at the end of the text.
    tags.push_back(joined.substr(start, end - start));
    start = end == std::string::npos ? joined.size() : end + 1;
  }
  return tags;
}

// Reads the row the statement stands on, so Step must have returned true before. Fields are
// matched to kColumns by position alone: a column added, dropped or moved there needs the same
// change here, or every later field takes its neighbour's value.
Entry ReadEntry(const Statement& s) {
  Entry e;
  int c = 0;
  for (std::string* field :
       {&e.id, &e.created, &e.updated, &e.version, &e.request.lines, &e.request.casting}) {
    *field = s.Text(c++);
  }
  // A null seed leaves the field unset, which keeps "no seed" apart from a seed of 0. The index
  // moves on outside the branch because the column is there either way.
  if (!s.IsNull(c)) {
    e.request.seed = static_cast<uint32_t>(s.Int(c));
  }
  ++c;
  Request& r = e.request;
  for (std::string* field :
       {&r.date, &r.hour, &r.minute, &r.birth_year, &r.gender, &r.matter, &r.lunar_date, &r.zone,
        &r.place, &r.solar_time, &e.chart_text, &e.chart_json, &e.primary_code, &e.primary_name,
        &e.changed_code, &e.changed_name}) {
    *field = s.Text(c++);
  }
  e.moving_mask = static_cast<int>(s.Int(c++));
  for (std::string* field : {&e.month_branch, &e.day_branch, &e.notes}) {
    *field = s.Text(c++);
  }
  e.tags = SplitTags(s.Text(c++));
  for (std::string* field : {&e.use_god, &e.timing_text, &e.timing_date, &e.outcome,
                             &e.outcome_date, &e.outcome_notes}) {
    *field = s.Text(c++);
  }
  e.deleted = s.Int(c++) != 0;
  for (std::string* field : {&r.way, &r.header_basis, &r.year_month_moment, &r.extra_header,
                             &r.local_moment, &r.longitude}) {
    *field = s.Text(c++);
  }
  // A way "x:1" gives the casting "x"; without a colon, find returns npos and the whole way is the
  // name. This has to come after both fields are read, as it overwrites the casting taken from the
  // row.
  if (!r.way.empty()) {
    // The row keeps 'given' for the lines a way gave; the way's name is the casting.
    r.casting = r.way.substr(0, r.way.find(':'));
  }
  return e;
}

// `where` is whatever follows the join, a WHERE clause or just an ORDER BY. The join is an inner
// one, so an entry without a row in charts would not be returned.
std::string Select(std::string_view where) {
  std::string sql = "SELECT ";
  sql += kColumns;
  sql += " FROM entries e JOIN charts c ON c.seq = e.seq ";
  sql += where;
  return sql;
}

// A text search's words: runs between ASCII and ideographic spaces.
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  // Runs one step past the last byte, so that the word still being gathered at the end is pushed
  // too. Runs of spaces yield no empty words.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const bool end = i == text.size();
    const bool ideographic = !end && text.substr(i).starts_with("　");
    if (end || text[i] == ' ' || text[i] == '\t' || ideographic) {
      if (!word.empty()) {
        words.push_back(word);
      }
      word.clear();
      // The ideographic space is three bytes in UTF-8: two are skipped here and the third by the
      // loop's own step.
      i += ideographic ? 2 : 0;
    } else {
      word += text[i];
    }
  }
  return words;
}

// Counts the bytes that do not continue a UTF-8 sequence (10xxxxxx), which is one for each
// character: 求财 is six bytes but counts 2.
std::size_t CharacterCount(std::string_view text) {
  std::size_t n = 0;
  for (const char c : text) {
    n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  }
  return n;
}

// The filter as a WHERE clause and the texts it binds, in order.
struct Where {
  std::string sql;
  std::vector<std::string> values;
  // The placeholders are bound by position, so `texts` must hold one value for each ? in
  // `condition`, in the same order.
  void Add(std::string_view condition, std::vector<std::string> texts = {}) {
    sql += sql.empty() ? "WHERE " : " AND ";
    sql += condition;
    for (std::string& t : texts) {
      values.push_back(std::move(t));
    }
  }
};

// An FTS5 phrase of `text`, its quotes doubled.
std::string Phrase(std::string_view text) {
  std::string phrase = "\"";
  for (const char c : text) {
    // The word a"b becomes "a""b". Inside the quotes FTS5 takes words such as OR and signs such as
    // * as text, not as query syntax.
    phrase.append(c == '"' ? 2 : 1, c);
  }
  return phrase + "\"";
}

// The condition that one search word is in the matter, notes or outcome notes.
void AddWord(Where& w, const std::string& word) {
  if (CharacterCount(word) >= 3) {
    // The trigram index finds any word of three characters or more as a phrase.
    w.Add("e.seq IN (SELECT rowid FROM entries_text WHERE entries_text MATCH ?)", {Phrase(word)});
  } else if (std::any_of(word.begin(), word.end(),
                         [](char c) { return (static_cast<unsigned char>(c) & 0x80) != 0; })) {
    // Shorter words (求财) are below the trigram's reach: a phrase of single characters.
    w.Add("e.seq IN (SELECT rowid FROM entries_chars WHERE entries_chars MATCH ?)",
          {Phrase(detail::SpacedCjk(word))});
  } else {
    // A short word in Latin letters: a scan of the small rows.
    std::string like = "%";
    for (const char c : word) {
      // Escaped, these match themselves and not as LIKE wildcards: the word 5% becomes %5\%%.
      if (c == '%' || c == '_' || c == '\\') {
        like += '\\';
      }
      like += c;
    }
    like += '%';
    w.Add(
        "(e.matter LIKE ? ESCAPE '\\' OR e.notes LIKE ? ESCAPE '\\' OR "
        "e.outcome_notes LIKE ? ESCAPE '\\')",
        {like, like, like});
  }
}

// The deletion state is tested first and in every filter, so a listing holds either live or
// deleted entries, never both. All conditions are joined by AND; each search word must be found,
// but different words may be in different texts of the entry.
Where MakeWhere(const Filter& f) {
  Where w;
  w.Add(f.deleted ? "e.deleted_at IS NOT NULL" : "e.deleted_at IS NULL");
  if (f.hexagram) {
    w.Add("e.primary_code = ?", {*f.hexagram});
  }
  if (f.changed) {
    w.Add("e.changed_code IS NOT NULL");
  }
  if (f.moving) {
    // The masks holding the line, listed, so that the index on moving_mask serves.
    std::string masks;
    for (int m = 1; m < 64; ++m) {
      if ((m >> (*f.moving - 1) & 1) != 0) {
        if (!masks.empty()) {
          masks += ',';
        }
        masks += std::to_string(m);
      }
    }
    w.Add("e.moving_mask IN (" + masks + ")");
  }
  if (f.from) {
    // Dates are compared as text and both bounds are inclusive. The order is right only for dates
    // written alike, year first and with leading zeros.
    w.Add("e.date >= ?", {*f.from});
  }
  if (f.to) {
    w.Add("e.date <= ?", {*f.to});
  }
  if (f.outcome) {
    w.Add("e.outcome = ?", {*f.outcome});
  }
  if (f.tag) {
    w.Add("e.seq IN (SELECT entry FROM tags WHERE tag = ?)", {*f.tag});
  }
  // An absent text, or one of spaces alone, gives no words and so adds no condition.
  for (const std::string& word : Words(f.text.value_or(""))) {
    AddWord(w, word);
  }
  return w;
}

}  // namespace

// Turns the start of an ID into the whole one, and throws when no entry or more than one begins
// with it. Deleted entries count as well.
std::string Journal::ResolveId(std::string_view prefix) const {
  if (prefix.size() < 4 || prefix.size() > 36 ||
      prefix.find_first_not_of("0123456789abcdefABCDEF-") != std::string_view::npos) {
    throw Error(Error::Kind::kInput, "an entry ID is 4 to 36 hex digits (and dashes)");
  }
  std::string lower(prefix);
  // CheckEntry admits only lower-case IDs, and the comparison below is by exact text.
  for (char& c : lower) {
    c = static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c);
  }
  // 'g' sorts after every hex digit and the dash, so the range from 3fa8 up to 3fa8g holds just
  // the IDs that begin with 3fa8. Two rows are enough to tell that a prefix is ambiguous.
  Statement s(db_, path_, "SELECT id FROM entries WHERE id >= ?1 AND id < ?1 || 'g' LIMIT 2");
  s.Bind(1, lower);
  if (!s.Step()) {
    throw Error(Error::Kind::kInput, "no entry " + lower);
  }
  // Taken before the second Step, which moves the statement off this row.
  std::string id = s.Text(0);
  if (s.Step()) {
    throw Error(Error::Kind::kInput, "entry ID " + lower + " is ambiguous; give more of it");
  }
  return id;
}

// Needs the whole ID, as ResolveId returns it; a prefix finds nothing. A deleted entry is returned
// too, with `deleted` set.
std::optional<Entry> Journal::Get(const std::string& id) const {
  Statement s(db_, path_, Select("WHERE e.id = ?1"));
  s.Bind(1, id);
  if (!s.Step()) {
    return std::nullopt;
  }
  return ReadEntry(s);
}

// Holds every listed entry in memory, charts included, bounded only by the filter's limit.
std::vector<Entry> Journal::List(const Filter& filter) const {
  std::vector<Entry> entries;
  ForEachListed(filter, Columns::kAll, [&](const Entry& e) {
    entries.push_back(e);
    return true;
  });
  return entries;
}

// Hands over the entries newest first, those created at the same time by descending seq, until the
// sink returns false. With kSummary only the six selected fields are filled and the rest keep
// their defaults.
void Journal::ForEachListed(const Filter& filter, Columns columns,
                            const std::function<bool(const Entry&)>& sink) const {
  const Where w = MakeWhere(filter);
  std::string sql;
  if (columns == Columns::kSummary) {
    // The small row alone: a list line never reads the chart.
    sql =
        "SELECT e.id, e.date, e.matter, e.primary_name, coalesce(e.changed_name, ''), "
        "e.outcome FROM entries e " +
        w.sql;
  } else {
    sql = Select(w.sql);
    if (columns == Columns::kNoChartJson) {
      // An empty text takes the column's place instead of the column being removed, so the
      // positions ReadEntry counts on stay as they are.
      sql.replace(sql.find("c.chart_json"), std::string_view("c.chart_json").size(), "''");
    }
  }
  sql += " ORDER BY e.created DESC, e.seq DESC";
  // SQLite has no OFFSET without a LIMIT, and reads a negative limit as none: an offset of 10 with
  // a limit of -1 skips ten rows and returns all the others. A limit of 0 returns nothing.
  if (filter.limit >= 0 || filter.offset > 0) {
    sql += " LIMIT " + std::to_string(filter.limit) + " OFFSET " +
           std::to_string(std::max<int64_t>(filter.offset, 0));
  }
  Statement s(db_, path_, sql);
  for (std::size_t i = 0; i < w.values.size(); ++i) {
    s.Bind(static_cast<int>(i) + 1, w.values[i]);
  }
  // One entry is reused for all rows, so the sink must copy what it wants to keep after it
  // returns, as List does.
  Entry e;
  while (s.Step()) {
    if (columns == Columns::kSummary) {
      int c = 0;
      for (std::string* field : {&e.id, &e.request.date, &e.request.matter, &e.primary_name,
                                 &e.changed_name, &e.outcome}) {
        *field = s.Text(c++);
      }
    } else {
      e = ReadEntry(s);
    }
    if (!sink(e)) {
      return;
    }
  }
}

// Visits all entries in seq order, deleted ones included, with their charts, holding one at a
// time.
void Journal::ForEach(const std::function<bool(const Entry&)>& sink) const {
  Statement s(db_, path_, Select("ORDER BY e.seq"));
  while (s.Step()) {
    if (!sink(ReadEntry(s))) {
      return;
    }
  }
}

// Passes one JSON object per entry, deleted ones included, without a newline after it; the view is
// good only during the call. Unlike ReadEntry, it keeps null columns as JSON null. The casting is
// cut from the way as there, with a colon appended first so that instr finds one even in a bare
// name. A moving mask of 5 (bits 0 and 2) is written as [1,3].
void Journal::ExportJsonl(const std::function<bool(std::string_view)>& sink) const {
  // SQLite writes the records itself: the stored JSON texts go in as JSON, not re-read here.
  Statement s(db_, path_, R"sql(
SELECT json_object('schema_version', 1, 'id', e.id, 'created', e.created,
  'updated', e.updated, 'version', e.version,
  'request', json_object('lines', e.lines,
    'casting', CASE WHEN e.way IS NULL THEN e.casting
      ELSE substr(e.way, 1, instr(e.way || ':', ':') - 1) END,
    'seed', e.seed, 'way', e.way, 'date', e.date, 'hour', e.hour, 'minute', e.minute,
    'birth_year', e.birth_year, 'gender', e.gender, 'matter', e.matter,
    'lunar_date', e.lunar_date, 'header_basis', e.header_basis,
    'year_month_moment', e.year_month_moment, 'extra_header', e.extra_header, 'zone', e.zone,
    'place', e.place, 'longitude', e.longitude, 'solar_time', e.solar_time,
    'local_moment', e.local_moment),
  'chart_text', c.chart_text,
  'chart_json', CASE WHEN c.chart_json = '' THEN NULL ELSE json(c.chart_json) END,
  'primary', json_object('code', e.primary_code, 'name', e.primary_name),
  'changed', CASE WHEN e.changed_code IS NULL THEN NULL
    ELSE json_object('code', e.changed_code, 'name', e.changed_name) END,
  'moving', (SELECT json_group_array(value) FROM json_each('[1,2,3,4,5,6]')
    WHERE (e.moving_mask >> (value - 1)) & 1),
  'month_branch', e.month_branch, 'day_branch', e.day_branch, 'notes', e.notes,
  'tags', (SELECT json_group_array(tag) FROM tags WHERE entry = e.seq),
  'use_god', e.use_god,
  'timing', json_object('text', e.timing_text, 'date', e.timing_date),
  'outcome', json_object('state', e.outcome, 'date', e.outcome_date,
    'notes', e.outcome_notes),
  'deleted', e.deleted_at)
FROM entries e JOIN charts c ON c.seq = e.seq ORDER BY e.seq
)sql");
  while (s.Step()) {
    if (!sink(s.Text(0))) {
      return;
    }
  }
}

int64_t Journal::Count() const {
  Statement s(db_, path_, "SELECT count(*) FROM entries WHERE deleted_at IS NULL");
  return s.Step() ? s.Int(0) : 0;
}

Stats Journal::GetStats() const {
  Stats stats;
  Statement totals(db_, path_,
                   "SELECT count(*), count(*) FILTER (WHERE outcome <> 'open'), "
                   "sum(moving_mask & 1), sum(moving_mask >> 1 & 1), sum(moving_mask >> 2 & 1), "
                   "sum(moving_mask >> 3 & 1), sum(moving_mask >> 4 & 1), "
                   "sum(moving_mask >> 5 & 1) FROM entries WHERE deleted_at IS NULL");
  if (totals.Step()) {
    stats.entries = totals.Int(0);
    stats.verified = totals.Int(1);
    // The sums start at column 2, after the two counts, so line k is in column k + 1. Index 0 of
    // moving_by_line is not written.
    for (std::size_t k = 1; k <= 6; ++k) {
      stats.moving_by_line[k] = totals.Int(static_cast<int>(k) + 1);
    }
  }
  // The hexagrams cast most often come first, ties in order of code. primary_name is not part of
  // the grouping, so SQLite takes it from one row of each group; this relies on a code having one
  // name throughout.
  Statement by(db_, path_,
               "SELECT primary_code, primary_name, count(*) FILTER (WHERE outcome = 'yes'), "
               "count(*) FILTER (WHERE outcome = 'partly'), "
               "count(*) FILTER (WHERE outcome = 'no'), "
               "count(*) FILTER (WHERE outcome = 'open') FROM entries "
               "WHERE deleted_at IS NULL GROUP BY primary_code "
               "ORDER BY count(*) DESC, primary_code");
  while (by.Step()) {
    stats.by_hexagram.push_back(
        {by.Text(0), by.Text(1), by.Int(2), by.Int(3), by.Int(4), by.Int(5)});
  }
  return stats;
}

}  // namespace orvane::journal
