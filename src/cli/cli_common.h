// Shared pieces of orvane-cli's commands.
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

// "YYYY-MM-DD" (month and day may have one digit) naming a real Gregorian date.
std::optional<CivilDate> ParseDate(std::string_view text) noexcept;

// Today's date on the local clock.
CivilDate Today() noexcept;

}  // namespace orvane::cli
