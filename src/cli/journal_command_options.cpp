// The journal command's options, one table a sub-command, and the reading of its command line
// into journal_command::Args: an option a sub-command takes is one row of its table.
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/chart_options.h"
#include "cli/journal_command.h"
#include "cli/journal_command_parts.h"

namespace orvane::cli {
namespace {

using journal_command::Args;
using journal_command::BadArguments;

// Declares the option rows of the journal command and its sub-commands, and turns a command line
// into a Parsed value by them. One set of rows drives both the parsing and the help texts, so the
// two agree. ParseCommandLine reads in two passes: first the options before the sub-command,
// against kTopRows, then what follows its name, against that sub-command's own rows; Merge puts
// both into one Args keyed by option name. Nothing here opens a journal, and input that cannot be
// used leaves as BadArguments.
constexpr OptionRow kJournalPath = {"journal", "PATH",
                                    "the journal file (default: $ORVANE_JOURNAL, else "
                                    "$XDG_DATA_HOME/orvane/journal.sqlite3, else "
                                    "~/.local/share/orvane/journal.sqlite3)",
                                    false, "@file"};
constexpr OptionRow kJson = {"json", "", "JSON in place of text"};
// Stands only in the tables of sub-commands that change the journal. list, show, export, stats,
// check and backup lack it, so `journal --wait 5 list` is refused by ParseCommandLine.
constexpr OptionRow kWait = {"wait", "SECONDS",
                             "how long a change waits while another program (an import) writes "
                             "the journal, saying so on stderr (default 10)"};

// Before the sub-command.
constexpr std::array<OptionRow, 3> kTopRows = {kJournalPath, kJson, kWait};

// NOLINTBEGIN(readability-line-length): one row an option reads best on one line
constexpr std::array<OptionRow, 5> kAddOwnRows = {{
    {"note", "TEXT", "the notes of every entry added"},
    {"tag", "TAG", "a tag of every entry added (repeatable)", true},
    {"use-god", "G", "the 用神 chosen: a line 1-6, a relative (妻财), 世 or 应"},
    {"timing", "TEXT", "the 应期 predicted"},
    {"timing-date", "DATE", "the 应期's date, YYYY-MM-DD"},
}};
constexpr std::array<OptionRow, 12> kListRows = {{
    {"hexagram", "NAME",
     "the primary or changed hexagram: a name (乾为天) or six digits 0/1, top line first"},
    {"changed", "", "only entries with a changed hexagram"},
    {"moving", "N", "only entries whose line N (1-6) moves"},
    {"from", "DATE", "cast on or after DATE (YYYY-MM-DD)"},
    {"to", "DATE", "cast on or before DATE (YYYY-MM-DD)"},
    {"outcome", "O", "only entries of outcome open, yes, partly or no", false,
     "open yes partly no"},
    {"tag", "TAG", "only entries with the tag"},
    {"text", "WORDS", "every word in the matter, notes or outcome notes"},
    {"deleted", "", "the deleted entries in place of the others"},
    {"limit", "N", "at most N entries"},
    kJson,
    kJournalPath,
}};
constexpr std::array<OptionRow, 2> kJsonRows = {kJson, kJournalPath};
constexpr std::array<OptionRow, 2> kPathRows = {kJournalPath, kWait};
constexpr std::array<OptionRow, 4> kImportRows = {{
    {"max-line-bytes", "N", "the longest line taken, in bytes (default 1048576)"},
    kJson,
    kWait,
    kJournalPath,
}};
constexpr std::array<OptionRow, 5> kVerifyRows = {{
    {"outcome", "O", "required: yes, partly, no or open", false, "yes partly no open"},
    {"date", "DATE", "the outcome's date, YYYY-MM-DD"},
    {"text", "TEXT", "the outcome's notes"},
    kWait,
    kJournalPath,
}};
constexpr std::array<OptionRow, 3> kTimingRows = {{
    {"date", "DATE", "the 应期's date, YYYY-MM-DD"},
    kWait,
    kJournalPath,
}};
// The jsonl default is set by RunExport, not by this row, and RunExport also refuses --bom with
// any format but csv.
constexpr std::array<OptionRow, 3> kExportRows = {{
    {"format", "FORMAT",
     "jsonl (default, journal.schema.json) or csv (RFC 4180; the tags cell is a JSON list)", false,
     "jsonl csv"},
    {"bom", "", "start CSV with a UTF-8 byte order mark, for spreadsheet programs"},
    kJournalPath,
}};
constexpr std::array<OptionRow, 2> kBackupRows = {{
    {"force", "", "replace FILE if it exists (a link there is replaced, not followed)"},
    kJournalPath,
}};
// NOLINTEND(readability-line-length)

// add: the chart command's request options, then its own.
const std::vector<OptionRow> kAddRows = [] {
  // The test on `batch` has to stay the one EntriesToAdd makes when it reads the values back: an
  // option let in here but passed over there would be accepted and have no effect.
  std::vector<OptionRow> rows;
  for (const ChartOption& option : ChartOptions()) {
    if (option.batch != BatchKey::kNo) {
      rows.push_back(option.row);
    }
  }
  // Args keys its values by option name alone, so no row added here may share a name with a chart
  // option taken above.
  rows.insert(rows.end(), kAddOwnRows.begin(), kAddOwnRows.end());
  rows.push_back(kJson);
  rows.push_back(kWait);
  rows.push_back(kJournalPath);
  return rows;
}();

// Has to stay below kAddRows: both are filled at start-up in the order they are defined, and the
// `add` row takes its rows from that vector. The array's size is written out, so a new sub-command
// raises it too. A summary starts with a lower-case ASCII letter and has no full stop, since
// SubHelp capitalizes the one and adds the other.
const std::array<CommandOptions, 16> kSubcommands = {{
    {"add", "[CHART OPTIONS]",
     "save the chart of the chart command's options or, without --lines, of each request line "
     "on stdin (as chart --batch reads them), all or none; prints each entry's ID",
     kAddRows},
    {"list", "", "the entries, newest first", kListRows},
    {"show", "ID", "the entry, its chart made again and compared with the kept one", kJsonRows},
    {"note", "ID TEXT", "replace the notes", kPathRows},
    {"verify", "ID", "record the outcome (应验)", kVerifyRows},
    {"use-god", "ID LINE|RELATIVE",
     "the 用神 chosen: a line 1-6, a relative (父母, 兄弟, 官鬼, 妻财, 子孙), 世 or 应", kPathRows},
    {"timing", "ID TEXT", "the 应期 predicted", kTimingRows},
    {"tag", "ID TAG...", "add tags", kPathRows},
    {"delete", "ID", "delete an entry (undoable until purge)", kPathRows},
    {"undelete", "ID", "bring a deleted entry back", kPathRows},
    {"purge", "", "remove the deleted entries for good", kPathRows},
    {"export", "", "every entry to stdout, oldest first", kExportRows},
    {"import", "FILE|-",
     "add the entries of a JSONL export (- reads stdin), all or none; "
     "entries whose ID is known already are skipped",
     kImportRows, "@file"},
    {"backup", "FILE",
     "a consistent copy of the journal, made 0600 and renamed into place; an existing FILE is "
     "replaced only with --force",
     kBackupRows, "@file"},
    {"stats", "",
     "entries, verified share, outcomes by hexagram and by the 用神's strength, "
     "moving lines",
     kJsonRows},
    {"check", "", "the database's integrity check", kJsonRows},
}};

constexpr std::string_view kExitCodes =
    "Exit codes: 0 done, 1 read, write, database or memory error, 2 bad arguments or\n"
    "input, 3 no such entry.\n";

std::string TopHelp() {
  std::string text =
      "Usage: orvane-cli journal [--journal PATH] COMMAND [ARGS]\n"
      "\n"
      "Keeps casts with their matter, notes, 用神, 应期 and outcome (应验).\n"
      "An ID may be shortened to a unique prefix of 4 characters or more.\n"
      "\n"
      "Commands (orvane-cli journal COMMAND --help gives each one's options):\n";
  for (const CommandOptions& sub : kSubcommands) {
    std::string left = "  ";
    left += sub.name;
    AppendHelpLine(left, sub.summary, text);
  }
  text += "\nOptions:\n" + OptionsHelp(kTopRows) + "\n" + std::string(kExitCodes);
  return text;
}

std::string SubHelp(const CommandOptions& sub) {
  std::string text = "Usage: orvane-cli journal [--journal PATH] ";
  text += sub.name;
  if (!sub.operands.empty()) {
    text += ' ';
    text += sub.operands;
  }
  text += " [OPTIONS]\n\n";
  // The summary as a sentence.
  std::string summary(sub.summary);
  // Plain ASCII arithmetic: 't' (116) - 97 + 65 gives 84, 'T'. It needs a summary that is not
  // empty and starts with a to z.
  summary[0] = static_cast<char>(summary[0] - 'a' + 'A');
  summary += '.';
  text += WrapText(summary);
  text += '\n';
  text += OptionsHelp(sub.rows);
  text += '\n';
  text += kExitCodes;
  return text;
}

// Matches whole names only, unlike entry IDs, which may be shortened. The pointer leads into the
// static table; null means no such name.
const CommandOptions* FindSubcommand(std::string_view name) {
  for (const CommandOptions& sub : kSubcommands) {
    if (sub.name == name) {
      return &sub;
    }
  }
  return nullptr;
}

// `rows` has to be the table `parsed` was read with, as o.row is an index into it. Values are
// appended in the order given, so `--tag a --tag b` makes options["tag"] {"a", "b"}, and Args::Get
// returns the last one. An option without a value gets an entry too, which is what Args::Has
// finds.
void Merge(const ParsedArgs& parsed, std::span<const OptionRow> rows, Args& args) {
  for (const ParsedOption& o : parsed.options) {
    const std::string_view value = o.value;
    if (!IsValidUtf8(value)) {
      throw BadArguments{"--" + std::string(rows[o.row].name) + " is not valid UTF-8"};
    }
    args.options[std::string(rows[o.row].name)].emplace_back(value);
  }
}

}  // namespace

std::span<const OptionRow> JournalOptionRows() { return kTopRows; }

std::span<const CommandOptions> JournalSubcommands() { return kSubcommands; }

namespace journal_command {

Parsed ParseCommandLine(int argc, char** argv, std::string& help_of) {
  Parsed out;
  ParsedArgs top;
  // Stops at the first operand, the sub-command's name, so that the options after it are not
  // judged by kTopRows. top.rest is then its index in argv, and 0 means there was none.
  if (auto error = ParseOptions(kTopRows, argc, argv, top, ParseMode::kUntilOperand)) {
    throw BadArguments{*error};
  }
  if (top.help || top.version || top.rest == 0) {
    if (!top.help && !top.version) {
      throw BadArguments{"missing journal command (add, list, show, ...)"};
    }
    out.text = top.help ? TopHelp() : std::string("orvane-cli ") + kVersion + "\n";
    return out;
  }
  const std::string_view name = argv[top.rest];
  const CommandOptions* sub = FindSubcommand(name);
  if (sub == nullptr) {
    throw BadArguments{"unknown journal command" + Quoted(name)};
  }
  // Set before the sub-command's options are read, so that an error in them already points to its
  // own help; an unknown name leaves it as the caller had it.
  help_of = "journal " + std::string(name);
  ParsedArgs own;
  // Shifted so that the sub-command's name takes the place of argv[0]; it does not come back among
  // the operands, which is why it is added by hand below.
  if (auto error = ParseOptions(sub->rows, argc - top.rest, argv + top.rest, own)) {
    throw BadArguments{*error};
  }
  if (own.help || own.version) {
    out.text = own.help ? SubHelp(*sub) : std::string("orvane-cli ") + kVersion + "\n";
    return out;
  }
  Args& args = out.args;
  // positional[0] is the sub-command's name, so its operands start at 1; RunList and RunShow count
  // on it.
  args.positional.emplace_back(name);
  for (const std::string_view operand : own.operands) {
    if (!IsValidUtf8(operand)) {
      throw BadArguments{"an argument is not valid UTF-8"};
    }
    args.positional.emplace_back(operand);
  }
  // Merged ahead of the top options, because the given-twice check below looks for these in
  // `args`.
  Merge(own, sub->rows, args);
  // Given before the sub-command, an option is still the sub-command's.
  for (const ParsedOption& o : top.options) {
    const std::string_view option = kTopRows[o.row].name;
    if (std::none_of(sub->rows.begin(), sub->rows.end(),
                     [option](const OptionRow& row) { return row.name == option; })) {
      throw BadArguments{std::string(name) + " takes no --" + std::string(option)};
    }
    // Catches an option given on both sides of the name, as in `journal --json list --json`; the
    // merge would otherwise keep both values, and Get would take the one from before the name.
    if (args.Has(std::string(option))) {
      throw BadArguments{"--" + std::string(option) + " given twice"};
    }
  }
  Merge(top, kTopRows, args);
  // Read after both merges, so that --json counts on either side of the sub-command's name.
  args.json = args.Has("json");
  out.run = true;
  return out;
}

}  // namespace journal_command
}  // namespace orvane::cli
