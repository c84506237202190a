// orvane-cli's `places` command: the cities matching a name, for choosing a place.
#pragma once

namespace orvane::cli {

// `places [--json] [--limit N] QUERY...`: the matching cities, one a line. Takes the
// arguments after the command name and returns the process exit code.
int RunPlacesCommand(int argc, char** argv);

}  // namespace orvane::cli
