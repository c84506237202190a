// The pieces of orvane-cli-gen (options_gen.cpp): the commands as paths, quoting, and each
// output it writes from the option tables.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/options_catalog.h"

namespace orvane::cli {

inline constexpr std::string_view kWritten =
    "written by orvane-cli-gen from the option tables of src/cli; do not edit";

// A command, or a journal sub-command with its command's name before it.
struct Path {
  std::string name;  // "chart", "journal list"
  const CommandOptions* command;
  std::span<const CommandOptions> subcommands;
};

// The pieces one after another (in place of "a" + b, which GCC 12 at -O3 warns of wrongly).
template <typename... Pieces>
std::string Join(const Pieces&... pieces) {
  std::string out;
  (out.append(std::string_view(pieces)), ...);
  return out;
}

std::vector<Path> Paths(const std::vector<CatalogEntry>& catalog);

// The help's first line, for a completion's one-line description.
std::string_view FirstLine(std::string_view help);

// `text` with each character of `special` preceded by a backslash.
std::string Escaped(std::string_view text, std::string_view special);

// In single quotes for a shell: a ' ends the quote, is escaped, and opens it again.
std::string ShellQuoted(std::string_view text);

std::string BashCompletion(const std::vector<CatalogEntry>& catalog);
std::string BashDriver();  // the function that reads BashCompletion's tables
std::string Zsh(const std::vector<CatalogEntry>& catalog);
std::string Fish(const std::vector<CatalogEntry>& catalog);
// The man page's OPTIONS section: every command's and sub-command's options.
std::string ManOptions(const std::vector<CatalogEntry>& catalog);

}  // namespace orvane::cli
