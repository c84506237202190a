/*
 * Answers two calendar questions on the command line: the pillars and lunar texts of moments read
 * from stdin, and the solar terms of one year. Both commands parse options, deal with help and
 * version, and only then check operands, so help wins over a complaint about a stray operand. The
 * calendar path hands AnswerLines a callback that sends each nonblank line through AnswerMoment to
 * a text or JSON writer; false from it marks a bad line. The terms path checks the year, fetches
 * its table and builds the whole output in one string before writing it.
 */
#include "cli/calendar_commands.h"

#include <array>
#include <cstdio>
#include <new>
#include <string>
#include <string_view>

#include "calendar/lunar.h"
#include "cli/cli_common.h"
#include "cli/json_out.h"
#include "cli/line_answers.h"
#include "cli/line_reader.h"
#include "cli/options.h"

namespace orvane::cli {
namespace {

// The help is this text, then the option list made from kCalendarRows, then kCalendarEnd; the
// empty line that ends this part sets the list apart.
constexpr std::string_view kCalendarUsage =
    "Usage: orvane-cli calendar [--json] < MOMENTS\n"
    "\n"
    "Reads one moment a line, \"YYYY-MM-DD HH:MM\" or \"YYYY-MM-DD HH:MM:SS\" (Beijing\n"
    "time), and writes one tab-separated line for each: the moment as read; the\n"
    "year, month, day and hour pillars; then the lunar date's year, month name, day\n"
    "name and display text. Pillars are empty before 1901-02-19 and after 2048; the\n"
    "lunar fields are empty outside 1901-02-19 .. 2048-12-31. Blank lines are\n"
    "skipped but counted; a bad line gives \"error: line N: ...\".\n"
    "\n";

constexpr std::string_view kCalendarEnd =
    "\n"
    "Exit codes: 0 done, 1 read, write or memory error, 2 bad arguments or a bad\n"
    "line.\n";

constexpr std::string_view kTermsUsage =
    "Usage: orvane-cli terms [--json] YEAR\n"
    "\n"
    "Writes the 24 solar terms of YEAR (1900..2049), 小寒 first, one\n"
    "\"name<TAB>YYYY-MM-DD HH:MM:SS\" a line in Beijing time.\n"
    "\n";

constexpr std::string_view kTermsEnd =
    "\n"
    "Exit codes: 0 done, 1 write or memory error, 2 bad arguments.\n";

// HasJson takes the presence of any option for --json, which holds while this table and kTermsRows
// have that one row each; a second row would need a test of which row was given.
constexpr std::array<OptionRow, 1> kCalendarRows = {{
    {"json", "", "JSON Lines (calendar.schema.json) in place of tab-separated text"},
}};

constexpr std::array<OptionRow, 1> kTermsRows = {{
    {"json", "", "JSON Lines (terms.schema.json) in place of tab-separated text"},
}};

// No moment is longer than this; a longer line is refused without being held.
constexpr std::size_t kMaxMomentLine = 4096;

// Each text starts with the seven characters "error: ", which both callers cut off with substr(7);
// a text without that prefix would lose its first letters. kNone would fall into the default text,
// so callers ask only after a failed parse.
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

// Writes nine columns whatever the date: an empty pillar or lunar field still gets its tab, so a
// script can go by position. `text` is the input line itself, not the moment formatted anew.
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

void PutMomentJson(std::string_view text, const DateTime& moment, PieceWriter& out) {
  const auto [p, lunar] = MomentTextsOf(moment);
  const auto member = [&out](std::string_view piece, std::string_view value) {
    out.Put(piece);
    PutString(value, out);
  };
  member(R"({"schema_version":1,"moment":)", text);
  member(R"(,"pillars":{"year":)", p.year);
  member(",\"month\":", p.month);
  member(",\"day\":", p.day);
  member(",\"hour\":", p.hour);
  member(R"(},"lunar":{"year":)", lunar.year);
  member(",\"month\":", lunar.month);
  member(",\"day\":", lunar.day);
  out.Put(R"(,"text":")");
  // PutLunarDisplayText writes unescaped text to a writer, so it is gathered in a string first and
  // then escaped inside the quotes opened above.
  std::string display;
  PieceWriter display_writer(display);
  PutLunarDisplayText(moment.date, lunar, display_writer);
  // The writer may still hold text back; without the flush `display` could be read incomplete.
  display_writer.Flush();
  PutEscaped(display, out);
  // Ends the text value, then the lunar object, then the line's own object.
  out.Put("\"}}\n");
}

void PutErrorJson(uint64_t line, MomentError error, PieceWriter& out) {
  out.Put(R"({"schema_version":1,"line":)");
  PutNumber(line, out);
  out.Put(R"(,"error":")");
  out.Put(ErrorText(error).substr(7));  // without "error: "
  out.Put("\"}\n");
}

// One line's answer; false for a bad line.
bool AnswerMoment(const LineReader::Line& line, uint64_t number, bool json, PieceWriter& out) {
  DateTime moment;
  // An overlong line counts as misshapen without being parsed, as its text was not kept.
  const MomentError error = line.too_long ? MomentError::kShape : ParseMoment(line.text, moment);
  if (error == MomentError::kNone) {
    json ? PutMomentJson(line.text, moment, out) : PutMomentLine(line.text, moment, out);
    return true;
  }
  // The error goes to the same output as the answers, in the bad line's place, so the output keeps
  // the order of the input.
  if (json) {
    PutErrorJson(number, error, out);
  } else {
    out.Put("error: line ");
    PutNumber(number, out);
    out.Put(": ");
    out.Put(ErrorText(error).substr(7));  // without "error: "
    out.Put('\n');
  }
  return false;
}

int RunCalendar(bool json) {
  // A writer a line: its buffer is left unset until written, so making one costs nothing.
  return AnswerLines(
      kMaxMomentLine, [json](const LineReader::Line& line, uint64_t number, std::string& out) {
        // Skipped as --batch skips them, and counted all the same.
        if (!line.too_long && line.text.find_first_not_of(" \t\r") == std::string_view::npos) {
          // Nothing is written, and true keeps a blank line from counting as a bad one.
          return true;
        }
        PieceWriter writer(out);
        const bool ok = AnswerMoment(line, number, json, writer);
        writer.Flush();
        return ok;
      });
}

void PutTermsText(const std::array<SolarTerm, 24>& terms, bool json, std::string& out) {
  for (const SolarTerm& term : terms) {
    if (json) {
      out += R"({"schema_version":1,"name":")";
      out += term.name;
      out += R"(","moment":")";
      AppendMoment(term.moment, true, out);
      out += "\"}\n";
      continue;
    }
    out += term.name;
    out += '\t';
    AppendMoment(term.moment, true, out);
    out += '\n';
  }
}

bool HasJson(const ParsedArgs& parsed) { return !parsed.options.empty(); }

}  // namespace

std::span<const OptionRow> CalendarOptionRows() { return kCalendarRows; }
std::span<const OptionRow> TermsOptionRows() { return kTermsRows; }

int RunCalendarCommand(int argc, char** argv) {
  ParsedArgs parsed;
  if (auto error = ParseOptions(kCalendarRows, argc, argv, parsed)) {
    return UsageError("calendar: " + *error, "calendar");
  }
  Output output;
  if (parsed.help || parsed.version) {
    Write(output, parsed.help ? std::string(kCalendarUsage) + OptionsHelp(kCalendarRows) +
                                    std::string(kCalendarEnd)
                              : std::string("orvane-cli ") + kVersion + "\n");
    return Finish(output, 0);
  }
  if (!parsed.operands.empty()) {
    return UsageError("calendar: takes no arguments; moments come on stdin", "calendar");
  }
  return RunCalendar(HasJson(parsed));
}

int RunTermsCommand(int argc, char** argv) {
  ParsedArgs parsed;
  if (auto error = ParseOptions(kTermsRows, argc, argv, parsed)) {
    return UsageError("terms: " + *error, "terms");
  }
  Output output;
  if (parsed.help || parsed.version) {
    Write(output, parsed.help
                      ? std::string(kTermsUsage) + OptionsHelp(kTermsRows) + std::string(kTermsEnd)
                      : std::string("orvane-cli ") + kVersion + "\n");
    return Finish(output, 0);
  }
  if (parsed.operands.size() != 1) {
    return UsageError("terms: expected one YEAR", "terms");
  }
  const std::string_view arg = parsed.operands[0];
  // Up to nine digits, so that the number cannot overflow before the range check.
  const bool digits = !arg.empty() && arg.size() <= 9 &&
                      arg.find_first_not_of("0123456789") == std::string_view::npos;
  if (!digits) {
    // When Quoted gives nothing back, ", not" is left out too, so the message does not break off
    // in the middle.
    return UsageError(
        "terms: YEAR must be a number" + (Quoted(arg).empty() ? "" : ", not" + Quoted(arg)),
        "terms");
  }
  // The digit test has ruled out signs, spaces and an empty argument, so stoi cannot throw; the
  // largest value it can meet is 999999999, below the 2147483647 of a 32-bit int.
  const int year = std::stoi(std::string(arg));
  const auto terms = SolarTermsOfYear(year);
  // This is the range check: 3000 passes the digit test and is turned away here, with the bounds
  // taken from the table's own constants.
  if (!terms) {
    return UsageError("terms: the table covers the years " + std::to_string(kFirstTermYear) + ".." +
                          std::to_string(kLastTermYear),
                      "terms");
  }
  std::string out;
  PutTermsText(*terms, HasJson(parsed), out);
  Write(output, out);
  return Finish(output, 0);
}

}  // namespace orvane::cli
