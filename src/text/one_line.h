// The text rule of the window's one-line boxes (matter, birth year, gender, hour): a text
// that enters one of them keeps to one line, so the chart header keeps its six lines.
//
//   OneLineText("求财\r\n第二行") == "求财 第二行"
#pragma once

#include <string>
#include <string_view>

namespace orvane {

// Every line break (CR LF as one, CR, LF, U+0085 NEL, U+2028, U+2029) and every tab becomes
// one space; the other control characters (U+0000..U+001F, U+007F..U+009F) are dropped.
// Everything else, invalid UTF-8 included, passes through byte for byte.
std::string OneLineText(std::string_view utf8);

// True when OneLineText would change the text.
bool NeedsOneLine(std::string_view utf8) noexcept;

}  // namespace orvane
