// A chart's journal entry, made from the request as the chart command resolved it, so that
// `chart --save` and `journal add` keep exactly what remakes the chart.
#pragma once

#include <string>
#include <vector>

#include "chart/chart.h"
#include "cli/chart_options.h"
#include "journal/journal.h"

namespace orvane::cli {

// Every input of `resolved` as the journal keeps it: the lines as cast, the draw's seed or the
// way of casting with its inputs, the dates, the header's settings.
journal::Request JournalRequestOf(const ResolvedChart& resolved);

// The entry of `chart`, made from `resolved` (its JSON as `chart --json` writes it). Throws
// journal::Error(kStorage) when the kept request would not make the same chart again.
journal::Entry EntryOfChart(const ResolvedChart& resolved, const Chart& chart);

// `chart --save`: keeps `chart` with args.note in the journal at args.journal (or the default)
// and prints "saved: ID" to stderr, the ID kept in `id` too. Returns 0, or the exit code after
// an error message.
int SaveChart(const ChartArgs& args, const ResolvedChart& resolved, const Chart& chart,
              std::string& id);

// The requests of stdin for `journal add`: one JSON object a line, the keys of a --batch line;
// blank lines are skipped. Throws journal::Error naming the line at fault, kStorage for a
// failed read.
std::vector<journal::Entry> EntriesOfStdin();

}  // namespace orvane::cli
