/*
 * Finds the first character that a text may not hold, then turns it into a refusal message or an
 * escaped form. One scanner, FindRefused, serves the check, the yes-or-no test and the escaping,
 * so the three agree on what is refused. The shape decides whether LF and TAB pass.
 */
#include "text/user_text.h"

#include <array>

#include "text/control.h"
#include "text/utf8.h"

namespace orvane {
namespace {

// Test `at`, not `kind`, to learn whether something was refused: the default kind is kControl even
// when nothing was found.
struct Found {
  TextFault::Kind kind = TextFault::Kind::kControl;
  std::size_t at = std::string_view::npos;  // npos: nothing refused
  std::size_t length = 0;
  char32_t code = 0;
};

// The first refused character at or after `from`.
Found FindRefused(std::string_view text, TextShape shape, std::size_t from) noexcept {
  for (std::size_t i = from; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    // DEL (0x7F) is left out of this range so that it reaches ControlKindOf and is refused.
    if (b >= 0x20 && b < 0x7F) {
      ++i;  // the common case, without the decoder
      continue;
    }
    const Utf8Char c = DecodeUtf8(text, i);
    if (c.length == 0) {
      // One byte is reported at a time, so the scan can resume at the next one: a cut-off E2 80 is
      // escaped as \xE2\x80.
      return {TextFault::Kind::kInvalidUtf8, i, 1, b};
    }
    switch (ControlKindOf(c.code)) {
      case ControlKind::kNone:
        break;
      case ControlKind::kBreak:
        if (shape == TextShape::kNote) {
          // CR is refused in a note even before LF, and so are U+0085, U+2028 and U+2029.
          if (c.code != '\n' && c.code != '\t') {
            return {TextFault::Kind::kControl, i, c.length, c.code};
          }
          break;
        }
        return {TextFault::Kind::kBreak, i, c.length, c.code};
      case ControlKind::kOther:
        return {TextFault::Kind::kControl, i, c.length, c.code};
    }
    i += c.length;
  }
  return {};
}

std::string MessageOf(std::string_view field, const Found& found, TextShape shape) {
  const std::string name(field);
  switch (found.kind) {
    case TextFault::Kind::kInvalidUtf8:
      return name + " is not valid UTF-8";
    case TextFault::Kind::kBreak:
      return name + " holds a line break or a tab; it takes one line";
    case TextFault::Kind::kControl:
      break;
  }
  // FindRefused gives these breaks the kind kControl in a note, so the character is classified
  // again to pick the message.
  if (shape == TextShape::kNote && ControlKindOf(found.code) == ControlKind::kBreak) {
    return name + " holds a line break other than LF (such as a CR)";
  }
  return name + " holds a control character (such as an escape or a bidi override)";
}

// Writes the highest digit first, with leading zeros: 0x1B in 4 digits takes shifts 12, 8, 4 and 0
// and gives 001B.
void AppendHex(std::string& out, std::string_view prefix, uint32_t value, int digits) {
  constexpr std::array<char, 16> kHex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                         '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
  out += prefix;
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
    out += kHex[(value >> static_cast<unsigned>(shift)) & 0xFu];
  }
}

}  // namespace

std::optional<TextFault> CheckUserText(std::string_view field, std::string_view text,
                                       TextShape shape) {
  const Found found = FindRefused(text, shape, 0);
  if (found.at == std::string_view::npos) {
    return std::nullopt;
  }
  return TextFault{found.kind, found.at, found.code, MessageOf(field, found, shape)};
}

bool RefusedUserText(std::string_view text, TextShape shape) noexcept {
  return FindRefused(text, shape, 0).at != std::string_view::npos;
}

std::string EscapeUserText(std::string_view text, TextShape shape) {
  Found found = FindRefused(text, shape, 0);
  if (found.at == std::string_view::npos) {
    return std::string(text);
  }
  std::string out;
  out.reserve(text.size() + 8);
  std::size_t done = 0;
  while (found.at != std::string_view::npos) {
    out.append(text.substr(done, found.at - done));
    if (found.kind == TextFault::Kind::kInvalidUtf8) {
      AppendHex(out, "\\x", found.code, 2);
    } else {
      AppendHex(out, "\\u", found.code, 4);  // every refused character is below U+10000
    }
    done = found.at + found.length;
    found = FindRefused(text, shape, done);
  }
  out.append(text.substr(done));
  return out;
}

}  // namespace orvane
