/*
 * Turns a resolved chart request into a journal entry, for one chart being saved or for a batch
 * read from stdin. Both routes go through EntryOfChart, which builds the kept request, attaches
 * the chart's JSON and refuses an entry whose chart text differs from the chart it was given.
 * SaveChart also adds the entry to the journal and turns journal errors into exit codes.
 * EntriesOfStdin only returns entries, so one bad line throws before the caller gets any of them.
 */
#include "cli/journal_save.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "chart/casting_ways.h"
#include "cli/chart_batch.h"
#include "cli/chart_json.h"
#include "cli/cli_common.h"
#include "cli/line_reader.h"

namespace orvane::cli {
namespace {

// Indexed by the numeric value of resolved.casting, so the order must follow that enum: value 2 is
// kept as "coins".
constexpr const char* kCastingNames[] = {"given", "random", "coins", "faces", "time", "numbers"};

}  // namespace

journal::Request JournalRequestOf(const ResolvedChart& resolved) {
  // The request as given, and beside it the clock a zone or solar time moved it to.
  journal::KeptCast q =
      journal::KeptCastOf(resolved.given ? *resolved.given : resolved.request, resolved.request);
  q.casting = kCastingNames[static_cast<std::size_t>(resolved.casting)];
  q.seed = resolved.seed;
  if (resolved.way) {
    q.way = CastingWayText(resolved.way->way_spec);
  }
  // Default settings are not passed on at all; with a zone but no place, the name and longitude go
  // in as nullopt.
  if (const CastSettings& place = resolved.place; !place.IsDefault()) {
    journal::SetCastPlace(
        q, place.zone.DisplayName(),
        place.place ? std::optional<std::string_view>(place.place->name) : std::nullopt,
        place.place ? std::optional(place.place->longitude) : std::nullopt, place.solar_time);
  }
  return q;
}

journal::Entry EntryOfChart(const ResolvedChart& resolved, const Chart& chart) {
  std::string json;
  AppendChartJson(chart, resolved, JsonExtras{}, json);
  while (json.ends_with('\n')) {
    json.pop_back();
  }
  journal::Entry entry = journal::MakeEntry(JournalRequestOf(resolved), std::move(json));
  if (entry.chart_text != chart.text) {
    throw journal::Error(journal::Error::Kind::kStorage,
                         "the kept request would not make this chart again; nothing was saved");
  }
  return entry;
}

int SaveChart(const ChartArgs& args, const ResolvedChart& resolved, const Chart& chart,
              std::string& id) {
  try {
    journal::Entry entry = EntryOfChart(resolved, chart);
    entry.notes = args.note.value_or("");
    if (resolved.analysis.yongshen) {
      entry.use_god = YongShenText(*resolved.analysis.yongshen);  // the 用神 the readings used
    }
    journal::CheckTexts(entry);  // before the file is opened: a refused note creates nothing
    journal::Journal j(args.journal ? *args.journal : journal::DefaultPath());
    // The 10000 here and the "up to 10 s" in the message state the same limit and must change
    // together.
    j.SetBusyWait(10000, [&j] {
      std::fprintf(stderr,
                   "orvane-cli: chart: --save: %s is being written by %s; waiting up to 10 s\n",
                   CutArgument(j.path(), j.path()).c_str(), journal::Writer(j.path()).c_str());
    });
    id = j.Add(entry);
    std::fprintf(stderr, "saved: %s\n", id.c_str());
    return 0;
  } catch (const journal::Error& e) {
    const std::string message = CutArgument(e.what(), args.journal.value_or(""));
    std::fprintf(stderr, "orvane-cli: chart: --save: %s\n", message.c_str());
    // An input error gives 2, any other journal error 1; other exception types pass through to the
    // caller.
    return e.kind() == journal::Error::Kind::kInput ? 2 : 1;
  }
}

std::vector<journal::Entry> EntriesOfStdin() {
  LineReader reader(stdin, kDefaultMaxLineBytes, [] { return true; });
  std::vector<journal::Entry> entries;
  Chart chart;
  uint64_t number = 0;
  for (LineReader::Line line; reader.Next(line);) {
    ++number;
    if (!line.too_long && line.text.find_first_not_of(" \t\r") == std::string_view::npos) {
      continue;
    }
    const auto bad = [&](const std::string& why) {
      return journal::Error(journal::Error::Kind::kInput, "stdin line " + std::to_string(number) +
                                                              ": " + why + "; nothing was saved");
    };
    if (line.too_long) {
      throw bad("longer than " + std::to_string(kDefaultMaxLineBytes) + " bytes");
    }
    ChartArgs args;
    ResolvedChart resolved;
    std::optional<std::string> error = ReadRequestLine(line.text, args);
    if (!error) {
      error = Resolve(args, Now(), number, Naming::kKey, resolved);
    }
    if (error) {
      throw bad(*error);
    }
    if (const ChartStatus status = MakeChartFromRequest(chart, resolved.request); !status.made) {
      throw bad(std::string(status.reason));
    }
    entries.push_back(EntryOfChart(resolved, chart));
  }
  // Next returns false after a failed read as well as at the end, so this comes before the empty
  // check; otherwise a failure on the first read would be reported as stdin holding no request.
  if (reader.error() != 0) {
    throw journal::Error(journal::Error::Kind::kStorage,
                         std::string("cannot read stdin: ") + std::strerror(reader.error()));
  }
  if (entries.empty()) {
    throw journal::Error(journal::Error::Kind::kInput,
                         "add: stdin holds no request (one JSON object a line, as chart --batch "
                         "reads)");
  }
  return entries;
}

}  // namespace orvane::cli
