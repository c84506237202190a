#include <csignal>
#include <cstdio>
#include <new>
#include <string>
#include <string_view>

#include "cli/calendar_commands.h"
#include "cli/chart_command.h"
#include "cli/cli_common.h"
#include "cli/journal_command.h"
#include "cli/options.h"
#include "cli/options_catalog.h"
#include "cli/places_command.h"

namespace {

std::string Usage() {
  std::string usage = "Usage: orvane-cli COMMAND [OPTIONS]\n\nCommands:\n";
  for (const orvane::cli::CatalogEntry& entry : orvane::cli::Catalog()) {
    std::string left = "  ";
    left += entry.command.name;
    orvane::cli::AppendHelpLine(left, entry.command.summary, usage);
  }
  usage +=
      "\n"
      "  orvane-cli COMMAND --help   options of a command\n"
      "  orvane-cli --version        the version\n"
      "\n"
      "Exit codes: 0 done, 1 read, write or memory error, 2 bad arguments or input,\n"
      "3 nothing found.\n";
  return usage;
}

}  // namespace

namespace {

int Dispatch(int argc, char** argv) {
  // Before the command only --help and --version (and their prefixes, -h, -V) are taken.
  orvane::cli::ParsedArgs top;
  if (auto error =
          orvane::cli::ParseOptions({}, argc, argv, top, orvane::cli::ParseMode::kUntilOperand)) {
    return orvane::cli::UsageError(*error);
  }
  orvane::cli::Output output;
  const std::string_view command = top.rest == 0 ? std::string_view() : argv[top.rest];
  if (top.help || command == "help") {
    Write(output, Usage());
    return Finish(output, 0);
  }
  if (top.version) {
    Write(output, std::string("orvane-cli ") + orvane::cli::kVersion + "\n");
    return Finish(output, 0);
  }
  if (top.rest == 0) {
    return orvane::cli::UsageError("missing command (chart, calendar, terms, journal or places)");
  }
  argc -= top.rest - 1;
  argv += top.rest - 1;
  // Each command sees itself as argv[0], as getopt expects.
  if (command == "chart") {
    return orvane::cli::RunChartCommand(argc - 1, argv + 1);
  }
  if (command == "calendar") {
    return orvane::cli::RunCalendarCommand(argc - 1, argv + 1);
  }
  if (command == "journal") {
    return orvane::cli::RunJournalCommand(argc - 1, argv + 1);
  }
  if (command == "terms") {
    return orvane::cli::RunTermsCommand(argc - 1, argv + 1);
  }
  if (command == "places") {
    return orvane::cli::RunPlacesCommand(argc - 1, argv + 1);
  }
  return orvane::cli::UsageError("unknown command" + orvane::cli::Quoted(command));
}

}  // namespace

int main(int argc, char** argv) {
  // A write past `ulimit -f` then fails with EFBIG, which the command reports, in place of a
  // signal that ends the run without a word (and may leave a journal's transaction undone).
  std::signal(SIGXFSZ, SIG_IGN);
  // The commands that read stdin answer running out of memory themselves, after writing what
  // they answered; anywhere else it ends the run with the same one line, never an abort.
  try {
    return Dispatch(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("orvane-cli: out of memory\n", stderr);
    return 1;
  }
}
