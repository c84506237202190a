// Every orvane-cli command with its option table, in the order the help lists them: what the
// top-level help, the man page's OPTIONS and the shell completions are made from.
#pragma once

#include <span>
#include <vector>

#include "cli/options.h"

namespace orvane::cli {

struct CatalogEntry {
  CommandOptions command;
  std::span<const CommandOptions> subcommands;  // journal's; empty for the others
};

std::vector<CatalogEntry> Catalog();

}  // namespace orvane::cli
