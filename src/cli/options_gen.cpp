// orvane-cli-gen: writes what the option tables give beside the parsers, at build time, so that
// none of it can fall behind a table.
//
//   orvane-cli-gen bash|zsh|fish OUT   the shell's completion of orvane-cli
//   orvane-cli-gen man IN OUT          IN with its line `.\" <OPTIONS>` made the OPTIONS section
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/options_gen.h"

namespace orvane::cli {

// Each command comes directly before its sub-commands, whose own `subcommands` stay empty. The
// paths point into `catalog`, so it must outlive them and stay unchanged.
std::vector<Path> Paths(const std::vector<CatalogEntry>& catalog) {
  std::vector<Path> paths;
  for (const CatalogEntry& entry : catalog) {
    paths.push_back({std::string(entry.command.name), &entry.command, entry.subcommands});
    for (const CommandOptions& sub : entry.subcommands) {
      paths.push_back({std::string(entry.command.name) + " " + std::string(sub.name), &sub, {}});
    }
  }
  return paths;
}

// Without a line break, find gives npos and the whole text is returned.
std::string_view FirstLine(std::string_view help) { return help.substr(0, help.find('\n')); }

// A backslash is doubled only when `special` names it, so callers whose target format reads
// backslashes must include it.
std::string Escaped(std::string_view text, std::string_view special) {
  std::string out;
  for (const char c : text) {
    if (special.find(c) != std::string_view::npos) {
      out += '\\';
    }
    out += c;
  }
  return out;
}

std::string ShellQuoted(std::string_view text) {
  std::string out = "'";
  for (const char c : text) {
    // `it's` becomes `'it'\''s'`.
    out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return out + "'";
}

namespace {

// Names are parted by single spaces because the bash driver loops over the list by word splitting.
std::string OptionList(const CommandOptions& command) {
  std::string list;
  for (const OptionRow& row : command.rows) {
    list += "--" + std::string(row.name) + " ";
  }
  return list + "--help --version";
}

std::string Bash(const std::vector<CatalogEntry>& catalog) {
  std::ostringstream out;
  out << "# Bash completion for orvane-cli: commands, sub-commands, options and their values.\n"
      << "# " << kWritten << ".\n\n";
  std::string commands;
  for (const CatalogEntry& entry : catalog) {
    commands += Join(commands.empty() ? "" : " ", entry.command.name);
  }
  out << "_orvane_cli_commands=" << ShellQuoted(commands) << "\n";
  // -g keeps the tables global even when a function sources the completion file.
  out << "declare -gA _orvane_cli_options=(\n";
  for (const Path& p : Paths(catalog)) {
    out << "  [" << ShellQuoted(p.name) << "]=" << ShellQuoted(OptionList(*p.command)) << "\n";
  }
  out << ")\n# What the value of an option that takes one completes to; empty: any text.\n"
      << "declare -gA _orvane_cli_values=(\n";
  for (const Path& p : Paths(catalog)) {
    for (const OptionRow& row : p.command->rows) {
      // The driver tells an option with a value from a flag by whether the key exists, so a row
      // without suggestions still needs its entry, with an empty text.
      if (!row.value.empty()) {
        out << "  [" << ShellQuoted(p.name + " --" + std::string(row.name))
            << "]=" << ShellQuoted(row.values) << "\n";
      }
    }
  }
  out << ")\ndeclare -gA _orvane_cli_subcommands=(\n";
  for (const Path& p : Paths(catalog)) {
    std::string subs;
    for (const CommandOptions& sub : p.subcommands) {
      subs += Join(subs.empty() ? "" : " ", sub.name);
    }
    // Here too the key's presence is the signal: the driver takes a path with an entry as one that
    // still expects a sub-command.
    if (!subs.empty()) {
      out << "  [" << ShellQuoted(p.name) << "]=" << ShellQuoted(subs) << "\n";
    }
  }
  out << ")\n# Operands: what they complete to, or none where a command takes none.\n"
      << "declare -gA _orvane_cli_operands=(\n";
  for (const Path& p : Paths(catalog)) {
    // `chart` has no operands and gets @none, so the driver offers its options instead; `terms`
    // takes YEAR, which nothing can complete, and gets an empty text.
    const std::string_view kind = !p.command->complete.empty()  ? p.command->complete
                                  : p.command->operands.empty() ? std::string_view("@none")
                                                                : std::string_view("");
    out << "  [" << ShellQuoted(p.name) << "]=" << ShellQuoted(kind) << "\n";
  }
  out << ")\n\n";
  return out.str();
}

}  // namespace

std::string BashCompletion(const std::vector<CatalogEntry>& catalog) {
  // The tables come first and the driver after them; the two agree only through the names of the
  // shell variables.
  return Bash(catalog) + BashDriver();
}

}  // namespace orvane::cli

namespace {

int WriteFile(const char* path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  // Closing before the test flushes what is still buffered, so a disk that fills up at the last
  // write is reported too.
  out.close();
  if (!out) {
    std::fprintf(stderr, "orvane-cli-gen: cannot write %s\n", path);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace orvane::cli;
  const std::string_view mode = argc > 1 ? argv[1] : "";
  const std::vector<CatalogEntry> catalog = Catalog();
  // The count must be exact: a surplus argument leads to the usage text and exit code 2, and no
  // file is touched.
  if (argc == 3 && (mode == "bash" || mode == "zsh" || mode == "fish")) {
    return WriteFile(argv[2], mode == "bash"  ? BashCompletion(catalog)
                              : mode == "zsh" ? Zsh(catalog)
                                              : Fish(catalog));
  }
  if (argc == 4 && mode == "man") {
    std::ifstream in(argv[2], std::ios::binary);
    std::stringstream page;
    page << in.rdbuf();
    std::string text = page.str();
    // The marker includes its LF, so the whole line is replaced; ManOptions ends in a LF itself,
    // and the text after it stays on its own line.
    const std::string marker = ".\\\" <OPTIONS>\n";
    const std::size_t at = text.find(marker);
    // An input that could not be opened ends here as well, with the same message.
    if (!in || at == std::string::npos) {
      std::fprintf(stderr, "orvane-cli-gen: %s has no line .\\\" <OPTIONS>\n", argv[2]);
      return 1;
    }
    // Only the first marker is replaced.
    text.replace(at, marker.size(), ManOptions(catalog));
    return WriteFile(argv[3], text);
  }
  std::fputs("usage: orvane-cli-gen bash|zsh|fish OUT | man IN OUT\n", stderr);
  return 2;
}
