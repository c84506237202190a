// orvane-cli's `places` command: the cities matching a name, for choosing a place.
#pragma once

#include <span>

#include "cli/options.h"

namespace orvane::cli {

// `places [--json] [--limit N] QUERY...`: the matching cities, one a line. Takes the
// arguments after the command name and returns the process exit code.
int RunPlacesCommand(int argc, char** argv);

// Its options, for the help, man page and completions.
std::span<const OptionRow> PlacesOptionRows();

}  // namespace orvane::cli
