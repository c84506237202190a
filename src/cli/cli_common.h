// Pieces every orvane-cli command shares: usage errors, argument checks, the one date and time
// reader and writer, and a standard output that reports a failed write.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "calendar/civil.h"

namespace orvane::cli {

inline constexpr const char* kVersion = ORVANE_VERSION;

// The exit codes of every command.
inline constexpr int kExitDone = 0;
inline constexpr int kExitIoError = 1;   // a read, write or memory error
inline constexpr int kExitUsage = 2;     // bad arguments or input
inline constexpr int kExitNotFound = 3;  // nothing found: no city matches, no such entry

// Writes "orvane-cli: MESSAGE" and a hint to the help of `command` ("chart", "journal list";
// empty: the program's own) to stderr; returns the usage exit code 2.
int UsageError(const std::string& message, std::string_view command = {});

// The most bytes of a value a message quotes: a bad value may be megabytes long.
inline constexpr std::size_t kMaxQuotedBytes = 200;

// " 'text'" for quoting an argument in a message, cut to kMaxQuotedBytes with a "…", or "" when
// echoing it could garble the terminal (not UTF-8, or a control character of text/control.h).
std::string Quoted(std::string_view text);

// `message` with `arg`, when it is longer than kMaxQuotedBytes, cut to that many bytes and a
// "…" wherever it holds it: a library's message may name a file or a value whole.
std::string CutArgument(std::string message, std::string_view arg);
// The same for every argument of argv[1..argc-1].
std::string CutArguments(std::string message, int argc, char** argv);

// The date and time forms every command reads. Years have four digits, month, day and hour
// one or two, minute and second two.
enum class MomentError { kNone, kShape, kDate, kTime };

// "YYYY-MM-DD" naming a real Gregorian date from year 1 on.
std::optional<CivilDate> ParseDate(std::string_view text) noexcept;

// "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS".
MomentError ParseMoment(std::string_view text, DateTime& out) noexcept;

// "YYYY-MM-DD", and "YYYY-MM-DD HH:MM[:SS]" with the seconds when `with_seconds`.
void AppendDate(CivilDate date, std::string& out);
void AppendMoment(const DateTime& moment, bool with_seconds, std::string& out);
std::string DateText(CivilDate date);

// The date, hour and minute in Beijing time (UTC+8), whatever TZ says.
DateTime Now() noexcept;

// Standard output for a command's results. The first failed write is kept in `error` (an
// errno value); Finish reports it as "orvane-cli: write error: ..." on stderr and turns the exit
// code into 1. Every command writes through one, so lost output never ends in success.
struct Output {
  int error = 0;
  // What was done already, for the message of a failed write ("chart: saved as ID, but the
  // chart was not written"): "orvane-cli: CONTEXT: write error: ...".
  std::string context;
};
// Writes straight to stdout's file descriptor, without a stdio buffer: out of memory, the
// bytes already answered must still be writable. A stdout without one (a memory stream) is
// written with fwrite.
void Write(Output& out, std::string_view bytes) noexcept;
// `code` when every byte reached the file, else 1 after the one stderr line.
int Finish(Output& out, int code) noexcept;

// How reading stdin ended, for the commands that read it.
struct InputEnd {
  int read_error = 0;  // an errno value, 0 for a clean end of input
  bool out_of_memory = false;
};
// As Finish; then a failed read ("orvane-cli: read error: ...") or running out of memory
// ("orvane-cli: out of memory") also gives one stderr line and exit code 1.
int Finish(Output& out, int code, const InputEnd& in) noexcept;

}  // namespace orvane::cli
