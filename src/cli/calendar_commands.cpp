#include "cli/calendar_commands.h"

#include <cstdio>

namespace orvane::cli {

int RunCalendarCommand(int, char**) {
  std::fputs("orvane-cli: calendar: not built yet\n", stderr);
  return 2;
}

int RunTermsCommand(int, char**) {
  std::fputs("orvane-cli: terms: not built yet\n", stderr);
  return 2;
}

}  // namespace orvane::cli
