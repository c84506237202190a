// The journal's file format: its application ID and the migrations that build each schema
// version from the one before.
#pragma once

#include <array>
#include <cstdint>

namespace orvane::journal::detail {

// "ORVJ" in the header's application_id field marks the file as a journal.
inline constexpr int32_t kApplicationId = 0x4F52564A;

// migrations[v] takes a file from user_version v to v + 1.
inline constexpr std::array<const char*, 3> kMigrations = {
    R"sql(
CREATE TABLE entries (
  seq INTEGER PRIMARY KEY,
  id TEXT NOT NULL UNIQUE CHECK (length(id) = 36),
  created TEXT NOT NULL,
  updated TEXT NOT NULL,
  version TEXT NOT NULL,
  lines TEXT NOT NULL CHECK (length(lines) = 6),
  casting TEXT NOT NULL CHECK (casting IN ('given', 'random', 'coins')),
  seed INTEGER,
  date TEXT NOT NULL,
  hour TEXT NOT NULL,
  minute TEXT NOT NULL,
  birth_year TEXT NOT NULL,
  gender TEXT NOT NULL,
  matter TEXT NOT NULL,
  lunar_date TEXT NOT NULL,
  zone TEXT, place TEXT, solar_time TEXT,
  primary_code TEXT NOT NULL,
  primary_name TEXT NOT NULL,
  changed_code TEXT,
  changed_name TEXT,
  moving_mask INTEGER NOT NULL CHECK (moving_mask BETWEEN 0 AND 63),
  month_branch TEXT NOT NULL,
  day_branch TEXT NOT NULL,
  notes TEXT NOT NULL DEFAULT '',
  use_god TEXT,
  timing_text TEXT,
  timing_date TEXT,
  outcome TEXT NOT NULL DEFAULT 'open' CHECK (outcome IN ('open', 'yes', 'partly', 'no')),
  outcome_date TEXT,
  outcome_notes TEXT NOT NULL DEFAULT '',
  deleted_at TEXT
);
-- The large texts live apart, so that a scan of the entries (a search for a short word) reads
-- only small rows.
CREATE TABLE charts (
  seq INTEGER PRIMARY KEY REFERENCES entries (seq) ON DELETE CASCADE,
  request_json TEXT NOT NULL,
  chart_text TEXT NOT NULL,
  chart_json TEXT NOT NULL
);
CREATE INDEX entries_primary ON entries (primary_code, created);
CREATE INDEX entries_changed ON entries (changed_code);
CREATE INDEX entries_moving ON entries (moving_mask);
CREATE INDEX entries_month ON entries (month_branch);
CREATE INDEX entries_day ON entries (day_branch);
CREATE INDEX entries_date ON entries (date);
CREATE INDEX entries_created ON entries (created);
CREATE INDEX entries_outcome ON entries (outcome);
CREATE TABLE tags (
  entry INTEGER NOT NULL REFERENCES entries (seq) ON DELETE CASCADE,
  tag TEXT NOT NULL,
  PRIMARY KEY (tag, entry)
) WITHOUT ROWID;
CREATE INDEX tags_entry ON tags (entry);
CREATE VIRTUAL TABLE entries_text USING fts5 (
  matter, notes, outcome_notes, content = 'entries', content_rowid = 'seq',
  tokenize = 'trigram');
-- The store indexes a new entry's texts itself: an insert trigger would make every INSERT a
-- statement of several writes, each with a statement journal, and an import several times
-- slower. Changes and deletions keep the index by triggers.
-- Words of one or two Chinese characters (求财) are below the trigram's reach: this index
-- holds the same texts with every CJK character spaced apart (SpacedCjk), so that each is a
-- token and a short word is a phrase of them. The store keeps it; nothing else writes here.
CREATE VIRTUAL TABLE entries_chars USING fts5 (
  matter, notes, outcome_notes, tokenize = 'unicode61');
CREATE TRIGGER entries_text_delete AFTER DELETE ON entries BEGIN
  INSERT INTO entries_text (entries_text, rowid, matter, notes, outcome_notes)
  VALUES ('delete', old.seq, old.matter, old.notes, old.outcome_notes);
END;
CREATE TRIGGER entries_text_update AFTER UPDATE OF matter, notes, outcome_notes ON entries BEGIN
  INSERT INTO entries_text (entries_text, rowid, matter, notes, outcome_notes)
  VALUES ('delete', old.seq, old.matter, old.notes, old.outcome_notes);
  INSERT INTO entries_text (rowid, matter, notes, outcome_notes)
  VALUES (new.seq, new.matter, new.notes, new.outcome_notes);
END;
)sql",
    // The rest of a request that remakes its chart: a way of casting, the header's settings.
    // A way's lines come out of the way, so its row keeps casting 'given' and the way beside.
    R"sql(
ALTER TABLE entries ADD COLUMN way TEXT;
ALTER TABLE entries ADD COLUMN header_basis TEXT NOT NULL DEFAULT 'gregorian'
  CHECK (header_basis IN ('gregorian', 'pillars'));
ALTER TABLE entries ADD COLUMN year_month_moment TEXT;
ALTER TABLE entries ADD COLUMN extra_header TEXT;
-- The request's JSON is made from the columns when it is exported; kept apart it was written
-- twice and could disagree with them.
ALTER TABLE charts DROP COLUMN request_json;
-- Neither text index ranks what it finds, so neither keeps the column sizes ranking reads:
-- they cost every entry one more row in each.
DROP TABLE entries_text;
CREATE VIRTUAL TABLE entries_text USING fts5 (
  matter, notes, outcome_notes, content = 'entries', content_rowid = 'seq',
  tokenize = 'trigram', columnsize = 0);
INSERT INTO entries_text (entries_text) VALUES ('rebuild');
DROP TABLE entries_chars;
CREATE VIRTUAL TABLE entries_chars USING fts5 (
  matter, notes, outcome_notes, tokenize = 'unicode61', columnsize = 0);
INSERT INTO entries_chars (rowid, matter, notes, outcome_notes)
  SELECT seq, orvane_cjk(matter), orvane_cjk(notes), orvane_cjk(outcome_notes) FROM entries;
)sql",
    // A kept cast holds the date and time as given: the clock a zone or solar time moved them
    // to is kept beside them. Older rows hold that clock in date, hour and minute and no
    // local_moment, and replay from them as before. A place's longitude is kept apart from
    // its name.
    R"sql(
ALTER TABLE entries ADD COLUMN local_moment TEXT;
ALTER TABLE entries ADD COLUMN longitude TEXT;
)sql",
};

// The number of scripts is the format number: two scripts make version 2, and appending a third
// makes it 3 with no other change here. Migrate starts at the file's user_version and runs each
// script from there, so a new file (0) runs both and a file at 1 runs only the second. New scripts
// therefore go at the end: an edit to an earlier one would reach new files but not those already
// past it. The second script calls orvane_cjk, so RegisterFunctions must have run on the
// connection before Migrate. Files above this number are refused.
inline constexpr int kSchemaVersion = static_cast<int>(kMigrations.size());

}  // namespace orvane::journal::detail
