#include "cli/cli_common.h"

#include <stdio_ext.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace orvane::cli {

int UsageError(const std::string& message) {
  std::fprintf(stderr, "orvane-cli: %s (see 'orvane-cli --help')\n", message.c_str());
  return 2;
}

bool IsValidUtf8(std::string_view text) noexcept {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
      ++i;
      continue;
    }
    std::size_t len = 0;
    unsigned cp = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      len = 2;
      cp = b0 & 0x1Fu;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      len = 3;
      cp = b0 & 0x0Fu;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      len = 4;
      cp = b0 & 0x07u;
    } else {
      return false;
    }
    if (i + len > text.size()) {
      return false;
    }
    for (std::size_t k = 1; k < len; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      if ((b & 0xC0) != 0x80) {
        return false;
      }
      cp = (cp << 6) | (b & 0x3Fu);
    }
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    i += len;
  }
  return true;
}

bool HasControlCharacter(std::string_view text) noexcept {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x20 || b == 0x7F) {
      return true;
    }
    // U+0080..U+009F are C2 80..C2 9F in UTF-8.
    if (b == 0xC2 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9F) {
        return true;
      }
    }
  }
  return false;
}

std::string Quoted(std::string_view text) {
  if (!IsValidUtf8(text) || HasControlCharacter(text)) {
    return {};
  }
  return " '" + std::string(text) + "'";
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads min_digits..max_digits ASCII digits at text[pos] and advances pos past them.
std::optional<int> ReadDigits(std::string_view text, std::size_t& pos, std::size_t min_digits,
                              std::size_t max_digits) noexcept {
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
  out = CivilDate{*year, *month, *day};
  return *year >= 1 && IsValidDate(*year, *month, *day) ? MomentError::kNone : MomentError::kDate;
}

}  // namespace

std::optional<CivilDate> ParseDate(std::string_view text) noexcept {
  std::size_t pos = 0;
  CivilDate date{};
  if (ReadDate(text, pos, date) != MomentError::kNone || pos != text.size()) {
    return std::nullopt;
  }
  return date;
}

MomentError ParseMoment(std::string_view text, DateTime& out) noexcept {
  std::size_t pos = 0;
  CivilDate date{};
  const MomentError date_error = ReadDate(text, pos, date);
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
  std::optional<int> second = 0;
  if (pos < text.size()) {
    if (!Expect(text, pos, ':') || !(second = ReadDigits(text, pos, 2, 2))) {
      return MomentError::kShape;
    }
  }
  if (pos != text.size()) {
    return MomentError::kShape;
  }
  if (date_error != MomentError::kNone) {
    return date_error;
  }
  if (*hour > 23 || *minute > 59 || *second > 59) {
    return MomentError::kTime;
  }
  out = DateTime{date, *hour, *minute, *second};
  return MomentError::kNone;
}

void AppendDate(CivilDate date, std::string& out) {
  char text[32];
  const int n = std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  out.append(text, static_cast<std::size_t>(n));
}

void AppendMoment(const DateTime& moment, bool with_seconds, std::string& out) {
  AppendDate(moment.date, out);
  char text[16];
  const int n = with_seconds
                    ? std::snprintf(text, sizeof text, " %02d:%02d:%02d", moment.hour,
                                    moment.minute, moment.second)
                    : std::snprintf(text, sizeof text, " %02d:%02d", moment.hour, moment.minute);
  out.append(text, static_cast<std::size_t>(n));
}

std::string DateText(CivilDate date) {
  std::string text;
  AppendDate(date, text);
  return text;
}

DateTime Now() noexcept {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return DateTime{CivilDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}, local.tm_hour,
                  local.tm_min, 0};
}

void Write(Output& out, std::string_view bytes) noexcept {
  if (out.error != 0 || bytes.empty()) {
    return;
  }
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
    out.error = errno != 0 ? errno : EIO;
  }
}

int Finish(Output& out, int code) noexcept {
  if (out.error == 0) {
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
  std::fprintf(stderr, "orvane-cli: write error: %s\n", std::strerror(out.error));
  return 1;
}

}  // namespace orvane::cli
