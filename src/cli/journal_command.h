// orvane-cli's `journal` command: the kept casts, through the journal store.
#pragma once

namespace orvane::cli {

// Takes the arguments after the command name; returns the exit code.
int RunJournalCommand(int argc, char** argv);

}  // namespace orvane::cli
