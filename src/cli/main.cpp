#include <csignal>
#include <cstdio>
#include <new>
#include <string>
#include <string_view>

#include "cli/calendar_commands.h"
#include "cli/chart_command.h"
#include "cli/cli_common.h"
#include "cli/journal_command.h"
#include "cli/places_command.h"

namespace {

constexpr const char* kUsage =
    "Usage: orvane-cli COMMAND [OPTIONS]\n"
    "\n"
    "Commands:\n"
    "  chart      cast a chart from six line states and a moment\n"
    "  calendar   pillars and lunar dates of moments read from stdin\n"
    "  terms      the 24 solar terms of a year\n"
    "  journal    the kept casts: add, list, show, verify, export, stats ...\n"
    "  places     the cities matching a name, with their coordinates and zone\n"
    "\n"
    "  orvane-cli COMMAND --help   options of a command\n"
    "  orvane-cli --version        the version\n";

}  // namespace

namespace {

int Dispatch(int argc, char** argv) {
  if (argc < 2) {
    return orvane::cli::UsageError("missing command (chart, calendar, terms, journal or places)");
  }
  const std::string_view command = argv[1];
  orvane::cli::Output output;
  if (command == "--help" || command == "-h" || command == "help") {
    Write(output, kUsage);
    return Finish(output, 0);
  }
  if (command == "--version" || command == "-V") {
    Write(output, std::string("orvane-cli ") + orvane::cli::kVersion + "\n");
    return Finish(output, 0);
  }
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
