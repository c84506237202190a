// The journal: every cast kept with its request, its chart as made, the matter, notes, tags,
// the chosen 用神, the predicted 应期 and the verified outcome, in one SQLite file.
//
//   orvane::journal::Journal j(orvane::journal::DefaultPath());   // throws journal::Error
//   orvane::journal::Request r;
//   r.lines = "411111"; r.date = r.lunar_date = "2021-07-23"; r.hour = "10"; r.minute = "30";
//   orvane::journal::Entry e = orvane::journal::MakeEntry(r, "");  // the chart made now
//   const std::string id = j.Add(e);
//   orvane::journal::Replay replay = orvane::journal::ReplayEntry(*j.Get(id));
//
// Every change is one transaction; the file is in WAL mode with a busy timeout, so the window
// and a CLI run may write at the same time. A file at the path that is not a journal is never
// opened for writing.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "chart/chart.h"

struct sqlite3;

namespace orvane::journal {

// The version written into entries this build makes.
std::string_view ProgramVersion() noexcept;

// Bad input (a wrong ID, an unknown outcome, a malformed import) or a failure of the file
// (unreadable, read-only, full, not a journal, damaged).
class Error : public std::runtime_error {
 public:
  enum class Kind { kInput, kStorage };
  Error(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
  Kind kind() const noexcept { return kind_; }

 private:
  Kind kind_;
};

// A kept cast: what the user gave for one chart, exactly as given, and beside it the moments
// worked out from it. The CLI and the window build it the same way (KeptCastOf, SetCastPlace),
// so that one cast kept from either is the same value.
struct KeptCast {
  std::string lines;  // six digits 1..4, line 1 (bottom) first, as cast
  // given, random or coins (a draw: its odds are its name); or faces, time or numbers, a way
  // of casting whose text is `way`.
  std::string casting = "given";
  std::optional<uint32_t> seed;  // the draw's seed for random and coins
  // The way's --lines text ("faces:123012", "time", "numbers:3,5"); empty for the others. The
  // way is cast again on replay, so its lines follow today's rules, as the chart's do.
  std::string way;
  std::string date;          // YYYY-MM-DD, the wall date as given
  std::string hour, minute;  // the hour and minute texts as typed, read on the wall clock
  std::string birth_year{kDefaultBirthYear};
  std::string gender{kDefaultGender};
  std::string matter;                      // as given; empty means the default matter
  std::string lunar_date;                  // YYYY-MM-DD, the lunar date box's date as given
  std::string header_basis = "gregorian";  // gregorian or pillars
  // The zone, the place, its longitude (degrees east, as SetCastPlace writes it) and "true" or
  // "false" for solar time; all empty for Beijing standard time.
  std::string zone, place, longitude, solar_time;
  // Worked out from the above, kept beside it and never in its place:
  // "YYYY-MM-DD HH:MM", the clock the day and hour pillars read (the zone's wall clock or the
  // solar time), when it is not the given date and time; empty otherwise. Entries kept before
  // it existed hold that clock in `date`, `hour` and `minute` themselves.
  std::string local_moment;
  // "YYYY-MM-DD HH:MM:SS", Beijing time, where the year and month pillars were judged; empty
  // when at the divination time itself.
  std::string year_month_moment;
  std::string extra_header;  // the header line after 公历时间; empty for none
};
// The name the journal's sources have used for a kept cast.
using Request = KeptCast;

inline constexpr std::string_view kOutcomes[] = {"open", "yes", "partly", "no"};

struct Entry {
  std::string id;                // UUID v4, lower case
  std::string created, updated;  // UTC, "YYYY-MM-DDTHH:MM:SSZ"
  std::string version;           // the program version that made chart_text
  Request request;
  std::string chart_text;  // CR LF lines, exactly as made
  std::string chart_json;  // the chart command's JSON object, or empty
  // Index keys, taken from the chart as made.
  std::string primary_code, changed_code;  // six 0/1 digits, top line first; changed "" if none
  std::string primary_name, changed_name;  // "乾为天"
  int moving_mask = 0;                     // bit k-1 for a moving line k
  std::string month_branch, day_branch;    // "寅"
  std::string notes;
  std::vector<std::string> tags;
  std::string use_god;                   // a line "1".."6" or a relative such as "妻财"; "" unset
  std::string timing_text, timing_date;  // 应期: free text and an optional YYYY-MM-DD
  std::string outcome = "open";          // one of kOutcomes
  std::string outcome_date, outcome_notes;
  bool deleted = false;  // deleted but not yet purged
};

// The ChartRequest a stored request makes; nullopt when a value cannot be read (lines that are
// not six digits 1..4, a date not written YYYY-MM-DD, an unknown header basis, a way of casting
// that does not parse or cast). Whether the dates exist is the chart's to judge.
std::optional<ChartRequest> ToChartRequest(const Request& request);

// The stored form of a chart request, cast as given: its line states as digits (a state
// outside 1..4 as 0, which no chart is made from), its dates as YYYY-MM-DD, its header's
// settings.
Request RequestOf(const ChartRequest& request);

// The kept cast of a chart made from `made`, which a zone and place may have moved from
// `given` (the request as the user gave it: the boxes' or the options' texts): the date, hour,
// minute and lunar date as given, and the local clock, the Beijing moment and the header line
// `made` was moved to, beside them. The casting is "given"; a draw's seed, a way of casting
// and the place are the caller's to add.
KeptCast KeptCastOf(const ChartRequest& given, const ChartRequest& made);

// Puts the cast's zone and place into `cast`: `zone` ("UTC+8" for Beijing standard time given
// as such), the place's name ("" for a typed longitude) and its longitude in degrees east
// (nullopt for none), solar time on or off. Call it only for settings off the default.
void SetCastPlace(KeptCast& cast, std::string_view zone, std::optional<std::string_view> place,
                  std::optional<double> longitude, bool solar_time);

// An entry for `request` with its chart made now (text, index keys, version). Throws
// Error(kInput) when the request makes no chart. `chart_json` is kept as given.
Entry MakeEntry(const Request& request, std::string chart_json);

// The chart made again from the stored request, compared byte for byte with the stored text.
struct Replay {
  bool same = false;
  std::string made_now;  // empty when the stored request makes no chart
  std::string stored_version;
  std::string reason;  // why no chart was made now, when none was
};
Replay ReplayEntry(const Entry& entry);

// The checks of what an entry's fields may hold; each throws Error(kInput) with a message
// naming the field.
// Every text of the entry by the user-text rule (text/user_text.h): the notes may hold TAB
// and LF, the others keep to one line.
void CheckTexts(const Entry& entry);
// A tag: not empty, one line.
void CheckTag(std::string_view tag);
// A 用神: empty (none chosen), a line "1".."6", a relative (父母, 兄弟, 官鬼, 妻财, 子孙), 世 or
// 应.
bool IsUseGod(std::string_view text) noexcept;
void CheckUseGod(std::string_view use_god);
// An entry read from a file, checked as this program would have made it: a lower-case UUID,
// its texts, its 用神,
// RFC 3339 created and updated times, real dates, hexagram keys that agree with the chart its
// request makes, and, for an entry of this version, the chart text that request makes.
void CheckImported(const Entry& entry);

// The code of a hexagram given by its six-digit code or its name ("乾为天", "天风姤");
// nullopt when neither.
std::optional<std::string> HexagramCode(std::string_view name_or_code);

struct Filter {
  std::optional<std::string> hexagram;  // a primary code (see HexagramCode)
  bool changed = false;                 // the entry has a changed hexagram
  std::optional<int> moving;            // line 1..6 moves
  std::optional<std::string> from, to;  // casting dates, inclusive, YYYY-MM-DD
  std::optional<std::string> outcome;
  std::optional<std::string> tag;
  std::optional<std::string> text;  // words, all of which the matter or notes must hold
  bool deleted = false;             // the deleted entries instead of the live ones
  int limit = -1;                   // -1: all
  int64_t offset = 0;               // entries skipped first, for fetching a list page by page
};

struct Stats {
  int64_t entries = 0, verified = 0;  // verified: outcome other than open
  struct ByHexagram {
    std::string code, name;
    int64_t yes = 0, partly = 0, no = 0, open = 0;
  };
  std::vector<ByHexagram> by_hexagram;      // most entries first
  std::array<int64_t, 7> moving_by_line{};  // [1..6]
};

namespace detail {
// A connection's wait for another's write lock (Journal::SetBusyWait).
struct BusyWait {
  int64_t milliseconds = 10000;
  std::function<void()> waiting;
  int64_t started = 0;  // steady clock, milliseconds, at the current wait's first call
};
}  // namespace detail

// One Journal is used by one thread at a time; threads that each open their own may share the
// file.
class Journal {
 public:
  // Opens the journal at `path`, creating it (and, for the default path, its folder) when
  // absent. Throws Error(kStorage) naming the path when the file is not a journal, is damaged,
  // is newer than this program, or cannot be opened.
  explicit Journal(const std::string& path);
  ~Journal();
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  const std::string& path() const noexcept { return path_; }
  // Whether the file was opened read-only (the file or its folder cannot be written); every
  // change then throws Error(kStorage).
  bool read_only() const noexcept { return read_only_; }

  // How long a change waits while another connection (an import, say) holds the journal's
  // write lock, in milliseconds (10,000 unless set; at least 0), and what is called once on
  // each change's first wait, on the calling thread, before it waits. A change still held
  // after that throws Error(kStorage) saying what held it.
  void SetBusyWait(int64_t milliseconds, std::function<void()> waiting = {});

  // The full ID of a unique ID prefix (at least 4 characters); throws Error(kInput) otherwise.
  std::string ResolveId(std::string_view prefix) const;

  // Adds `entry`, giving it an ID and times when it has none; returns the ID.
  std::string Add(Entry& entry);
  // Adds every entry as Add does, all or none in one transaction; returns their IDs in order.
  std::vector<std::string> AddAll(std::vector<Entry>& entries);
  std::optional<Entry> Get(const std::string& id) const;
  std::vector<Entry> List(const Filter& filter) const;  // newest first
  // The same entries one at a time, until `sink` returns false, holding none. kSummary reads
  // only id, request.date, request.matter, primary_name, changed_name and outcome (the rest
  // stays empty); kNoChartJson all but chart_json; kAll all, as List does.
  enum class Columns { kSummary, kNoChartJson, kAll };
  void ForEachListed(const Filter& filter, Columns columns,
                     const std::function<bool(const Entry&)>& sink) const;

  // Each throws Error(kInput) for an unknown ID or a bad value.
  void SetNotes(const std::string& id, const std::string& notes);
  void Verify(const std::string& id, const std::string& outcome, const std::string& date,
              const std::string& notes);
  void SetUseGod(const std::string& id, const std::string& use_god);
  void SetTiming(const std::string& id, const std::string& text, const std::string& date);
  void AddTags(const std::string& id, const std::vector<std::string>& tags);
  void Delete(const std::string& id);
  void Undelete(const std::string& id);
  int64_t Purge();  // removes the deleted entries for good; returns how many

  // All or nothing in one transaction; entries whose ID is already here are skipped.
  // Returns how many were added.
  int64_t Import(const std::vector<Entry>& entries);
  // The same for the entries `next` gives, one at a time until it returns false (each into
  // the Entry it is handed, which starts empty); a throw from `next` or a bad entry ends the
  // import, which then adds none. Holds only the entry at hand beyond the first thousand.
  struct ImportCount {
    int64_t read = 0, added = 0;
  };
  ImportCount ImportEach(const std::function<bool(Entry&)>& next);

  // Each entry, oldest first, as one JSON Lines record (docs/journal.schema.json) without
  // its newline. Stops when `sink` returns false.
  void ExportJsonl(const std::function<bool(std::string_view)>& sink) const;
  void ForEach(const std::function<bool(const Entry&)>& sink) const;

  // A consistent copy through the backup API, made 0600 beside `target` and renamed onto it.
  // Throws Error(kStorage) when `target` exists (a link included) unless `replace`, and when
  // the copy fails, leaving nothing behind.
  void Backup(const std::string& target, bool replace = false) const;
  Stats GetStats() const;
  std::string Check() const;  // "ok", or what PRAGMA integrity_check found

  int64_t Count() const;  // live entries

 private:
  void MustWrite() const;  // throws when read_only()

  std::string path_;
  sqlite3* db_ = nullptr;
  bool read_only_ = false;
  detail::BusyWait busy_;
};

// $ORVANE_JOURNAL, else $XDG_DATA_HOME/orvane/journal.sqlite3, else
// ~/.local/share/orvane/journal.sqlite3.
std::string DefaultPath();

// What writes the journal at `path` now, as far as can be told, for a message: "an import
// (orvane-cli journal import, process PID)" while one runs, else "another program".
std::string Writer(const std::string& path);

// A new random UUID v4.
std::string NewUuid();

}  // namespace orvane::journal
