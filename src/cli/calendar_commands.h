// orvane-cli's calendar commands. Each takes the arguments after the command name and returns
// the process exit code.
#pragma once

namespace orvane::cli {

// `calendar`: moments on stdin, one tab-separated line of pillars and lunar texts each.
int RunCalendarCommand(int argc, char** argv);

// `terms YEAR`: the 24 solar terms of a year.
int RunTermsCommand(int argc, char** argv);

}  // namespace orvane::cli
