// orvane-cli's `chart` command.
#pragma once

namespace orvane::cli {

// Takes the arguments after the command name; returns the exit code.
int RunChartCommand(int argc, char** argv);

}  // namespace orvane::cli
