// The completions of zsh and fish, bash's driver, and the man page's OPTIONS, from the tables.
#include <sstream>
#include <string>

#include "cli/options_gen.h"

namespace orvane::cli {
namespace {

// "journal use-god" as a shell function's name: _orvane_cli_journal_use_god.
std::string FunctionName(std::string_view path) {
  // Spaces and hyphens both become underscores, so two paths that differ only in these would share
  // one function.
  std::string name = "_orvane_cli_";
  for (const char c : path) {
    name += c == ' ' || c == '-' ? '_' : c;
  }
  return name;
}

// What zsh's _arguments completes a value with.
std::string ZshAction(std::string_view values) {
  // The values that begin with @ must be tested first, or they would be offered as literal words.
  if (values == "@file") {
    return "_files";
  }
  if (values == "@zone") {
    return "_time_zone";
  }
  // An action of one space makes _arguments show the value's label and offer nothing. A word list
  // goes in parentheses, with its colons escaped because a bare colon ends a field of the spec:
  // `faces: all` becomes `(faces\: all)`.
  return values.empty() ? std::string(" ") : Join("(", Escaped(values, ":\\"), ")");
}

// The _arguments specs of one command's options and, `with_operands`, its operands, one a line.
std::string ZshSpecs(const CommandOptions& command, bool with_operands) {
  // A row `zone` with the value ZONE and the values @zone gives `--zone=[help]:ZONE:_time_zone` in
  // single quotes; a flag stops after the bracket.
  std::string specs;
  for (const OptionRow& row : command.rows) {
    // The star lets zsh offer the option again after it was used, as the parser accepts it again
    // only for repeatable rows.
    std::string argument = row.repeatable ? "*--" : "--";
    argument += row.name;
    // The equals sign tells zsh that the value may follow it or be the next word, the two forms
    // LongOption reads.
    argument += row.value.empty() ? "" : "=";
    // Brackets delimit the description, so those in the help are escaped; the shell quoting comes
    // later, over the finished spec.
    argument += Join("[", Escaped(FirstLine(row.help), "[]\\:"), "]");
    if (!row.value.empty()) {
      argument += Join(":", Escaped(row.value, ":\\"), ":", ZshAction(row.values));
    }
    // Each spec ends in a backslash and a line break, since the call to _arguments is one command
    // over many lines. The help and version specs that follow close the list without one, so that
    // whatever comes next must add its own.
    specs += "    " + ShellQuoted(argument) + " \\\n";
  }
  // `(- *)` takes every other option and operand off the offer once help or version is given. The
  // braces stand outside the quotes, so that zsh expands each into a short and a long spec.
  specs += "    '(- *)'{-h,--help}'[this text]' \\\n    '(- *)'{-V,--version}'[the version]'";
  if (!with_operands) {
    // Returned without a line break, because ZshWithSubcommands continues the same command with
    // its own specs.
    return specs;
  }
  if (!command.complete.empty()) {
    // The label is at most the first four characters of `operands`, put in without escaping, so
    // they must hold no colon or single quote.
    specs += " \\\n    '*:" + std::string(command.operands.substr(0, 4)) + ":_files'";
  } else if (!command.operands.empty()) {
    // Operands that nothing completes still get a spec, whose one-space action only shows their
    // label.
    specs += " \\\n    " + ShellQuoted("*:" + Escaped(command.operands, ":\\") + ": ");
  }
  return specs + "\n";
}

// A command with sub-commands: its options, then the sub-command's function.
std::string ZshWithSubcommands(const Path& p) {
  // `_arguments -C` changes curcontext and the `->` actions set state; declaring them local keeps
  // both from leaking out of the function.
  std::string out = FunctionName(p.name) + "() {\n  local curcontext=$curcontext state line\n";
  out += "  local -a subcommands=(\n";
  for (const CommandOptions& sub : p.subcommands) {
    // _describe splits an entry at its first bare colon, so only the name needs its colons
    // escaped; the summary may hold them.
    out += "    " + ShellQuoted(Escaped(sub.name, ":") + ":" + std::string(sub.summary)) + "\n";
  }
  out += "  )\n  _arguments -C \\\n";
  // The sub-command stands for the operands.
  out += ZshSpecs(*p.command, false) + " \\\n    '1:command:->command' '*::argument:->argument'\n";
  out += "  case $state in\n    command) _describe -t commands 'command' subcommands ;;\n";
  // The double colon in `*::argument` cuts `words` down to the operands, so its first element is
  // the sub-command and the function called sees a command line of its own.
  out += "    argument)\n      case $words[1] in\n";
  for (const CommandOptions& sub : p.subcommands) {
    // The name is built as Paths builds it, command, space, sub-command, so that FunctionName
    // gives the same result here as where Zsh defines the function.
    out += "        " + std::string(sub.name) + ") " +
           FunctionName(p.name + " " + std::string(sub.name)) + " ;;\n";
  }
  return out + "      esac ;;\n  esac\n}\n\n";
}

}  // namespace

std::string Zsh(const std::vector<CatalogEntry>& catalog) {
  std::ostringstream out;
  // The #compdef tag has to be the first line, or zsh's completion system does not register the
  // file for the command.
  out << "#compdef orvane-cli\n# Zsh completion for orvane-cli; " << kWritten << ".\n\n";
  for (const Path& p : Paths(catalog)) {
    // A command with sub-commands gets the dispatching form; its sub-commands follow as paths of
    // their own and take the plain form below. Their functions are defined after the one that
    // calls them, which is fine because calls happen only at completion time.
    if (!p.subcommands.empty()) {
      out << ZshWithSubcommands(p);
      continue;
    }
    // -s lets one-letter options be joined, and -S stops offering options after `--`, where
    // ParseOptions stops reading them.
    out << FunctionName(p.name) << "() {\n  _arguments -s -S \\\n"
        << ZshSpecs(*p.command, true) << "}\n\n";
  }
  out << "_orvane_cli() {\n  local curcontext=$curcontext state line\n  local -a commands=(\n";
  for (const CatalogEntry& entry : catalog) {
    out << "    "
        << ShellQuoted(std::string(entry.command.name) + ":" + std::string(entry.command.summary))
        << "\n";
  }
  out << "  )\n  _arguments -C '(- *)'{-h,--help}'[the list of commands]' \\\n"
      << "    '(- *)'{-V,--version}'[the version]' '1:command:->command' "
         "'*::argument:->argument'\n"
      << "  case $state in\n    command) _describe -t commands 'command' commands ;;\n"
      << "    argument)\n      case $words[1] in\n";
  for (const CatalogEntry& entry : catalog) {
    out << "        " << entry.command.name << ") " << FunctionName(entry.command.name) << " ;;\n";
  }
  // zsh loads the file as the body of a function on first use, so the last line must call the
  // function just defined, or the first completion would give nothing.
  out << "      esac ;;\n  esac\n}\n\n_orvane_cli \"$@\"\n";
  return out.str();
}

namespace {

// In fish's single quotes: a backslash and a ' are escaped.
std::string FishQuoted(std::string_view text) { return Join("'", Escaped(text, "\\'"), "'"); }

// `condition` is a fish command that decides when the option is offered. A flag gets only its name
// and description, and an option with a value also gets -r or -x, which make fish expect one.
std::string FishOption(const std::string& condition, const OptionRow& row) {
  std::string line = "complete -c orvane-cli -n " + FishQuoted(condition) + " -l ";
  line += row.name;
  if (row.values == "@file") {
    // Fish turns file names off for the whole command with -f, so -F is needed to bring them back
    // for this value.
    line += " -r -F";
  } else if (row.values == "@zone") {
    // The substitution sits in single quotes, so fish runs it when completing and not when it
    // loads the file.
    line += " -x -a '(__orvane_cli_zones)'";
  } else if (!row.value.empty()) {
    // -x expects a value and offers no files; when `values` is empty, nothing is suggested.
    line += " -x";
    if (!row.values.empty()) {
      line += " -a " + FishQuoted(row.values);
    }
  }
  return line + " -d " + FishQuoted(FirstLine(row.help)) + "\n";
}

}  // namespace

std::string Fish(const std::vector<CatalogEntry>& catalog) {
  std::ostringstream out;
  // The zone function lists UTC+8 and UTC first, then the installed zones. Its pattern wants a
  // capital at the start and a slash, so Asia/Tokyo passes while files such as zone.tab do not.
  out << "# Fish completion for orvane-cli; " << kWritten << ".\n\n"
      << "function __orvane_cli_zones\n    printf '%s\\n' UTC+8 UTC\n"
      << "    find /usr/share/zoneinfo -type f ! -path '*/posix/*' ! -path '*/right/*' "
         "2>/dev/null |\n        string replace /usr/share/zoneinfo/ '' | string match -r "
         "'^[A-Z][A-Za-z_]*/.*'\nend\n\n"
      << "complete -c orvane-cli -f\n"
      << "complete -c orvane-cli -n __fish_use_subcommand -s h -l help -d 'the commands'\n"
      << "complete -c orvane-cli -n __fish_use_subcommand -s V -l version -d 'the version'\n";
  for (const CatalogEntry& entry : catalog) {
    out << "complete -c orvane-cli -n __fish_use_subcommand -a " << entry.command.name << " -d "
        << FishQuoted(entry.command.summary) << "\n";
  }
  for (const Path& p : Paths(catalog)) {
    // For `journal list` the condition asks for both words, `journal` and `list`; a plain command
    // asks for its own name alone.
    std::string condition = "__fish_seen_subcommand_from " + p.name;
    if (const std::size_t space = p.name.find(' '); space != std::string::npos) {
      condition = "__fish_seen_subcommand_from " + p.name.substr(0, space) +
                  "; and __fish_seen_subcommand_from " + p.name.substr(space + 1);
    }
    std::string subs;
    for (const CommandOptions& sub : p.subcommands) {
      // Each name brings its space in front, so the list can follow directly after
      // `__fish_seen_subcommand_from` in the condition below.
      subs += Join(" ", sub.name);
    }
    for (const CommandOptions& sub : p.subcommands) {
      // The added `not` ends the offer of sub-commands as soon as one of them is on the line.
      out << "complete -c orvane-cli -n "
          << FishQuoted(Join(condition, "; and not __fish_seen_subcommand_from", subs)) << " -a "
          << sub.name << " -d " << FishQuoted(sub.summary) << "\n";
    }
    for (const OptionRow& row : p.command->rows) {
      out << FishOption(condition, row);
    }
    out << "complete -c orvane-cli -n " << FishQuoted(condition) << " -s h -l help -d 'this text'\n"
        << "complete -c orvane-cli -n " << FishQuoted(condition)
        << " -s V -l version -d 'the version'\n";
    if (!p.command->complete.empty()) {
      // Undoes the command-wide -f for operands that are files.
      out << "complete -c orvane-cli -n " << FishQuoted(condition) << " -F\n";
    }
  }
  return out.str();
}

namespace {

// Text for roff: backslashes and hyphens escaped, a line never starting with a control dot.
std::string Roff(std::string_view text) {
  std::string out;
  // True at the start of each call, so callers may put the result at the start of a line. In the
  // middle of one, the added `\&` prints nothing and does no harm.
  bool line_start = true;
  for (const char c : text) {
    if (line_start && (c == '.' || c == '\'')) {
      out += "\\&";
    }
    line_start = c == '\n';
    // A line break becomes a `.br` request, since roff would otherwise fill both lines into one.
    // `a-b`, a break and `.c` give `a\-b`, `.br` and `\&.c`, each on its own line.
    out += c == '\\'   ? std::string("\\e")
           : c == '-'  ? std::string("\\-")
           : c == '\n' ? std::string("\n.br\n")
                       : std::string(1, c);
  }
  return out;
}

std::string ManRows(const CommandOptions& command) {
  std::string out;
  for (const OptionRow& row : command.rows) {
    // .TP takes the next line as the tag and the text after it as the indented body, so the option
    // must fill exactly one line.
    out += ".TP\n";
    // .BI alternates bold and italic between its arguments without a space, so the value's leading
    // space stands inside the quotes: `.BI \-\-zone " ZONE"`. A double quote in `value` would end
    // that argument.
    out += row.value.empty() ? ".B \\-\\-" + Roff(row.name)
                             : ".BI \\-\\-" + Roff(row.name) + " \" " + Roff(row.value) + "\"";
    out += Join("\n", Roff(row.help), "\n");
  }
  return out;
}

}  // namespace

std::string ManOptions(const std::vector<CatalogEntry>& catalog) {
  std::string out =
      ".\\\" " + std::string(kWritten) +
      ".\n.SH OPTIONS\n"
      "Every command and journal sub-command takes\n.BR \\-h \", \" \\-\\-help\n"
      "(print its options and exit) and\n.BR \\-V \", \" \\-\\-version\n"
      "(print the program's name and version and exit).\n"
      "A long option may be shortened to any prefix that names only one option,\n"
      "takes its value as the next argument or after an equals sign, and may be given once\n"
      "unless it says it is repeatable;\n.B \\-\\-\nends the options.\n"
      "Each command's options, as its\n.B \\-\\-help\nlists them:\n";
  // The sections follow the order of Paths, so a command's sub-commands come right after it; a
  // path without rows leaves only its heading.
  for (const Path& p : Paths(catalog)) {
    // The quotes keep a heading such as `orvane\-cli journal list` one argument of .SS.
    out += ".SS \"orvane\\-cli " + Roff(p.name) + "\"\n" + ManRows(*p.command);
  }
  return out;
}

namespace {

// The completion function that reads the tables BashCompletion writes before it.
constexpr std::string_view kBashDriver =
    R"BASH(# The option of $1 that $2 names: itself, or the one option it begins (in REPLY).
_orvane_cli_option() {
  local option found="" count=0
  for option in ${_orvane_cli_options[$1]}; do
    [[ $option == "$2" ]] && { REPLY=$option; return 0; }
    [[ $option == "$2"* ]] && { found=$option; count=$((count + 1)); }
  done
  REPLY=$found
  ((count == 1))
}

# Whether option $2 of $1 takes a value.
_orvane_cli_takes_value() { [[ -n ${_orvane_cli_values["$1 $2"]+set} ]]; }

# COMPREPLY for a value: $1 what it completes to, $2 a prefix ("--zone="), $3 the value so far.
_orvane_cli_value() {
  local words=$1
  case $1 in
    @zone)
      # Beijing time by its own name, then the zones tzdata installs (no posix/ or right/ copies).
      words="UTC+8 UTC $(cd /usr/share/zoneinfo 2>/dev/null &&
        find . -type f ! -path './posix/*' ! -path './right/*' 2>/dev/null |
        sed 's|^\./||' | grep '^[A-Z][A-Za-z_]*/')"
      ;;
    @file)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$3")
      return 0
      ;;
  esac
  mapfile -t COMPREPLY < <(compgen -P "$2" -W "$words" -- "$3")
  # A word such as faces: goes on after its colon: no space after it.
  [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *: ]] && compopt -o nospace 2>/dev/null
  return 0
}

_orvane_cli() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev="" REPLY
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  COMPREPLY=()
  if ((COMP_CWORD == 1)); then
    mapfile -t COMPREPLY < <(compgen -W "$_orvane_cli_commands --help --version" -- "$cur")
    return 0
  fi
  local path=${COMP_WORDS[1]} i word
  [[ -n ${_orvane_cli_options[$path]+set} ]] || return 0
  # The words before the current one: a sub-command, and the values of options (bash splits
  # "--encoding=gbk" into three words at the '=').
  for ((i = 2; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if [[ $word == "--" ]]; then
      return 0 # only operands follow
    elif [[ $word == --* ]]; then
      if _orvane_cli_option "$path" "$word" && _orvane_cli_takes_value "$path" "$REPLY"; then
        [[ ${COMP_WORDS[i + 1]} == "=" ]] && i=$((i + 1))
        i=$((i + 1))
      fi
    elif [[ -n ${_orvane_cli_subcommands[$path]+set} ]]; then
      path+=" $word"
      [[ -n ${_orvane_cli_options[$path]+set} ]] || return 0
    fi
  done
  local option=$prev value=$cur prefix=""
  if [[ $cur == "=" ]]; then
    value=""
  elif [[ $prev == "=" ]] && ((COMP_CWORD >= 2)); then
    option=${COMP_WORDS[COMP_CWORD - 2]}
  elif [[ $cur == --*=* ]]; then
    option=${cur%%=*} value=${cur#*=} prefix="$option="
  fi
  if [[ $option == --* ]] && _orvane_cli_option "$path" "$option" &&
    _orvane_cli_takes_value "$path" "$REPLY"; then
    _orvane_cli_value "${_orvane_cli_values["$path $REPLY"]}" "$prefix" "$value"
    return 0
  fi
  local operands=${_orvane_cli_operands[$path]}
  if [[ -n ${_orvane_cli_subcommands[$path]+set} && $cur != -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "${_orvane_cli_subcommands[$path]}" -- "$cur")
  elif [[ $cur == -* || $operands == "@none" ]]; then
    mapfile -t COMPREPLY < <(compgen -W "${_orvane_cli_options[$path]}" -- "$cur")
  elif [[ $operands == "@file" ]]; then
    _orvane_cli_value @file "" "$cur"
  fi
  return 0
}

complete -F _orvane_cli orvane-cli
)BASH";

}  // namespace

// The driver finds Bash's tables by name, so a table renamed there must be renamed in this text
// too. Its _orvane_cli_option repeats the rule of Find: an exact name wins, otherwise the prefix
// must fit one option. Bash may split `--zone=U` into `--zone`, `=` and `U`; the word before the
// cursor is then `=`, and the option is taken from two words back. Where the word stays whole, it
// is cut at the sign and `--zone=` is put before each suggestion.
std::string BashDriver() { return std::string(kBashDriver); }

}  // namespace orvane::cli
