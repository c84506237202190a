// orvane-cli's calendar commands. Each takes the arguments after the command name and returns
// the process exit code.
#pragma once

#include <span>

#include "cli/options.h"

namespace orvane::cli {

// `calendar`: moments on stdin, one tab-separated line of pillars and lunar texts each.
int RunCalendarCommand(int argc, char** argv);

// `terms YEAR`: the 24 solar terms of a year.
int RunTermsCommand(int argc, char** argv);

// Their options, for the help, man page and completions.
std::span<const OptionRow> CalendarOptionRows();
std::span<const OptionRow> TermsOptionRows();

}  // namespace orvane::cli
