/*
 * Gathers the option tables of the commands into one list, which the top-level help and the
 * generator both walk.
 */
#include "cli/options_catalog.h"

#include "cli/calendar_commands.h"
#include "cli/chart_options.h"
#include "cli/journal_command.h"
#include "cli/places_command.h"

namespace orvane::cli {

// The entries hold only views and spans, so the tables and texts behind them must outlive the
// returned vector.
std::vector<CatalogEntry> Catalog() {
  return {
      {{"chart", "", "cast a chart from six line states and a moment", ChartOptionRows()}, {}},
      {{"calendar", "", "pillars and lunar dates of moments read from stdin", CalendarOptionRows()},
       {}},
      {{"terms", "YEAR", "the 24 solar terms of a year", TermsOptionRows()}, {}},
      {{"journal", "COMMAND", "the kept casts: add, list, show, verify, export, stats ...",
        JournalOptionRows()},
       JournalSubcommands()},
      {{"places", "QUERY...", "the cities matching a name, with their coordinates and zone",
        PlacesOptionRows()},
       {}},
  };
}

}  // namespace orvane::cli
