#include "text/one_line.h"

#include "text/control.h"
#include "text/utf8.h"

namespace orvane {
namespace {

// What the character starting at `i` becomes, and how many bytes it takes; bytes that are not
// well-formed UTF-8 are kept one at a time.
ControlKind Classify(std::string_view s, std::size_t i, std::size_t& length) noexcept {
  const Utf8Char c = DecodeUtf8(s, i);
  if (c.length == 0) {
    length = 1;
    return ControlKind::kNone;
  }
  length = c.length;
  if (c.code == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
    length = 2;  // CR LF is one break
  }
  return ControlKindOf(c.code);
}

}  // namespace

ControlFound FindControl(std::string_view text) noexcept {
  std::size_t length = 1;
  for (std::size_t i = 0; i < text.size(); i += length) {
    const ControlKind kind = Classify(text, i, length);
    if (kind != ControlKind::kNone) {
      return {i, kind};
    }
  }
  return {};
}

std::string OneLineText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t length = 1;
  for (std::size_t i = 0; i < utf8.size(); i += length) {
    switch (Classify(utf8, i, length)) {
      case ControlKind::kNone:
        out.append(utf8.substr(i, length));
        break;
      case ControlKind::kBreak:
        out += ' ';
        break;
      case ControlKind::kOther:
        break;
    }
  }
  return out;
}

bool NeedsOneLine(std::string_view utf8) noexcept {
  return FindControl(utf8).kind != ControlKind::kNone;
}

}  // namespace orvane
