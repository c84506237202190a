#include "cli/cli_common.h"

#include <cstdio>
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

std::optional<CivilDate> ParseDate(std::string_view text) noexcept {
  // Fields of 4, 1-2 and 1-2 ASCII digits.
  int fields[3] = {0, 0, 0};
  int field = 0;
  int digits = 0;
  for (const char ch : text) {
    if (ch == '-') {
      if (digits == 0 || field == 2) {
        return std::nullopt;
      }
      ++field;
      digits = 0;
      continue;
    }
    if (ch < '0' || ch > '9') {
      return std::nullopt;
    }
    if (++digits > (field == 0 ? 4 : 2)) {
      return std::nullopt;
    }
    fields[field] = fields[field] * 10 + (ch - '0');
  }
  if (field != 2 || digits == 0) {
    return std::nullopt;
  }
  if (!IsValidDate(fields[0], fields[1], fields[2]) || fields[0] < 1) {
    return std::nullopt;
  }
  return CivilDate{fields[0], fields[1], fields[2]};
}

CivilDate Today() noexcept {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return CivilDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace orvane::cli
