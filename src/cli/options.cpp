/*
 * Parses a command's arguments against its table of options and prints the help text from the same
 * table. Long options may be shortened to any prefix that names just one row, with help and
 * version matched alongside the command's own rows. Parsing stops at the first error and returns
 * its message; what was parsed before it stays in the output.
 */
#include "cli/options.h"

#include <array>

#include "cli/cli_common.h"

namespace orvane::cli {
namespace {

constexpr std::array<OptionRow, 2> kCommon = {{
    {"help", "", "this text"},
    {"version", "", "the version"},
}};
// Stand in for table indexes, at the top of the size_t range where no real row can lie, so that
// Take can tell the common options from the command's own.
constexpr std::size_t kHelpRow = SIZE_MAX - 1;
constexpr std::size_t kVersionRow = SIZE_MAX;

struct Match {
  const OptionRow* row = nullptr;
  std::size_t index = 0;
  std::string names;  // every option the prefix names, for the ambiguity message
  // 0 for no match, 1 for a unique prefix, more for an ambiguous one, and -1 once an exact name is
  // found.
  int count = 0;
};

// Folds one row into the match so far. The exact test comes before the check for a negative count,
// so an exact name wins wherever its row stands in the table.
void Consider(const OptionRow& row, std::size_t index, std::string_view name, Match& m) {
  if (!row.name.starts_with(name)) {
    return;
  }
  if (row.name == name) {  // an exact name wins over longer ones it is a prefix of
    m = Match{&row, index, {}, -1};
    return;
  }
  // An exact name is already found; longer names must not make it ambiguous again.
  if (m.count < 0) {
    return;
  }
  m.names += m.count == 0 ? "--" : ", --";
  m.names += row.name;
  m.row = &row;
  m.index = index;
  ++m.count;
}

Match Find(std::span<const OptionRow> rows, std::string_view name) {
  Match m;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    Consider(rows[i], i, name, m);
  }
  Consider(kCommon[0], kHelpRow, name, m);
  Consider(kCommon[1], kVersionRow, name, m);
  return m;
}

void Take(std::size_t index, std::string_view value, ParsedArgs& out) {
  if (index == kHelpRow) {
    out.help = true;
  } else if (index == kVersionRow) {
    out.version = true;
  } else {
    out.options.push_back({index, value});
  }
}

// One "--name[=value]" argument at argv[i]; `i` moves past a separate value.
std::optional<std::string> LongOption(std::span<const OptionRow> rows, int argc, char** argv,
                                      int& i, ParsedArgs& out) {
  const std::string_view arg = argv[i];
  const std::size_t equals = arg.find('=');
  // The length leaves out the two dashes: in "--ab=5" the equals sign is at 4, so the name is the
  // 2 characters "ab".
  const std::string_view name =
      arg.substr(2, equals == std::string_view::npos ? arg.npos : equals - 2);
  const Match m = Find(rows, name);
  const std::string shown = Quoted(arg.substr(0, equals));
  // An exact match has count -1 and passes both this test and the next.
  if (m.count == 0) {
    return "unknown option" + shown;
  }
  if (m.count > 1) {
    return "option" + shown + " is ambiguous (" + m.names + ")";
  }
  std::string full = " '--";
  full += m.row->name;
  full += '\'';
  if (m.row->value.empty()) {
    if (equals != std::string_view::npos) {
      return "option" + full + " takes no value";
    }
    Take(m.index, {}, out);
  } else if (equals != std::string_view::npos) {
    // An empty value, as in "--name=", is accepted here and does not take the next argument.
    Take(m.index, arg.substr(equals + 1), out);
  } else if (i + 1 < argc) {
    // Takes the next argument whatever it looks like, even one starting with a dash, and moves the
    // caller's index so that it is not parsed again.
    Take(m.index, argv[++i], out);
  } else {
    return "option" + full + " needs a value";
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ParseOptions(std::span<const OptionRow> rows, int argc, char** argv,
                                        ParsedArgs& out) {
  bool options_end = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // A lone "-" is an operand, and so is everything after "--".
    if (options_end || arg == "-" || !arg.starts_with('-')) {
      out.operands.push_back(arg);
    } else if (arg == "--") {
      options_end = true;
    } else if (arg.starts_with("--")) {
      if (auto error = LongOption(rows, argc, argv, i, out)) {
        return error;
      }
    } else if (arg == "-h") {
      out.help = true;
    } else if (arg == "-V") {
      out.version = true;
    } else {
      // Only the first letter is reported, so "-xyz" is named as "-x".
      const std::string_view first = arg.substr(0, 2);
      return "unknown option" + (Quoted(first).empty() ? std::string() : Quoted(first));
    }
  }
  return std::nullopt;
}

std::string OptionsHelp(std::span<const OptionRow> rows) {
  constexpr std::size_t kColumn = 24;
  std::string out;
  const auto line = [&out](const std::string& left, std::string_view help) {
    out += left;
    // Pads to the help column, so 10 characters get 14 spaces; a left part of 24 or more still
    // gets one space to keep it apart from the help.
    out.append(left.size() < kColumn ? kColumn - left.size() : 1, ' ');
    // Each further line of a multi-line help text is indented to the same column.
    for (std::size_t end = help.find('\n'); end != std::string_view::npos; end = help.find('\n')) {
      out += help.substr(0, end + 1);
      out.append(kColumn, ' ');
      help.remove_prefix(end + 1);
    }
    out += help;
    out += '\n';
  };
  for (const OptionRow& row : rows) {
    std::string left = "  --";
    left += row.name;
    if (!row.value.empty()) {
      left += ' ';
      left += row.value;
    }
    line(left, row.help);
  }
  line("  -h, --help", kCommon[0].help);
  line("  -V, --version", kCommon[1].help);
  return out;
}

}  // namespace orvane::cli
