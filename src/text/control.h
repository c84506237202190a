// The control-character rule of every text a user gives (the window's one-line boxes and the
// command line's options and batch keys): one set, so that neither front end takes a text the
// other could not.
//
//   ControlKindOf(U'\u2028') == ControlKind::kBreak   // a space in the window, refused by the CLI
//   ControlKindOf(U'\u202E') == ControlKind::kOther   // dropped in the window, refused by the CLI
#pragma once

#include <cstddef>
#include <string_view>

namespace orvane {

enum class ControlKind {
  kNone,
  kBreak,  // a line break (LF, CR, U+0085, U+2028, U+2029) or a tab
  kOther,  // another C0 or C1 control, DEL, or a bidi embedding, override or isolate control
};

// Any code point is allowed.
constexpr ControlKind ControlKindOf(char32_t c) noexcept {
  if (c == '\n' || c == '\r' || c == '\t' || c == 0x85 || c == 0x2028 || c == 0x2029) {
    return ControlKind::kBreak;
  }
  // The bidi controls that change the order of the text after them: U+202A..U+202E (embeddings
  // and overrides) and U+2066..U+2069 (isolates). The marks U+200E/U+200F only hint.
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) ||
      (c >= 0x2066 && c <= 0x2069)) {
    return ControlKind::kOther;
  }
  return ControlKind::kNone;
}

struct ControlFound {
  std::size_t at = std::string_view::npos;  // npos: none
  ControlKind kind = ControlKind::kNone;
};

// The first control character of `text`; bytes that are not well-formed UTF-8 are skipped one
// at a time.
ControlFound FindControl(std::string_view text) noexcept;

}  // namespace orvane
