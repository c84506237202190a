#include "cli/calendar_commands.h"

#include <cstdio>
#include <cstdlib>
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
    "Exit codes: 0 every line read, 1 some line was bad, 2 bad arguments.\n";

constexpr const char* kTermsUsage =
    "Usage: orvane-cli terms YEAR\n"
    "\n"
    "Writes the 24 solar terms of YEAR (1900..2049), 小寒 first, one\n"
    "\"name<TAB>YYYY-MM-DD HH:MM:SS\" a line in Beijing time.\n"
    "\n"
    "Exit codes: 0 written, 2 bad arguments.\n";

bool IsHelp(std::string_view arg) { return arg == "--help" || arg == "-h"; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads 1..max_digits digits at text[pos]; advances pos.
std::optional<int> ReadNumber(std::string_view text, std::size_t& pos, std::size_t min_digits,
                              std::size_t max_digits) {
  int value = 0;
  std::size_t n = 0;
  while (pos < text.size() && IsDigit(text[pos]) && n < max_digits) {
    value = value * 10 + (text[pos] - '0');
    ++pos;
    ++n;
  }
  if (n < min_digits) {
    return std::nullopt;
  }
  return value;
}

enum class MomentError { kNone, kShape, kDate, kTime };

// "YYYY-MM-DD HH:MM[:SS]" (month, day and hour may have one digit).
MomentError ParseMoment(std::string_view text, DateTime& out) {
  std::size_t pos = 0;
  const auto year = ReadNumber(text, pos, 4, 4);
  if (!year || pos >= text.size() || text[pos++] != '-') {
    return MomentError::kShape;
  }
  const auto month = ReadNumber(text, pos, 1, 2);
  if (!month || pos >= text.size() || text[pos++] != '-') {
    return MomentError::kShape;
  }
  const auto day = ReadNumber(text, pos, 1, 2);
  if (!day || pos >= text.size() || text[pos++] != ' ') {
    return MomentError::kShape;
  }
  const auto hour = ReadNumber(text, pos, 1, 2);
  if (!hour || pos >= text.size() || text[pos++] != ':') {
    return MomentError::kShape;
  }
  const auto minute = ReadNumber(text, pos, 2, 2);
  if (!minute) {
    return MomentError::kShape;
  }
  std::optional<int> second = 0;
  if (pos < text.size()) {
    if (text[pos++] != ':') {
      return MomentError::kShape;
    }
    second = ReadNumber(text, pos, 2, 2);
    if (!second) {
      return MomentError::kShape;
    }
  }
  if (pos != text.size()) {
    return MomentError::kShape;
  }
  if (*year < 1 || !IsValidDate(*year, *month, *day)) {
    return MomentError::kDate;
  }
  if (*hour > 23 || *minute > 59 || *second > 59) {
    return MomentError::kTime;
  }
  out = DateTime{CivilDate{*year, *month, *day}, *hour, *minute, *second};
  return MomentError::kNone;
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
// time; the last line may lack its LF.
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
        each(without_cr(line));
      } else {
        carried += line;
        each(without_cr(carried));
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
  if (argc == 2 && IsHelp(argv[1])) {
    std::fputs(kCalendarUsage, stdout);
    return 0;
  }
  if (argc != 1) {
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
      std::fwrite(out.data(), 1, out.size(), stdout);
      out.clear();
    }
  });
  writer.Flush();
  std::fwrite(out.data(), 1, out.size(), stdout);
  return std::fflush(stdout) == 0 && !any_bad ? 0 : 1;
}

int RunTermsCommand(int argc, char** argv) {
  if (argc == 2 && IsHelp(argv[1])) {
    std::fputs(kTermsUsage, stdout);
    return 0;
  }
  if (argc != 2) {
    return UsageError("terms: expected one YEAR");
  }
  const std::string_view arg = argv[1];
  std::size_t pos = 0;
  const auto year = ReadNumber(arg, pos, 1, 9);
  if (!year || pos != arg.size()) {
    return UsageError(IsValidUtf8(arg)
                          ? "terms: YEAR must be a number, not '" + std::string(arg) + "'"
                          : "terms: YEAR must be a number");
  }
  const auto terms = SolarTermsOfYear(*year);
  if (!terms) {
    return UsageError("terms: the table covers the years " + std::to_string(kFirstTermYear) + ".." +
                      std::to_string(kLastTermYear));
  }
  for (const SolarTerm& term : *terms) {
    const DateTime& t = term.moment;
    std::printf("%.*s\t%04d-%02d-%02d %02d:%02d:%02d\n", static_cast<int>(term.name.size()),
                term.name.data(), t.date.year, t.date.month, t.date.day, t.hour, t.minute,
                t.second);
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace orvane::cli
