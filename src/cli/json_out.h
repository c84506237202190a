// Writing JSON through a PieceWriter: constant keys go in as single pieces ("\"stem\":\""),
// strings are escaped in runs, numbers without printf.
//
//   PieceWriter w(out);
//   w.Put("{\"name\":\"");
//   PutEscaped("问\"财\"", w);  // 问\"财\"
//   w.Put("\"}");
#pragma once

#include <charconv>
#include <cstdint>
#include <string_view>

#include "text/piece_writer.h"

namespace orvane::cli {

// The bytes of a JSON string's inside: '"', '\\' and C0 controls escaped as RFC 8259 asks.
// Other bytes pass as they are; the texts are valid UTF-8.
void PutEscaped(std::string_view text, PieceWriter& out);

// As PutEscaped, and U+0085, U+2028 and U+2029 escaped too, so that no reader that splits
// lines at them (Python's splitlines) cuts the answer: for texts the program did not check.
void PutEscapedUntrusted(std::string_view text, PieceWriter& out);

// `"text"`.
inline void PutString(std::string_view text, PieceWriter& out) {
  out.Put('"');
  PutEscaped(text, out);
  out.Put('"');
}

inline void PutNumber(uint64_t n, PieceWriter& out) {
  char digits[20];
  out.Put(std::string_view(
      digits,
      static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, n).ptr - digits)));
}

// The shortest text that reads back as the same double, as JSON readers want it ("-74.006",
// "5"); not for NaN or infinities, which JSON has no text for.
inline void PutDouble(double value, PieceWriter& out) {
  char digits[48];  // room past the digits for the writer's chunked copy
  out.Put(std::string_view(
      digits,
      static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits)));
}

}  // namespace orvane::cli
