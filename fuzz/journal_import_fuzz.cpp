// One line of a journal import: the input is a JSONL record as `journal import` reads it.
// A record is either refused with the program's own journal::Error (never a library's
// exception), or it becomes an entry whose every text the user-text rule takes, which an
// in-memory journal keeps, exports, and reads back to the same entry; exporting that again
// gives the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/journal_command_parts.h"
#include "fuzz_util.h"
#include "journal/journal.h"
#include "text/user_text.h"

namespace {

using orvane::journal::Entry;
constexpr const char* kTarget = "journal_import_fuzz";

std::string ExportOf(orvane::journal::Journal& j) {
  std::string out;
  j.ExportJsonl([&](std::string_view record) {
    out.append(record).append("\n");
    return true;
  });
  return out;
}

// Every field that an import keeps as it was read (the chart's JSON is re-serialised).
bool SameEntry(Entry a, Entry b) {
  std::sort(a.tags.begin(), a.tags.end());
  a.tags.erase(std::unique(a.tags.begin(), a.tags.end()), a.tags.end());
  std::sort(b.tags.begin(), b.tags.end());
  const orvane::journal::Request &p = a.request, &q = b.request;
  return a.id == b.id && a.created == b.created && a.updated == b.updated &&
         a.version == b.version && a.chart_text == b.chart_text && p.lines == q.lines &&
         p.casting == q.casting && p.seed == q.seed && p.way == q.way && p.date == q.date &&
         p.hour == q.hour && p.minute == q.minute && p.birth_year == q.birth_year &&
         p.gender == q.gender && p.matter == q.matter && p.lunar_date == q.lunar_date &&
         p.header_basis == q.header_basis && p.year_month_moment == q.year_month_moment &&
         p.extra_header == q.extra_header && p.zone == q.zone && p.place == q.place &&
         p.solar_time == q.solar_time && a.primary_code == b.primary_code &&
         a.changed_code == b.changed_code && a.moving_mask == b.moving_mask &&
         a.month_branch == b.month_branch && a.day_branch == b.day_branch && a.notes == b.notes &&
         a.tags == b.tags && a.use_god == b.use_god && a.timing_text == b.timing_text &&
         a.timing_date == b.timing_date && a.outcome == b.outcome &&
         a.outcome_date == b.outcome_date && a.outcome_notes == b.outcome_notes &&
         a.deleted == b.deleted;
}

void CheckTexts(const Entry& e, const std::string& line) {
  using orvane::TextShape;
  for (const std::string* text :
       {&e.request.matter, &e.request.place, &e.request.zone, &e.timing_text, &e.use_god}) {
    if (orvane::RefusedUserText(*text, TextShape::kLine)) {
      orvane::fuzz::Fail(kTarget, "an accepted record keeps a text the rule refuses", line);
    }
  }
  for (const std::string* text : {&e.notes, &e.outcome_notes}) {
    if (orvane::RefusedUserText(*text, TextShape::kNote)) {
      orvane::fuzz::Fail(kTarget, "an accepted record keeps a note the rule refuses", line);
    }
  }
  for (const std::string& tag : e.tags) {
    if (tag.empty() || orvane::RefusedUserText(tag, TextShape::kLine)) {
      orvane::fuzz::Fail(kTarget, "an accepted record keeps a tag the rule refuses", line);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  if (line.find('\n') != std::string::npos) {
    return 0;  // one record a line: import splits there first
  }
  Entry entry;
  try {
    entry = orvane::cli::journal_command::EntryOfRecord(line);
  } catch (const orvane::journal::Error& e) {
    if (e.kind() != orvane::journal::Error::Kind::kInput || std::string(e.what()).empty()) {
      orvane::fuzz::Fail(kTarget, "a refusal that is not an input error", line);
    }
    return 0;
  }
  CheckTexts(entry, line);
  orvane::journal::Journal j(":memory:");
  try {
    if (j.Import({entry}) != 1) {
      orvane::fuzz::Fail(kTarget, "an accepted record was not imported", line);
    }
  } catch (const orvane::journal::Error& e) {
    if (e.kind() != orvane::journal::Error::Kind::kInput) {
      orvane::fuzz::Fail(kTarget, "the journal failed on an accepted record", e.what());
    }
    return 0;  // the store's own checks (such as the ID's form) refuse it
  }
  const std::string exported = ExportOf(j);
  Entry again;
  try {
    again = orvane::cli::journal_command::EntryOfRecord(exported.substr(0, exported.size() - 1));
  } catch (const orvane::journal::Error& e) {
    orvane::fuzz::Fail(kTarget, "an exported record does not import", exported + e.what());
  }
  if (!SameEntry(entry, again)) {
    orvane::fuzz::Fail(kTarget, "an exported record reads back as another entry", exported);
  }
  orvane::journal::Journal k(":memory:");
  k.Import({again});
  if (ExportOf(k) != exported) {
    orvane::fuzz::Fail(kTarget, "a second export differs from the first", exported);
  }
  return 0;
}
