// The command line of every orvane-cli command, read from a table of its options: a new option
// is one row, and its help line comes from the same row.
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
  std::string_view name;   // the long name without "--"
  std::string_view value;  // what the value is called in the help ("DATE"), empty for a flag
  std::string_view help;   // its help; a '\n' starts a line under the first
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
};

// Reads argv[1..argc-1] (argv[0] names the command). Options and operands may mix; "--" ends
// the options. A long option may be shortened to any prefix naming one option, and takes its
// value as "--name VALUE" or "--name=VALUE". --help and --version are every command's. The
// error names the argument at fault: unknown, ambiguous, missing its value, or a value given
// to a flag.
std::optional<std::string> ParseOptions(std::span<const OptionRow> rows, int argc, char** argv,
                                        ParsedArgs& out);

// The help lines of `rows`, then -h/--help and -V/--version, aligned in one column.
std::string OptionsHelp(std::span<const OptionRow> rows);

}  // namespace orvane::cli
