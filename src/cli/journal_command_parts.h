// The pieces the journal command's sources share.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_common.h"
#include "journal/journal.h"
#include "text/utf8.h"

namespace orvane::cli::journal_command {

// A subcommand's arguments: the positional ones and the options' values (repeatable options
// keep every value).
struct Args {
  std::vector<std::string> positional;
  std::map<std::string, std::vector<std::string>> options;
  bool json = false;
  bool Has(const std::string& name) const { return options.count(name) != 0; }
  std::optional<std::string> Get(const std::string& name) const {
    const auto it = options.find(name);
    return it == options.end() ? std::nullopt : std::optional(it->second.back());
  }
};

// Thrown for bad arguments: exit code 2 with the message.
struct BadArguments {
  std::string message;
};

// The command line as read: a sub-command's arguments to run, or the help or version to write.
struct Parsed {
  bool run = false;
  Args args;
  std::string text;  // without `run`: the help or the version
};

// Reads `journal [--journal PATH] SUB ...`; throws BadArguments. `help_of` becomes the help an
// error points to ("journal list") once the sub-command is known.
Parsed ParseCommandLine(int argc, char** argv, std::string& help_of);

// The entries for `add`: the chart of the chart command's options, or without --lines of every
// request line on stdin (as chart --batch reads them), with their JSON as the chart command
// writes it.
std::vector<journal::Entry> EntriesToAdd(const Args& args);

// One JSONL record (docs/journal.schema.json) into an entry, every field checked as `add`
// checks it (journal::CheckImported); throws journal::Error(kInput) with Orvane's own message.
journal::Entry EntryOfRecord(const std::string& line);

// The IDs of an import's records: the same ID twice must come with the same record.
class RecordIds {
 public:
  void Add(const std::string& id, std::string_view line, uint64_t number);
  // Throws journal::Error(kInput) naming `path` and the line of the second record of an ID
  // given twice with different content.
  void Check(const std::string& path);

 private:
  // 16 bytes a record, whatever its size.
  struct Seen {
    uint64_t id;       // the UUID folded
    uint32_t content;  // the record's hash
    uint32_t number;   // its line
  };
  std::vector<Seen> seen_;
};

int RunList(journal::Journal& j, const Args& args, Output& out);
int RunShow(journal::Journal& j, const Args& args, Output& out);
int RunExport(journal::Journal& j, const Args& args, Output& out);
int RunImport(journal::Journal& j, const Args& args, Output& out);
int RunStats(journal::Journal& j, const Args& args, Output& out);

// A date option's value, checked: YYYY-MM-DD, or "" when the option is absent.
std::string DateOption(const Args& args, const std::string& name);

}  // namespace orvane::cli::journal_command
