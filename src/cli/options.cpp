/*
 * Reads a command line against a table of options and lays out the help text made from the same
 * table. ParseOptions walks argv once and gives each long option to LongOption, which resolves the
 * name with Find and has Take store a row index and a value in the caller's ParsedArgs. ValueOf
 * turns such an index back into a name, so it needs the very table the arguments were parsed with.
 * Values and operands are views into argv, which must outlive them. The help functions all end in
 * AppendWrapped, which does the line breaking.
 */
#include "cli/options.h"

#include <algorithm>
#include <array>

#include "cli/cli_common.h"
#include "text/gbk_width.h"

namespace orvane::cli {
namespace {

constexpr std::array<OptionRow, 2> kCommon = {{
    {"help", "", "this text"},
    {"version", "", "the version"},
}};
// These two stand for the rows of kCommon in Match::index; at the very top of size_t they cannot
// meet an index into a command's own table.
constexpr std::size_t kHelpRow = SIZE_MAX - 1;
constexpr std::size_t kVersionRow = SIZE_MAX;

struct Match {
  const OptionRow* row = nullptr;
  std::size_t index = 0;
  std::string names;  // every option the prefix names, for the ambiguity message
  // The number of names the prefix fits, or -1 once a name matched exactly.
  int count = 0;
};

void Consider(const OptionRow& row, std::size_t index, std::string_view name, Match& m) {
  if (!row.name.starts_with(name)) {
    return;
  }
  if (row.name == name) {  // an exact name wins over longer ones it is a prefix of
    // With rows `zone` and `zones`, the name `zone` sets -1 here and `zones` is then ignored; in
    // the other order, this reset drops the count `zones` had made.
    m = Match{&row, index, {}, -1};
    return;
  }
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
  // The common names compete with the table's, so a prefix shared with one of them is ambiguous
  // too. An empty name, as in `--=x`, fits them all.
  Consider(kCommon[0], kHelpRow, name, m);
  Consider(kCommon[1], kVersionRow, name, m);
  return m;
}

// A second value of an option that keeps one is refused, as a --batch line's second key is.
std::optional<std::string> Take(std::span<const OptionRow> rows, std::size_t index,
                                std::string_view value, ParsedArgs& out) {
  if (index == kHelpRow) {
    out.help = true;
  } else if (index == kVersionRow) {
    out.version = true;
  } else {
    // Flags are held to this as well, while --help and --version may be repeated.
    if (!rows[index].repeatable) {
      for (const ParsedOption& o : out.options) {
        if (o.row == index) {
          return "--" + std::string(rows[index].name) + " given twice";
        }
      }
    }
    out.options.push_back({index, value});
  }
  return std::nullopt;
}

// One "--name[=value]" argument at argv[i]; `i` moves past a separate value.
std::optional<std::string> LongOption(std::span<const OptionRow> rows, int argc, char** argv,
                                      int& i, ParsedArgs& out) {
  const std::string_view arg = argv[i];
  const std::size_t equals = arg.find('=');
  // In `--zone=UTC` the sign is at 6, so the name is the 4 characters from 2 on.
  const std::string_view name =
      arg.substr(2, equals == std::string_view::npos ? arg.npos : equals - 2);
  const Match m = Find(rows, name);
  const std::string shown = Quoted(arg.substr(0, equals));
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
    // Even `--json=` is refused here, whereas an option that takes a value accepts an empty one
    // after the sign.
    if (equals != std::string_view::npos) {
      return "option" + full + " takes no value";
    }
    return Take(rows, m.index, {}, out);
  }
  if (equals != std::string_view::npos) {
    return Take(rows, m.index, arg.substr(equals + 1), out);
  }
  if (i + 1 < argc) {
    // The next argument is the value whatever it looks like, a leading hyphen or `--` included;
    // moving `i` keeps ParseOptions from reading it again.
    return Take(rows, m.index, argv[++i], out);
  }
  return "option" + full + " needs a value";
}

}  // namespace

std::optional<std::string> ParseOptions(std::span<const OptionRow> rows, int argc, char** argv,
                                        ParsedArgs& out, ParseMode mode) {
  bool options_end = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (options_end || arg == "-" || !arg.starts_with('-')) {
      if (mode == ParseMode::kUntilOperand) {
        // The loop starts at 1, so a `rest` of 0 can only mean that no operand came.
        out.rest = i;
        return std::nullopt;
      }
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
      const std::string_view first = arg.substr(0, 2);
      return "unknown option" + (Quoted(first).empty() ? std::string() : Quoted(first));
    }
  }
  return std::nullopt;
}

std::optional<std::string_view> ValueOf(const ParsedArgs& args, std::span<const OptionRow> rows,
                                        std::string_view name) {
  std::optional<std::string_view> value;
  for (const ParsedOption& o : args.options) {
    if (o.row < rows.size() && rows[o.row].name == name) {
      value = o.value;
    }
  }
  return value;
}

namespace {

constexpr std::size_t kHelpColumn = 24;

// `help` from `column` on, its words wrapped within kHelpWidth, each further line indented by
// `indent`; a '\n' breaks.
void AppendWrapped(std::string_view help, std::size_t column, std::size_t indent,
                   std::string& out) {
  const auto new_line = [&out, &column, indent] {
    out += '\n';
    out.append(indent, ' ');
    column = indent;
  };
  bool line_start = true;
  while (!help.empty()) {
    if (help.front() == '\n') {
      new_line();
      line_start = true;
      help.remove_prefix(1);
      continue;
    }
    // A second space in a row gives an empty word, which still adds its space, so double spaces
    // inside a line survive.
    const std::size_t end = std::min(help.find_first_of(" \n"), help.size());
    const std::string_view word = help.substr(0, end);
    // From column 70 a word 9 wide ends at 80 and stays; one 10 wide moves down. A word that
    // starts a line is written however wide it is, so no blank line comes before it.
    if (!line_start && column + 1 + GbkWidth(word) > kHelpWidth) {
      new_line();
    } else if (!line_start) {
      out += ' ';
      ++column;
    }
    out += word;
    column += GbkWidth(word);
    line_start = false;
    help.remove_prefix(end);
    if (help.starts_with(' ')) {
      help.remove_prefix(1);
    }
  }
  out += '\n';
}

}  // namespace

void AppendHelpLine(const std::string& left, std::string_view help, std::string& out) {
  out += left;
  // A `left` of up to 22 bytes keeps at least two spaces before the help; from 23 on the help
  // starts on the next line.
  if (left.size() + 1 < kHelpColumn) {
    out.append(kHelpColumn - left.size(), ' ');
  } else {
    out += '\n';
    out.append(kHelpColumn, ' ');
  }
  AppendWrapped(help, kHelpColumn, kHelpColumn, out);
}

std::string WrapText(std::string_view text) {
  std::string out;
  AppendWrapped(text, 0, 0, out);
  return out;
}

std::string OptionsHelp(std::span<const OptionRow> rows) {
  std::string out;
  for (const OptionRow& row : rows) {
    std::string left = "  --";
    left += row.name;
    if (!row.value.empty()) {
      left += ' ';
      left += row.value;
    }
    AppendHelpLine(left, row.help, out);
  }
  AppendHelpLine("  -h, --help", kCommon[0].help, out);
  AppendHelpLine("  -V, --version", kCommon[1].help, out);
  return out;
}

}  // namespace orvane::cli
