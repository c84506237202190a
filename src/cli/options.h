// The command line of every orvane-cli command, read from a table of its options: a new option
// is one row, and its parser, help line, man page entry and shell completions all come from
// that row (options_catalog.h gathers the tables; orvane-cli-gen writes the rest).
//
//   constexpr OptionRow kRows[] = {{"json", "", "one JSON object a line"}};
//   ParsedArgs args;
//   if (auto error = ParseOptions(kRows, argc, argv, args)) return UsageError(*error, "terms");
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::cli {

struct OptionRow {
  std::string_view name;    // the long name without "--"
  std::string_view value;   // what the value is called in the help ("DATE"), empty for a flag
  std::string_view help;    // its help, wrapped to the terminal's 80 columns; '\n' breaks a line
  bool repeatable = false;  // every value is kept; otherwise a second one is an error
  // What completion offers for the value: words apart by spaces ("utf-8 gbk"; a word ending in
  // ':' goes on without a space), or "@file", "@zone"; empty offers nothing.
  std::string_view values = {};
};

// A command or a journal sub-command: what its help, man page and completions need.
struct CommandOptions {
  std::string_view name;      // "chart", or a journal sub-command's "list"
  std::string_view operands;  // what follows the options in its synopsis ("ID TEXT"), if any
  std::string_view summary;   // what it does, in one line
  std::span<const OptionRow> rows;
  std::string_view complete = {};  // what completion offers for an operand: "@file" or nothing
};

struct ParsedOption {
  std::size_t row = 0;  // index into the table
  std::string_view value;
};

struct ParsedArgs {
  std::vector<ParsedOption> options;       // in the order given
  std::vector<std::string_view> operands;  // the other arguments, "--" taken off
  bool help = false;                       // -h or --help
  bool version = false;                    // -V or --version
  int rest = 0;  // with ParseMode::kUntilOperand: argv's index of the first operand, else 0
};

enum class ParseMode {
  kAll,           // options and operands mix
  kUntilOperand,  // stop at the first operand (a sub-command's name), which `rest` gives
};

// Reads argv[1..argc-1] (argv[0] names the command). Options and operands may mix; "--" ends
// the options. A long option may be shortened to any prefix naming one option, and takes its
// value as "--name VALUE" or "--name=VALUE". --help and --version are every command's. The
// error names the argument at fault: unknown, ambiguous, missing its value, a value given to a
// flag, or a second one of an option that is not repeatable ("--zone given twice").
std::optional<std::string> ParseOptions(std::span<const OptionRow> rows, int argc, char** argv,
                                        ParsedArgs& out, ParseMode mode = ParseMode::kAll);

// The help lines of `rows`, then -h/--help and -V/--version, aligned in one column and
// wrapped within 80 columns.
std::string OptionsHelp(std::span<const OptionRow> rows);

// One help line: `left` ("  --zone ZONE"), then `help` from the help column on, wrapped.
void AppendHelpLine(const std::string& left, std::string_view help, std::string& out);

// `text` wrapped at its spaces within kHelpWidth, ending in '\n'.
std::string WrapText(std::string_view text);

// The value given to the option `name` of `rows` (the last one of a repeatable option; "" for a
// flag), or nothing when it was not given.
std::optional<std::string_view> ValueOf(const ParsedArgs& args, std::span<const OptionRow> rows,
                                        std::string_view name);

// The most columns a help line takes.
inline constexpr std::size_t kHelpWidth = 80;

}  // namespace orvane::cli
