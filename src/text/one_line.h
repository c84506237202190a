// The text rule of the window's one-line boxes (matter, birth year, gender, hour): a text
// that enters one of them keeps to one line, so the chart header keeps its six lines.
//
//   OneLineText("求财\r\n第二行") == "求财 第二行"
#pragma once

#include <string>
#include <string_view>

namespace orvane {

// By the rule of text/control.h: every line break (CR LF as one) and every tab becomes one
// space; the other controls (C0, DEL, C1, the bidi embeddings, overrides and isolates) are
// dropped. Everything else, invalid UTF-8 included, passes through byte for byte.
std::string OneLineText(std::string_view utf8);

// True when OneLineText would change the text.
bool NeedsOneLine(std::string_view utf8) noexcept;

}  // namespace orvane
