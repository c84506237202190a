// The changes to one kept entry (notes, outcome, 用神, 应期, tags, deletion), each in one
// transaction.
#include <string>
#include <string_view>
#include <vector>

#include "journal/journal.h"
#include "journal/sqlite_util.h"
#include "journal/store_common.h"

namespace orvane::journal {

using detail::CheckText;
using detail::IsOutcome;
using detail::kInsertTag;
using detail::Statement;
using detail::Transaction;
using detail::UtcNow;

namespace {

// Runs `sql` over the entry `id` (bound as ?1, further texts as ?2..) and stamps `updated`;
// throws when no live entry has the ID.
void Change(sqlite3* db, const std::string& path, const std::string& id, std::string_view sql,
            const std::vector<std::string_view>& values, bool deleted = false,
            std::string_view reindex = {}) {
  // Declared before the statements, so that on a throw they are finalized before the rollback.
  Transaction t(db, path);
  Statement s(db, path, sql);
  s.Bind(1, id);
  for (std::size_t i = 0; i < values.size(); ++i) {
    // values[0] is ?2, values[1] is ?3 and so on. An empty text arrives as NULL, which is why the
    // SQL for NOT NULL columns wraps it in coalesce(?, '').
    s.BindOrNull(static_cast<int>(i) + 2, values[i]);
  }
  s.Run();
  // Counts only the rows `sql` itself changed, not those its triggers wrote. It must be read
  // before the next statement runs and replaces the count.
  if (sqlite3_changes(db) == 0) {
    throw Error(Error::Kind::kInput, std::string(deleted ? "no deleted entry " : "no entry ") + id);
  }
  // Runs after the change, because it reads the new text back from entries.
  if (!reindex.empty()) {
    Statement index(db, path, reindex);
    index.Bind(1, id);
    index.Run();
  }
  // Does not test deleted_at, since Delete has just set it on this row.
  Statement stamp(db, path, "UPDATE entries SET updated = ?2 WHERE id = ?1");
  stamp.Bind(1, id).Bind(2, UtcNow());
  stamp.Run();
  t.Commit();
}

}  // namespace

void Journal::SetNotes(const std::string& id, const std::string& notes) {
  CheckText("the note", notes, TextShape::kNote);
  MustWrite();
  // The update trigger keeps entries_text in step, but entries_chars has no trigger, so its column
  // is rewritten by the second statement.
  Change(db_, path_, id,
         "UPDATE entries SET notes = coalesce(?2, '') WHERE id = ?1 AND deleted_at IS NULL",
         {notes}, false,
         "UPDATE entries_chars SET notes = orvane_cjk(e.notes) FROM entries e "
         "WHERE e.id = ?1 AND entries_chars.rowid = e.seq");
}

void Journal::Verify(const std::string& id, const std::string& outcome, const std::string& date,
                     const std::string& notes) {
  MustWrite();
  // Checked here so that the message lists the choices; the column's CHECK would only report a
  // failed constraint.
  if (!IsOutcome(outcome)) {
    throw Error(Error::Kind::kInput, "unknown outcome '" + outcome + "' (open, yes, partly, no)");
  }
  CheckText("the outcome's note", notes, TextShape::kNote);
  // Replaces the outcome, its date and its note together: an empty date clears the old date, and
  // an empty note the old note.
  Change(db_, path_, id,
         "UPDATE entries SET outcome = ?2, outcome_date = ?3, outcome_notes = coalesce(?4, '') "
         "WHERE id = ?1 AND deleted_at IS NULL",
         {outcome, date, notes}, false,
         "UPDATE entries_chars SET outcome_notes = orvane_cjk(e.outcome_notes) FROM entries e "
         "WHERE e.id = ?1 AND entries_chars.rowid = e.seq");
}

void Journal::SetUseGod(const std::string& id, const std::string& use_god) {
  CheckUseGod(use_god);
  MustWrite();
  // No text index holds this column, so no reindex statement is passed.
  Change(db_, path_, id, "UPDATE entries SET use_god = ?2 WHERE id = ?1 AND deleted_at IS NULL",
         {use_god});
}

void Journal::SetTiming(const std::string& id, const std::string& text, const std::string& date) {
  CheckText("the 应期", text, TextShape::kLine);
  MustWrite();
  // Both columns are written on each call, so an empty text or date clears what was kept there.
  Change(db_, path_, id,
         "UPDATE entries SET timing_text = ?2, timing_date = ?3 WHERE id = ?1 AND "
         "deleted_at IS NULL",
         {text, date});
}

void Journal::AddTags(const std::string& id, const std::vector<std::string>& tags) {
  // Every tag is checked before the transaction starts, so a bad one late in the list leaves none
  // added.
  for (const std::string& tag : tags) {
    CheckTag(tag);
  }
  MustWrite();
  Transaction t(db_, path_);
  Statement find(db_, path_, "SELECT seq FROM entries WHERE id = ?1 AND deleted_at IS NULL");
  find.Bind(1, id);
  if (!find.Step()) {
    throw Error(Error::Kind::kInput, "no entry " + id);
  }
  const int64_t seq = find.Int(0);
  // A tag the entry already has is skipped by INSERT OR IGNORE, as is one repeated in the list;
  // `updated` is stamped even so.
  Statement tag(db_, path_, kInsertTag);
  for (const std::string& name : tags) {
    tag.Bind(1, seq).Bind(2, name);
    tag.Run();
  }
  Statement stamp(db_, path_, "UPDATE entries SET updated = ?2 WHERE seq = ?1");
  stamp.Bind(1, seq).Bind(2, UtcNow());
  stamp.Run();
  t.Commit();
}

void Journal::Delete(const std::string& id) {
  MustWrite();
  // Only marks the row: its chart, tags and index rows stay, so Undelete can bring it back until
  // Purge. Deleting it a second time throws "no entry".
  Change(db_, path_, id, "UPDATE entries SET deleted_at = ?2 WHERE id = ?1 AND deleted_at IS NULL",
         {UtcNow()});
}

void Journal::Undelete(const std::string& id) {
  MustWrite();
  Change(db_, path_, id,
         "UPDATE entries SET deleted_at = NULL WHERE id = ?1 AND deleted_at IS NOT NULL", {}, true);
}

int64_t Journal::Purge() {
  MustWrite();
  Transaction t(db_, path_);
  // Must come before the entries go, as the subquery finds the rows to remove through them and no
  // trigger or foreign key does it.
  Statement chars(db_, path_,
                  "DELETE FROM entries_chars WHERE rowid IN "
                  "(SELECT seq FROM entries WHERE deleted_at IS NOT NULL)");
  chars.Run();
  Statement s(db_, path_, "DELETE FROM entries WHERE deleted_at IS NOT NULL");
  s.Run();
  // Cascaded and trigger rows are not counted, so this is the number of entries removed.
  const int64_t removed = sqlite3_changes(db_);
  t.Commit();
  return removed;
}

}  // namespace orvane::journal
