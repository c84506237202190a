// The one rule for every text a user or a file gives (a matter, a note, a tag, an outcome, an
// 应期, an imported field, a window's box): what it may hold, the message that names the field
// and what was found, and how a text kept before the rule is shown safely.
//
//   CheckUserText("--note", "a\tb\nc", TextShape::kNote)      // nullopt: tabs and LF are fine
//   CheckUserText("--tag", "a\x1b[2J", TextShape::kLine)->message
//       // "--tag holds a control character (such as an escape or a bidi override)"
//   EscapeUserText("a\xe2\x80\xaeb", TextShape::kLine)          // "a\\u202Eb"
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

enum class TextShape {
  kLine,  // one line: no control character at all
  kNote,  // several lines: TAB and LF allowed as well
};

struct TextFault {
  enum class Kind {
    kInvalidUtf8,  // bytes that are not well-formed UTF-8
    kBreak,        // a line break or a tab where the text keeps to one line
    kControl,      // a C0 or C1 control, DEL, a bidi embedding, override or isolate, a break
                   // other than LF in a note
  };
  Kind kind = Kind::kControl;
  std::size_t at = 0;   // the byte where it starts
  char32_t code = 0;    // the character found; for kInvalidUtf8 the byte
  std::string message;  // "FIELD is not valid UTF-8", "FIELD holds ..."
};

// The first thing in `text` the rule refuses, with `field` named in the message; nullopt when
// the text may be kept. Any texts are allowed.
std::optional<TextFault> CheckUserText(std::string_view field, std::string_view text,
                                       TextShape shape);

// Whether CheckUserText would refuse `text` (without making a message).
bool RefusedUserText(std::string_view text, TextShape shape) noexcept;

// `text` with every character the rule refuses written as \uXXXX (the code point) and every
// byte that is not well-formed UTF-8 as \xXX, so that writing it to a terminal does nothing
// but print it. A text the rule takes comes back unchanged.
std::string EscapeUserText(std::string_view text, TextShape shape);

}  // namespace orvane
