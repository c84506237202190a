#include "cli/calendar_commands.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/lunar.h"
#include "cli/cli_common.h"

namespace orvane::cli {
namespace {

constexpr const char* kCalendarUsage =
    "Usage: orvane-cli calendar < MOMENTS\n"
    "\n"
    "Reads one moment a line, \"YYYY-MM-DD HH:MM\" or \"YYYY-MM-DD HH:MM:SS\" (Beijing time),\n"
    "and writes one tab-separated line for each: the moment as read; the year, month, day\n"
    "and hour pillars; then the lunar date box's year, month name, day name and display\n"
    "text for that date. Pillars are empty before 1901-02-19 and after 2048; the lunar\n"
    "fields are empty outside 1901-02-19 .. 2048-12-31. A bad line gives \"error: ...\".\n"
    "\n"
    "Exit codes: 0 every line read, 1 some line was bad or a write failed, 2 bad arguments.\n";

constexpr const char* kTermsUsage =
    "Usage: orvane-cli terms YEAR\n"
    "\n"
    "Writes the 24 solar terms of YEAR (1900..2049), 小寒 first, one\n"
    "\"name<TAB>YYYY-MM-DD HH:MM:SS\" a line in Beijing time.\n"
    "\n"
    "Exit codes: 0 written, 1 write error, 2 bad arguments.\n";

bool IsHelp(std::string_view arg) { return arg == "--help" || arg == "-h"; }

// The arguments after the command name with a leading "--" (the end of the options) taken off;
// `help` is set for a lone -h or --help before it.
std::vector<std::string_view> Operands(int argc, char** argv, bool& help) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  help = !args.empty() && IsHelp(args[0]);
  if (!args.empty() && args[0] == "--") {
    args.erase(args.begin());
  }
  return args;
}

std::string_view ErrorText(MomentError error) {
  switch (error) {
    case MomentError::kDate:
      return "error: no such date";
    case MomentError::kTime:
      return "error: no such time";
    default:
      return "error: expected YYYY-MM-DD HH:MM or YYYY-MM-DD HH:MM:SS";
  }
}

void PutMomentLine(std::string_view text, const DateTime& moment, PieceWriter& out) {
  const auto [p, lunar] = MomentTextsOf(moment);  // one lookup for all the fields
  out.Put(text);
  const auto field = [&out](std::string_view f) {
    out.Put('\t');
    out.Put(f);
  };
  field(p.year);
  field(p.month);
  field(p.day);
  field(p.hour);
  field(lunar.year);
  field(lunar.month);
  field(lunar.day);
  out.Put('\t');
  PutLunarDisplayText(moment.date, lunar, out);
  out.Put('\n');
}

// Calls `each` with every line of `in`, without its LF and a CR before it, reading a block at a
// time, until `each` returns false; the last line may lack its LF.
template <typename Each>
void ForEachLine(std::FILE* in, Each&& each) {
  const auto without_cr = [](std::string_view line) {
    return line.ends_with('\r') ? line.substr(0, line.size() - 1) : line;
  };
  std::vector<char> block(std::size_t{1} << 16);
  std::string carried;  // the start of a line the block's end cut
  std::size_t n = 0;
  while ((n = std::fread(block.data(), 1, block.size(), in)) > 0) {
    std::string_view rest(block.data(), n);
    for (std::size_t end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
      const std::string_view line = rest.substr(0, end);
      rest.remove_prefix(end + 1);
      if (carried.empty()) {
        if (!each(without_cr(line))) {
          return;
        }
      } else {
        carried += line;
        if (!each(without_cr(carried))) {
          return;
        }
        carried.clear();
      }
    }
    carried += rest;
  }
  if (!carried.empty()) {
    each(without_cr(carried));
  }
}

}  // namespace

int RunCalendarCommand(int argc, char** argv) {
  bool help = false;
  const auto args = Operands(argc, argv, help);
  Output output;
  if (help && args.size() == 1) {
    Write(output, kCalendarUsage);
    return Finish(output, 0);
  }
  if (!args.empty()) {
    return UsageError("calendar: takes no arguments; moments come on stdin");
  }
  // Lines are formatted into one reused buffer and written a mebibyte at a time.
  constexpr std::size_t kFlushAt = 1 << 20;
  std::string out;
  out.reserve(kFlushAt + 4096);
  PieceWriter writer(out);
  bool any_bad = false;
  ForEachLine(stdin, [&](std::string_view text) {
    DateTime moment;
    const MomentError error = ParseMoment(text, moment);
    if (error == MomentError::kNone) {
      PutMomentLine(text, moment, writer);
    } else {
      any_bad = true;
      writer.Put(ErrorText(error));
      writer.Put('\n');
    }
    if (out.size() >= kFlushAt) {
      Write(output, out);
      out.clear();
    }
    // Once a write has failed nothing more can reach the file: stop reading, so that an endless
    // input does not keep the command running.
    return output.error == 0;
  });
  writer.Flush();
  Write(output, out);
  return Finish(output, any_bad ? 1 : 0);
}

int RunTermsCommand(int argc, char** argv) {
  bool help = false;
  const auto args = Operands(argc, argv, help);
  Output output;
  if (help && args.size() == 1) {
    Write(output, kTermsUsage);
    return Finish(output, 0);
  }
  if (args.size() != 1) {
    return UsageError("terms: expected one YEAR");
  }
  const std::string_view arg = args[0];
  // Up to nine digits, so that the number cannot overflow before the range check.
  const bool digits = !arg.empty() && arg.size() <= 9 &&
                      arg.find_first_not_of("0123456789") == std::string_view::npos;
  if (!digits) {
    return UsageError("terms: YEAR must be a number" +
                      (Quoted(arg).empty() ? "" : ", not" + Quoted(arg)));
  }
  const int year = std::stoi(std::string(arg));
  const auto terms = SolarTermsOfYear(year);
  if (!terms) {
    return UsageError("terms: the table covers the years " + std::to_string(kFirstTermYear) + ".." +
                      std::to_string(kLastTermYear));
  }
  std::string out;
  for (const SolarTerm& term : *terms) {
    out += term.name;
    out += '\t';
    AppendMoment(term.moment, true, out);
    out += '\n';
  }
  Write(output, out);
  return Finish(output, 0);
}

}  // namespace orvane::cli
