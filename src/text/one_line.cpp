#include "text/one_line.h"

namespace orvane {
namespace {

enum class Kind { kKeep, kSpace, kDrop };

// What the character starting at `i` becomes, and how many bytes it takes.
Kind Classify(std::string_view s, std::size_t i, std::size_t& length) noexcept {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  length = 1;
  if (c == '\r') {
    if (i + 1 < s.size() && s[i + 1] == '\n') {
      length = 2;
    }
    return Kind::kSpace;
  }
  if (c == '\n' || c == '\t') {
    return Kind::kSpace;
  }
  if (c < 0x20 || c == 0x7F) {
    return Kind::kDrop;
  }
  // C1 controls are U+0080..U+009F: C2 80 .. C2 9F; NEL is C2 85.
  if (c == 0xC2 && i + 1 < s.size() && byte(i + 1) >= 0x80 && byte(i + 1) <= 0x9F) {
    length = 2;
    return byte(i + 1) == 0x85 ? Kind::kSpace : Kind::kDrop;
  }
  // U+2028 LINE SEPARATOR and U+2029 PARAGRAPH SEPARATOR: E2 80 A8 / E2 80 A9.
  if (c == 0xE2 && i + 2 < s.size() && byte(i + 1) == 0x80 &&
      (byte(i + 2) == 0xA8 || byte(i + 2) == 0xA9)) {
    length = 3;
    return Kind::kSpace;
  }
  return Kind::kKeep;
}

}  // namespace

std::string OneLineText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t length = 1;
  for (std::size_t i = 0; i < utf8.size(); i += length) {
    switch (Classify(utf8, i, length)) {
      case Kind::kKeep:
        out.append(utf8.substr(i, length));
        break;
      case Kind::kSpace:
        out += ' ';
        break;
      case Kind::kDrop:
        break;
    }
  }
  return out;
}

bool NeedsOneLine(std::string_view utf8) noexcept {
  std::size_t length = 1;
  for (std::size_t i = 0; i < utf8.size(); i += length) {
    if (Classify(utf8, i, length) != Kind::kKeep) {
      return true;
    }
  }
  return false;
}

}  // namespace orvane
