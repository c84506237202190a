/*
 * Keeps argument errors short enough to print, reads and writes dates in one form, and carries
 * command results to standard output. The date readers share a position in the text: each helper
 * moves it past what it accepted, and the public parsers then judge what is left over. On the
 * output side the shared state is Output: Write records the first failure there and does nothing
 * after it, and Finish, called last, reports that failure and settles the exit code.
 */
#include "cli/cli_common.h"

#include <stdio_ext.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>

#include "text/control.h"
#include "text/utf8.h"

namespace orvane::cli {

int UsageError(const std::string& message, std::string_view command) {
  const std::string hint = command.empty() ? std::string("orvane-cli --help")
                                           : "orvane-cli " + std::string(command) + " --help";
  std::fprintf(stderr, "orvane-cli: %s (see '%s')\n", message.c_str(), hint.c_str());
  return 2;
}

// The leading space belongs to the result, so a caller appends it straight after a word: "not"
// followed by the quoted abc reads not 'abc'.
std::string Quoted(std::string_view text) {
  if (!IsValidUtf8(text) || FindControl(text).kind != ControlKind::kNone) {
    return {};
  }
  const std::string_view front = Utf8Front(text, kMaxQuotedBytes);
  return " '" + std::string(front) + (front.size() < text.size() ? "…'" : "'");
}

std::string CutArgument(std::string message, std::string_view arg) {
  // This return also keeps an empty arg out of the loop below, where find would match at every
  // position.
  if (arg.size() <= kMaxQuotedBytes) {
    return message;
  }
  const std::string cut = std::string(Utf8Front(arg, kMaxQuotedBytes)) + "…";
  // The search resumes behind the inserted text, so a cut piece is not examined again and the loop
  // must end. arg must not point into this message parameter, because replace rewrites it.
  for (std::size_t at = message.find(arg); at != std::string::npos;
       at = message.find(arg, at + cut.size())) {
    message.replace(at, arg.size(), cut);
  }
  return message;
}

std::string CutArguments(std::string message, int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    message = CutArgument(std::move(message), argv[i]);
  }
  return message;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads min_digits..max_digits ASCII digits at text[pos] and advances pos past them.
std::optional<int> ReadDigits(std::string_view text, std::size_t& pos, std::size_t min_digits,
                              std::size_t max_digits) noexcept {
  int value = 0;
  std::size_t n = 0;
  // Stops at max_digits without judging what follows: "12345-01-01" yields the year 1234, and the
  // Expect for '-' then meets the 5 and fails. No caller here asks for more than four digits, so
  // value cannot overflow.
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

// On a mismatch, or at the end of the text, pos stays where it was.
bool Expect(std::string_view text, std::size_t& pos, char c) noexcept {
  if (pos >= text.size() || text[pos] != c) {
    return false;
  }
  ++pos;
  return true;
}

// The date part of both forms; kDate for well-shaped fields naming no date.
MomentError ReadDate(std::string_view text, std::size_t& pos, CivilDate& out) noexcept {
  const auto year = ReadDigits(text, pos, 4, 4);
  if (!year || !Expect(text, pos, '-')) {
    return MomentError::kShape;
  }
  const auto month = ReadDigits(text, pos, 1, 2);
  if (!month || !Expect(text, pos, '-')) {
    return MomentError::kShape;
  }
  const auto day = ReadDigits(text, pos, 1, 2);
  if (!day) {
    return MomentError::kShape;
  }
  // Filled even when the fields name no date, so a caller must go by the return value. Year 0000
  // has the right shape but ends as kDate.
  out = CivilDate{*year, *month, *day};
  return *year >= 1 && IsValidDate(*year, *month, *day) ? MomentError::kNone : MomentError::kDate;
}

}  // namespace

std::optional<CivilDate> ParseDate(std::string_view text) noexcept {
  std::size_t pos = 0;
  CivilDate date{};
  // Text left after the day fails as well: "2024-1-5" parses, "2024-1-5 10:00" does not.
  if (ReadDate(text, pos, date) != MomentError::kNone || pos != text.size()) {
    return std::nullopt;
  }
  return date;
}

MomentError ParseMoment(std::string_view text, DateTime& out) noexcept {
  std::size_t pos = 0;
  CivilDate date{};
  const MomentError date_error = ReadDate(text, pos, date);
  // A kDate result is held back here, since the rest of the text may still prove to have the wrong
  // shape.
  if (date_error == MomentError::kShape || !Expect(text, pos, ' ')) {
    return MomentError::kShape;
  }
  const auto hour = ReadDigits(text, pos, 1, 2);
  if (!hour || !Expect(text, pos, ':')) {
    return MomentError::kShape;
  }
  const auto minute = ReadDigits(text, pos, 2, 2);
  if (!minute) {
    return MomentError::kShape;
  }
  // Seconds stay 0 when the text ends after the minutes. Anything further must be a colon and two
  // digits, and the assignment in the condition runs only once the colon has matched.
  std::optional<int> second = 0;
  if (pos < text.size()) {
    if (!Expect(text, pos, ':') || !(second = ReadDigits(text, pos, 2, 2))) {
      return MomentError::kShape;
    }
  }
  if (pos != text.size()) {
    return MomentError::kShape;
  }
  // Shape errors outrank date errors, and those outrank time errors: "2024-02-30 25" gives kShape,
  // "2024-02-30 25:00" gives kDate.
  if (date_error != MomentError::kNone) {
    return date_error;
  }
  if (*hour > 23 || *minute > 59 || *second > 59) {
    return MomentError::kTime;
  }
  // out is touched only on success, so a caller's earlier value survives an error.
  out = DateTime{date, *hour, *minute, *second};
  return MomentError::kNone;
}

namespace {

// Two digits of 0..99 at `to`.
void PutTwoDigits(int n, char* to) noexcept {
  to[0] = static_cast<char>('0' + n / 10 % 10);
  to[1] = static_cast<char>('0' + n % 10);
}

}  // namespace

void AppendDate(CivilDate date, std::string& out) {
  // The padded form has exactly ten bytes. A field that does not fit goes through to_string
  // without padding: year 12024, month 1, day 5 becomes "12024-1-5".
  const bool plain = date.year >= 0 && date.year <= 9999 && date.month >= 0 && date.month <= 99 &&
                     date.day >= 0 && date.day <= 99;
  if (!plain) {
    out += std::to_string(date.year) + "-" + std::to_string(date.month) + "-" +
           std::to_string(date.day);
    return;
  }
  char text[10] = {'0', '0', '0', '0', '-', '0', '0', '-', '0', '0'};
  PutTwoDigits(date.year / 100, text);
  PutTwoDigits(date.year % 100, text + 2);
  PutTwoDigits(date.month, text + 5);
  PutTwoDigits(date.day, text + 8);
  out.append(text, sizeof text);
}

void AppendMoment(const DateTime& moment, bool with_seconds, std::string& out) {
  AppendDate(moment.date, out);
  // PutTwoDigits has room for 0 to 99 only, so a clock field outside that range is written as 00.
  const auto clock = [](int n) { return n >= 0 && n <= 99 ? n : 0; };
  char text[9] = {' ', '0', '0', ':', '0', '0', ':', '0', '0'};
  PutTwoDigits(clock(moment.hour), text + 1);
  PutTwoDigits(clock(moment.minute), text + 4);
  PutTwoDigits(clock(moment.second), text + 7);
  out.append(text, with_seconds ? 9 : 6);
}

std::string DateText(CivilDate date) {
  std::string text;
  AppendDate(date, text);
  return text;
}

DateTime Now() noexcept {
  // Beijing time, UTC+8 all year, whatever TZ says: the calendar's own clock.
  constexpr std::time_t kBeijingOffset = std::time_t{8} * 3600;
  // The shift is made before gmtime_r, which reads the sum as UTC and so applies no local zone.
  const std::time_t now = std::time(nullptr) + kBeijingOffset;
  std::tm t{};
  gmtime_r(&now, &t);
  // tm counts years from 1900 and months from 0. The seconds are dropped: 10:05:59 becomes
  // 10:05:00.
  return DateTime{CivilDate{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday}, t.tm_hour, t.tm_min, 0};
}

void Write(Output& out, std::string_view bytes) noexcept {
  if (out.error != 0) {
    return;
  }
  // The result is not tested here; a failure sets the stream's error flag, which Finish looks at.
  std::fflush(stdout);  // anything a command wrote through stdio goes first
  const int fd = fileno(stdout);
  if (fd < 0) {  // a memory stream
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
      out.error = errno != 0 ? errno : EIO;
    }
    return;
  }
  // write may take fewer bytes than offered: if 4 of 10 are taken, the other 6 go round again. An
  // interrupted call is repeated, while a result of 0 counts as EIO so that the loop cannot spin.
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      out.error = n < 0 ? errno : EIO;
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

int Finish(Output& out, int code) noexcept {
  if (out.error == 0) {
    // ferror may report an earlier failure without setting errno, so errno is cleared first and
    // EIO stands in when nothing set it.
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
      out.error = errno != 0 ? errno : EIO;
    }
  }
  if (out.error == 0) {
    return code;
  }
  // What is left in the buffer cannot be written either; dropping it keeps exit quiet.
  __fpurge(stdout);
  if (out.context.empty()) {
    std::fprintf(stderr, "orvane-cli: write error: %s\n", std::strerror(out.error));
  } else {
    std::fprintf(stderr, "orvane-cli: %s: write error: %s\n", out.context.c_str(),
                 std::strerror(out.error));
  }
  return 1;
}

int Finish(Output& out, int code, const InputEnd& in) noexcept {
  const int written = Finish(out, code);
  // The code alone does not tell: a command may itself return 1 with every byte written, and then
  // a read or memory error must still be reported.
  if (written == 1 && out.error != 0) {
    return 1;  // the write error is the one message
  }
  if (in.out_of_memory) {
    std::fputs("orvane-cli: out of memory\n", stderr);
    return 1;
  }
  if (in.read_error != 0) {
    std::fprintf(stderr, "orvane-cli: read error: %s\n", std::strerror(in.read_error));
    return 1;
  }
  return written;
}

}  // namespace orvane::cli
