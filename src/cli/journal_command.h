// orvane-cli's `journal` command: the kept casts, through the journal store.
#pragma once

#include <span>

#include "cli/options.h"

namespace orvane::cli {

// The options before the sub-command, and every sub-command with its own.
std::span<const OptionRow> JournalOptionRows();
std::span<const CommandOptions> JournalSubcommands();

// Takes the arguments after the command name; returns the exit code.
int RunJournalCommand(int argc, char** argv);

}  // namespace orvane::cli
