/*
 * Decodes UTF-8 one character at a time, and checks or shortens whole texts. IsValidUtf8 steps by
 * the length that DecodeUtf8 returns, while Utf8Front looks only at the bytes around the cut.
 */
#include "text/utf8.h"

namespace orvane {

Utf8Char DecodeUtf8(std::string_view text, std::size_t at) noexcept {
  if (at >= text.size()) {
    return {};
  }
  const auto b0 = static_cast<unsigned char>(text[at]);
  if (b0 < 0x80) {
    return {b0, 1};
  }
  std::size_t length = 0;
  char32_t code = 0;
  // C0 and C1 are left out because they could only begin overlong forms.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
    code = b0 & 0x1Fu;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    code = b0 & 0x0Fu;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    code = b0 & 0x07u;
  } else {
    return {};
  }
  // Subtracting cannot wrap, since `at` is below the size here.
  if (text.size() - at < length) {
    return {};
  }
  for (std::size_t k = 1; k < length; ++k) {
    const auto b = static_cast<unsigned char>(text[at + k]);
    if ((b & 0xC0) != 0x80) {
      return {};
    }
    code = (code << 6) | (b & 0x3Fu);
  }
  // The lead byte alone does not rule these out: E0 80 80 decodes to 0, which needs one byte, not
  // three.
  if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
      (code >= 0xD800 && code <= 0xDFFF)) {
    return {};
  }
  return {code, length};
}

bool IsValidUtf8(std::string_view text) noexcept {
  std::size_t i = 0;
  while (i < text.size()) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;  // the common case, without the call
      continue;
    }
    const std::size_t length = DecodeUtf8(text, i).length;
    if (length == 0) {
      return false;
    }
    i += length;
  }
  return true;
}

std::string_view Utf8Front(std::string_view text, std::size_t max_bytes) noexcept {
  if (text.size() <= max_bytes) {
    return text;
  }
  // text[end] exists, as the text is longer than max_bytes. For "六爻" and 4, byte 4 is a
  // continuation, so end drops to 3.
  std::size_t end = max_bytes;
  // Back off the continuation bytes, at most three, to the start of the character cut.
  while (end > 0 && max_bytes - end < 3 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
    --end;
  }
  return text.substr(0, end);
}

}  // namespace orvane
