// Pieces every orvane-cli command shares: usage errors, argument checks, the one date and time
// reader and writer, and a standard output that reports a failed write.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "calendar/civil.h"

namespace orvane::cli {

inline constexpr const char* kVersion = ORVANE_VERSION;

// Writes "orvane-cli: MESSAGE" and a hint to stderr; returns the usage exit code 2.
int UsageError(const std::string& message);

// Whether `text` is well-formed UTF-8 (no overlongs, surrogates or code points past U+10FFFF).
bool IsValidUtf8(std::string_view text) noexcept;

// Whether UTF-8 `text` holds a C0 or C1 control character or DEL.
bool HasControlCharacter(std::string_view text) noexcept;

// " 'text'" for quoting an argument in a message, or "" when echoing it could garble the
// terminal (not UTF-8, or a control character).
std::string Quoted(std::string_view text);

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

// The local clock's date, hour and minute.
DateTime Now() noexcept;

// Standard output for a command's results. The first failed write is kept in `error` (an
// errno value); Finish reports it as "orvane-cli: write error: ..." on stderr and turns the exit
// code into 1. Every command writes through one, so lost output never ends in success.
struct Output {
  int error = 0;
};
void Write(Output& out, std::string_view bytes) noexcept;
// `code` when every byte reached the file, else 1 after the one stderr line.
int Finish(Output& out, int code) noexcept;

}  // namespace orvane::cli
