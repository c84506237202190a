// UTF-8 stepping: the one decoder that the command line, the window's one-line rule and the
// JSON reader share, so that they agree on where a character starts and whether it is valid.
//
//   orvane::DecodeUtf8("六爻", 0)  // {U'六', 3}
#pragma once

#include <cstddef>
#include <string_view>

namespace orvane {

struct Utf8Char {
  char32_t code = 0;
  std::size_t length = 0;  // 0: no well-formed character starts here
};

// The character starting at byte `at` of `text`. Overlong forms, surrogates, code points past
// U+10FFFF and cut-off sequences are not well formed (length 0). Any `at` is allowed; one at or
// past the end gives length 0.
Utf8Char DecodeUtf8(std::string_view text, std::size_t at) noexcept;

// Whether all of `text` is well-formed UTF-8.
bool IsValidUtf8(std::string_view text) noexcept;

// The longest front of `text` of at most `max_bytes` bytes that cuts no character in two
// (for valid UTF-8; invalid bytes count as characters of one byte).
std::string_view Utf8Front(std::string_view text, std::size_t max_bytes) noexcept;

}  // namespace orvane
