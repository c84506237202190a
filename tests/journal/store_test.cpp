/*
 * Runs the journal store against real SQLite files in the fixture's folder and checks what it
 * keeps, finds and refuses. Entries usually come from MakeEntry, go in through Add, AddAll or
 * Import, and are read back with Get, List or an export; ReplayEntry then makes the chart again
 * from the stored request and compares it with the stored text. Tests that need an older or
 * altered file let the Journal go out of scope first, change the file with raw SQL or bytes, and
 * open it again. The database file is the state that passes between those steps, so their order
 * matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "journal/journal.h"
#include "journal/schema.h"
#include "journal_fixture.h"

namespace orvane::testing {
namespace {

using journal::Entry;
using journal::Filter;
using journal::Journal;

// The matter doubles as an entry's label in the search and filter tests, so entries there need
// different matters for an expected list to name them without doubt.
class StoreTest : public JournalFolder {
 protected:
  // Adds an entry with a fixed creation time, so the list order is known.
  std::string Add(Journal& j, const std::string& lines, const std::string& date,
                  const std::string& matter, const std::string& created) {
    // The empty second argument is the chart JSON; tests that care about that field pass their own
    // text.
    Entry e = journal::MakeEntry(MakeRequest(lines, date, matter), "");
    e.created = e.updated = created;
    return j.Add(e);
  }

  // Keeps the order List gives, so comparing the result with a vector checks the sorting as well
  // as which entries matched.
  std::vector<std::string> Matters(const Journal& j, const Filter& f) {
    std::vector<std::string> out;
    for (const Entry& e : j.List(f)) {
      out.push_back(e.request.matter);
    }
    return out;
  }
};

TEST_F(StoreTest, KeepsEveryFieldAndTheChartReplaysEqual) {
  Journal j(path_);
  Entry e = journal::MakeEntry(MakeRequest("411111", "2021-07-23", "今日求财如何"), "{\"x\":1}");
  e.request.casting = "coins";
  // The largest unsigned 32-bit value. Read back through a signed 32-bit integer it would turn
  // into -1, so this catches a column access that is too narrow.
  e.request.seed = 4294967295U;
  e.notes = "第一条";
  e.tags = {"财", "work"};
  e.use_god = "妻财";
  e.timing_text = "申日";
  e.timing_date = "2021-08-01";
  const std::string id = j.Add(e);
  EXPECT_EQ(id.size(), 36U);
  // In the 8-4-4-4-12 layout the third group starts at index 8 + 1 + 4 + 1 = 14, and its first
  // digit is the version.
  EXPECT_EQ(id[14], '4');  // UUID version 4

  const auto got = j.Get(id);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->request.seed, 4294967295U);
  EXPECT_EQ(got->request.casting, "coins");
  EXPECT_EQ(got->chart_text, e.chart_text);
  EXPECT_EQ(got->chart_json, "{\"x\":1}");
  EXPECT_EQ(got->primary_name, "天风姤");
  EXPECT_EQ(got->changed_name, "乾为天");
  EXPECT_EQ(got->moving_mask, 1);
  EXPECT_EQ(got->month_branch, "未");
  EXPECT_EQ(got->day_branch, "申");
  // Compared as sets because the order in which tags come back is not part of what is checked
  // here.
  EXPECT_EQ(std::set<std::string>(got->tags.begin(), got->tags.end()),
            (std::set<std::string>{"财", "work"}));
  EXPECT_EQ(got->use_god, "妻财");
  EXPECT_EQ(got->timing_date, "2021-08-01");
  // Nothing above sets an outcome: an entry is open until Verify records a result.
  EXPECT_EQ(got->outcome, "open");
  EXPECT_EQ(got->version, journal::ProgramVersion());

  const journal::Replay replay = journal::ReplayEntry(*got);
  EXPECT_TRUE(replay.same);
  EXPECT_EQ(replay.made_now, e.chart_text);
}

TEST_F(StoreTest, ReplayOfAChangedChartShowsBothAndTheVersion) {
  std::string id;
  {
    // The inner scope closes this Journal before RawSql changes the file, and the one opened below
    // then reads the altered rows.
    Journal j(path_);
    Entry e = journal::MakeEntry(MakeRequest("123412", "2020-02-02", ""), "");
    id = j.Add(e);
  }
  // As if an older program had written a different chart for the same request.
  RawSql(path_,
         "UPDATE charts SET chart_text = replace(chart_text, '出生年', '生年');"
         "UPDATE entries SET version = '0.9.0'");
  Journal j(path_);
  const auto entry = j.Get(id);
  const journal::Replay replay = journal::ReplayEntry(*entry);
  EXPECT_FALSE(replay.same);
  EXPECT_EQ(replay.stored_version, "0.9.0");
  // made_now comes from the stored request, not from the stored text. The edited text lost the
  // label 出生年, so finding that label at the start of made_now shows the chart was really made
  // again.
  EXPECT_NE(replay.made_now, entry->chart_text);
  EXPECT_TRUE(replay.made_now.starts_with("出生年"));

  // A stored request that makes no chart at all is never reported equal.
  for (const char* date : {"2021-02-30", "2021-2-3"}) {
    Entry broken = *entry;
    // The first date has the right form but is not in the calendar; the second is a real day
    // written without two-digit month and day. Either way the replay carries a reason in place of
    // a chart.
    broken.request.date = date;
    const journal::Replay none = journal::ReplayEntry(broken);
    EXPECT_FALSE(none.same) << date;
    EXPECT_TRUE(none.made_now.empty()) << date;
    EXPECT_FALSE(none.reason.empty()) << date;
  }
}

TEST_F(StoreTest, TextSearchFindsChineseWordsOfAnyLength) {
  Journal j(path_);
  const std::string wealth = Add(j, "111111", "2021-01-01", "今日求财如何", "2021-01-01T00:00:00Z");
  Add(j, "222222", "2021-01-02", "问婚姻", "2021-01-02T00:00:00Z");
  const std::string travel = Add(j, "333333", "2021-01-03", "trip to Rome", "2021-01-03T00:00:00Z");
  // Puts 财 into the notes of an entry whose matter lacks it, and the next call puts 得财 into
  // outcome notes, so the cases below reach three different text fields.
  j.SetNotes(travel, "财运 later");
  j.Verify(wealth, "yes", "2021-02-01", "果然得财");

  struct Case {
    const char* words;
    std::vector<std::string> matters;
  };
  // Expected lists are newest first, so the trip of 3 January precedes the question of 1 January.
  // A trigram index can't answer words under three characters, which is why one- and two-character
  // words have their own cases. 求财 婚姻 finds nothing because the two words are in different
  // entries.
  const Case cases[] = {
      {"求财", {"今日求财如何"}},                // two characters: below the trigram
      {"求财如何", {"今日求财如何"}},            // the index
      {"财", {"trip to Rome", "今日求财如何"}},  // one character, in notes too
      {"得财", {"今日求财如何"}},                // outcome notes
      {"rome", {"trip to Rome"}},                // case-insensitive
      {"求财 如何", {"今日求财如何"}},           // every word must be there
      {"求财 婚姻", {}},
      {"100%", {}},                                // LIKE's wildcards are literal
      {"\"", {}},                                  // and FTS quotes
      {"\"财", {"trip to Rome", "今日求财如何"}},  // punctuation is no part of a word
      {"AND", {}},                                 // and FTS operators
      {"得", {"今日求财如何"}},                    // one character of outcome notes
      {"运", {"trip to Rome"}},
  };
  for (const Case& c : cases) {
    Filter f;
    f.text = c.words;
    EXPECT_EQ(Matters(j, f), c.matters) << c.words;
  }
  // The index follows edits: the old notes are no longer found.
  j.SetNotes(travel, "nothing");
  // The trip's old notes were the one place that held 财运, so an empty list proves that the
  // replaced text can no longer be found.
  Filter f;
  f.text = "财运";
  EXPECT_TRUE(j.List(f).empty());
}

TEST_F(StoreTest, FiltersNewestFirst) {
  Journal j(path_);
  Add(j, "111111", "2021-01-01", "a", "2021-01-01T00:00:00Z");  // 乾为天, static
  const std::string b = Add(j, "311111", "2021-03-01", "b", "2021-03-01T00:00:00Z");  // line 1
  const std::string c = Add(j, "111141", "2021-06-01", "c", "2021-06-01T00:00:00Z");  // line 5
  j.AddTags(b, {"x"});
  j.Verify(c, "partly", "", "");

  // Builds a filter with a single setting changed, so that each expectation below tests one
  // condition by itself.
  const auto with = [](auto set) {
    Filter f;
    set(f);
    return f;
  };
  EXPECT_EQ(Matters(j, Filter{}), (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_EQ(Matters(j, with([](Filter& f) { f.hexagram = journal::HexagramCode("乾为天"); })),
            (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(Matters(j, with([](Filter& f) { f.hexagram = "111111"; })),
            (std::vector<std::string>{"b", "a"}));
  // Keeps the entries with at least one moving line; a has none.
  EXPECT_EQ(Matters(j, with([](Filter& f) { f.changed = true; })),
            (std::vector<std::string>{"c", "b"}));
  EXPECT_EQ(Matters(j, with([](Filter& f) { f.moving = 5; })), (std::vector<std::string>{"c"}));
  EXPECT_EQ(Matters(j, with([](Filter& f) { f.moving = 1; })), (std::vector<std::string>{"b"}));
  // b is dated exactly 2021-03-01 and appears both here and under the same date as the upper end,
  // so both ends of the range are inclusive.
  EXPECT_EQ(Matters(j, with([](Filter& f) { f.from = "2021-03-01"; })),
            (std::vector<std::string>{"c", "b"}));
  EXPECT_EQ(Matters(j, with([](Filter& f) { f.to = "2021-03-01"; })),
            (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(Matters(j, with([](Filter& f) { f.outcome = "partly"; })),
            (std::vector<std::string>{"c"}));
  EXPECT_EQ(Matters(j, with([](Filter& f) { f.tag = "x"; })), (std::vector<std::string>{"b"}));
  // The limit is applied after sorting: one entry means the newest one.
  EXPECT_EQ(Matters(j, with([](Filter& f) { f.limit = 1; })), (std::vector<std::string>{"c"}));
  EXPECT_FALSE(journal::HexagramCode("不是卦名"));
}

TEST_F(StoreTest, IdPrefixesMustBeUniqueAndLongEnough) {
  Journal j(path_);
  for (const char* id :
       {"abcd0000-0000-4000-8000-000000000001", "abcd0000-0000-4000-8000-000000000002",
        "abce0000-0000-4000-8000-000000000003"}) {
    Entry e = journal::MakeEntry(MakeRequest("111111", "2021-01-01", ""), "");
    // An ID set beforehand is kept by Add, which lets the test choose prefixes that collide: two
    // entries share abcd and the third differs in its fourth character.
    e.id = id;
    j.Add(e);
  }
  // Four characters are enough when they fit one entry, and upper case is accepted although the
  // stored IDs are lower case.
  EXPECT_EQ(j.ResolveId("ABCE"), "abce0000-0000-4000-8000-000000000003");
  EXPECT_EQ(j.ResolveId("abcd0000-0000-4000-8000-000000000002"),
            "abcd0000-0000-4000-8000-000000000002");
  // In turn: a prefix two entries share, one that is too short, one that fits no entry, and two
  // with characters no ID contains. The quote and the percent sign would have a meaning in SQL, so
  // they must be refused and not act as a pattern.
  for (const char* bad : {"abcd", "abc", "ffff", "abcd'", "%"}) {
    EXPECT_THROW(j.ResolveId(bad), journal::Error) << bad;
  }
}

TEST_F(StoreTest, DeleteIsUndoableUntilPurge) {
  Journal j(path_);
  const std::string id = Add(j, "111111", "2021-01-01", "a", "2021-01-01T00:00:00Z");
  j.Delete(id);
  EXPECT_EQ(j.Count(), 0);
  // A deleted entry is still stored but is closed to edits, and deleting it a second time is an
  // error, not a silent success.
  EXPECT_THROW(j.SetNotes(id, "x"), journal::Error);
  EXPECT_THROW(j.Delete(id), journal::Error);
  Filter deleted;
  deleted.deleted = true;
  // Deleted entries are listed when the filter asks for them, which is how a caller can find one
  // to bring back.
  EXPECT_EQ(j.List(deleted).size(), 1U);
  j.Undelete(id);
  EXPECT_EQ(j.Count(), 1);
  j.Delete(id);
  // Purge returns how many entries it removed for good. From here on the ID is unknown, so
  // Undelete throws and Get comes back empty.
  EXPECT_EQ(j.Purge(), 1);
  EXPECT_THROW(j.Undelete(id), journal::Error);
  EXPECT_FALSE(j.Get(id));
  EXPECT_EQ(j.Check(), "ok");
}

TEST_F(StoreTest, ImportIsAllOrNothingAndSkipsKnownIds) {
  Journal j(path_);
  const std::string known = Add(j, "111111", "2021-01-01", "a", "2021-01-01T00:00:00Z");
  std::vector<Entry> batch;
  for (int i = 0; i < 3; ++i) {
    Entry e = journal::MakeEntry(MakeRequest("222222", "2021-01-02", "b"), "");
    e.id = journal::NewUuid();
    e.created = e.updated = "2021-01-02T00:00:00Z";
    e.version = "1.0.0";
    batch.push_back(e);
  }
  // A copy of an entry the journal already holds, making a batch of four of which three are new.
  batch.push_back(*j.Get(known));
  std::vector<Entry> bad = batch;
  // The fault sits in the second entry, after a good one. The count must still be 1 afterwards, so
  // the good entry before it may not stay behind. The batch itself is unchanged and serves for the
  // import that succeeds.
  bad[1].outcome = "maybe";
  EXPECT_THROW(j.Import(bad), journal::Error);
  EXPECT_EQ(j.Count(), 1);

  // The result counts the entries actually added: 3 of 4 the first time, and 0 when the same batch
  // comes again.
  EXPECT_EQ(j.Import(batch), 3);
  EXPECT_EQ(j.Import(batch), 0);
  EXPECT_EQ(j.Count(), 4);
  EXPECT_EQ(j.Get(batch[0].id)->version, "1.0.0");  // kept as it was made
}

// A large import takes another way through the store than entries added one by one; what it
// keeps must be the same, entry for entry.
TEST_F(StoreTest, ALargeImportKeepsWhatAddingOneByOneKeeps) {
  // Three charts are made and then copied 1500 times; the loop varies the fields kept beside the
  // chart. The second argument covers JSON with content, no JSON and an empty object.
  const std::vector<Entry> models = {
      journal::MakeEntry(MakeRequest("311142", "2021-07-23", "今日求财如何"), "{\"a\":1}"),
      journal::MakeEntry(MakeRequest("123412", "1999-02-03", "ask about work"), ""),
      journal::MakeEntry(MakeRequest("444111", "2030-11-30", "问婚"), "{}")};
  std::vector<Entry> batch;
  for (int i = 0; i < 1500; ++i) {
    Entry e = models[static_cast<std::size_t>(i) % models.size()];
    e.id = journal::NewUuid();
    // The day runs from 1 to 9, so it stays one digit and the string stays a valid time. With nine
    // different times for 1500 entries, the lists compared below are full of ties, and both
    // journals have to order those alike.
    e.created = e.updated = "2021-01-0" + std::to_string(1 + i % 9) + "T00:00:00Z";
    e.version = "1.0.0";
    e.request.matter += " " + std::to_string(i);
    e.notes = i % 4 == 0 ? "记下 note " + std::to_string(i) : "";
    e.tags = i % 5 == 0 ? std::vector<std::string>{"财", "t" + std::to_string(i % 3)}
                        : std::vector<std::string>{};
    e.outcome = std::string(journal::kOutcomes[static_cast<std::size_t>(i) % 4]);
    e.outcome_notes = e.outcome == "yes" ? "应验" : "";
    // Marks 16 entries as deleted (5, 102, 199 and so on up to 1460), so the deleted state has to
    // survive both ways in as well.
    e.deleted = i % 97 == 5;
    batch.push_back(e);
  }
  Journal bulk(path_);
  Journal one_by_one(dir_ + "/one.sqlite3");
  // Entries known already are skipped, and so is an ID given twice.
  std::vector<Entry> known = {batch[10], batch[700]};
  bulk.AddAll(known);
  std::vector<Entry> imported = batch;
  imported.push_back(batch[3]);
  // 1501 entries are offered. Two are already known and batch[3] comes twice, which leaves 1498.
  EXPECT_EQ(bulk.Import(imported), 1498);
  one_by_one.AddAll(known);
  std::vector<Entry> rest;
  for (std::size_t i = 0; i < batch.size(); ++i) {
    // These two went in through AddAll just above. Leaving them out here gives both journals the
    // known entries first and the others in batch order, so their exports can be compared line by
    // line.
    if (i != 10 && i != 700) {
      rest.push_back(batch[i]);
    }
  }
  one_by_one.AddAll(rest);

  const auto jsonl = [](const Journal& j) {
    std::vector<std::string> lines;
    j.ExportJsonl([&](std::string_view line) {
      // Copies the line, because a string_view does not own its text and need not stay valid after
      // the callback returns.
      lines.emplace_back(line);
      return true;
    });
    return lines;
  };
  EXPECT_EQ(jsonl(bulk), jsonl(one_by_one));
  const auto ids = [](const Journal& j, const Filter& f) {
    std::vector<std::string> out;
    for (const Entry& e : j.List(f)) {
      out.push_back(e.id);
    }
    return out;
  };
  std::vector<Filter> filters(8);
  filters[0].text = "求财";
  // Both words must occur, as in "ask about work 112": entry 112 uses the second model because 112
  // % 3 is 1.
  filters[1].text = "work 12";
  filters[2].text = "记下";
  filters[3].hexagram = models[0].primary_code;
  filters[3].from = "2000-01-01";
  filters[4].tag = "t1";
  filters[5].outcome = "partly";
  filters[5].moving = 1;
  filters[6].deleted = true;
  filters[7].text = "应验";
  for (const Filter& f : filters) {
    const std::vector<std::string> found = ids(bulk, f);
    // Without this check, a filter that matched nothing in either journal would pass as equal and
    // test nothing.
    EXPECT_FALSE(found.empty());
    EXPECT_EQ(found, ids(one_by_one, f));
  }
  EXPECT_EQ(bulk.Check(), "ok");
  EXPECT_EQ(bulk.GetStats().by_hexagram.size(), one_by_one.GetStats().by_hexagram.size());
}

// The stored table refuses these values too, but an import's rows go in without the table's
// own checks: the store's checks must catch every one, on the large import's way as well.
TEST_F(StoreTest, AnImportRefusesEveryBadValueAndKeepsNothing) {
  const Entry good = journal::MakeEntry(MakeRequest("311142", "2021-07-23", "求财"), "");
  // Each fault is a label for the failure message and a function that spoils one entry. The
  // lambdas capture nothing, so they convert to plain function pointers. For the masks: six lines
  // use bits 0 to 5, so 63 is the largest possible value and 64 the first one too large.
  const std::vector<std::pair<const char*, void (*)(Entry&)>> faults = {
      {"upper-case ID", [](Entry& e) { e.id[0] = 'A'; }},
      {"short ID", [](Entry& e) { e.id.pop_back(); }},
      {"five lines", [](Entry& e) { e.request.lines = "11111"; }},
      {"line state 5", [](Entry& e) { e.request.lines = "111115"; }},
      {"unknown casting", [](Entry& e) { e.request.casting = "dice"; }},
      {"a way's name without the way", [](Entry& e) { e.request.casting = "faces"; }},
      {"a way of another casting",
       [](Entry& e) {
         e.request.casting = "coins";
         e.request.way = "time";
       }},
      {"unknown header basis", [](Entry& e) { e.request.header_basis = "lunar"; }},
      {"moving mask 64", [](Entry& e) { e.moving_mask = 64; }},
      {"moving mask -1", [](Entry& e) { e.moving_mask = -1; }},
      {"no primary code", [](Entry& e) { e.primary_code.clear(); }},
      {"unknown outcome", [](Entry& e) { e.outcome = "maybe"; }},
  };
  Journal j(path_);
  // A short and a long batch, so that the checks are tried on both ways an import can take.
  for (const std::size_t size : {std::size_t{3}, std::size_t{1200}}) {
    for (const auto& [what, spoil] : faults) {
      std::vector<Entry> batch(size, good);
      for (Entry& e : batch) {
        // Every copy needs its own ID, since a repeated ID is skipped, and a skipped entry would
        // not show whether its values are checked.
        e.id = journal::NewUuid();
        e.created = e.updated = "2021-07-23T00:00:00Z";
        e.version = "1.0.0";
      }
      // The last entry is the bad one, so everything before it has been found good by then. The
      // count of 0 after all the imports shows that none of those entries was kept.
      spoil(batch.back());
      EXPECT_THROW(j.Import(batch), journal::Error) << what << ", " << size << " entries";
    }
  }
  EXPECT_EQ(j.Count(), 0);
  EXPECT_EQ(j.Check(), "ok");
}

TEST_F(StoreTest, BadValuesAreRefused) {
  Journal j(path_);
  EXPECT_THROW(journal::MakeEntry(MakeRequest("11111", "2021-01-01", ""), ""), journal::Error);
  EXPECT_THROW(journal::MakeEntry(MakeRequest("111115", "2021-01-01", ""), ""), journal::Error);
  // Has the right form but no such day exists. The next date, in 1850, is a real day, yet no entry
  // can be made for it either.
  EXPECT_THROW(journal::MakeEntry(MakeRequest("111111", "2021-02-30", ""), ""), journal::Error);
  EXPECT_THROW(journal::MakeEntry(MakeRequest("111111", "1850-01-01", ""), ""), journal::Error);
  const std::string id = Add(j, "111111", "2021-01-01", "a", "2021-01-01T00:00:00Z");
  EXPECT_THROW(j.Verify(id, "maybe", "", ""), journal::Error);
  // A well-formed ID that no entry has: editing an unknown entry is an error.
  EXPECT_THROW(j.SetNotes("00000000-0000-4000-8000-000000000000", "x"), journal::Error);
  // The refused Verify above must leave the stored outcome as it was.
  EXPECT_EQ(j.Get(id)->outcome, "open");
}

TEST_F(StoreTest, BackupIsAJournalWithTheSameEntries) {
  Journal j(path_);
  Add(j, "111111", "2021-01-01", "a", "2021-01-01T00:00:00Z");
  const std::string copy = dir_ + "/copy.sqlite3";
  j.Backup(copy);
  EXPECT_THROW(j.Backup(copy), journal::Error);  // never over an existing file
  Journal b(copy);
  EXPECT_EQ(b.Count(), 1);
  EXPECT_EQ(b.Check(), "ok");
}

TEST_F(StoreTest, StatsCountOutcomesAndMovingLines) {
  Journal j(path_);
  const std::string a = Add(j, "311111", "2021-01-01", "a", "2021-01-01T00:00:00Z");
  Add(j, "311114", "2021-01-01", "b", "2021-01-02T00:00:00Z");
  // An outcome of "no" counts as verified too; the number says that a result was recorded, not
  // that the reading came true.
  j.Verify(a, "no", "", "");
  const journal::Stats s = j.GetStats();
  EXPECT_EQ(s.entries, 2);
  EXPECT_EQ(s.verified, 1);
  EXPECT_EQ(s.moving_by_line[1], 2);
  EXPECT_EQ(s.moving_by_line[6], 1);
  EXPECT_EQ(s.moving_by_line[3], 0);
  ASSERT_EQ(s.by_hexagram.size(), 2U);
}

// Files at the path that are not a journal: refused, named, and never touched.
TEST_F(StoreTest, ForeignAndDamagedFilesAreLeftAsTheyAre) {
  const std::string text = dir_ + "/notes.txt";
  // The temporary stream is destroyed at the end of the statement, which writes the text out and
  // closes the file before anything opens it.
  std::ofstream(text) << "my own notes, not a database at all....\n";
  const std::string other = dir_ + "/other.sqlite3";
  RawSql(other, "CREATE TABLE t (x); INSERT INTO t VALUES (1)");
  const std::string empty_db = dir_ + "/empty-other.sqlite3";
  // No tables at all, but the two header numbers are set. Such a file belongs to something else
  // and must not be taken for a new, empty journal.
  RawSql(empty_db, "PRAGMA user_version = 3; PRAGMA application_id = 7");
  const std::string newer = dir_ + "/newer.sqlite3";
  { Journal j(newer); }
  RawSql(newer, "PRAGMA user_version = 99");
  const std::string damaged = dir_ + "/damaged.sqlite3";
  {
    Journal j(damaged);
    Entry e = journal::MakeEntry(MakeRequest("111111", "2021-01-01", "a"), "");
    j.Add(e);
  }
  std::string bytes = ReadBytes(damaged);
  // Bytes 0 to 15 hold SQLite's signature and are left alone, so the file still looks like a
  // database at first glance; bytes 16 to 59 are overwritten.
  std::fill(bytes.begin() + 16, bytes.begin() + 60, '\xff');  // the header's page fields
  std::ofstream(damaged, std::ios::binary) << bytes;

  for (const std::string& path : {text, other, empty_db, newer, damaged}) {
    const std::string before = ReadBytes(path);
    try {
      Journal j(path);
      // The refusal may come from opening or from the first read, and the test accepts either. The
      // failure below is reached when neither throws.
      j.Count();
      ADD_FAILURE() << path << " was opened";
    } catch (const journal::Error& e) {
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadBytes(path), before) << path;
    // SQLite puts -wal and -shm files beside a database in write-ahead mode; a refused file must
    // not gain them.
    EXPECT_FALSE(std::filesystem::exists(path + "-wal")) << path;
    EXPECT_FALSE(std::filesystem::exists(path + "-shm")) << path;
  }
}

// A request with `way` set has its stored lines cast by the way, as a front end casts them.
journal::Request WithWay(journal::Request r, const std::string& way) {
  r.way = way;
  // The casting is the part before the colon: "faces:123012" gives "faces". "time" has no colon,
  // so find returns npos and substr takes the whole string.
  r.casting = way.substr(0, way.find(':'));
  r.lines = "111111";  // any lines: the way's own replace them
  const auto request = journal::ToChartRequest(r);
  EXPECT_TRUE(request) << way;
  r.lines.clear();
  // line_states is used from index 1, and each state 1 to 4 becomes its digit. EXPECT_TRUE does
  // not leave the function, so the loop tests the optional itself and an unreadable way leaves the
  // lines empty.
  for (std::size_t k = 1; request && k <= 6; ++k) {
    r.lines += static_cast<char>('0' + request->line_states[k]);
  }
  return r;
}

TEST_F(StoreTest, EveryKeptRequestSettingRemakesItsChart) {
  // 2021-02-03 10:30 is before that day's 立春, so judging the pillars a day later moves both.
  const journal::Request base = MakeRequest("111111", "2021-02-03", "问事");
  struct Case {
    const char* what;
    journal::Request request;
  };
  std::vector<Case> cases = {
      {"faces", WithWay(base, "faces:123012")},
      {"time", WithWay(base, "time")},
      {"two numbers", WithWay(base, "numbers:3,5")},
      {"three numbers", WithWay(base, "numbers:3,5,1")},
  };
  journal::Request pillars = WithWay(base, "time");
  pillars.header_basis = "pillars";
  journal::Request moment = WithWay(base, "time");
  // After 立春, so the year and month pillars become 辛丑 and 庚寅 where the base date at 10:30 still
  // has 庚子 and 己丑.
  moment.year_month_moment = "2021-02-04 00:00:00";
  journal::Request extra = WithWay(base, "time");
  extra.extra_header = "时    区:UTC+08:00";
  cases.insert(
      cases.end(),
      {{"header basis", pillars}, {"year and month moment", moment}, {"extra header", extra}});
  Journal j(path_);
  // Each way against the given lines; each header setting against the time way without it.
  const std::string given = journal::MakeEntry(base, "").chart_text;
  const std::string timed = journal::MakeEntry(WithWay(base, "time"), "").chart_text;
  // The faces are given as 123012 and stored as 123412, because a 0 becomes line state 4.
  EXPECT_EQ(cases[0].request.lines, "123412");  // 1 背 少阳, 2 少阴, 3 老阳, 0 老阴
  for (const Case& c : cases) {
    Entry e = journal::MakeEntry(c.request, "");
    // The header cases are also cast by time, so they would differ from the given lines even if
    // their header setting were ignored. Comparing them with the plain time chart shows that the
    // setting itself changes the text.
    const bool header = c.request.header_basis != "gregorian" ||
                        !c.request.year_month_moment.empty() || !c.request.extra_header.empty();
    EXPECT_NE(e.chart_text, header ? timed : given) << c.what;
    const auto got = j.Get(j.Add(e));
    ASSERT_TRUE(got) << c.what;
    const journal::Request& r = got->request;
    EXPECT_EQ(r.casting, c.request.casting) << c.what;
    EXPECT_EQ(r.way, c.request.way) << c.what;
    EXPECT_EQ(r.lines, c.request.lines) << c.what;
    EXPECT_EQ(r.header_basis, c.request.header_basis) << c.what;
    EXPECT_EQ(r.year_month_moment, c.request.year_month_moment) << c.what;
    EXPECT_EQ(r.extra_header, c.request.extra_header) << c.what;
    const journal::Replay replay = journal::ReplayEntry(*got);
    EXPECT_TRUE(replay.same) << c.what;
    EXPECT_EQ(replay.made_now, e.chart_text) << c.what;
  }
}

TEST_F(StoreTest, AWayOfCastingIsCastAgainOnReplay) {
  std::string id;
  {
    Journal j(path_);
    Entry e = journal::MakeEntry(WithWay(MakeRequest("", "2021-07-23", ""), "numbers:3,5"), "");
    id = j.Add(e);
  }
  Journal j(path_);
  Entry e = *j.Get(id);
  EXPECT_TRUE(journal::ReplayEntry(e).same);
  // Another way's lines for the same moment make another chart: the way is read, not only
  // the lines kept beside it.
  e.request.way = "numbers:4,6";
  EXPECT_FALSE(journal::ReplayEntry(e).same);
  e.request.way = "numbers:x";
  const journal::Replay unreadable = journal::ReplayEntry(e);
  EXPECT_FALSE(unreadable.same);
  EXPECT_TRUE(unreadable.made_now.empty());

  // A way that does not match its casting is refused, never stored.
  struct Bad {
    const char* casting;
    const char* way;
  };
  // In turn: a way of another casting, a casting that needs a way but has none, given lines with a
  // way, and a numbers way with a single number.
  for (const Bad& bad : {Bad{"time", "numbers:3,5"}, Bad{"faces", ""}, Bad{"given", "time"},
                         Bad{"numbers", "numbers:3"}}) {
    Entry wrong = *j.Get(id);
    // Without an ID the copy is offered as a new entry, so the refusal is not about an ID that is
    // already stored.
    wrong.id.clear();
    wrong.request.casting = bad.casting;
    wrong.request.way = bad.way;
    EXPECT_THROW(j.Add(wrong), journal::Error) << bad.casting << " " << bad.way;
  }
  Entry bad_basis = *j.Get(id);
  bad_basis.id.clear();
  bad_basis.request.header_basis = "lunar";
  EXPECT_THROW(j.Add(bad_basis), journal::Error);
  EXPECT_EQ(j.Count(), 1);
}

// A journal of the first format, as the program before the header's settings wrote it.
TEST_F(StoreTest, AnOlderJournalIsBroughtUpToDateAndItsEntriesReplayEqual) {
  const Entry e = journal::MakeEntry(MakeRequest("123412", "2020-02-02", "旧日的事"), "");
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    // Runs the first migration alone and then sets the version and application ID by hand, so that
    // opening the file as a Journal has to apply the later steps.
    std::string sql = journal::detail::kMigrations[0];
    sql += "PRAGMA user_version = 1; PRAGMA application_id = " +
           std::to_string(journal::detail::kApplicationId) + ";";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(db,
                           "INSERT INTO entries (id, created, updated, version, lines, "
                           "casting, date, hour, minute, birth_year, gender, matter, "
                           "lunar_date, primary_code, primary_name, moving_mask, "
                           "month_branch, day_branch) VALUES ('"
                           "00000000-0000-4000-8000-000000000001', '2020-02-02T00:00:00Z', "
                           "'2020-02-02T00:00:00Z', '2.0.0', '123412', 'given', "
                           "'2020-02-02', '10', '30', '1974', '男', '旧日的事', '2020-02-02', "
                           "?1, ?2, ?3, ?4, ?5);"
                           "",
                           -1, &s, nullptr),
        SQLITE_OK);
    // SQLite numbers parameters from 1, hence the increment before each use: two texts, the mask,
    // then two more texts fill ?1 to ?5. SQLITE_TRANSIENT makes SQLite take its own copy of the
    // bytes.
    int i = 0;
    for (const std::string* t : {&e.primary_code, &e.primary_name}) {
      sqlite3_bind_text(s, ++i, t->data(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
    }
    sqlite3_bind_int(s, ++i, e.moving_mask);
    for (const std::string* t : {&e.month_branch, &e.day_branch}) {
      sqlite3_bind_text(s, ++i, t->data(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
    }
    EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
    sqlite3_finalize(s);
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "INSERT INTO charts (seq, request_json, chart_text, chart_json) "
                                 "VALUES (1, '{}', ?1, '')",
                                 -1, &s, nullptr),
              SQLITE_OK);
    sqlite3_bind_text(s, 1, e.chart_text.data(), static_cast<int>(e.chart_text.size()),
                      SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
    sqlite3_finalize(s);
    sqlite3_close(db);
  }
  Journal j(path_);
  const auto old = j.Get("00000000-0000-4000-8000-000000000001");
  ASSERT_TRUE(old);
  // The row was written without these settings, so the upgrade has to fill in values under which
  // the old chart comes out the same.
  EXPECT_EQ(old->request.header_basis, "gregorian");
  EXPECT_EQ(old->request.way, "");
  EXPECT_EQ(old->request.casting, "given");
  EXPECT_TRUE(journal::ReplayEntry(*old).same);
  // Both text indexes were made again with the entries already there.
  for (const char* words : {"旧日", "日的事"}) {
    Filter f;
    f.text = words;
    EXPECT_EQ(j.List(f).size(), 1U) << words;
  }
  // The new settings are kept from now on.
  Entry fresh = journal::MakeEntry(WithWay(MakeRequest("", "2020-02-02", ""), "time"), "");
  // Set after the chart was made, so this entry checks that the settings are stored and is not
  // replayed.
  fresh.request.header_basis = "pillars";
  const auto got = j.Get(j.Add(fresh));
  EXPECT_EQ(got->request.way, "time");
  EXPECT_EQ(got->request.header_basis, "pillars");
  EXPECT_EQ(j.Check(), "ok");
}

// A chart cast on New York's solar clock, as the place room moves a request: 10:30 typed there
// reads 9:27 for the day and hour, and Beijing's 22:30 for the year and month.
ChartRequest Moved(const ChartRequest& given) {
  ChartRequest made = given;
  made.hour_text = "9";
  made.minute_text = "27";
  // 10:30 at UTC-4 is 22:30 at UTC+8, twelve hours ahead, and still the same date.
  made.year_month_moment = DateTime{{2021, 7, 23}, 22, 30, 0};
  made.extra_header_line = "时区:America/New_York(UTC-4)  真太阳时(钟表10时30分)";
  return made;
}

TEST_F(StoreTest, AKeptCastHoldsTheTimeAsTypedAndTheMovedClockBeside) {
  ChartRequest given;
  given.line_states = {0, 1, 2, 3, 4, 1, 2};
  given.date = given.lunar_box_date = {2021, 7, 23};
  given.hour_text = "10";
  given.minute_text = "30";
  const ChartRequest made = Moved(given);
  // Takes the request as typed and as moved: hour and minute come from the first, local_moment and
  // year_month_moment from the second.
  const journal::KeptCast cast = journal::KeptCastOf(given, made);
  EXPECT_EQ(cast.hour, "10");
  EXPECT_EQ(cast.minute, "30");
  EXPECT_EQ(cast.date, "2021-07-23");
  EXPECT_EQ(cast.local_moment, "2021-07-23 09:27");
  EXPECT_EQ(cast.year_month_moment, "2021-07-23 22:30:00");
  Chart chart;
  // Makes the expected chart straight from the moved request, without the journal, so the stored
  // text is compared with an independent result.
  ASSERT_TRUE(MakeChartFromRequest(chart, made).made);
  Journal j(path_);
  Entry e = journal::MakeEntry(cast, "");
  const auto kept = j.Get(j.Add(e));
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->chart_text, chart.text) << "the chart of the moved clock, not the typed one";
  EXPECT_EQ(kept->request.local_moment, "2021-07-23 09:27");
  EXPECT_TRUE(journal::ReplayEntry(*kept).same);
  // The default settings move nothing, and keep nothing beside.
  EXPECT_EQ(journal::KeptCastOf(given, given).local_moment, "");
}

TEST_F(StoreTest, AnEntryWhoseRequestHoldsTheMovedClockReplaysAfterTheMigration) {
  // Journal format 2 kept the moved clock in place of the typed one.
  ChartRequest given;
  given.line_states = {0, 1, 2, 3, 4, 1, 2};
  given.date = given.lunar_box_date = {2021, 7, 23};
  // Built from the moved request alone, so its hour is 9 and there is no local_moment beside it.
  journal::KeptCast old = journal::RequestOf(Moved(given));
  old.zone = "America/New_York";
  old.solar_time = "true";
  std::string id;
  {
    Journal j(path_);
    Entry e = journal::MakeEntry(old, "");
    id = j.Add(e);
  }
  // Dropping the two columns and setting the version back turns the closed file into one of format
  // 2, and opening it again runs the migration.
  RawSql(path_,
         "ALTER TABLE entries DROP COLUMN local_moment; ALTER TABLE entries DROP COLUMN "
         "longitude; PRAGMA user_version = 2");
  Journal j(path_);
  const auto kept = j.Get(id);
  ASSERT_TRUE(kept);
  // The migration leaves the old hour as it is and local_moment empty. Replay then reads the clock
  // from the hour and minute, which already hold the moved time.
  EXPECT_EQ(kept->request.hour, "9");
  EXPECT_EQ(kept->request.local_moment, "");
  EXPECT_TRUE(journal::ReplayEntry(*kept).same);
  EXPECT_EQ(j.Check(), "ok");
}

TEST_F(StoreTest, TheDefaultPathFollowsTheEnvironment) {
  const auto with = [](const char* journal, const char* xdg, const char* home) {
    const auto set = [](const char* name, const char* value) {
      // A null pointer stands for a variable that is not set, which differs from one set to an
      // empty string; the 1 makes setenv replace an existing value.
      value != nullptr ? setenv(name, value, 1) : unsetenv(name);
    };
    set("ORVANE_JOURNAL", journal);
    set("XDG_DATA_HOME", xdg);
    set("HOME", home);
    return journal::DefaultPath();
  };
  const char* home_now = getenv("HOME");
  // Copied into a string before the environment changes, since the pointer from getenv may not
  // survive a later setenv or unsetenv.
  const std::string home = home_now != nullptr ? home_now : "";
  EXPECT_EQ(with("/x/j.db", "/d", "/h"), "/x/j.db");
  EXPECT_EQ(with(nullptr, "/d", "/h"), "/d/orvane/journal.sqlite3");
  EXPECT_EQ(with(nullptr, nullptr, "/h"), "/h/.local/share/orvane/journal.sqlite3");
  // A relative XDG_DATA_HOME is ignored and the path falls back to HOME, as if the variable were
  // not set.
  EXPECT_EQ(with(nullptr, "relative", "/h"), "/h/.local/share/orvane/journal.sqlite3");
  with(nullptr, nullptr, home.c_str());
}

}  // namespace
}  // namespace orvane::testing
